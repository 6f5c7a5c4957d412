// The Win32 half of the drawing context: construction, state, lines, shapes and text.

#include "FWDrawContext.h"

#include "FWDisplay.h"
#include "FWPolygon.h"
#include "FWStandardColors.h"
#include "FWString.h"
#include "FWView.h"
#include "FWWindow.h"
#include "ImageBuffer.h"
#include "Win32_FWDrawContext.h"
#include "Win32_FWDrawingSupport.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Win32Drawing;

namespace {

// ConvertEdges cuts rectangles to this range, which also fits the 16-bit coordinates of an FWRect,
// so NoClip can name the same range.
const int32_t kDrawingLimit = 30000;

FWRect NoClip()
{
    return FWRect(-kDrawingLimit, -kDrawingLimit, kDrawingLimit, kDrawingLimit);
}

COLORREF ToColorRef(const FWColor& color)
{
    return RGB(color.red, color.green, color.blue);
}

FWColor FromColorRef(COLORREF color)
{
    return FWColor(0, GetRValue(color), GetGValue(color), GetBValue(color));
}

// The insets as the window stores them. While the frame is drawn or the insets are
// suspended the window reports 0; a view context that took that 0 would replace the
// window's real insets when it goes.
void ReadStoredInsets(FWWindow* window, int16_t& top, int16_t& side)
{
    top = window->GetContentTop();
    side = window->GetContentLeft();
}

void WriteStoredInsets(FWWindow* window, int16_t top, int16_t side)
{
    window->SetContentTop(top);
    window->SetContentLeft(side);
}

// Picks the device context for a target: a memory context for an image, the caller's for a paint,
// or one from GetDC for a window. The kind set here decides how the destructor gives the context
// back. Without a target, or with a window that has no native one, dc stays null and the drawing
// methods put nothing on a device.
CWin32DCStuff* MakeState(FWWindow* window, ImageBuffer* image, HDC borrowed)
{
    CWin32DCStuff* state = new CWin32DCStuff;
    if (image) {
        HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        state->dc = CreateCompatibleDC(display);
        if (display)
            DeleteDC(display);
        state->kind = CWin32DCStuff::kMemoryDC;
        state->imageOffsetH = -image->GetBounds().left;
        state->imageOffsetV = -image->GetBounds().top;
    } else if (window) {
        state->window = window->GetHWND();
        if (borrowed) {
            state->dc = borrowed;
            state->kind = CWin32DCStuff::kBorrowedDC;
        } else if (state->window) {
            // A window that has no native window yet has nothing to draw on; GetDC of no
            // window would hand out the whole screen.
            state->dc = GetDC(state->window);
            state->kind = CWin32DCStuff::kWindowDC;
        }
    }
    return state;
}

// One segment, clipped to the drawing range first. Windows leaves out the last pixel.
void DrawClippedLine(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    double ax = x0, ay = y0, bx = x1, by = y1;
    if (!FWClipLineToDrawingRange(ax, ay, bx, by))
        return;
    MoveToEx(dc, static_cast<int>(ax), static_cast<int>(ay), nullptr);
    LineTo(dc, static_cast<int>(bx), static_cast<int>(by));
}

// The pen of every line and frame: one pixel in the foreground colour, with the context's
// background colour and mix mode set on the device.
class LinePen {
public:
    LinePen(HDC dc, const CWin32DCStuff& state)
        : fDC(dc), fPen(CreatePen(PS_SOLID, 1, state.foreColor)), fOld(SelectObject(dc, fPen))
    {
        SetBkColor(dc, state.backColor);
        SetROP2(dc, state.mixMode);
    }
    ~LinePen()
    {
        SelectObject(fDC, fOld);
        DeleteObject(fPen);
    }
    LinePen(const LinePen&) = delete;
    LinePen& operator=(const LinePen&) = delete;

private:
    // Members are initialized in the order in which they are declared, so fPen must stand before
    // fOld: the pen has to exist when SelectObject takes it.
    HDC fDC;
    HPEN fPen;
    HGDIOBJ fOld;
};

// The device span of one framework unit at an offset-included coordinate: from its
// scaled coordinate up to that of the next unit, at least one pixel.
void UnitSpan(const FWDrawContext& context, int32_t coordinate, int32_t& first, int32_t& end)
{
    // At a scale of 1.5, coordinate 1 covers pixels 1 and 2 (from 1 up to 3) and coordinate 2 only
    // pixel 3 (up to 4). At 0.5 coordinate 2 would start and end at pixel 1, so the end is raised
    // to 2.
    first = Scale(context, coordinate);
    end = std::max(Scale(context, coordinate + 1), first + 1);
}

void FillDeviceRect(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The rectangle that a null argument names: the window's view area or the image's bounds.
bool WholeTarget(FWDrawContext& context, RECT& rect)
{
    if (FWWindow* window = context.GetWindow()) {
        FWRect area;
        window->GetViewArea(area);
        rect = ConvertRect(context, area);
        return true;
    }
    if (ImageBuffer* image = context.GetImage()) {
        rect = ConvertRect(context, image->GetBounds());
        return true;
    }
    return false;
}

void FillTarget(FWDrawContext& context, const FWRect* rect, COLORREF color)
{
    DeviceScope scope(context);
    if (!scope.DC())
        return;
    RECT area;
    if (rect)
        area = ConvertRect(context, *rect);
    else if (!WholeTarget(context, area))
        return;
    FillDeviceRect(scope.DC(), area, color);
}

// The text is drawn from the converted pen position on its baseline; the pen then
// advances by the text's width in context units.
void DrawTextBytes(FWDrawContext& context, const char* text, int32_t length)
{
    CWin32DCStuff* state = context.GetPlatformData();
    DeviceScope scope(context);
    HDC dc = scope.DC();
    if (!dc)
        return;
    const std::string bytes = TextForDrawing(text, length);
    HFONT font = CreateContextFont(context);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, state->foreColor);
    SetBkMode(dc, TRANSPARENT);
    // This code keeps the pen itself, in context units, so Windows is told not to move its own
    // position. DrawTextBox sets another alignment on the same device context, which is why each
    // call sets it again.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const int count = static_cast<int>(bytes.size());
    // The stored pen already includes the origin offset; ConvertPoint would add it twice.
    ExtTextOutA(dc, Scale(context, state->penH), Scale(context, state->penV), 0, nullptr,
                bytes.data(), static_cast<UINT>(count), nullptr);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, bytes.data(), count, &extent);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // The width comes back in pixels and is divided by the scale: with the pen at 20, 50 pixels at
    // 1.5 give 33.33 + 20, cut to 53. On an image a pixel is a unit.
    if (IsScaled(context))
        state->penH = static_cast<int32_t>(extent.cx / ScaleFactor(context) + state->penH);
    else
        state->penH += extent.cx;
}

// The caller must have selected the font. The text goes through TextForDrawing as in
// DrawTextBytes, so the width measured is that of the bytes that get drawn.
int32_t MeasureBytes(HDC dc, const std::string& text)
{
    const std::string bytes = TextForDrawing(text.data(), static_cast<int32_t>(text.size()));
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, bytes.data(), static_cast<int>(bytes.size()), &extent);
    return extent.cx;
}

} // namespace

// The shared conversions.

namespace Win32Drawing {

// Gives what must be added to a context coordinate before scaling. An image whose bounds start at
// 10 gives -10, so that coordinate 10 falls on the bitmap's first column. For a window the insets
// are read afresh on every call, and that is how MoveWindowInsets shifts later drawing.
void OriginOffset(const FWDrawContext& context, int32_t& h, int32_t& v)
{
    h = 0;
    v = 0;
    if (ImageBuffer* image = context.GetImage()) {
        h = -image->GetBounds().left;
        v = -image->GetBounds().top;
    } else if (FWWindow* window = context.GetWindow()) {
        h = window->SideInset();
        v = window->TopInset();
    }
}

bool IsScaled(const FWDrawContext& context)
{
    return context.GetImage() == nullptr;
}

double ScaleFactor(const FWDrawContext& context)
{
    return IsScaled(context) ? static_cast<double>(FWGetDisplayScale()) : 1.0;
}

int32_t Scale(const FWDrawContext& context, int32_t coordinate)
{
    if (!IsScaled(context))
        return coordinate;
    // The cast cuts towards zero: at 1.5, 3 becomes 4 and -3 becomes -4.
    return static_cast<int32_t>(coordinate * ScaleFactor(context));
}

POINT ConvertPoint(const FWDrawContext& context, int32_t h, int32_t v)
{
    int32_t offsetH, offsetV;
    OriginOffset(context, offsetH, offsetV);
    POINT point;
    // The offset is in context units, so it is added before scaling: 10 with an inset of 4 at 1.5
    // gives 21.
    point.x = Scale(context, h + offsetH);
    point.y = Scale(context, v + offsetV);
    return point;
}

// Takes 32-bit edges so that FrameRect can move an edge by one without leaving the 16-bit range of
// FWRect. Left and top are held only from below, right and bottom only from above, so a rectangle
// wholly beyond the range comes out inverted: with a left of 40000 the right becomes 30000.
// SetClipRect tests for that.
RECT ConvertEdges(const FWDrawContext& context, int32_t left, int32_t top, int32_t right,
                  int32_t bottom)
{
    int32_t offsetH, offsetV;
    OriginOffset(context, offsetH, offsetV);
    RECT rect;
    rect.left = std::max(Scale(context, left + offsetH), -kDrawingLimit);
    rect.top = std::max(Scale(context, top + offsetV), -kDrawingLimit);
    rect.right = std::min(Scale(context, right + offsetH), kDrawingLimit);
    rect.bottom = std::min(Scale(context, bottom + offsetV), kDrawingLimit);
    return rect;
}

RECT ConvertRect(const FWDrawContext& context, const FWRect& rect)
{
    return ConvertEdges(context, rect.left, rect.top, rect.right, rect.bottom);
}

// Makes the context ready to draw for as long as the scope lives. For a window that is just its
// device context. For an image the bitmap is selected as well, and only meanwhile, because a
// bitmap can be selected into one device context at a time. Without a device or a bitmap fDC stays
// null, which callers must check.
DeviceScope::DeviceScope(FWDrawContext& context) : fContext(context), fDC(nullptr), fSelected(false)
{
    CWin32DCStuff* state = context.GetPlatformData();
    if (!state || !state->dc)
        return;
    ImageBuffer* image = context.GetImage();
    if (!image) {
        fDC = state->dc;
        return;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(image->GetBitmapHandle());
    if (!bitmap)
        return;
    // Scopes nest: DrawStringTruncated holds one while DrawTextBytes opens another. The outermost
    // selects the bitmap and keeps the old one; the inner ones only count.
    if (state->selectDepth == 0) {
        state->keptObject = SelectObject(state->dc, bitmap);
        state->imageOffsetH = -image->GetBounds().left;
        state->imageOffsetV = -image->GetBounds().top;
        // The clip belongs to the context, not to the bitmap that was selected before.
        if (state->clipRegion)
            SelectClipRgn(state->dc, state->clipRegion);
    }
    ++state->selectDepth;
    fSelected = true;
    fDC = state->dc;
}

DeviceScope::~DeviceScope()
{
    if (!fSelected)
        return;
    CWin32DCStuff* state = fContext.GetPlatformData();
    // The flush finishes batched drawing before the bitmap leaves the device context, since the
    // image's pixels can also be reached directly through GetRow, without GDI.
    if (--state->selectDepth == 0) {
        GdiFlush();
        SelectObject(state->dc, state->keptObject);
        state->keptObject = nullptr;
    }
}

} // namespace Win32Drawing

// The platform state.

CWin32DCStuff::CWin32DCStuff()
    : foreColor(RGB(0, 0, 0)), backColor(RGB(204, 204, 204)), clipRect(NoClip()), clipSet(false),
      clipRegion(nullptr), penH(0), penV(0), mixMode(R2_COPYPEN), kind(kWindowDC), dc(nullptr),
      window(nullptr), keptObject(nullptr), selectDepth(0), imageOffsetH(0), imageOffsetV(0)
{
}

// The kind tells who owns dc: a window's is released, a memory context is deleted and a borrowed
// one is left to its owner. The earlier object goes back first, so that the image's bitmap is not
// still selected when a memory context is deleted.
CWin32DCStuff::~CWin32DCStuff()
{
    if (dc) {
        if (keptObject)
            SelectObject(dc, keptObject);
        switch (kind) {
        case kWindowDC:
            ReleaseDC(window, dc);
            break;
        case kMemoryDC:
            DeleteDC(dc);
            break;
        default:
            // A paint's device context goes on being drawn into by its owner; it must not
            // stay clipped to this context's rectangle.
            SelectClipRgn(dc, nullptr);
            break;
        }
    }
    if (clipRegion)
        DeleteObject(clipRegion);
}

// Construction.

FWDrawContext::FWDrawContext()
    : fWindow(nullptr), fView(nullptr), fImage(nullptr), fPlatformData(nullptr),
      fSavedTopInset(0), fSavedSideInset(0), fSetTopInset(0), fSetSideInset(0),
      fInsetsMoved(false)
{
    // The state must exist first, because the setters that ResetState calls write into it.
    CreatePlatformData();
    ResetState();
}

FWDrawContext::FWDrawContext(FWWindow* window)
    : fWindow(window), fView(nullptr), fImage(nullptr), fPlatformData(nullptr),
      fSavedTopInset(0), fSavedSideInset(0), fSetTopInset(0), fSetSideInset(0),
      fInsetsMoved(false)
{
    CreatePlatformData();
    ResetState();
    // ResetState sets a default font, so the window's own is set after it.
    if (fWindow)
        SetFont(fWindow->GetFont());
}

FWDrawContext::FWDrawContext(FWWindow* window, HDC__* deviceContext)
    : fWindow(window), fView(nullptr), fImage(nullptr), fPlatformData(nullptr),
      fSavedTopInset(0), fSavedSideInset(0), fSetTopInset(0), fSetSideInset(0),
      fInsetsMoved(false)
{
    fPlatformData = MakeState(window, nullptr, deviceContext);
    // MakeState uses the borrowed context only together with a window. Without one it is entered
    // here, again as borrowed, so that the destructor does not release it.
    if (!window && deviceContext) {
        fPlatformData->dc = deviceContext;
        fPlatformData->kind = CWin32DCStuff::kBorrowedDC;
    }
    ResetState();
    if (fWindow)
        SetFont(fWindow->GetFont());
}

FWDrawContext::FWDrawContext(FWView* view)
    : fWindow(view ? view->Window() : nullptr), fView(view), fImage(nullptr),
      fPlatformData(nullptr), fSavedTopInset(0), fSavedSideInset(0), fSetTopInset(0),
      fSetSideInset(0), fInsetsMoved(false)
{
    CreatePlatformData();
    ResetState();
    if (fWindow) {
        SetFont(fWindow->GetFont());
        MoveWindowInsets();
        // The pen starts at the view's origin, not at the window's.
        MoveTo(0, 0);
    }
}

FWDrawContext::FWDrawContext(ImageBuffer* image)
    : fWindow(nullptr), fView(nullptr), fImage(image), fPlatformData(nullptr),
      fSavedTopInset(0), fSavedSideInset(0), fSetTopInset(0), fSetSideInset(0),
      fInsetsMoved(false)
{
    CreatePlatformData();
    ResetState();
}

FWDrawContext::~FWDrawContext()
{
    RestoreWindowInsets();
    DeletePlatformData();
}

void FWDrawContext::CreatePlatformData()
{
    fPlatformData = MakeState(fWindow, fImage, nullptr);
}

void FWDrawContext::DeletePlatformData()
{
    delete fPlatformData;
    fPlatformData = nullptr;
}

void FWDrawContext::MoveWindowInsets()
{
    // Shifts the window's origin to the view's: stored insets of 20 and 4 with a view offset of 30
    // down and 10 across become 50 and 14. The old and the new values are both kept for
    // RestoreWindowInsets. Needs a view and a window.
    const FWPoint offset = fView->GetWindowOffset();
    ReadStoredInsets(fWindow, fSavedTopInset, fSavedSideInset);
    fSetTopInset = static_cast<int16_t>(fSavedTopInset + offset.v);
    fSetSideInset = static_cast<int16_t>(fSavedSideInset + offset.h);
    WriteStoredInsets(fWindow, fSetTopInset, fSetSideInset);
    fInsetsMoved = true;
}

// Contexts on one window may end in any order. Say the top inset is 20, this context moved it to
// 50 and a later one to 60. If this one ends first, it finds 60 and writes 60 - 30 = 30; the later
// one then finds 30 instead of its 60, takes off its own 10 and leaves 20.
void FWDrawContext::RestoreWindowInsets()
{
    if (!fInsetsMoved || !fWindow)
        return;
    // Cleared first, so that the destructor does not take the shift back again after
    // SetImageBuffer has done so.
    fInsetsMoved = false;
    int16_t top, side;
    ReadStoredInsets(fWindow, top, side);
    if (top == fSetTopInset && side == fSetSideInset) {
        WriteStoredInsets(fWindow, fSavedTopInset, fSavedSideInset);
        return;
    }
    // Another context on a view moved the origin after this one and is still alive (or
    // the owner set new insets): take back this context's own shift and nothing else.
    WriteStoredInsets(fWindow, static_cast<int16_t>(top - (fSetTopInset - fSavedTopInset)),
                      static_cast<int16_t>(side - (fSetSideInset - fSavedSideInset)));
}

// Turns the context to another image. The insets go back while fWindow is still known, and the new
// state is made last because MakeState reads the target. Colours, font, pen, mode and clip start
// again from the state's defaults.
void FWDrawContext::SetImageBuffer(ImageBuffer* image)
{
    RestoreWindowInsets();
    DeletePlatformData();
    fWindow = nullptr;
    fView = nullptr;
    fImage = image;
    CreatePlatformData();
}

// State.

void FWDrawContext::ResetState()
{
    SetClipRect(nullptr);
    SetPenMode(kPenCopy);
    SetForeColor(gFWBlack);
    SetBackColor(FWGetStandardColor(0));
    MoveTo(0, 0);
    SetFont(FWFont());
}

FWColor FWDrawContext::SetForeColor(const FWColor& color)
{
    const FWColor previous = GetForeColor();
    fPlatformData->foreColor = ToColorRef(color);
    return previous;
}

FWColor FWDrawContext::SetBackColor(const FWColor& color)
{
    const FWColor previous = GetBackColor();
    fPlatformData->backColor = ToColorRef(color);
    return previous;
}

FWColor FWDrawContext::GetForeColor() const
{
    return FromColorRef(fPlatformData->foreColor);
}

FWColor FWDrawContext::GetBackColor() const
{
    return FromColorRef(fPlatformData->backColor);
}

void FWDrawContext::SetFont(const FWFont& font)
{
    fPlatformData->font = font;
}

FWFont FWDrawContext::GetFont() const
{
    return fPlatformData->font;
}

void FWDrawContext::SetPenMode(int32_t mode)
{
    // An unknown mode changes nothing. R2_NOTXORPEN gives the inverse of pen xor screen, so a
    // black pen inverts what is there and drawing the same again restores it.
    if (mode == kPenCopy)
        fPlatformData->mixMode = R2_COPYPEN;
    else if (mode == kPenXor)
        fPlatformData->mixMode = R2_NOTXORPEN;
}

int32_t FWDrawContext::GetPenMode() const
{
    return fPlatformData->mixMode == R2_NOTXORPEN ? kPenXor : kPenCopy;
}

// The rectangle is kept in context units, but the region is made with the insets and scale of this
// moment and does not follow later changes. Without a device context only the rectangle is kept.
FWRect FWDrawContext::SetClipRect(const FWRect* rect)
{
    const FWRect previous = GetClipRect();
    CWin32DCStuff* state = fPlatformData;
    state->clipRect = rect ? *rect : NoClip();
    state->clipSet = true;
    const RECT device = ConvertRect(*this, state->clipRect);
    if (state->dc) {
        SelectClipRgn(state->dc, nullptr);
        if (state->clipRegion)
            DeleteObject(state->clipRegion);
        // CreateRectRgn would turn an inverted rectangle round; an empty clip shows nothing.
        if (device.right > device.left && device.bottom > device.top)
            state->clipRegion = CreateRectRgn(device.left, device.top, device.right, device.bottom);
        else
            state->clipRegion = CreateRectRgn(0, 0, 0, 0);
        SelectClipRgn(state->dc, state->clipRegion);
    }
    return previous;
}

FWRect FWDrawContext::GetClipRect() const
{
    return fPlatformData->clipSet ? fPlatformData->clipRect : NoClip();
}

void FWDrawContext::MoveTo(int32_t h, int32_t v)
{
    // The pen is stored with the offset included: with a side inset of 4 and a top inset of 20,
    // MoveTo(5, 7) stores 9 and 27. A later line or text therefore starts at the same place in the
    // window even if the insets change in between.
    int32_t offsetH, offsetV;
    OriginOffset(*this, offsetH, offsetV);
    fPlatformData->penH = h + offsetH;
    fPlatformData->penV = v + offsetV;
    if (fPlatformData->dc)
        MoveToEx(fPlatformData->dc, Scale(*this, fPlatformData->penH),
                 Scale(*this, fPlatformData->penV), nullptr);
}

FWPoint FWDrawContext::GetPenPosition() const
{
    int32_t offsetH, offsetV;
    OriginOffset(*this, offsetH, offsetV);
    return FWPoint(static_cast<int16_t>(fPlatformData->penH - offsetH),
                   static_cast<int16_t>(fPlatformData->penV - offsetV));
}

void FWDrawContext::GetBounds(FWRect& bounds) const
{
    // Without a window or an image the caller's rectangle stays as it was.
    if (fWindow)
        bounds = fWindow->GetContentRect();
    else if (fImage)
        bounds = fImage->GetBounds();
}

// Nothing to do here: drawing on an image is flushed when the outermost DeviceScope ends.
void FWDrawContext::Flush()
{
}

// Lines and shapes.

void FWDrawContext::LineTo(int32_t h, int32_t v)
{
    CWin32DCStuff* state = fPlatformData;
    int32_t offsetH, offsetV;
    OriginOffset(*this, offsetH, offsetV);
    const int32_t startH = state->penH;
    const int32_t startV = state->penV;
    const int32_t endH = h + offsetH;
    const int32_t endV = v + offsetV;
    // The pen moves before the device is looked at, so it reaches the end even when there is
    // nothing to draw on.
    state->penH = endH;
    state->penV = endV;

    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    int32_t sx0, sx1, sy0, sy1, ex0, ex1, ey0, ey1;
    UnitSpan(*this, startH, sx0, sx1);
    UnitSpan(*this, startV, sy0, sy1);
    UnitSpan(*this, endH, ex0, ex1);
    UnitSpan(*this, endV, ey0, ey1);
    {
        LinePen pen(dc, *state);
        if (state->mixMode == R2_NOTXORPEN) {
            // One line only, so that no pixel is inverted twice; the end pixel, which
            // Windows leaves out, is drawn under the mix mode as well so that drawing the
            // line again restores it too.
            DrawClippedLine(dc, sx0, sy0, ex0, ey0);
            if (PtVisible(dc, ex0, ey0))
                DrawClippedLine(dc, ex0, ey0, ex0 + 1, ey0);
        } else {
            // Each pixel of the start unit is joined to each pixel of the end unit, which gives
            // the line its scaled thickness: at a scale of 2 a unit is 2 by 2 pixels, so 4 starts
            // and 4 ends make 16 lines.
            for (int32_t sy = sy0; sy < sy1; ++sy)
                for (int32_t sx = sx0; sx < sx1; ++sx)
                    for (int32_t ey = ey0; ey < ey1; ++ey)
                        for (int32_t ex = ex0; ex < ex1; ++ex)
                            DrawClippedLine(dc, sx, sy, ex, ey);
            // The lines leave out their last pixel, so the pixels of the end unit are set one by
            // one where the clip lets them show.
            for (int32_t ey = ey0; ey < ey1; ++ey)
                for (int32_t ex = ex0; ex < ex1; ++ex)
                    if (PtVisible(dc, ex, ey))
                        SetPixel(dc, ex, ey, state->foreColor);
        }
    }
    MoveToEx(dc, Scale(*this, endH), Scale(*this, endV), nullptr);
}

void FWDrawContext::DrawPixel(int32_t h, int32_t v)
{
    int32_t offsetH, offsetV;
    OriginOffset(*this, offsetH, offsetV);
    fPlatformData->penH = h + offsetH;
    fPlatformData->penV = v + offsetV;
    DeviceScope scope(*this);
    if (!scope.DC())
        return;
    const int32_t x = Scale(*this, fPlatformData->penH);
    const int32_t y = Scale(*this, fPlatformData->penV);
    SetPixel(scope.DC(), x, y, fPlatformData->foreColor);
    MoveToEx(scope.DC(), x, y, nullptr);
}

void FWDrawContext::FrameRect(const FWRect& rect)
{
    if (rect.IsEmpty())
        return;
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    // At a scale of 1.5 and without insets, a rectangle from 0 to 10 has outer edges at 0 and 15
    // and inner ones at 1 and 13. The left band is then pixel 0 and the right one pixels 13 and
    // 14.
    const RECT outer = ConvertRect(*this, rect);
    const RECT inner = ConvertEdges(*this, rect.left + 1, rect.top + 1, rect.right - 1,
                                    rect.bottom - 1);
    // The frame is the pixels of the outer rectangle that are not in the inner one, each
    // drawn once: the side bands take the full height, the top and bottom bands only what
    // lies between them, so that an exclusive-or frame inverts its corners too.
    const LONG leftEnd = std::min(std::max(inner.left, outer.left), outer.right);
    // The limits keep the bands apart in a narrow rectangle. At scale 1 a rectangle from 5 to 6
    // has crossed inner edges, 6 and 5; leftEnd and rightStart both become 6, so pixel 5 is drawn
    // once and the right band is empty.
    const LONG rightStart = std::max(std::min(inner.right, outer.right), leftEnd);
    const LONG topEnd = std::min(std::max(inner.top, outer.top), outer.bottom);
    const LONG bottomStart = std::max(std::min(inner.bottom, outer.bottom), topEnd);
    LinePen pen(dc, *fPlatformData);
    // The lower edge is exclusive and a line leaves out its last pixel, so the edge can serve as
    // the line's end.
    for (LONG x = outer.left; x < leftEnd; ++x)
        DrawClippedLine(dc, x, outer.top, x, outer.bottom);
    for (LONG x = rightStart; x < outer.right; ++x)
        DrawClippedLine(dc, x, outer.top, x, outer.bottom);
    if (rightStart > leftEnd) {
        for (LONG y = outer.top; y < topEnd; ++y)
            DrawClippedLine(dc, leftEnd, y, rightStart, y);
        for (LONG y = bottomStart; y < outer.bottom; ++y)
            DrawClippedLine(dc, leftEnd, y, rightStart, y);
    }
}

void FWDrawContext::PaintRect(const FWRect* rect)
{
    FillTarget(*this, rect, fPlatformData->foreColor);
}

void FWDrawContext::EraseRect(const FWRect* rect)
{
    FillTarget(*this, rect, fPlatformData->backColor);
}

void FWDrawContext::FrameOval(const FWRect& rect)
{
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    const RECT device = ConvertRect(*this, rect);
    LinePen pen(dc, *fPlatformData);
    // The null brush leaves the inside as it is; being a stock object, it is not deleted.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, device.left, device.top, device.right, device.bottom);
    SelectObject(dc, oldBrush);
}

void FWDrawContext::PaintOval(const FWRect& rect)
{
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    const RECT device = ConvertRect(*this, rect);
    LinePen pen(dc, *fPlatformData);
    HBRUSH brush = CreateSolidBrush(fPlatformData->foreColor);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, device.left, device.top, device.right, device.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void FWDrawContext::DrawPolygon(const FWPolygon& points, bool filled)
{
    const int32_t count = points.Count();
    // An empty polygon must stop here, since device.front() below needs a point.
    if (count == 0)
        return;
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    std::vector<POINT> device;
    device.reserve(static_cast<size_t>(count) + 1);
    for (int32_t i = 0; i < count; ++i)
        device.push_back(ConvertPoint(*this, points.GetPoint(i).h, points.GetPoint(i).v));
    // Polyline does not close a figure by itself, so the first point is added again: three corners
    // give four points.
    device.push_back(device.front());
    LinePen pen(dc, *fPlatformData);
    if (filled) {
        HBRUSH brush = CreateSolidBrush(fPlatformData->foreColor);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Polygon(dc, device.data(), static_cast<int>(device.size()));
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    } else {
        Polyline(dc, device.data(), static_cast<int>(device.size()));
    }
}

// Text.

void FWDrawContext::DrawString(const char* text)
{
    DrawTextBytes(*this, text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

void FWDrawContext::DrawString(const FWString& text)
{
    DrawTextBytes(*this, text.CStr(), text.Length());
}

void FWDrawContext::DrawStringTruncated(const char* text, int32_t width, bool)
{
    if (!text)
        return;
    CWin32DCStuff* state = fPlatformData;
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    // The room is the distance between two scaled positions, so it depends on the pen: at 1.5 a
    // width of 5 is 9 - 1 = 8 pixels from pen 1, but 10 - 3 = 7 from pen 2.
    const int32_t available = IsScaled(*this)
        ? Scale(*this, state->penH + width) - Scale(*this, state->penH)
        : width;
    std::string candidate(text);
    HFONT font = CreateContextFont(*this);
    HGDIOBJ oldFont = SelectObject(dc, font);
    bool fits = MeasureBytes(dc, candidate) <= available;
    if (!fits) {
        std::string kept = candidate;
        // Shortens the text by one character a turn and measures it with the dots. When not even
        // one character with dots fits, fits stays false, nothing is drawn and the pen does not
        // move.
        while (!kept.empty()) {
            candidate = kept + "...";
            if (MeasureBytes(dc, candidate) <= available) {
                fits = true;
                break;
            }
            // Whole characters go, so that no lead byte is left without its trail byte.
            const int32_t previous =
                FWPrevCharStart(kept.c_str(), static_cast<int32_t>(kept.size()));
            // If FWPrevCharStart gives no usable position one byte goes instead, so the text gets
            // shorter on every turn and the loop ends.
            kept.resize(previous >= 0 && previous < static_cast<int32_t>(kept.size())
                            ? static_cast<size_t>(previous)
                            : kept.size() - 1);
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    if (fits)
        DrawTextBytes(*this, candidate.data(), static_cast<int32_t>(candidate.size()));
}

void FWDrawContext::DrawTextBox(const FWRect& rect, const char* text)
{
    if (!text)
        return;
    DeviceScope scope(*this);
    HDC dc = scope.DC();
    if (!dc)
        return;
    std::string bytes = TextForDrawing(text, static_cast<int32_t>(std::strlen(text)));
    RECT device = ConvertRect(*this, rect);
    HFONT font = CreateContextFont(*this);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, fPlatformData->foreColor);
    SetBkMode(dc, TRANSPARENT);
    // DrawTextA needs the text aligned to the top left, while DrawTextBytes leaves baseline
    // alignment on the device context.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // Lines are broken at words to fit the width, but DT_NOCLIP lets text run on below the
    // rectangle. The rectangle itself is not changed, so its corner still serves for the device's
    // position below.
    DrawTextA(dc, &bytes[0], static_cast<int>(bytes.size()), &device, DT_WORDBREAK | DT_NOCLIP);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // The pen stands at the rectangle's bottom-right corner, kept in context units like
    // every other pen position.
    int32_t offsetH, offsetV;
    OriginOffset(*this, offsetH, offsetV);
    fPlatformData->penH = rect.right + offsetH;
    fPlatformData->penV = rect.bottom + offsetV;
    MoveToEx(dc, device.right, device.bottom, nullptr);
}
