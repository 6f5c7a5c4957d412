#ifndef OKBUTTON_H
#define OKBUTTON_H

#include "PushButton.h"

// The OK button: icon 131, "OK" unless labelled, bold, 74 x 29 when given a rectangle
// smaller than 10. A hit on it ends a dialog through its validation.
class OKButton : public PushButton {
public:
    OKButton() = default;
    ~OKButton() override;

    void Init(FWWindow* window, const FWRect& rect, const FWString* label);
    void ClassName(FWStr<255>* name) const override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;
};

#endif
