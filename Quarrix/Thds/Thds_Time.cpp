#include "Thds_Time.h"

namespace Quarrix {

uint32_t Thds_MillisecondsFromCounts(uint64_t counts, uint64_t frequency)
{
    if (frequency == 0)
        return 0;
    // Whole seconds and the remainder apart, so that counts * 1000 cannot overflow.
    const uint64_t seconds = counts / frequency;
    const uint64_t rest = counts % frequency;
    const uint64_t milliseconds = seconds * 1000u + rest * 1000u / frequency;
    return static_cast<uint32_t>(milliseconds);
}

} // namespace Quarrix
