#ifndef COLORSLIDER_H
#define COLORSLIDER_H

#include "FWColor.h"
#include "Slider.h"

#include <cstdint>

class CRGBSlicePainter;
class HorizontalColorSlice;

// The colour pickers' horizontal slider: its track is a colour ramp painted by the row
// painter of its type from a base colour, with a small triangular thumb under it.
class ColorSlider : public Slider {
public:
    enum Type : int32_t {
        kGray = 0, kRed, kGreen, kBlue, kHue, kSaturation, kValue,
        kCyan, kMagenta, kYellow, kBlack, kWhiteness, kBlackness, kTypeCount
    };

    ColorSlider();
    // The form that generated interface code calls.
    ColorSlider(FWWindow* window, const FWRect& rect, Type type);
    ~ColorSlider() override;

    virtual void Init(FWWindow* window, const FWRect& rect, int32_t type);

    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    void ResetValue() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    void EditSettings() override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    bool ThumbHit(const FWPoint& point) override;
    float ValueAtPoint(const FWPoint& point) override;
    void DrawThumb(FWDrawContext* context) override;

    void SetType(int32_t type);
    int32_t GetType() const { return fType; }
    void SetColor(const FWColor& color);
    FWColor GetBaseColor() const { return fBaseColor; }
    void RedrawRamp();
    // The type's painter (null for a type outside the table); the CMYK picker sets the
    // ink components through it.
    CRGBSlicePainter* Painter() const { return fPainter; }
    HorizontalColorSlice* Slice() const { return fSlice; }
    const FWRect& TrackRect() const { return fTrack; }
    const FWRect& RampRect() const { return fRampRect; }
    const FWRect& SliceRect() const { return fSliceRect; }
    // Where the thumb stands from the ramp's left for the current value.
    int32_t ThumbPosition() const;
    int32_t ThumbOffset() const { return fThumbOffset; }

    static void GSetValue(FWWindow* window, int32_t id, float value, FWDrawContext* context);
    static float GGetValue(FWWindow* window, int32_t id, FWView* view);

private:
    void DrawRamp(FWDrawContext* context);

    int32_t fType;
    HorizontalColorSlice* fSlice;
    CRGBSlicePainter* fPainter;
    FWColor fBaseColor;
    FWRect fRampRect;
    FWRect fSliceRect;
    int32_t fThumbOffset;
};

#endif
