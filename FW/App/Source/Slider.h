#ifndef SLIDER_H
#define SLIDER_H

#include "FWRect.h"
#include "FWView.h"

#include <cstdint>

// The base of views that hold one value in a range, optionally in a number of steps, set
// by dragging. The base keeps the value (clamping, snapping, two decimals), tracks the
// mouse with its change reports and stores the record; it draws nothing. Subclasses give
// the geometry and drawing through the slider's own virtual operations and their Draw
// and SetRect.
class Slider : public FWView {
public:
    Slider();
    ~Slider() override;

    bool MouseDown(FWEvent& event) override;
    void SetWindow(FWWindow* window) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;

    virtual void ArrowPressed(FWDrawContext* context, bool firstArrow);
    virtual bool ThumbHit(const FWPoint& point);
    virtual void DrawArrow(FWDrawContext* context, int32_t arrow);
    virtual float ValueAtPoint(const FWPoint& point);
    virtual void DrawThumb(FWDrawContext* context);

    float GetValue() const { return fValue; }
    float GetMin() const { return fMin; }
    float GetMax() const { return fMax; }
    int32_t GetSteps() const { return fSteps; }
    float GetStep() const { return fStep; }
    bool IsTracking() const { return fTracking; }

    // Always redraws the thumb when visible (the value is first set below the range).
    void SetValue(float value);
    void SetRange(float min, float max, float value, int32_t steps);
    void SetSteps(int32_t steps);
    void SetMin(float min);
    void SetMax(float max);
    // Into the range, onto the step grid counted from the minimum, to two decimals.
    float Constrain(float value) const;

protected:
    // The thumb drawn now through a fresh context, at the view's origin.
    void RedrawThumb();
    void RecomputeStep();

    bool fHorizontal;
    FWRect fSpareRect;
    bool fHasArrows;
    FWRect fFirstArrow;
    bool fFirstArrowPressed;
    bool fSpareFlagA;
    FWRect fSecondArrow;
    bool fSecondArrowPressed;
    bool fSpareFlagB;
    int32_t fSpareLongs[3];
    FWRect fTrack;
    bool fTracking;
    float fMin;
    float fMax;
    float fValue;
    int32_t fSteps;
    float fStep;

private:
    bool TrackArrow(FWDrawContext& context, int32_t arrow);
};

// v to at most the decimals of precision, in its shortest form (37.4567 at 0.01 is
// 37.46, 12.001 is 12). A value that is not a finite number comes back as it is.
double RoundToPrecision(double precision, double value);

#endif
