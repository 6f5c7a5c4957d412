#ifndef FWFONT_H
#define FWFONT_H

#include "FWKeyNumberUtils.h"
#include "FWStr.h"

#include <cstdint>

class FWString;
struct tagLOGFONTA;

// A font record, a value: family (-1 the system font, 0 "System", 1 "Arial", 2 "Times
// New Roman"; another value names no face), size in points and style bits. Measurements
// are in framework units.
class FWFont {
public:
    enum Style : uint8_t {
        kBold = 0x01,
        kItalic = 0x02,
        kUnderline = 0x04,
        kOutline = 0x08,
        kShadow = 0x10
    };

    // Family 1, size 9, no style bit.
    FWFont() : fFamily(1), fSize(9), fStyle(0) {}
    FWFont(int16_t family, int16_t size, uint8_t style) : fFamily(family), fSize(size), fStyle(style) {}
    ~FWFont() = default;

    int16_t GetFamily() const { return fFamily; }
    void SetFamily(int16_t family) { fFamily = family; }
    int16_t GetSize() const { return fSize; }
    void SetSize(int16_t size) { fSize = size; }
    uint8_t GetStyle() const { return fStyle; }
    void SetStyle(uint8_t style) { fStyle = style; }

    bool IsBold() const { return (fStyle & kBold) != 0; }
    void SetBold(bool on) { SetStyleBit(kBold, on); }
    void SetItalic(bool on) { SetStyleBit(kItalic, on); }
    void SetUnderline(bool on) { SetStyleBit(kUnderline, on); }
    void SetOutline(bool on) { SetStyleBit(kOutline, on); }
    void SetShadow(bool on) { SetStyleBit(kShadow, on); }

    bool operator==(const FWFont& other) const
    {
        return fFamily == other.fFamily && fSize == other.fSize && fStyle == other.fStyle;
    }
    bool operator!=(const FWFont& other) const { return !(*this == other); }

    // The width of the string's characters in this font (FWFont::StringWidth).
    int32_t TextWidth(const FWString& text) const;
    int32_t StringWidth(const char* characters, int32_t length) const
    {
        return StringWidth(*this, characters, length);
    }

    // Platform bodies. The byte 0x86 is measured as 0xDC, as it is drawn.
    static void GetMetrics(const FWFont& font, int32_t& ascent, int32_t& descent, int32_t& leading);
    static int32_t StringWidth(const FWFont& font, const char* characters, int32_t length);
    // The system's description of the font at the current display scale.
    static void GetLogFont(const FWFont& font, tagLOGFONTA& description);
    // The face name and character set of the system's stock system font.
    static void GetSystemFontFace(FWStr<31>& face, uint8_t& characterSet);

private:
    void SetStyleBit(uint8_t bit, bool on)
    {
        fStyle = static_cast<uint8_t>(on ? (fStyle | bit) : (fStyle & ~bit));
    }

    int16_t fFamily;
    int16_t fSize;
    uint8_t fStyle;
};

// The framework's large-font mode for widget text (off unless a program switches it on) is
// the process-wide large-font flag (UseLargeFont); this sets it.
void FWSetLargeFont(bool on);

#endif
