// The drawing context's operations that are built on its primitives: coloured fills and
// frames, bevels, the string forms, tiling, and the line clip of every primitive.

#include "FWDrawContext.h"

#include "FWBackColorSaver.h"
#include "FWForeColorSaver.h"
#include "FWPenModeSaver.h"
#include "FWStandardColors.h"
#include "FWString.h"
#include "ImageBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// The range lies inside that of a signed 16-bit number, -32768 to 32767, so a clipped end still
// fits an int16_t.
const double kDrawingMin = -30000.0;
const double kDrawingMax = 30000.0;

// Cohen-Sutherland region codes: vertically 1 above the maximum, 2 below the minimum;
// horizontally 4 above, 8 below.
enum : int { kAboveV = 1, kBelowV = 2, kAboveH = 4, kBelowH = 8 };

int RegionCode(double x, double y)
{
    // A value exactly on an edge counts as inside, so an end moved onto 30000 needs no further
    // pass for that axis. The point (40000, -31000) gets 4 + 2 = 6.
    int code = 0;
    if (y > kDrawingMax)
        code |= kAboveV;
    else if (y < kDrawingMin)
        code |= kBelowV;
    if (x > kDrawingMax)
        code |= kAboveH;
    else if (x < kDrawingMin)
        code |= kBelowH;
    return code;
}

int32_t Length(const char* text)
{
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

// The top-left and bottom-right paths of a bevel, on the rectangle whose right and bottom
// edges are already moved in by one unit.
void DrawBevelPaths(FWDrawContext& context, const FWRect& r, const FWColor& topLeft,
                    const FWColor& bottomRight)
{
    // Both paths end at (left, bottom), so the order of drawing matters there. Neither touches
    // (right, top): one starts a unit to its left, the other a unit below it.
    context.SetForeColor(topLeft);
    context.MoveTo(r.right - 1, r.top);
    context.LineTo(r.left, r.top);
    context.LineTo(r.left, r.bottom);
    context.SetForeColor(bottomRight);
    context.MoveTo(r.right, r.top + 1);
    context.LineTo(r.right, r.bottom);
    context.LineTo(r.left, r.bottom);
}

FWRect BevelRect(const FWRect& rect)
{
    // A rectangle (0, 0, 20, 10) becomes (0, 0, 19, 9).
    return FWRect(rect.left, rect.top, static_cast<int16_t>(rect.right - 1),
                  static_cast<int16_t>(rect.bottom - 1));
}

} // namespace

// Cuts the segment in place and returns whether any of it is in range; on false the ends may
// already have been moved. From (0, 0) to (60000, 30000), the second end has code 4 and moves to
// (30000, 15000).
bool FWClipLineToDrawingRange(double& x0, double& y0, double& x1, double& y1)
{
    int code0 = RegionCode(x0, y0);
    int code1 = RegionCode(x1, y1);
    // Each pass moves one end onto an edge of the range; four passes settle every segment,
    // the bound only guards against rounding that never settles.
    for (int pass = 0; pass < 8; ++pass) {
        if ((code0 | code1) == 0)
            return true;
        // Both ends lie beyond the same edge, so the whole segment does.
        if ((code0 & code1) != 0)
            return false;
        // The codes share no bit here, so the ends differ in the coordinate of the chosen edge and
        // the divisions below never divide by zero.
        const int outside = code0 ? code0 : code1;
        double x = 0.0;
        double y = 0.0;
        if (outside & kAboveV) {
            x = x0 + (x1 - x0) * (kDrawingMax - y0) / (y1 - y0);
            y = kDrawingMax;
        } else if (outside & kBelowV) {
            x = x0 + (x1 - x0) * (kDrawingMin - y0) / (y1 - y0);
            y = kDrawingMin;
        } else if (outside & kAboveH) {
            y = y0 + (y1 - y0) * (kDrawingMax - x0) / (x1 - x0);
            x = kDrawingMax;
        } else {
            y = y0 + (y1 - y0) * (kDrawingMin - x0) / (x1 - x0);
            x = kDrawingMin;
        }
        // When code0 is zero, outside is code1 and not zero, so this test picks the end that was
        // just computed.
        if (outside == code0) {
            x0 = x;
            y0 = y;
            code0 = RegionCode(x0, y0);
        } else {
            x1 = x;
            y1 = y;
            code1 = RegionCode(x1, y1);
        }
    }
    return (code0 | code1) == 0;
}

void FWDrawContext::SetForeColorRGB(int32_t red, int32_t green, int32_t blue)
{
    SetForeColor(FWColor(255, red, green, blue));
}

void FWDrawContext::SetBackColorRGB(int32_t red, int32_t green, int32_t blue)
{
    SetBackColor(FWColor(255, red, green, blue));
}

void FWDrawContext::SetFontFamily(int16_t family)
{
    // Changes one attribute on a copy of the current font so that the others survive; the next
    // three setters work the same way.
    FWFont font = GetFont();
    font.SetFamily(family);
    SetFont(font);
}

void FWDrawContext::SetFontSize(int16_t size)
{
    FWFont font = GetFont();
    font.SetSize(size);
    SetFont(font);
}

void FWDrawContext::SetFontBold(bool bold)
{
    FWFont font = GetFont();
    font.SetBold(bold);
    SetFont(font);
}

void FWDrawContext::SetFontItalic(bool italic)
{
    FWFont font = GetFont();
    font.SetItalic(italic);
    SetFont(font);
}

void FWDrawContext::FrameRect(const FWRect& rect, const FWColor& color)
{
    // The colour goes in only through the saver, which must therefore live until the drawing call
    // returns.
    FWForeColorSaver saver(this, color);
    FrameRect(rect);
}

void FWDrawContext::PaintRect(const FWRect* rect, const FWColor& color)
{
    FWForeColorSaver saver(this, color);
    PaintRect(rect);
}

void FWDrawContext::EraseRect(const FWRect* rect, const FWColor& color)
{
    // Erasing takes the background colour, hence a different saver from the one in PaintRect.
    FWBackColorSaver saver(this, color);
    EraseRect(rect);
}

void FWDrawContext::FillRectInColor(const FWRect& rect, const FWColor& color)
{
    PaintRect(&rect, color);
}

void FWDrawContext::FrameCircle(int32_t h, int32_t v, int32_t radius)
{
    // The sides are twice the radius: centre (10, 10) with radius 5 gives (5, 5, 15, 15). Centre
    // plus or minus radius must fit 16 bits, or the casts change the value.
    FrameOval(FWRect(static_cast<int16_t>(h - radius), static_cast<int16_t>(v - radius),
                     static_cast<int16_t>(h + radius), static_cast<int16_t>(v + radius)));
}

void FWDrawContext::DrawBevelRect(const FWRect& rect, bool innerFrame)
{
    FWForeColorSaver colorSaver(this);
    FWPenModeSaver modeSaver(this);
    PenNormal();
    const FWRect r = BevelRect(rect);
    // Colour 2, the dark one in DrawColorBevelRect, goes on the top and left here, so the two
    // methods shade opposite ways.
    DrawBevelPaths(*this, r, FWGetStandardColor(2), FWGetStandardColor(1));
    SetForeColor(gFWBlack);
    if (innerFrame)
        FrameRect(FWRect(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), r.right,
                         r.bottom));
}

void FWDrawContext::DrawColorBevelRect(const FWRect& rect, const FWColor* color)
{
    FWForeColorSaver colorSaver(this);
    FWPenModeSaver modeSaver(this);
    PenNormal();
    FWColor light = FWGetStandardColor(1);
    FWColor dark = FWGetStandardColor(2);
    // With a colour given, both edges are blended from it, towards white and towards black; null
    // keeps the standard pair.
    if (color) {
        light = *color;
        light.Blend(gFWWhite, 50, 100);
        dark = *color;
        dark.Blend(gFWBlack, 50, 100);
    }
    DrawBevelPaths(*this, BevelRect(rect), light, dark);
}

void FWDrawContext::DrawStringAt(int32_t h, int32_t v, const char* text)
{
    MoveTo(h, v);
    DrawString(text);
}

void FWDrawContext::DrawStringAt(int32_t h, int32_t v, const FWString& text)
{
    MoveTo(h, v);
    DrawString(text);
}

void FWDrawContext::DrawStringTruncatedAt(int32_t h, int32_t v, const char* text, int32_t width,
                                          bool flag)
{
    MoveTo(h, v);
    DrawStringTruncated(text, width, flag);
}

void FWDrawContext::DrawShadowedString(int32_t h, int32_t v, const char* text,
                                       const FWColor& textColor, const FWColor& shadowColor,
                                       int32_t width, bool flag)
{
    FWForeColorSaver saver(this);
    // The shadow goes first, one unit right and down, so that the text covers it where they
    // overlap. A width of 0 selects the untruncated form.
    SetForeColor(shadowColor);
    if (width != 0)
        DrawStringTruncatedAt(h + 1, v + 1, text, width, flag);
    else
        DrawStringAt(h + 1, v + 1, text);
    SetForeColor(textColor);
    if (width != 0)
        DrawStringTruncatedAt(h, v, text, width, flag);
    else
        DrawStringAt(h, v, text);
}

void FWDrawContext::DrawEmbossedString(int32_t h, int32_t v, const char* text, bool disabled,
                                       int32_t width, bool flag)
{
    const FWColor textColor = disabled ? FWGetStandardColor(10) : gFWBlack;
    // Colour 1 is the light one in DrawColorBevelRect, so the shadow here is a light edge.
    DrawShadowedString(h, v, text, textColor, FWGetStandardColor(1), width, flag);
}

void FWDrawContext::DrawStringCentered(const FWRect& rect, const char* text, bool embossed)
{
    const FWFont font = GetFont();
    DrawStringCentered(rect, text, FWFont::StringWidth(font, text, Length(text)), embossed);
}

void FWDrawContext::DrawStringCentered(const FWRect& rect, const char* text, int32_t textWidth,
                                       bool embossed)
{
    // For a rectangle (0, 0, 100, 20), a text width of 40 and a font size of 12, h is 30 and v is
    // 20 - 4 - 2 = 14. Wider text is not cut: a width of 120 starts it at -10.
    const int32_t h = rect.left + (rect.Width() - textWidth) / 2;
    const int32_t v = rect.bottom - (rect.Height() - GetFont().GetSize()) / 2 - 2;
    if (embossed)
        DrawEmbossedString(h, v, text, false, 0, false);
    else
        DrawStringAt(h, v, text);
}

void FWDrawContext::TileImage(ImageBuffer* image, int32_t offsetH, int32_t offsetV,
                              const FWRect& destination)
{
    if (!image)
        return;
    TileImageRect(image, image->GetBounds(), offsetH, offsetV, destination);
}

void FWDrawContext::TileImageRect(ImageBuffer* image, const FWRect& source, int32_t offsetH,
                                  int32_t offsetV, const FWRect& destination)
{
    const int32_t sourceWidth = source.Width();
    const int32_t sourceHeight = source.Height();
    // An empty source must stop here, or the remainders below would divide by zero.
    if (!image || destination.IsEmpty() || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // Offsets wrap into the source; a negative one wraps the same way instead of reading
    // outside it.
    offsetH %= sourceWidth;
    // The remainder keeps the sign of the offset: -3 in a width of 8 stays -3 and becomes 5 here.
    if (offsetH < 0)
        offsetH += sourceWidth;
    offsetV %= sourceHeight;
    if (offsetV < 0)
        offsetV += sourceHeight;

    int32_t sourceTop = source.top + offsetV;
    // Only the first row of tiles can start partway into the source. With a source 8 high, an
    // offset of 5 and a destination 20 high, the rows are 3, 8, 8 and 1. The offset is less than
    // the height, so each pass advances by at least one.
    for (int32_t top = destination.top; top < destination.bottom;) {
        const int32_t rows = std::min<int32_t>(destination.bottom - top, source.bottom - sourceTop);
        int32_t sourceLeft = source.left + offsetH;
        for (int32_t left = destination.left; left < destination.right;) {
            // Each piece ends at whichever edge comes first, so it neither leaves the destination
            // nor reads outside the source rectangle.
            const int32_t columns =
                std::min<int32_t>(destination.right - left, source.right - sourceLeft);
            CopyImage(image,
                      FWRect(static_cast<int16_t>(sourceLeft), static_cast<int16_t>(sourceTop),
                             static_cast<int16_t>(sourceLeft + columns),
                             static_cast<int16_t>(sourceTop + rows)),
                      FWRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                             static_cast<int16_t>(left + columns), static_cast<int16_t>(top + rows)),
                      0);
            left += columns;
            sourceLeft = source.left;
        }
        top += rows;
        sourceTop = source.top;
    }
}
