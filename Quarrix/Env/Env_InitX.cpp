/*
 * Answers the class name as a literal the caller never frees.
 */
#include "Env_InitX.h"

namespace Quarrix {

const char* Env_InitX::GetName() const
{
    return "Env_InitX";
}

} // namespace Quarrix
