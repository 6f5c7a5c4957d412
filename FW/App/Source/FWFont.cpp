#include "FWFont.h"

#include "FWString.h"

namespace {

// Widgets switch their text to the system font at 12 points while this is on.
bool gUseLargeFont = false;

} // namespace

int32_t FWFont::TextWidth(const FWString& text) const
{
    return StringWidth(*this, text.CStr(), text.Length());
}

bool UseLargeFont()
{
    return gUseLargeFont;
}

void FWSetLargeFont(bool on)
{
    gUseLargeFont = on;
}
