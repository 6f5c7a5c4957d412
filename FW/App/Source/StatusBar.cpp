/*
 * Shows progress as a bar whose filled part is kept as a pixel width, fFilledWidth. SetValue is
 * the one place that computes this width: it clamps the value, scales it to the inside of the bar
 * and invalidates just the band that changed. SetRect and SetMaxAndValue go through it, so a new
 * size or maximum also corrects the width. Draw works from the stored width alone and never looks
 * at the value.
 */
#include "StatusBar.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWResourceFile.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "WidgetSupport.h"

#include <algorithm>

namespace {

// Less a two-pixel border above and below, this leaves the ten rows of kFillRows, so the two
// constants have to change together.
constexpr int32_t kHeight = 14;
constexpr int32_t kPaletteImage = 2000;
constexpr int32_t kFillImage = 14;
// The fill copies three columns from each end of the image and takes the colours of ten
// rows: a smaller image cannot give them.
constexpr int32_t kLeastFillWidth = 3;
constexpr int32_t kFillRows = 10;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("StatusBar");
    return name;
}

// The colours of the fill's ten rows without an image: a blue that darkens downwards.
FWColor FallbackRowColor(int32_t row)
{
    // Row 0 gives 70, 120, 230 and row 9 gives 34, 66, 149. Red would turn negative from row 18
    // on.
    return FWColor(255, 70 - 4 * row, 120 - 6 * row, 230 - 9 * row);
}

}  // namespace

StatusBar::StatusBar(FWWindow* window) : StatusBar(window, 0, 0) {}

StatusBar::StatusBar(FWWindow* window, int32_t minimum, int32_t maximum)
    : fMinimum(minimum), fMaximum(maximum), fValue(0), fFilledWidth(0)
{
    SetWindow(window);
}

StatusBar::~StatusBar() = default;

int32_t StatusBar::BarWidth() const
{
    // Two pixels of border on each side are not available to the fill.
    return Rect().Width() - 4;
}

void StatusBar::SetRect(const FWRect& rect)
{
    FWRect r = rect;
    r.bottom = static_cast<int16_t>(r.top + kHeight);
    FWView::SetRect(r);
    // The value is unchanged, but the filled width has to be worked out again for the new bar
    // width.
    SetValue(fValue);
}

void StatusBar::SetValue(int32_t value)
{
    // The maximum is applied last, so it wins if the minimum is larger.
    if (value < fMinimum)
        value = fMinimum;
    if (value > fMaximum)
        value = fMaximum;
    fValue = value;
    // Leaves before the division by the maximum.
    if (fMaximum == 0)
        return;
    const int32_t old = fFilledWidth;
    // A value of 25 with a maximum of 100 in a bar 104 wide fills 25 of the 100 inner pixels; the
    // cast drops any fraction of a pixel.
    const float fraction = static_cast<float>(fValue) / static_cast<float>(fMaximum);
    fFilledWidth = static_cast<int32_t>(static_cast<float>(BarWidth()) * fraction);
    FWWindow* window = Window();
    if (fFilledWidth == old || !window || !IsVisibleFlag())
        return;
    // The inset trims the border at top and bottom; left and right are then replaced by the band
    // between the two widths. With the bar at left 10, going from 20 to 50 invalidates 30 to 64.
    FWRect strip = Rect();
    strip.Inset(2, 2);
    strip.left = static_cast<int16_t>(Rect().left + std::min(old, fFilledWidth));
    strip.right = static_cast<int16_t>(Rect().left + std::max(old, fFilledWidth) + 4);
    ViewToWindow(strip);
    window->InvalidateRect(&strip);
}

void StatusBar::SetMaxAndValue(int32_t value, int32_t maximum)
{
    // The maximum goes in first, so that the value is clamped against the new one.
    fMaximum = maximum;
    SetValue(value);
}

void StatusBar::ResetValue()
{
    fValue = 0;
}

FWView* StatusBar::Duplicate(const FWPoint&)
{
    StatusBar* copy = new StatusBar(Window(), fMinimum, fMaximum);
    copy->SetRect(Rect());
    return copy;
}

int32_t StatusBar::ConstrainHandle(int32_t code)
{
    switch (code) {
    case 2: case 4: case 6: return 6;
    case 7: case 8: case 9: return 9;
    case 1: case 3: case 5: return 5;
    default: return code;
    }
}

const FWString& StatusBar::Name() const { return DisplayName(); }
DiskImage* StatusBar::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void StatusBar::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWColorsSaver colors(context);
    const FWRect B = Rect();
    const int32_t T = B.top, L = B.left, Bo = B.bottom, R = B.right;
    const int32_t f = fFilledWidth;
    const int32_t n = B.Width() - 4;

    context->DrawBevelRect(B, false);
    FWRect frame = B;
    frame.Inset(1, 1);
    context->FrameRect(frame, gFWBlack);

    DiskImage* image = GetDiskImage(kFillImage, FWResMakeType("PICT"));
    const bool usable = image && image->IsValid() && image->GetWidth() >= kLeastFillWidth &&
                        image->GetHeight() >= kFillRows;
    // Without a usable image the fill is one pixel narrower than the image would leave
    // uncovered at its start.
    const int32_t W = usable ? image->GetWidth() : kLeastFillWidth;
    // A fill no wider than W is not drawn at all, and the trough then starts at the left edge.
    if (f > W) {
        if (usable) {
            const FWRect left(0, 0, 3, static_cast<int16_t>(image->GetHeight()));
            FWRect to = left;
            to.Offset(static_cast<int16_t>(L + 2), static_cast<int16_t>(T + 2));
            context->CopyImage(image, left, to);
            const FWRect right(static_cast<int16_t>(W - 3), 0, static_cast<int16_t>(W),
                               static_cast<int16_t>(image->GetHeight()));
            to = right;
            to.Offset(static_cast<int16_t>(L + f - 4), static_cast<int16_t>(T + 2));
            context->CopyImage(image, right, to);
        }
        for (int32_t i = 0; i < kFillRows; ++i) {
            FWColor color = FallbackRowColor(i);
            if (usable) {
                // Column 2 is the last column of the left cap, so the stretched middle continues
                // its colours row by row. This read is why an image needs three columns and ten
                // rows.
                const FWColor pixel = image->GetRow32(i)[2];
                color = FWColor(255, pixel.red, pixel.green, pixel.blue);
            }
            const int32_t from = usable ? L + 5 : L + 2;
            Widget::Line(context, color, from, T + 2 + i, L + f - 2 + (usable ? 0 : 3), T + 2 + i);
        }
    }
    // Released only here, because the loop above still reads the image's pixels.
    ReleaseDiskImage(image);

    // The first column after the fill. Each of the three steps below runs only while its last
    // column stays within R - 3, the last one inside the border. In a bar 104 wide at left 0, a
    // fill of 99 puts x at 101, which leaves room for the black line and nothing more.
    const int32_t x = L + 2 + (f > W ? f : 0);
    if (f < n)
        Widget::Line(context, gFWBlack, x, T + 2, x, T + 12);
    if (f < n - 2) {
        Widget::Line(context, FWColor(255, 85, 85, 85), x + 1, T + 2, x + 1, T + 11);
        Widget::Line(context, FWColor(255, 136, 136, 136), x + 2, T + 2, x + 2, T + 11);
    }
    if (f < n - 3) {
        const FWRect trough(static_cast<int16_t>(x + 3), static_cast<int16_t>(T + 2), static_cast<int16_t>(R - 3),
                            static_cast<int16_t>(Bo - 3));
        context->PaintRect(&trough, FWColor(255, 187, 187, 187));
        context->SetForeColor(FWColor(255, 221, 221, 221));
        context->MoveTo(x + 3, Bo - 3);
        context->LineTo(R - 3, Bo - 3);
        context->LineTo(R - 3, T + 2);
    }
}
