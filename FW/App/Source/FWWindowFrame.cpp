// The window's frame: the title strip with its boxes and title, the frame rings, the grow
// box and the content bevel, and the tracking of moving, resizing and zooming.

#include "FWWindow.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWApp.h"
#include "FWClipRectSaver.h"
#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWFontSaver.h"
#include "FWForeColorSaver.h"
#include "FWInputSource.h"
#include "FWPenModeSaver.h"
#include "FWResourceFile.h"
#include "FWScreenOutline.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "MouseTrack.h"
#include "Win32_FWUtils.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kPictType = FWResMakeType("PICT");

// The title strip's height and the distance within which a press grabs an edge; along an
// edge that was grabbed, the corner reaches further.
constexpr int32_t kTitleStripHeight = 25;
constexpr int32_t kEdgeReach = 4;
constexpr int32_t kCornerReach = 12;
// How much of the title strip must stay on a display, in each direction.
constexpr int32_t kMinimumOnDisplay = 10;
// Rectangles within this distance on every edge count as the same placement.
constexpr int32_t kNearlyEqual = 4;

// Frame mode for one scope: the content origin reads (0, 0), so drawing and mouse readings
// use whole-window coordinates.
class FrameModeScope {
public:
    explicit FrameModeScope(FWWindow& window) : fWindow(window), fWas(window.GetFrameFlag())
    {
        fWindow.SetFrameFlag(true);
    }
    ~FrameModeScope() { fWindow.SetFrameFlag(fWas); }

    FrameModeScope(const FrameModeScope&) = delete;
    FrameModeScope& operator=(const FrameModeScope&) = delete;

private:
    FWWindow& fWindow;
    bool fWas;
};

// The view manager's shared images hold for as long as any window lives; the window keeps
// only the pointers.
ImageBuffer* SharedImage(int32_t id)
{
    return FWViewMngr::SharedImage(id);
}

int16_t Clamp16(int32_t value)
{
    return static_cast<int16_t>(std::max<int32_t>(-32768, std::min<int32_t>(32767, value)));
}

FWRect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return FWRect(Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom));
}

bool NearlyEqual(const FWRect& a, const FWRect& b)
{
    return std::abs(a.left - b.left) <= kNearlyEqual && std::abs(a.top - b.top) <= kNearlyEqual &&
           std::abs(a.right - b.right) <= kNearlyEqual &&
           std::abs(a.bottom - b.bottom) <= kNearlyEqual;
}

// The window's content rectangle (its whole native client area) placed at its position:
// the window's rectangle in frame-window coordinates.
FWRect PlacedContentRect(FWWindow& window)
{
    FWRect rect = window.GetContentRect();
    int32_t h = 0;
    int32_t v = 0;
    window.GetPosition(h, v);
    rect.MoveTo(Clamp16(h), Clamp16(v));
    return rect;
}

// The rectangle of box `index` for a window `width` wide; boxes before it are laid out
// first, disabled ones too, so that a box keeps its place when another is switched off.
void LayoutBox(const FWWindow& window, int32_t width, int32_t index, FWRect& rect)
{
    const bool palette = window.Style() == FWWindow::FloatingPalette;
    int32_t leftCursor = 9;
    int32_t rightCursor = width - (palette ? 20 : 24);
    for (int32_t i = 0; i <= index && i < window.BoxCount(); ++i) {
        const FWWindow::TitleBox& box = window.GetBox(i);
        const int32_t boxWidth = box.normal != nullptr ? box.normal->GetWidth() : 0;
        const int32_t boxHeight = box.normal != nullptr ? box.normal->GetHeight() : 0;
        const int32_t top = static_cast<int32_t>(13.5 - boxHeight / 2.0);
        const int32_t left = box.rightAligned ? rightCursor : leftCursor;
        rect = MakeRect(left, top, left + boxWidth, top + boxHeight);
        if (box.rightAligned)
            rightCursor -= box.spacing + boxWidth + 3;
        else
            leftCursor += boxWidth + box.spacing + 3;
    }
}

// The edges a press at `global` would move, after the window's resize permissions; 0 when
// the press grabs nothing. `outer` is the window's rectangle grown by its border.
int32_t ChooseResizeEdges(FWWindow& window, const FWRect& outer, const FWPoint& global,
                          int32_t growWidth, int32_t growHeight)
{
    int32_t horizontal = 0;   // the left or right edge: moves with the mouse's h travel
    int32_t vertical = 0;     // the top or bottom edge: moves with the mouse's v travel

    bool inGrowBox = false;
    if (growWidth > 0 && growHeight > 0) {
        FWRect grow;
        window.GrowBoxRect(growWidth, growHeight, grow);
        FWPoint local = global;
        window.GlobalToLocal(local);
        inGrowBox = grow.Contains(local);
    }

    if (inGrowBox) {
        horizontal = FWWindow::kEdgeRight;
        vertical = FWWindow::kEdgeBottom;
    } else {
        auto pickHorizontal = [&](int32_t reach) -> int32_t {
            if (std::abs(global.h - outer.left) <= reach)
                return FWWindow::kEdgeLeft;
            if (std::abs(global.h - outer.right) <= reach)
                return FWWindow::kEdgeRight;
            return 0;
        };
        auto pickVertical = [&](int32_t reach) -> int32_t {
            if (std::abs(global.v - outer.top) <= reach)
                return FWWindow::kEdgeTop;
            if (std::abs(global.v - outer.bottom) <= reach)
                return FWWindow::kEdgeBottom;
            return 0;
        };
        horizontal = pickHorizontal(kEdgeReach);
        vertical = pickVertical(kEdgeReach);
        if (horizontal != 0 && vertical == 0)
            vertical = pickVertical(kCornerReach);
        else if (vertical != 0 && horizontal == 0)
            horizontal = pickHorizontal(kCornerReach);
    }

    const int32_t allowed = window.GetResizeEdges();
    if (horizontal != 0 && vertical != 0) {
        int32_t corner = 0;
        if (horizontal == FWWindow::kEdgeLeft)
            corner = vertical == FWWindow::kEdgeTop ? FWWindow::kCornerTopLeft : FWWindow::kCornerBottomLeft;
        else
            corner = vertical == FWWindow::kEdgeTop ? FWWindow::kCornerTopRight : FWWindow::kCornerBottomRight;
        if ((allowed & corner) != 0)
            return horizontal | vertical;
        if ((allowed & horizontal) != 0)
            return horizontal;
        if ((allowed & vertical) != 0)
            return vertical;
        return 0;
    }
    const int32_t single = horizontal | vertical;
    return (allowed & single) != 0 ? single : 0;
}

// The 'PICT' that fills the grow box: an arrow for a single edge, a pattern otherwise.
int32_t GrowBoxPictureID(int32_t edges)
{
    switch (edges) {
    case FWWindow::kEdgeLeft: return 404;
    case FWWindow::kEdgeTop: return 402;
    case FWWindow::kEdgeRight: return 403;
    case FWWindow::kEdgeBottom: return 401;
    default: return 400;
    }
}

bool IsSingleEdge(int32_t edges)
{
    return edges == FWWindow::kEdgeLeft || edges == FWWindow::kEdgeTop ||
           edges == FWWindow::kEdgeRight || edges == FWWindow::kEdgeBottom;
}

// Follows a press on a title-strip box: the pressed image while the mouse is over the box,
// the normal one otherwise, and the normal one when the button comes up.
class IconTracker : public MouseTrack {
public:
    IconTracker(FWWindow* window, ImageBuffer* normal, ImageBuffer* pressed, const FWRect& box)
        : fNormal(normal), fPressed(pressed), fBox(box), fInside(true), fContext(window)
    {
    }

    bool IsInside() const { return fInside; }

    void DrawPressed() { DrawImage(fPressed); }

protected:
    void MouseMoved() override
    {
        const bool inside = fBox.Contains(fCurrent);
        if (inside == fInside)
            return;
        fInside = inside;
        DrawImage(inside ? fPressed : fNormal);
    }

    void TrackEnded() override { DrawImage(fNormal); }

private:
    void DrawImage(ImageBuffer* image)
    {
        fContext.DrawImage(image, fBox);
        fContext.Flush();
    }

    ImageBuffer* fNormal;
    ImageBuffer* fPressed;
    FWRect fBox;
    bool fInside;
    FWDrawContext fContext;
};

} // namespace

// --- title-strip boxes -----------------------------------------------------------------

void FWWindow::AddTitleBoxes()
{
    if (fStyle == ModalDialog || fStyle == PopupMenuStyle)
        return;
    if (fStyle == FloatingPalette) {
        AddBox(SharedImage(66), SharedImage(67), kCloseBox, 0, false);
        AddBox(SharedImage(70), SharedImage(71), kZoomBox, 0, true);
        AddBox(SharedImage(68), SharedImage(69), kHandlerBox, 3, false);
    } else {
        AddBox(SharedImage(60), SharedImage(61), kCloseBox, 0, false);
        AddBox(SharedImage(64), SharedImage(65), kZoomBox, 0, true);
        AddBox(SharedImage(62), SharedImage(63), kHandlerBox, 3, false);
    }
    SetBoxState(kHandlerBox, fBoxHandler != nullptr);
    SetBoxState(kZoomBox, fZoomable != 0);
    SetBoxState(kCloseBox, fClosable != 0);
}

void FWWindow::AddBox(ImageBuffer* normal, ImageBuffer* pressed, int32_t key, int16_t spacing,
                      bool rightAligned)
{
    if (fBoxCount >= kMaxBoxes)
        return;
    TitleBox& box = fBoxes[fBoxCount++];
    box.normal = normal;
    box.pressed = pressed;
    box.spacing = spacing;
    box.enabled = 1;
    box.rightAligned = rightAligned ? 1 : 0;
    box.key = key;
}

void FWWindow::SetBoxState(int32_t key, bool enabled)
{
    for (int32_t i = 0; i < fBoxCount; ++i) {
        if (fBoxes[i].key == key) {
            fBoxes[i].enabled = enabled ? 1 : 0;
            return;
        }
    }
}

bool FWWindow::HasBox(int32_t key) const
{
    for (int32_t i = 0; i < fBoxCount; ++i) {
        if (fBoxes[i].key == key)
            return true;
    }
    return false;
}

void FWWindow::BoxRect(int32_t index, FWRect& rect) const
{
    LayoutBox(*this, fContentRect.Width(), index, rect);
}

void FWWindow::DrawBoxes(FWDrawContext* context)
{
    for (int32_t i = 0; i < fBoxCount; ++i) {
        const TitleBox& box = fBoxes[i];
        if (box.enabled == 0 || box.normal == nullptr)
            continue;
        FWRect rect;
        BoxRect(i, rect);
        context->DrawImage(box.normal, rect);
    }
}

int32_t FWWindow::BoxAt(const FWPoint& global)
{
    int32_t h = 0;
    int32_t v = 0;
    GetPosition(h, v);
    const FWPoint point(Clamp16(global.h - h), Clamp16(global.v - v));
    GetContentRect();   // the layout needs the current width
    for (int32_t i = 0; i < fBoxCount; ++i) {
        const TitleBox& box = fBoxes[i];
        if (box.enabled == 0 || box.normal == nullptr)
            continue;
        FWRect rect;
        BoxRect(i, rect);
        if (rect.Contains(point))
            return box.key;
    }
    return 0;
}

bool FWWindow::TrackBox(int32_t key, const FWPoint& local)
{
    int32_t index = -1;
    for (int32_t i = 0; i < fBoxCount && index < 0; ++i) {
        if (fBoxes[i].key == key)
            index = i;
    }
    if (index < 0 || fBoxes[index].enabled == 0 || fBoxes[index].normal == nullptr)
        return false;

    // The press came in content coordinates; the tracker reads the mouse in frame mode.
    const FWPoint start(Clamp16(local.h + SideInset()), Clamp16(local.v + TopInset()));
    GetContentRect();
    FrameModeScope frameMode(*this);
    FWRect rect;
    BoxRect(index, rect);
    IconTracker tracker(this, fBoxes[index].normal, fBoxes[index].pressed, rect);
    tracker.DrawPressed();
    tracker.Begin(this, start);
    tracker.Track();
    return tracker.IsInside();
}

void FWWindow::AttachBoxHandler(BoxHandler* handler)
{
    fBoxHandler = handler;
    SetBoxState(kHandlerBox, handler != nullptr);
}

void FWWindow::DetachBoxHandler()
{
    fBoxHandler = nullptr;
    SetBoxState(kHandlerBox, false);
}

bool FWWindow::BoxHandlerClick()
{
    if (fBoxHandler == nullptr)
        return true;
    return fBoxHandler->BoxClicked(this);
}

// --- flags and colours -----------------------------------------------------------------

void FWWindow::SetZoomable(bool zoomable)
{
    fZoomable = zoomable ? 1 : 0;
    SetBoxState(kZoomBox, zoomable);
}

void FWWindow::SetClosable(bool closable)
{
    fClosable = closable ? 1 : 0;
    SetBoxState(kCloseBox, closable);
}

void FWWindow::SetResizing(bool resizable, const FWRect* limits, int32_t edges)
{
    fResizable = resizable ? 1 : 0;
    if (limits != nullptr)
        fSizeLimits = *limits;
    if (edges != fResizeEdges) {
        fResizeEdges = edges;
        // The grow box's picture depends on the edges: the next drawing loads the new one.
        if (fGrowBoxImage != nullptr) {
            ReleaseDiskImage(static_cast<DiskImage*>(fGrowBoxImage));
            fGrowBoxImage = nullptr;
        }
    }
}

void FWWindow::SetSizeLimits(const FWRect* limits)
{
    if (limits != nullptr)
        fSizeLimits = *limits;
}

void FWWindow::SetColors(const FWColor& back, const FWColor& secondBack)
{
    fBackColor = back;
    fSecondBackColor = secondBack;
}

void FWWindow::SetBackColor(const FWColor& color)
{
    fBackColor = color;
    fSecondBackColor = color;
    fSecondBackColor.Blend(gFWBlack, 30, 100);
}

void FWWindow::ConstrainSize(FWPoint& /*size*/, bool /*heightFixed*/, bool /*widthFixed*/) {}

// --- frame drawing ---------------------------------------------------------------------

int32_t FWWindow::TitleRect(FWRect& rect) const
{
    const FWRect& window = fContentRect;
    rect = MakeRect(window.left + 3, window.top + 3, window.right - 3, window.top + 25);
    bool limitedRight = false;
    for (int32_t i = 0; i < fBoxCount; ++i) {
        const TitleBox& box = fBoxes[i];
        if (box.enabled == 0 || box.normal == nullptr)
            continue;
        FWRect boxRect;
        BoxRect(i, boxRect);
        if (box.rightAligned) {
            rect.right = std::min(rect.right, boxRect.left);
            limitedRight = true;
        } else {
            rect.left = std::max(rect.left, boxRect.right);
        }
    }
    rect = MakeRect(rect.left + 6, rect.top + 4, rect.right - (limitedRight ? 6 : 4), rect.bottom - 4);
    return rect.Width();
}

double FWWindow::TitleBaseline(FWDrawContext* context) const
{
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t leading = 0;
    FWFont::GetMetrics(context != nullptr ? context->GetFont() : fSecondFont, ascent, descent, leading);
    return (ascent + descent + kTitleStripHeight) / 2.0 - descent;
}

namespace {

// The title in the frame's colours: white over a black shadow while active, the title
// colour otherwise; the foreground is black afterwards.
// The title stands out from the strip it is drawn on, whatever colour a program gives the
// frame: white with its black shadow while active, the title colour while inactive, each
// replaced by black or white where it would not read on the strip's fill.
void DrawTitleText(FWDrawContext* context, int32_t h, int32_t v, const char* title, int32_t width,
                   bool active, const FWColor& inactiveColor, const FWColor& fill)
{
    const FWColor ink = FWReadableOn(fill, active ? gFWWhite : inactiveColor);
    if (active && ink == gFWWhite) {
        context->DrawShadowedString(h, v, title, gFWWhite, gFWBlack, width, false);
    } else {
        context->SetForeColor(ink);
        context->DrawStringTruncatedAt(h, v, title, width, false);
    }
    context->SetForeColor(gFWBlack);
}

} // namespace

void FWWindow::DrawFrame(FWDrawContext* context)
{
    if (context == nullptr || fStyle == PopupMenuStyle || fStyle == NoFrame)
        return;

    FWRect r = GetContentRect();
    FrameModeScope frameMode(*this);
    FWForeColorSaver foreColor(context);
    FWPenModeSaver penMode(context);
    FWClipRectSaver clip(context);
    FWFontSaver font(context);
    context->PenNormal();
    context->SetClipRect(nullptr);
    r.MoveTo(0, 0);

    // The outer ring is a raised bevel, the two inside it the frame's grey.
    context->DrawColorBevelRect(r, nullptr);
    context->SetForeColor(FWGetStandardColor(0));
    r.Inset(1, 1);
    context->FrameRect(r);
    r.Inset(1, 1);
    context->FrameRect(r);

    // The title strip, with two lines of the frame's grey below it.
    FWRect strip(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1),
                 static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.top + 21));
    context->FrameRect(strip);
    context->MoveTo(strip.left, strip.bottom);
    context->LineTo(strip.right - 1, strip.bottom);
    context->MoveTo(strip.left, strip.bottom + 1);
    context->LineTo(strip.right - 1, strip.bottom + 1);

    const bool active = fActive != 0;
    const FWColor& fill = active ? fSecondBackColor : fBackColor;
    FWRect inner = strip;
    inner.Inset(3, 3);
    context->FillRectInColor(inner, fill);

    const FWStr<255> shown(ShownTitle());
    const char* title = shown.CStr();
    if (fStyle != ModalDialog) {
        DrawBoxes(context);
        context->SetFont(fSecondFont);
        FWRect area;
        const int32_t areaWidth = TitleRect(area);
        const int32_t textWidth = fSecondFont.TextWidth(shown);
        if (textWidth / 2.0 < areaWidth || areaWidth >= 30) {
            const int32_t h = fStyle == FloatingPalette ? area.left + 2 : 46;
            const int32_t v = static_cast<int32_t>(TitleBaseline(context));
            DrawTitleText(context, h, v, title, areaWidth, active, fTitleColor, fill);
        }
    } else if (title[0] != '\0') {
        context->SetFont(fSecondFont);
        const int32_t textWidth = fSecondFont.TextWidth(shown);
        const int32_t available = strip.Width() - 15;
        const int32_t needed = textWidth + 12;
        if (textWidth / 2.0 < available || available >= 30) {
            FWRect box = strip;
            if (needed < strip.Width()) {
                box.left = static_cast<int16_t>(strip.left + (strip.Width() - needed) / 2);
                box.right = static_cast<int16_t>(box.left + needed);
            }
            const int32_t v = static_cast<int32_t>(TitleBaseline(context));
            DrawTitleText(context, box.left + 6, v, title, box.Width() - 12, active, fTitleColor, fill);
        }
    }

    context->SetFont(fTitleFont);

    context->DrawColorBevelRect(strip, nullptr);
    strip.Inset(1, 1);
    context->FrameRect(strip, gFWBlack);
    strip.Inset(1, 1);
    context->DrawColorBevelRect(strip, &fill);
}

void FWWindow::GrowBoxRect(int32_t width, int32_t height, FWRect& rect)
{
    FWRect area;
    GetViewArea(area);
    rect = MakeRect(area.right - width, area.bottom - height, area.right, area.bottom);
    if (fBevel != 0)
        rect.Offset(1, 1);
}

void FWWindow::DrawGrowBoxAndBevel(FWDrawContext* context)
{
    if (context == nullptr)
        return;

    if (fGrowBoxWidth > 0 && fGrowBoxHeight > 0) {
        if (fGrowBoxImage == nullptr)
            fGrowBoxImage = GetDiskImage(GrowBoxPictureID(fResizeEdges), kPictType);
        // Without its picture the grow box is not drawn; its area still resizes.
        if (fGrowBoxImage != nullptr) {
            FWForeColorSaver foreColor(context);
            FWRect box;
            GrowBoxRect(fGrowBoxWidth, fGrowBoxHeight, box);
            context->FrameRect(box, gFWBlack);
            if (box.Width() < 7 || box.Height() < 7) {
                box.Inset(1, 1);
            } else {
                // A raised ring inside the black frame: light top and left, grey bottom
                // and right, the two far corners in the frame's grey.
                FWRect ring = box;
                ring.Inset(1, 1);
                context->FrameRect(ring, FWGetStandardColor(0));
                context->SetForeColor(gFWWhite);
                context->MoveTo(ring.left, ring.bottom - 2);
                context->LineTo(ring.left, ring.top);
                context->LineTo(ring.right - 2, ring.top);
                context->SetForeColor(FWColor(255, 153, 153, 153));
                context->MoveTo(ring.left + 1, ring.bottom - 1);
                context->LineTo(ring.right - 1, ring.bottom - 1);
                context->LineTo(ring.right - 1, ring.top + 1);
                box.Inset(2, 2);
            }
            if (IsSingleEdge(fResizeEdges))
                context->DrawImage(fGrowBoxImage, box);
            else
                context->TileImage(fGrowBoxImage, 0, 0, box);
        }
    }

    if (fBevel != 0) {
        FWRect content;
        GetViewArea(content);
        content.Offset(SideInset(), TopInset());
        content.Outset(2);
        FrameModeScope frameMode(*this);
        context->DrawColorBevelRect(content, nullptr);
    }
}

// --- grow box size ---------------------------------------------------------------------

void FWWindow::SetGrowBox(int32_t width, int32_t height)
{
    const int32_t oldWidth = fGrowBoxWidth;
    const int32_t oldHeight = fGrowBoxHeight;
    bool changed = false;
    if (width < 4 || height < 4) {
        if (oldWidth != 0 || oldHeight != 0) {
            fGrowBoxWidth = 0;
            fGrowBoxHeight = 0;
            changed = true;
        }
    } else if (width != oldWidth || height != oldHeight) {
        fGrowBoxWidth = width;
        fGrowBoxHeight = height;
        changed = true;
    }
    if (!changed)
        return;

    const int32_t coverWidth = std::max(oldWidth, width);
    const int32_t coverHeight = std::max(oldHeight, height);
    if (coverWidth > 0 && coverHeight > 0 && GetHWND() != nullptr) {
        FWRect rect;
        GrowBoxRect(coverWidth, coverHeight, rect);
        FWDrawContext context(this);
        context.EraseRect(&rect);
        InvalidateRect(&rect);
    }
}

bool FWWindow::IsInGrowArea(const FWPoint& global)
{
    if (fResizable == 0)
        return false;
    FWRect outer = PlacedContentRect(*this);
    outer.Outset(1);
    return ChooseResizeEdges(*this, outer, global, fGrowBoxWidth, fGrowBoxHeight) != 0;
}

// --- placement -------------------------------------------------------------------------

void FWWindow::ZoomRect(FWRect& rect)
{
    rect = PlacedContentRect(*this);
    if (FWApp::HasInstance())
        FWApp::Instance()->GetDisplayRect(rect);
}

void FWWindow::RememberUnzoomed()
{
    const FWRect current = PlacedContentRect(*this);
    FWRect zoomed;
    ZoomRect(zoomed);
    if (!NearlyEqual(current, zoomed))
        fNormalRect = current;
}

void FWWindow::SetContentSize(int32_t width, int32_t height)
{
    SetSize(width, height);
    RememberUnzoomed();
}

namespace {

// Erases the view area in the window's background at once: a window drawn at another size
// leaves its old frame's lines there, which no view covers.
void EraseViewArea(FWWindow& window)
{
    FWDrawContext context(&window);
    FWRect area;
    window.GetViewArea(area);
    context.EraseRect(&area, window.GetEraseColor());
}

} // namespace

bool FWWindow::Zoom()
{
    if (fResizable == 0)
        return false;
    const FWRect current = PlacedContentRect(*this);
    FWRect zoomed;
    ZoomRect(zoomed);
    const FWRect target = NearlyEqual(zoomed, current) ? fNormalRect : zoomed;
    MoveTo(target.left, target.top);
    SetSize(target.Width(), target.Height());
    InvalidateRect(nullptr);
    EraseViewArea(*this);
    Resized();
    return true;
}

namespace {

// Whether at least a 10 by 10 piece of the title strip of `rect` lies on the displays; the
// widest and the tallest overlap with any display are taken separately.
bool TitleStripOnDisplays(const FWRect& rect)
{
    const FWRect strip = MakeRect(rect.left, rect.top, rect.right, rect.top + kTitleStripHeight);
    int32_t widest = 0;
    int32_t tallest = 0;
    for (FWDisplay* display = FWGetDesktopBounds(); display != nullptr; display = display->next) {
        const FWRect& bounds = display->Bounds();
        const int32_t width = std::min(strip.right, bounds.right) - std::max(strip.left, bounds.left);
        const int32_t height = std::min(strip.bottom, bounds.bottom) - std::max(strip.top, bounds.top);
        if (width > 0 && height > 0) {
            widest = std::max(widest, width);
            tallest = std::max(tallest, height);
        }
    }
    return widest >= kMinimumOnDisplay && tallest >= kMinimumOnDisplay;
}

// Keeps the top of a moved or resized window below the main display's usable top while
// the mouse is on that display; `moving` keeps the size, otherwise the top edge is set.
void ConstrainToDisplays(FWRect& rect, const FWPoint& mouse, bool moving)
{
    const FWDisplay* main = FWDisplay::GetMain();
    if (main != nullptr) {
        const FWRect& bounds = main->Bounds();
        const bool onMain = mouse.h >= bounds.left && mouse.h < bounds.right &&
                            mouse.v >= bounds.top && mouse.v < bounds.bottom;
        const int32_t topLine = bounds.top - 1;
        if (onMain && rect.top < topLine) {
            if (moving)
                rect.Offset(0, Clamp16(topLine - rect.top));
            else
                rect.top = Clamp16(topLine);
        }
    }
    if (!TitleStripOnDisplays(rect))
        rect = FWRect();
}

// The outline of a move or resize, hidden again however the tracking ends.
class ShownOutline {
public:
    ShownOutline(FWWindow* window, const FWRect& rect) : fOutline(window, rect) { fOutline.Show(); }
    ~ShownOutline() { fOutline.Hide(); }
    void SetRect(const FWRect& rect) { fOutline.SetRect(rect); }

private:
    FWScreenOutline fOutline;
};

} // namespace

void FWWindow::ConstrainMove(FWRect& rect, const FWPoint& mouse)
{
    ConstrainToDisplays(rect, mouse, true);
}

void FWWindow::ConstrainResize(FWRect& rect, const FWPoint& mouse)
{
    ConstrainToDisplays(rect, mouse, false);
}

void FWWindow::DragTitle(FWEvent& event)
{
    if (fMovable == 0)
        return;

    FWRect remembered = PlacedContentRect(*this);
    remembered.Outset(1);
    const FWPoint start = event.global;

    FWRect rect = remembered;
    FWRect constrained = rect;
    ConstrainMove(constrained, start);
    if (!constrained.IsEmpty())
        rect = constrained;

    {
        FWInputSource& input = FWInputSource::Current();
        ShownOutline outline(this, rect);
        FWPoint last = start;
        while (FWButtonIsDown()) {
            FWPoint mouse;
            FWGetMouseInFrame(mouse);
            if (std::abs(mouse.h - last.h) > 1 || std::abs(mouse.v - last.v) > 1) {
                last = mouse;
                FWRect moved = remembered;
                moved.Offset(Clamp16(mouse.h - start.h), Clamp16(mouse.v - start.v));
                ConstrainMove(moved, mouse);
                // A place with too little of the title strip on a display keeps the last
                // allowed one.
                if (!moved.IsEmpty())
                    rect = moved;
                outline.SetRect(rect);
            }
            input.Wait();
        }
    }

    if (rect != remembered) {
        MoveTo(rect.left + 1, rect.top + 1);
        RememberUnzoomed();
    }
}

bool FWWindow::TrackResize(FWEvent& event)
{
    FWWindow* target = FWEventDispatcher::Instance().GetTargetWindow();
    if (target != nullptr && target != this && target->Style() == ModalDialog && target->IsShown())
        return false;

    FWRect start = PlacedContentRect(*this);
    start.Outset(1);
    const FWPoint press = event.global;
    const int32_t edges = ChooseResizeEdges(*this, start, press, fGrowBoxWidth, fGrowBoxHeight);
    if (edges == 0)
        return false;

    const bool moveLeft = (edges & kEdgeLeft) != 0;
    const bool moveRight = (edges & kEdgeRight) != 0;
    const bool moveTop = (edges & kEdgeTop) != 0;
    const bool moveBottom = (edges & kEdgeBottom) != 0;

    FWRect rect = start;
    {
        FWInputSource& input = FWInputSource::Current();
        ShownOutline outline(this, rect);
        FWPoint last = press;
        while (FWButtonIsDown()) {
            FWPoint mouse;
            FWGetMouseInFrame(mouse);
            if (mouse != last) {
                last = mouse;
                const int32_t dh = mouse.h - press.h;
                const int32_t dv = mouse.v - press.v;
                int32_t left = start.left + (moveLeft ? dh : 0);
                int32_t right = start.right + (moveRight ? dh : 0);
                int32_t top = start.top + (moveTop ? dv : 0);
                int32_t bottom = start.bottom + (moveBottom ? dv : 0);

                const int32_t width = std::max<int32_t>(fSizeLimits.left,
                                                        std::min<int32_t>(fSizeLimits.right, right - left));
                const int32_t height = std::max<int32_t>(fSizeLimits.top,
                                                         std::min<int32_t>(fSizeLimits.bottom, bottom - top));
                // A moved left or top edge gives way against the fixed opposite edge.
                if (moveLeft)
                    left = right - width;
                else
                    right = left + width;
                if (moveTop)
                    top = bottom - height;
                else
                    bottom = top + height;

                FWPoint size(Clamp16(right - left), Clamp16(bottom - top));
                ConstrainSize(size, !moveTop && !moveBottom, !moveLeft && !moveRight);
                FWRect proposed = MakeRect(left, top, left + size.h, top + size.v);
                ConstrainResize(proposed, mouse);
                // A rectangle with too little of the title strip on a display keeps the
                // last allowed one.
                if (!proposed.IsEmpty() && proposed != rect) {
                    rect = proposed;
                    outline.SetRect(rect);
                }
            }
            input.Wait();
        }
    }

    if (rect == start)
        return false;

    rect.Inset(1, 1);
    int32_t h = 0;
    int32_t v = 0;
    GetPosition(h, v);
    const bool moved = rect.left != h || rect.top != v;
    if (moved) {
        Hide();
        MoveTo(rect.left, rect.top);
    }
    SetContentSize(rect.Width(), rect.Height());
    if (moved) {
        Show();
    } else {
        InvalidateRect(nullptr);
        // The frame drawn at the old size stays in the pixels it does not draw again.
        EraseViewArea(*this);
    }
    if (FWView* root = fViewMngr.GetViewTree()) {
        FWRect area;
        GetViewArea(area);
        root->SetRect(area);
    }
    Resized();
    return true;
}
