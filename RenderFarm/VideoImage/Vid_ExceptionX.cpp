/*
 * Gives each exception class its name as a string literal, so the returned pointer stays valid
 * throughout the run.
 */
#include "Vid_ExceptionX.h"

const char* Vid_ExceptionX::GetName() const
{
    return "Vid_ExceptionX";
}

const char* Vid_ParsingX::GetName() const
{
    return "Vid_ParsingX";
}

const char* Vid_QuickTimeX::GetName() const
{
    return "Vid_QuickTimeX";
}

const char* Vid_QuickTimeCancelX::GetName() const
{
    return "Vid_QuickTimeCancelX";
}
