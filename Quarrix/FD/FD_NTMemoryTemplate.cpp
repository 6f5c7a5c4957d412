// The child dialog template of a file dialog's extra controls, written in memory in the
// system's GUI font.

#include "FD_NTMemoryTemplate.h"

#include "Win32_Windows.h"

#include <cstring>

namespace Quarrix {

namespace {

// Writes the bytes of the child dialog's template: the constructor measures the GUI font, converts
// the controls' area to dialog units and appends the header, after which the append helpers serve
// the item writers. The system reads the fields by position, so their order must stay. DS_SETFONT
// in the style makes it expect the font entries after the title. The device context, with the font
// selected, stays open until the destructor.
constexpr uint32_t kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_CONTROL | DS_SETFONT | DS_3DLOOK;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

FD_NTMemoryTemplate::FD_NTMemoryTemplate(const FWRect& area) : bounds(area)
{
    bounds.Outset(5);
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    SelectObject(dc, font);

    // Without a buffer the call answers the length with its terminator. At least one element is
    // kept, so that back() below has something to write to.
    const int faceLength = GetTextFaceA(dc, 0, nullptr);
    const int n = faceLength > 0 ? faceLength : 1;
    LOGFONTA logFont;
    std::memset(&logFont, 0, sizeof logFont);
    GetObjectA(font, sizeof logFont, &logFont);
    std::vector<char> face(static_cast<size_t>(n), '\0');
    if (faceLength > 0)
        GetTextFaceA(dc, n, face.data());
    face.back() = '\0';

    TEXTMETRICA metrics;
    std::memset(&metrics, 0, sizeof metrics);
    GetTextMetricsA(dc, &metrics);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, kAlphabet, 52, &extent);
    // The average letter width, rounded: 52 letters 338 pixels wide give 338 / 26 = 13, then (13 +
    // 1) / 2 = 7.
    baseUnitX = (extent.cx / 26 + 1) / 2;
    baseUnitY = metrics.tmHeight;

    int32_t cx = bounds.Width();
    int32_t cy = bounds.Height();
    PixelsToDialogUnits(cx, cy, baseUnitX, baseUnitY);

    AppendDword(kChildStyle);
    AppendDword(0);                                             // extended style
    // Lies at byte offset 8, behind the two four-byte fields.
    AppendWord(0);                                              // items, counted by the writers
    AppendWord(0);                                              // x
    AppendWord(0);                                              // y
    AppendWord(static_cast<uint16_t>(cx));
    AppendWord(static_cast<uint16_t>(cy));
    AppendWord(0);                                              // no menu
    AppendWord(0);                                              // the predefined dialog class
    AppendWord(0);                                              // no title
    AppendWord(static_cast<uint16_t>(logFont.lfHeight));

    std::vector<wchar_t> wide(static_cast<size_t>(n), L'\0');
    // The length -1 converts the terminator as well; the zero fill leaves an empty face name if
    // the conversion fails.
    MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, face.data(), -1, wide.data(), n);
    wide.back() = L'\0';
    AppendWideString(wide.data());
}

FD_NTMemoryTemplate::~FD_NTMemoryTemplate()
{
    if (dc)
        DeleteDC(dc);
}

void FD_NTMemoryTemplate::AppendWord(uint16_t value)
{
    // Low byte first, as the system reads it: 0x1234 is stored as 34, 12.
    data.push_back(static_cast<uint8_t>(value));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

void FD_NTMemoryTemplate::AppendDword(uint32_t value)
{
    AppendWord(static_cast<uint16_t>(value));
    AppendWord(static_cast<uint16_t>(value >> 16));
}

void FD_NTMemoryTemplate::AppendWideString(const wchar_t* text)
{
    for (; *text; ++text)
        AppendWord(static_cast<uint16_t>(*text));
    AppendWord(0);
}

// With units of 7 by 13, an area of 210 by 130 pixels becomes 120 by 80. Fractions are dropped.
void FD_NTMemoryTemplate::PixelsToDialogUnits(int32_t& cx, int32_t& cy, int32_t unitX, int32_t unitY)
{
    // A font that reports no size would divide by zero: its units stay pixels.
    if (unitX > 0)
        cx = cx * 4 / unitX;
    if (unitY > 0)
        cy = cy * 8 / unitY;
}

} // namespace Quarrix
