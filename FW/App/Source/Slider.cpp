/*
 * Holds a value in a range and changes it by program or by mouse, leaving geometry and drawing to
 * virtual operations that do nothing here. New values go through Constrain, which clamps, snaps to
 * the step grid and rounds; it relies on fStep, so RecomputeStep must run first after a change of
 * range or step count. The setters redraw the thumb without reporting, while MouseDown reports the
 * start, the changes and the end of a drag. Read and Write share one fixed field order.
 */
#include "Slider.h"

#include "ColorModels.h"
#include "FWApp.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWInputSource.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

#include <cmath>

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "Slider";
constexpr double kPrecision = 0.01;

void WriteFlag(SerialStream& stream, bool flag) { stream.WriteChar(flag ? 1 : 0); }
bool ReadFlag(SerialStream& stream) { return stream.ReadChar() != 0; }

}  // namespace

// Finds a power of ten no larger than p, rounds v to it, then tries ever coarser decimals while
// the result stays within half of p. For 12.304 at 0.01 it passes 12.3 and tries 12, which is off
// by 0.304 and more than 0.005, so 12.3 is returned.
double RoundToPrecision(double p, double v)
{
    // A negative p would keep the second loop below running for ever, because d shrinks to 0 but
    // not past it.
    if (!std::isfinite(v) || !std::isfinite(p) || p <= 0.0)
        return v;
    double d = 1.0;
    while (d < p)
        d *= 10.0;
    while (d > p)
        d *= 0.1;
    const double half = p * 0.5;
    double r = std::floor(v / d + 0.5) * d;
    // Each pass drops one decimal; a finite value reaches zero in a few hundred passes at
    // most, the bound only keeps a pathological one from spinning.
    for (int pass = 0; pass < 700; ++pass) {
        const double result = r;
        d *= 10.0;
        r = std::floor(v / d + 0.5) * d;
        // Zero stays zero at every coarser decimal and might never exceed the tolerance, so it
        // ends the search itself.
        if (std::fabs(v - r) > half || result == 0.0)
            return result;
    }
    return r;
}

Slider::Slider()
    : fHorizontal(false), fHasArrows(false), fFirstArrowPressed(false), fSpareFlagA(false),
      fSecondArrowPressed(false), fSpareFlagB(false), fSpareLongs{0, 0, 0}, fTracking(false),
      fMin(0.0f), fMax(100.0f), fValue(0.0f), fSteps(0), fStep(0.0f)
{
}

Slider::~Slider() = default;

void Slider::SetWindow(FWWindow* window) { FWView::SetWindow(window); }
void Slider::ClassName(FWStr<255>* name) const { name->Set(kClassName); }

// Defaults for a slider without geometry: nothing is drawn, and a drag reads each point as 0
// before Constrain.
void Slider::ArrowPressed(FWDrawContext*, bool) {}
bool Slider::ThumbHit(const FWPoint&) { return false; }
void Slider::DrawArrow(FWDrawContext*, int32_t) {}
float Slider::ValueAtPoint(const FWPoint&) { return 0.0f; }
void Slider::DrawThumb(FWDrawContext*) {}

float Slider::Constrain(float value) const
{
    double v = value;
    // NaN fails both comparisons below and would pass through the clamp, so it becomes the minimum
    // first.
    if (std::isnan(v))
        v = fMin;
    if (v < fMin)
        v = fMin;
    else if (v > fMax)
        v = fMax;
    // Snapping needs at least two steps and a usable step size. With 0 to 100 in 5 steps the step
    // is 25, and 40 becomes 50.
    if (fSteps > 1 && !NearlyEqual(fMax, fMin) && std::isfinite(fStep) && fStep != 0.0f) {
        // The grid starts at the minimum, so that the minimum itself is a step.
        v = fMin + std::floor((v - fMin) / fStep + 0.5) * fStep;
        // The multiplied step can land slightly past an end of the range, so the snapped value is
        // clamped again.
        const double low = fMin < fMax ? fMin : fMax, high = fMin < fMax ? fMax : fMin;
        if (v < low)
            v = low;
        else if (v > high)
            v = high;
    }
    // Rounding comes last and may leave the exact grid: with 0 to 1 in 4 steps, 0.4 snaps to a
    // third and is kept as 0.33.
    return static_cast<float>(RoundToPrecision(kPrecision, v));
}

// Steps count positions including both ends, so there is one interval fewer: 5 steps over 0 to 100
// are 25 apart. For fewer than two steps the old fStep stays, and Constrain ignores it.
void Slider::RecomputeStep()
{
    if (fSteps > 1)
        fStep = (fMax - fMin) / static_cast<float>(fSteps - 1);
}

void Slider::RedrawThumb()
{
    if (!IsVisibleFlag() || !IsVisible())
        return;
    FWWindow* window = Window();
    // A slider without a window of its own draws in the application's front window, if there is
    // one.
    if (!window && FWApp::Instance())
        window = FWApp::Instance()->GetFrontWindow();
    if (!window)
        return;
    FWDrawContext context(window);
    Widget::OriginScope origin(this);
    DrawThumb(&context);
}

void Slider::SetValue(float value)
{
    const float v = Constrain(value);
    // The comparison uses the constrained value: at 50 on a grid of 25, a request for 40 snaps to
    // 50 and nothing is redrawn.
    if (v == fValue)
        return;
    fValue = v;
    RedrawThumb();
}

void Slider::SetRange(float min, float max, float value, int32_t steps)
{
    fMin = min;
    fMax = max;
    fSteps = steps;
    RecomputeStep();
    // A value outside the new range makes SetValue's comparison fail. With minimum 0 it is -1, so
    // even an unchanged value of 0 is drawn again in the new range.
    fValue = min - 1.0f;
    SetValue(value);
}

void Slider::SetSteps(int32_t steps)
{
    if (steps == fSteps)
        return;
    fSteps = steps;
    RecomputeStep();
    // Puts the current value on the new grid: 40 in 0 to 100 becomes 50 when 5 steps are set. The
    // thumb is redrawn only if the value moves.
    SetValue(fValue);
}

void Slider::SetMin(float min)
{
    if (min == fMin)
        return;
    // A minimum above the maximum takes the maximum along: SetMin(120) on 0 to 100 leaves 120 to
    // 120 and the value 120.
    if (min > fMax)
        fMax = min;
    fMin = min;
    RecomputeStep();
    fValue = Constrain(fValue);
    // Redrawn even if the value is unchanged, because the same value has another place in the new
    // range.
    RedrawThumb();
}

void Slider::SetMax(float max)
{
    if (max == fMax)
        return;
    // The mirror of SetMin: SetMax(-20) on 0 to 100 takes the minimum down to -20 as well.
    if (max < fMin)
        fMin = max;
    fMax = max;
    RecomputeStep();
    fValue = Constrain(fValue);
    RedrawThumb();
}

bool Slider::TrackArrow(FWDrawContext& context, int32_t arrow)
{
    // The flag is set before the first DrawArrow and cleared before the second, so a subclass can
    // draw the arrow pressed and then released.
    bool& pressed = arrow == 0 ? fFirstArrowPressed : fSecondArrowPressed;
    pressed = true;
    DrawArrow(&context, arrow);
    // Called once per press; the loop below only waits for the release and does not repeat it. The
    // hit follows wherever the mouse is let go.
    ArrowPressed(&context, arrow == 0);
    FWInputSource& input = FWInputSource::Current();
    while (FWButtonIsDown())
        input.Wait();
    pressed = false;
    DrawArrow(&context, arrow);
    ReportHit(this);
    return true;
}

bool Slider::MouseDown(FWEvent& event)
{
    FWWindow* window = Window();
    if (!window)
        return false;
    FWDrawContext context(window);
    Widget::OriginScope origin(this);
    FWPoint point = event.local;
    WindowToView(point);
    // Arrows are tested before the view's rectangle, so a press on one never moves the thumb to
    // that point. A press outside them all returns false.
    if (fHasArrows && fFirstArrow.Contains(point))
        return TrackArrow(context, 0);
    if (fHasArrows && fSecondArrow.Contains(point))
        return TrackArrow(context, 1);
    if (!Rect().Contains(point))
        return false;

    // Set before the first DrawThumb and cleared before the last, so drawing can tell a drag from
    // rest.
    fTracking = true;
    FWPoint last = point;
    float reported = fValue;
    fValue = Constrain(ValueAtPoint(point));
    DrawThumb(&context);
    ReportChange(this, kFWViewTrackBegins);
    FWInputSource& input = FWInputSource::Current();
    while (FWButtonIsDown()) {
        FWPoint now;
        window->GetMouse(now);
        if (now != last) {
            fValue = Constrain(ValueAtPoint(now));
            DrawThumb(&context);
            // The thumb is drawn for each mouse move, but a change is reported only when the
            // constrained value differs from the last one noted; on a coarse grid many moves give
            // the same value.
            if (fValue != reported) {
                reported = fValue;
                ReportChange(this, kFWViewChanges);
            }
            context.Flush();
            last = now;
        }
        input.Wait();
    }
    fTracking = false;
    DrawThumb(&context);
    // The final change and the hit are sent on release even if the value ended where it began.
    ReportChange(this, kFWViewChosen);
    ReportHit(this);
    return true;
}

// The field order must match Read. fStep is not stored, since Read derives it from the range and
// the step count.
void Slider::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    WriteFlag(stream, fHorizontal);
    Widget::WriteRect(stream, fSpareRect);
    WriteFlag(stream, fHasArrows);
    Widget::WriteRect(stream, fFirstArrow);
    WriteFlag(stream, fFirstArrowPressed);
    WriteFlag(stream, fSpareFlagA);
    Widget::WriteRect(stream, fSecondArrow);
    WriteFlag(stream, fSecondArrowPressed);
    WriteFlag(stream, fSpareFlagB);
    for (int32_t spare : fSpareLongs)
        stream.WriteLong(spare);
    Widget::WriteRect(stream, fTrack);
    WriteFlag(stream, fTracking);
    stream.WriteFloat(fMin);
    stream.WriteFloat(fMax);
    stream.WriteFloat(fValue);
    stream.WriteLong(fSteps);
    stream.EndClass(kClassName, nullptr, 0);
}

void Slider::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWView::Read(stream);
    if (version == kVersion) {
        fHorizontal = ReadFlag(stream);
        Widget::ReadRect(stream, fSpareRect);
        fHasArrows = ReadFlag(stream);
        Widget::ReadRect(stream, fFirstArrow);
        fFirstArrowPressed = ReadFlag(stream);
        fSpareFlagA = ReadFlag(stream);
        Widget::ReadRect(stream, fSecondArrow);
        fSecondArrowPressed = ReadFlag(stream);
        fSpareFlagB = ReadFlag(stream);
        for (int32_t& spare : fSpareLongs)
            spare = stream.ReadLong();
        Widget::ReadRect(stream, fTrack);
        fTracking = ReadFlag(stream);
        fMin = stream.ReadFloat();
        fMax = stream.ReadFloat();
        fValue = stream.ReadFloat();
        fSteps = stream.ReadLong();
    }
    // Nothing is pressed or tracked in a view that was just read.
    fFirstArrowPressed = fSecondArrowPressed = fTracking = false;
    // Without a grid the step is set to 1, which Constrain does not use while there are fewer than
    // two steps.
    fStep = fSteps >= 2 ? (fMax - fMin) / static_cast<float>(fSteps - 1) : 1.0f;
    stream.EndClass(kClassName, this, sizeof(Slider));
}
