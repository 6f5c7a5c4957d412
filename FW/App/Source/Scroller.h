#ifndef SCROLLER_H
#define SCROLLER_H

#include "FWView.h"

#include <cstdint>

// The framework's scroll bar: a proportional thumb in a track and a position between 0
// and the span (total - page, at least 0). It is vertical when taller than wide. A press
// in the track moves the thumb's centre there and drags on; a press on the thumb drags it.
// Tracked with a callback (by a view that scrolls its content) it reports nothing itself.
class Scroller : public FWView {
public:
    typedef void (*Callback)(int32_t delta, void* userData, Scroller* scroller);

    Scroller();
    // The form that generated interface code calls.
    Scroller(FWWindow* window, const FWRect& rect);
    ~Scroller() override;

    // Null: the rectangle is left as it is. Then the range 20 of 50.
    virtual void Init(FWWindow* window, const FWRect* rect);

    bool MouseDown(FWEvent& event) override;
    void SetRect(const FWRect& rect) override;
    // Opens the class's settings dialog when the interface editor is in the program.
    void EditSettings() override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;

    void SetRange(int32_t page, int32_t total);
    void SetTotal(int32_t total);
    // Neither clamped nor drawn.
    void SetValue(int32_t value) { fPosition = value; }
    int32_t GetValue() const { return fPosition; }
    int32_t GetSpan() const { return fSpan; }
    int32_t GetPage() const { return fPage; }
    int32_t GetTotal() const { return fTotal; }
    int32_t GetDelta() const { return fDelta; }
    int32_t GetThumbLength() const { return fThumbLength; }
    int32_t GetFreeTravel() const { return fFreeTravel; }
    int32_t TrackLength() const;
    bool IsVertical() const;
    FWRect ThumbRect() const;
    void UpdateThumb();

    // Follows the mouse from a press at point (window coordinates of the view's parent)
    // until the button is released.
    void Track(const FWPoint& point, Callback callback, void* userData);

private:
    // The position for a move of d pixels along the axis from the base position.
    int32_t PositionFor(int32_t base, int32_t d, bool pressInView) const;
    void Changed(FWDrawContext& context, int32_t newPosition, Callback callback, void* userData,
                 FWViewMessage message);

    int32_t fPage;
    int32_t fTotal;
    int32_t fPosition;
    int32_t fSpan;
    int32_t fDelta;
    int32_t fThumbLength;
    int32_t fFreeTravel;
};

#endif
