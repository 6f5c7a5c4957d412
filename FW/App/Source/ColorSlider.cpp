/*
 * Implements a horizontal slider whose track is a colour ramp. The type picks a painter and a
 * starting colour from one table, the painter fills the offscreen slice, and DrawRamp copies that
 * slice into the window inside a bevel. SetRect derives the track, ramp and slice rectangles from
 * the view's rectangle and builds a new slice, while SetType swaps the painter and hands it to the
 * slice if there is one. The two can therefore run in either order: Init sets the type first, Read
 * the rectangle first. The thumb's place is computed from the value each time, and fThumbOffset
 * only remembers where it was last drawn.
 */
#include "ColorSlider.h"

#include "FWSettingsDialogs.h"

#include "ColorModels.h"
#include "ColorSlice.h"
#include "FWColorsSaver.h"
#include "FWDrawContext.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "SerialStream.h"
#include "SlicePainters.h"
#include "WidgetSupport.h"

#include <cmath>

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "ColorSlider";
constexpr int32_t kPaletteImage = 2004;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("ColorSlider");
    return name;
}

// The painter of each type and the base colour it starts from (red, green, blue).
CRGBSlicePainter* MakePainter(int32_t type, FWColor& start)
{
    struct Entry {
        CRGBSlicePainter* (*make)();
        uint8_t r, g, b;
    };
    // Indexed by the type, so the rows must stay in the order of ColorSlider::Type. The lambdas
    // capture nothing and so convert to plain function pointers; only the chosen painter is ever
    // created.
    static const Entry kTypes[ColorSlider::kTypeCount] = {
        {[]() -> CRGBSlicePainter* { return new CGrayRowPainter; }, 255, 255, 255},
        {[]() -> CRGBSlicePainter* { return new CRedRowPainter; }, 255, 0, 0},
        {[]() -> CRGBSlicePainter* { return new CGreenRowPainter; }, 0, 255, 0},
        {[]() -> CRGBSlicePainter* { return new CBlueRowPainter; }, 0, 0, 255},
        {[]() -> CRGBSlicePainter* { return new CHueRowPainter; }, 255, 255, 255},
        {[]() -> CRGBSlicePainter* { return new CSaturationRowPainter; }, 255, 0, 0},
        {[]() -> CRGBSlicePainter* { return new CValueRowPainter; }, 255, 0, 0},
        {[]() -> CRGBSlicePainter* { return new CCyanRowPainter; }, 0, 255, 255},
        {[]() -> CRGBSlicePainter* { return new CMagentaRowPainter; }, 255, 0, 255},
        {[]() -> CRGBSlicePainter* { return new CYellowRowPainter; }, 255, 255, 0},
        {[]() -> CRGBSlicePainter* { return new CBlackRowPainter; }, 255, 0, 0},
        {[]() -> CRGBSlicePainter* { return new CWhitenessRowPainter; }, 255, 0, 0},
        {[]() -> CRGBSlicePainter* { return new CBlacknessRowPainter; }, 255, 255, 255},
    };
    // The type may come from a stream or a plain integer, so it is checked before it indexes the
    // table. Callers must cope with the null painter.
    if (type < 0 || type >= ColorSlider::kTypeCount) {
        start = FWColor(255, 255, 255, 255);
        return nullptr;
    }
    const Entry& entry = kTypes[type];
    start = FWColor(255, entry.r, entry.g, entry.b);
    return entry.make();
}

// How far along the track (of width less its thumb's 3) the value lies, as the thumb and
// its hit area place it.
int32_t Along(const Slider& slider, int32_t trackWidth)
{
    const double min = slider.GetMin(), max = slider.GetMax();
    // An empty range would make the division below divide by zero.
    if (NearlyEqual(min, max))
        return 0;
    // With a range of 0 to 100, a value of 50 and a track 103 wide, this gives 0.5 * 100 = 50.
    const double s = (slider.GetValue() - min) / (max - min) * (trackWidth - 3);
    // A damaged record can hold any value; the thumb stays on the track.
    if (!std::isfinite(s) || s < 0.0)
        return 0;
    // A track narrower than 3 would give negative room. A value above the maximum stops here: 150
    // in the range above gives 150, which is cut to 100.
    const int32_t room = trackWidth > 3 ? trackWidth - 3 : 0;
    return s > room ? room : static_cast<int32_t>(s);
}

}  // namespace

ColorSlider::ColorSlider()
    : fType(0), fSlice(nullptr), fPainter(nullptr), fBaseColor(255, 255, 255, 255),
      fThumbOffset(0)
{
}

// Delegating first makes the pointers null, which Init relies on because SetType deletes the old
// painter.
ColorSlider::ColorSlider(FWWindow* window, const FWRect& rect, Type type) : ColorSlider()
{
    Init(window, rect, type);
}

ColorSlider::~ColorSlider()
{
    // The slice holds the painter's pointer, so it goes first.
    delete fSlice;
    delete fPainter;
}

void ColorSlider::Init(FWWindow* window, const FWRect& rect, int32_t type)
{
    SetWindow(window);
    // The painter has to exist before SetRect builds the slice around it and renders. On a new
    // slider there is no slice yet, so SetType draws nothing here.
    SetType(type);
    FWView::SetRect(rect);
    fHorizontal = true;
    SetRect(rect);
}

void ColorSlider::SetType(int32_t type)
{
    fType = type;
    // The slice still points at the deleted painter until SetPainter below; nothing may render in
    // between.
    delete fPainter;
    fPainter = MakePainter(type, fBaseColor);
    if (fPainter)
        fPainter->SetColor(fBaseColor);
    if (fSlice) {
        fSlice->SetPainter(fPainter);
        fSlice->Render();
        Invalidate();
    }
}

void ColorSlider::SetColor(const FWColor& color)
{
    // Kept even without a painter, so GetBaseColor reports it. A later SetType replaces it with
    // the new type's starting colour.
    fBaseColor = color;
    if (fPainter) {
        fPainter->SetColor(color);
        RedrawRamp();
    }
}

void ColorSlider::RedrawRamp()
{
    // Rendered even when the slider is hidden, so that the next Draw shows the new colours.
    if (fSlice)
        fSlice->Render();
    FWWindow* window = Window();
    if (!window || !IsVisibleFlag() || !IsVisible())
        return;
    FWDrawContext context(window);
    Widget::OriginScope origin(this);
    DrawRamp(&context);
}

void ColorSlider::SetRect(const FWRect& rect)
{
    FWView::SetRect(rect);
    // Only ever sets the flag: a rectangle taller than it is wide leaves it as it was.
    if (rect.Width() > rect.Height())
        fHorizontal = true;
    // The margins make room for the thumb, which reaches 6 pixels to either side of its tip. For a
    // view from 0,0 to 113,20 the track is 5,1 to 108,13 and the ramp 6,2 to 107,12. The thumb
    // then travels 0 to 100, its tip going from 6 to 106 and its edges from 0 to 112, the last
    // column of the view.
    fTrack = FWRect(static_cast<int16_t>(rect.left + 5), static_cast<int16_t>(rect.top + 1),
                    static_cast<int16_t>(rect.right - 5), static_cast<int16_t>(rect.bottom - 7));
    fRampRect = fTrack;
    fRampRect.Inset(1, 1);
    fSliceRect = fRampRect;
    fSliceRect.MoveTo(0, 0);
    delete fSlice;
    fSlice = nullptr;
    // Matches the inset DrawRamp applies to the ramp, so the image is copied without scaling: 99
    // by 8 in the example above.
    fSliceRect.Inset(1, 1);
    fSlice = new HorizontalColorSlice(fSliceRect, fPainter, true);
    fSlice->Render();
}

void ColorSlider::ResetValue() {}
void ColorSlider::EditSettings()
{
    FWRunSettingsDialog("ColorSlider", *this);
}

// The copy is built from the window, the shifted rectangle and the type alone, so its ramp starts
// from the type's own colour.
FWView* ColorSlider::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    ColorSlider* copy = new ColorSlider;
    copy->Init(Window(), rect, fType);
    return copy;
}

int32_t ColorSlider::ThumbPosition() const { return Along(*this, fTrack.Width()); }

void ColorSlider::DrawRamp(FWDrawContext* context)
{
    if (fSlice && fSlice->IsValid()) {
        FWRect inside = fRampRect;
        inside.Inset(1, 1);
        context->DrawImage(fSlice, inside);
    }
    FWRect bevel = fRampRect;
    bevel.Inset(-1, -1);
    context->DrawBevelRect(bevel, true);
}

void ColorSlider::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    DrawRamp(context);
    DrawThumb(context);
}

void ColorSlider::DrawThumb(FWDrawContext* context)
{
    if (!context)
        return;
    FWColorsSaver saver(context);
    const int32_t x0 = fRampRect.left, y = fRampRect.bottom;
    const int32_t s = ThumbPosition();
    // The thumb has moved since it was last drawn. The rows below the tip are erased as a block;
    // the tip lies on the bevel's bottom edge, so that one spot is repainted in the edge's colour
    // instead.
    if (s != fThumbOffset) {
        const int32_t old = x0 + fThumbOffset;
        const FWRect gone(static_cast<int16_t>(old - 6), static_cast<int16_t>(y + 1),
                          static_cast<int16_t>(old + 7), static_cast<int16_t>(y + 7));
        context->EraseRect(&gone, FWGetStandardColor(0));
        Widget::Line(context, FWGetStandardColor(1), old, y, old + 1, y);
        fThumbOffset = s;
    }
    const int32_t x = x0 + s;
    // The outline is a triangle with its tip at the ramp's bottom edge and its base 6 pixels
    // lower, 13 pixels wide.
    Widget::Line(context, gFWBlack, x, y, x + 6, y + 6);
    Widget::Line(context, gFWBlack, x + 6, y + 6, x - 6, y + 6);
    Widget::Line(context, gFWBlack, x - 6, y + 6, x, y);
    // While tracking, light and face take the same colour as dark, so the pressed thumb looks
    // flat.
    const FWColor light = FWGetStandardColor(fTracking ? 2 : 1);
    const FWColor face = FWGetStandardColor(fTracking ? 2 : 0);
    const FWColor dark = FWGetStandardColor(2);
    Widget::Line(context, light, x - 3, y + 4, x, y + 1);
    Widget::Line(context, light, x - 2, y + 4, x, y + 2);
    Widget::Line(context, face, x - 1, y + 4, x + 2, y + 4);
    Widget::Line(context, face, x, y + 3, x + 1, y + 3);
    Widget::Line(context, face, x + 1, y + 2, x + 3, y + 4);
    Widget::Line(context, dark, x - 4, y + 5, x + 4, y + 5);
}

bool ColorSlider::ThumbHit(const FWPoint& point)
{
    // Taken from the current value and not from fThumbOffset, so it holds even before the thumb is
    // redrawn.
    const int32_t b = ThumbPosition();
    const FWRect area(static_cast<int16_t>(fTrack.left + b - 7), static_cast<int16_t>(fTrack.bottom + 1),
                      static_cast<int16_t>(fTrack.left + b + 7), static_cast<int16_t>(fTrack.bottom + 8));
    return area.Contains(point);
}

float ColorSlider::ValueAtPoint(const FWPoint& point)
{
    const int32_t width = fTrack.Width();
    // A track with no width has one place: the minimum.
    if (width <= 0)
        return fMin;
    // A range of 0 to 200 on a track 100 wide starting at 10 gives 25 / 100 * 200 = 50 for a point
    // at 35. Nothing is clamped: a point at 5 gives -10.
    return static_cast<float>(fMin + double(point.h - fTrack.left) / width * (double(fMax) - fMin));
}

void ColorSlider::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    // The printed line is a call of the three-argument constructor, and the names in it must match
    // those of the generated code around it.
    std::fprintf(file, "\t\tviewArray[%d] = new ColorSlider(window, rect, (ColorSlider::Type) %d);\n",
                 static_cast<int>(index), static_cast<int>(fType));
}

void ColorSlider::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& ColorSlider::Name() const { return DisplayName(); }
DiskImage* ColorSlider::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void ColorSlider::Write(SerialStream& stream)
{
    // Read takes the fields back in exactly this order; a change here needs the same change there
    // and a new version.
    stream.WriteVersion(kClassName, kVersion);
    Slider::Write(stream);
    stream.WriteChar(static_cast<char>(fType));
    stream.WriteLong(static_cast<int32_t>(fBaseColor.GetPacked()));
    Widget::WriteRect(stream, fRampRect);
    Widget::WriteRect(stream, fSliceRect);
    stream.EndClass(kClassName, nullptr, 0);
}

void ColorSlider::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    Slider::Read(stream);
    // Stays 0, the gray type, when the version is unknown and the fields are not read.
    int32_t type = 0;
    if (version == kVersion) {
        // Made signed whatever the platform's char is: a byte of 0xFF becomes -1, which
        // MakePainter answers with no painter.
        type = static_cast<signed char>(stream.ReadChar());
        stream.ReadLong();   // the base colour: the type's own starting colour is used
        // Read only to move the stream past them; SetRect below works both out again.
        Widget::ReadRect(stream, fRampRect);
        Widget::ReadRect(stream, fSliceRect);
    }
    delete fSlice;
    fSlice = nullptr;
    delete fPainter;
    // Cleared so that SetRect builds the slice without a painter and SetType does not delete the
    // old one twice; SetType then supplies the new one.
    fPainter = nullptr;
    fThumbOffset = 0;
    SetRect(Rect());
    SetType(type);
    stream.EndClass(kClassName, this, sizeof(ColorSlider));
}

void ColorSlider::GSetValue(FWWindow* window, int32_t id, float value, FWDrawContext* context)
{
    ColorSlider* slider = Widget::Find<ColorSlider>(window, id);
    if (!slider)
        return;
    slider->SetValue(value);
    if (Widget::ShouldDrawNow(slider, context))
        slider->DrawInWindow(context);
}

float ColorSlider::GGetValue(FWWindow* window, int32_t id, FWView* view)
{
    ColorSlider* slider = Widget::FindOrGiven<ColorSlider>(window, id, view);
    // A missing slider gives 0, which a caller cannot tell from a real value of 0.
    return slider ? slider->GetValue() : 0.0f;
}
