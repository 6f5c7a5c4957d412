#ifndef DIVIDER_H
#define DIVIDER_H

#include "FWView.h"

#include <cstdint>

// A thin etched line between groups of controls: horizontal when its rectangle is lower
// than wide, else vertical; always 2 pixels thick and at least 10 long.
class Divider : public FWView {
public:
    Divider();
    // The form that generated interface code calls.
    Divider(FWWindow* window, const FWRect& rect);
    ~Divider() override;

    virtual void Init(FWWindow* window, const FWRect* rect);
    // The line widened by one pixel on both sides across it.
    virtual bool HitTestWide(const FWPoint& point);

    FWView* Duplicate(const FWPoint& offset) override;
    void SetRect(const FWRect& rect) override;
    void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file) override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void Read(SerialStream& stream) override;
    void Write(SerialStream& stream) override;
    int32_t ConstrainHandle(int32_t code) override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;

    bool IsHorizontal() const { return fHorizontal; }

private:
    bool fHorizontal;
};

#endif
