// Fonts as GDI makes them: the font description of a record, its metrics and text widths.

#include "FWFont.h"

#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "Win32_FWDrawingSupport.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

const char kSystemFace[] = "System";
const char kSansFace[] = "Arial";
const char kSerifFace[] = "Times New Roman";
// The double-byte face for systems whose system font is not in the Western character set.
const char kDoubleByteFace[] = "MS UI Gothic";

void SetFace(LOGFONTA& description, const char* face)
{
    std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    description.lfFaceName[LF_FACESIZE - 1] = 0;
}

double DisplayScale()
{
    return static_cast<double>(FWGetDisplayScale());
}

// The display information context with the record's font selected; measurements are
// taken there, so that they do not depend on any window. Making an information context and
// a font for every measurement is slow (laying out a window measures dozens of texts), so
// one context and the fonts of the descriptions met are kept for the program's life; a
// program measures in a handful of fonts. One measurement at a time holds them.
class MeasuringDevice {
public:
    explicit MeasuringDevice(const FWFont& font) : fLock(Mutex()), fDC(SharedContext()), fOld(nullptr)
    {
        if (!fDC)
            return;
        LOGFONTA description;
        FWFont::GetLogFont(font, description);
        if (HFONT measured = FontFor(description))
            fOld = SelectObject(fDC, measured);
    }
    ~MeasuringDevice()
    {
        if (fDC && fOld)
            SelectObject(fDC, fOld);
    }
    MeasuringDevice(const MeasuringDevice&) = delete;
    MeasuringDevice& operator=(const MeasuringDevice&) = delete;

    HDC DC() const { return fDC; }

private:
    static constexpr size_t kKeptFonts = 64;

    struct KeptFont {
        LOGFONTA description;
        HFONT font;
    };

    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static HDC SharedContext()
    {
        static HDC context = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        return context;
    }
    // Descriptions are compared byte for byte: GetLogFont clears every byte first.
    static HFONT FontFor(const LOGFONTA& description)
    {
        static std::vector<KeptFont> kept;
        for (const KeptFont& entry : kept)
            if (std::memcmp(&entry.description, &description, sizeof description) == 0)
                return entry.font;
        // No kept font is selected between measurements, so all of them may go.
        if (kept.size() >= kKeptFonts) {
            for (const KeptFont& entry : kept)
                DeleteObject(entry.font);
            kept.clear();
        }
        HFONT font = CreateFontIndirectA(&description);
        if (font)
            kept.push_back(KeptFont{description, font});
        return font;
    }

    std::lock_guard<std::mutex> fLock;
    HDC fDC;
    HGDIOBJ fOld;
};

} // namespace

void FWFont::GetLogFont(const FWFont& font, tagLOGFONTA& description)
{
    std::memset(&description, 0, sizeof description);
    const double scale = DisplayScale();
    description.lfHeight = static_cast<LONG>(scale * (font.GetSize() + 3));
    description.lfWeight = font.IsBold() ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (font.GetStyle() & kItalic) ? 1 : 0;
    description.lfUnderline = (font.GetStyle() & kUnderline) ? 1 : 0;
    description.lfCharSet = 0;
    description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    switch (font.GetFamily()) {
    case 0:
        SetFace(description, kSystemFace);
        break;
    case 1:
        SetFace(description, kSansFace);
        break;
    case 2:
        SetFace(description, kSerifFace);
        break;
    case -1: {
        FWStr<31> face;
        uint8_t characterSet = 0;
        GetSystemFontFace(face, characterSet);
        if (characterSet != 0) {
            // The double-byte faces look larger than their point size: one point less up
            // to 11 points, two above.
            const int32_t size = font.GetSize();
            const int32_t lowered = size <= 11 ? size - 1 : size - 2;
            int pixelsPerInch = 96;
            if (HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr)) {
                pixelsPerInch = GetDeviceCaps(display, LOGPIXELSY);
                DeleteDC(display);
            }
            description.lfHeight =
                -MulDiv(static_cast<int>(scale * lowered), pixelsPerInch, 72);
            description.lfCharSet = characterSet;
            SetFace(description, kDoubleByteFace);
        } else {
            SetFace(description, kSansFace);
        }
        break;
    }
    default:
        // No face: the system picks its default.
        break;
    }
}

void FWFont::GetSystemFontFace(FWStr<31>& face, uint8_t& characterSet)
{
    LOGFONTA description;
    std::memset(&description, 0, sizeof description);
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof description, &description);
    description.lfFaceName[LF_FACESIZE - 1] = 0;
    face.Set(description.lfFaceName);
    characterSet = description.lfCharSet;
}

void FWFont::GetMetrics(const FWFont& font, int32_t& ascent, int32_t& descent, int32_t& leading)
{
    ascent = 0;
    descent = 0;
    leading = 0;
    MeasuringDevice device(font);
    TEXTMETRICA metrics;
    if (!device.DC() || !GetTextMetricsA(device.DC(), &metrics))
        return;
    const double scale = DisplayScale();
    ascent = static_cast<int32_t>(metrics.tmAscent / scale);
    descent = static_cast<int32_t>(metrics.tmDescent / scale);
    leading = static_cast<int32_t>(metrics.tmExternalLeading / scale);
}

int32_t FWFont::StringWidth(const FWFont& font, const char* characters, int32_t length)
{
    if (!characters || length <= 0)
        return 0;
    MeasuringDevice device(font);
    if (!device.DC())
        return 0;
    const std::string bytes = Win32Drawing::TextForDrawing(characters, length);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(device.DC(), bytes.data(), static_cast<int>(bytes.size()), &extent);
    return static_cast<int32_t>(std::ceil(extent.cx / DisplayScale()));
}

namespace Win32Drawing {

std::string TextForDrawing(const char* text, int32_t length)
{
    std::string bytes;
    if (!text || length <= 0)
        return bytes;
    bytes.assign(text, static_cast<size_t>(length));
    // Stored texts carry the capital U with diaeresis as 0x86; the Windows code page has it
    // at 0xDC.
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) == 0x86)
            c = static_cast<char>(0xDC);
    return bytes;
}

HFONT CreateContextFont(const FWDrawContext& context)
{
    LOGFONTA description;
    FWFont::GetLogFont(context.GetFont(), description);
    // Image coordinates are not scaled, so neither is the text drawn into them.
    if (!IsScaled(context))
        description.lfHeight =
            static_cast<LONG>(description.lfHeight / static_cast<double>(FWGetDisplayScale()));
    return CreateFontIndirectA(&description);
}

} // namespace Win32Drawing
