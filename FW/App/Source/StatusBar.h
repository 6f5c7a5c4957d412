#ifndef STATUSBAR_H
#define STATUSBAR_H

#include "FWView.h"

#include <cstdint>

// The framework's progress bar: 14 pixels high, filled from the left in proportion to
// value / maximum (the minimum only bounds the value) with a texture from the 'PICT' 14
// image, the rest a sunken trough. It has no record or factory of its own.
class StatusBar : public FWView {
public:
    explicit StatusBar(FWWindow* window);
    StatusBar(FWWindow* window, int32_t minimum, int32_t maximum);
    ~StatusBar() override;

    FWView* Duplicate(const FWPoint& offset) override;
    // The bar is always 14 high.
    void SetRect(const FWRect& rect) override;
    void ResetValue() override;
    void Draw(FWDrawContext* context) override;
    int32_t ConstrainHandle(int32_t code) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    // Kept inside the minimum and the maximum. With a maximum of 0 the fill keeps its
    // last width.
    void SetValue(int32_t value);
    void SetMaxAndValue(int32_t value, int32_t maximum);
    void SetMin(int32_t minimum) { fMinimum = minimum; }
    int32_t GetValue() const { return fValue; }
    int32_t GetMin() const { return fMinimum; }
    int32_t GetMax() const { return fMaximum; }
    int32_t GetFilledWidth() const { return fFilledWidth; }
    int32_t BarWidth() const;

protected:
    void SetMaximum(int32_t maximum) { fMaximum = maximum; }

private:
    int32_t fMinimum;
    int32_t fMaximum;
    int32_t fValue;
    int32_t fFilledWidth;
};

#endif
