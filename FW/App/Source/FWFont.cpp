/*
 * Adapts framework strings and a bool switch to the platform font calls.
 */
#include "FWFont.h"

#include "FWString.h"

int32_t FWFont::TextWidth(const FWString& text) const
{
    return StringWidth(*this, text.CStr(), text.Length());
}

void FWSetLargeFont(bool on)
{
    SetUseLargeFont(on ? 1 : 0);
}
