#ifndef FWDRAWCONTEXT_H
#define FWDRAWCONTEXT_H

#include "FWColor.h"
#include "FWFont.h"
#include "FWPoint.h"
#include "FWRect.h"

#include <cstdint>

class CWin32DCStuff;
class FWPolygon;
class FWString;
class FWView;
class FWWindow;
class ImageBuffer;
struct HDC__;

// What every view, widget and picker draws with: a pen position, foreground and background
// colours, a font, a clip rectangle and a drawing mode, over one target (a window, a view
// in a window, an off-screen image, a window with a device context borrowed from a paint,
// or nothing). Coordinates are framework units; the context adds the target's origin (the
// window's content insets, or the image's top-left) and, except for images, multiplies by
// the display scale. The platform state is owned and made by every constructor.
//
// A context made on a view moves the window's content insets by the view's offset while
// it lives and puts the insets it found back when it goes.
class FWDrawContext {
public:
    enum PenMode : int32_t { kPenCopy = 0, kPenXor = 1 };

    FWDrawContext();
    explicit FWDrawContext(FWWindow* window);
    // A device context borrowed from a paint; never released here.
    FWDrawContext(FWWindow* window, HDC__* deviceContext);
    explicit FWDrawContext(FWView* view);
    explicit FWDrawContext(ImageBuffer* image);
    virtual ~FWDrawContext();

    FWDrawContext(const FWDrawContext&) = delete;
    FWDrawContext& operator=(const FWDrawContext&) = delete;

    // Retargets the context at image; the caller resets the state afterwards.
    void SetImageBuffer(ImageBuffer* image);

    FWWindow* GetWindow() const { return fWindow; }
    FWView* GetView() const { return fView; }
    ImageBuffer* GetImage() const { return fImage; }
    CWin32DCStuff* GetPlatformData() const { return fPlatformData; }

    // State. Colours read back carry alpha 0.
    void ResetState();
    FWColor SetForeColor(const FWColor& color);
    FWColor SetBackColor(const FWColor& color);
    FWColor GetForeColor() const;
    FWColor GetBackColor() const;
    void SetForeColorRGB(int32_t red, int32_t green, int32_t blue);
    void SetBackColorRGB(int32_t red, int32_t green, int32_t blue);
    void SetFont(const FWFont& font);
    FWFont GetFont() const;
    void SetFontFamily(int16_t family);
    void SetFontSize(int16_t size);
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    // 0 copies, 1 exclusive-or (drawing twice restores); other values change nothing.
    void SetPenMode(int32_t mode);
    int32_t GetPenMode() const;
    void PenNormal() { SetPenMode(kPenCopy); }
    // Null means no limit (-30000 to 30000). Answers the previous clip rectangle.
    FWRect SetClipRect(const FWRect* rect);
    FWRect GetClipRect() const;
    void MoveTo(int32_t h, int32_t v);
    FWPoint GetPenPosition() const;
    // The target window's content rectangle or the image's bounds; unchanged without one.
    void GetBounds(FWRect& bounds) const;
    void Flush();

    // Lines and shapes, in the foreground colour. Lines draw both end points.
    void LineTo(int32_t h, int32_t v);
    void DrawPixel(int32_t h, int32_t v);
    void FrameRect(const FWRect& rect);
    void FrameRect(const FWRect& rect, const FWColor& color);
    // Null: the window's view area or the image's bounds.
    void PaintRect(const FWRect* rect);
    void PaintRect(const FWRect* rect, const FWColor& color);
    void EraseRect(const FWRect* rect);
    void EraseRect(const FWRect* rect, const FWColor& color);
    void FillRectInColor(const FWRect& rect, const FWColor& color);
    void FrameOval(const FWRect& rect);
    void PaintOval(const FWRect& rect);
    void FrameCircle(int32_t h, int32_t v, int32_t radius);
    void DrawPolygon(const FWPolygon& points, bool filled);
    void DrawBevelRect(const FWRect& rect, bool innerFrame);
    // Null: the standard light and dark bevel colours.
    void DrawColorBevelRect(const FWRect& rect, const FWColor* color);

    // Text, on the baseline at the pen, in the foreground colour over a transparent
    // background. The byte 0x86 is drawn as 0xDC.
    void DrawString(const char* text);
    void DrawString(const FWString& text);
    void DrawStringAt(int32_t h, int32_t v, const char* text);
    void DrawStringAt(int32_t h, int32_t v, const FWString& text);
    // The longest prefix followed by "..." that fits the width; nothing when none fits.
    // The flag has no effect on this platform.
    void DrawStringTruncated(const char* text, int32_t width, bool flag);
    void DrawStringTruncatedAt(int32_t h, int32_t v, const char* text, int32_t width, bool flag);
    void DrawTextBox(const FWRect& rect, const char* text);
    void DrawShadowedString(int32_t h, int32_t v, const char* text, const FWColor& textColor,
                            const FWColor& shadowColor, int32_t width, bool flag);
    void DrawEmbossedString(int32_t h, int32_t v, const char* text, bool disabled,
                            int32_t width, bool flag);
    void DrawStringCentered(const FWRect& rect, const char* text, bool embossed);
    void DrawStringCentered(const FWRect& rect, const char* text, int32_t textWidth, bool embossed);

    // Pixels. The transfer mode has no effect on this platform.
    void CopyImage(ImageBuffer* image, const FWRect& source, const FWRect& destination,
                   int32_t mode);
    void CopyImage(ImageBuffer* image, const FWRect& source, const FWRect& destination)
    {
        CopyImage(image, source, destination, 0);
    }
    // The whole image, scaled to the destination; a null image draws nothing.
    void DrawImage(ImageBuffer* image, const FWRect& destination, int32_t mode = 0);
    void TileImage(ImageBuffer* image, int32_t offsetH, int32_t offsetV, const FWRect& destination);
    void TileImageRect(ImageBuffer* image, const FWRect& source, int32_t offsetH, int32_t offsetV,
                       const FWRect& destination);
    // Null destination: the source rectangle, in the image's pixel coordinates.
    void CopyToImage(ImageBuffer* image, const FWRect& source, const FWRect* destination);
    void ScrollRect(const FWRect& rect, int32_t dh, int32_t dv);
    void ScrollAndUncover(const FWRect& rect, FWRect& uncovered, int32_t dh, int32_t dv);
    void SwapColorsInRect(const FWRect& rect, const FWColor& a, const FWColor& b);
    // amount is a fraction (0.6 is 60 of 100); keep, when given, is left alone.
    void BlendRect(const FWRect& rect, double amount, const FWColor& target, const FWColor* keep);

private:
    void CreatePlatformData();
    void DeletePlatformData();
    // A context on a view moves the window's content origin to the view; these two do it
    // and undo it.
    void MoveWindowInsets();
    void RestoreWindowInsets();

    FWWindow* fWindow;
    FWView* fView;
    ImageBuffer* fImage;
    CWin32DCStuff* fPlatformData;
    // A context on a view: the window's insets when it was made, written back when it goes,
    // and the insets it set (so that a context that is not the last one made takes back
    // only its own shift).
    int16_t fSavedTopInset;
    int16_t fSavedSideInset;
    int16_t fSetTopInset;
    int16_t fSetSideInset;
    bool fInsetsMoved;
};

// Clips the segment to the square -30000..30000 (Cohen-Sutherland on doubles); false when
// nothing of it is left.
bool FWClipLineToDrawingRange(double& x0, double& y0, double& x1, double& y1);

// The shared scratch image of the pixel operations; it only grows.
extern ImageBuffer FWScratchImage;
void FWEnsureScratchImage(const FWRect& rect);

#endif
