/*
 * Turns nested start and stop calls into one true answer each, at the first user and the last.
 */
#include "Dbg_InitCounter.h"

#include "Dbg_AssertionFailure.h"

namespace Quarrix {

Dbg_InitCounter::~Dbg_InitCounter()
{
    if (fCount != 0)
        Dbg_AssertionFailure("Dbg_InitCounter", 24,
                             "Failed to call Dbg_InitCounter::ShouldCleanUp() enough times to "
                             "balance Dbg_InitCounter::ShouldInit().");
}

bool Dbg_InitCounter::ShouldInit()
{
    // The count going from 0 to 1 answers true, from 1 to 2 false.
    return ++fCount == 1;
}

bool Dbg_InitCounter::ShouldCleanUp()
{
    // Tested before the decrement, so an unbalanced call is reported with the count unchanged.
    if (fCount < 1)
        Dbg_AssertionFailure("Dbg_InitCounter", 37,
                             "Called Dbg_InitCounter::ShouldCleanUp() more times than the number "
                             "of calles to Dbg_InitCounter::ShouldInit().");
    return --fCount == 0;
}

} // namespace Quarrix
