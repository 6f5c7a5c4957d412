#ifndef CANCELBUTTON_H
#define CANCELBUTTON_H

#include "PushButton.h"

// The Cancel button: icon 130, "Cancel" unless labelled, bold, 66 x 24 when given a
// rectangle smaller than 10. A hit on it ends a dialog without its validation.
class CancelButton : public PushButton {
public:
    CancelButton() = default;
    ~CancelButton() override;

    void Init(FWWindow* window, const FWRect& rect, const FWString* label);
    void ClassName(FWStr<255>* name) const override;
    const FWString& Name() const override;
    DiskImage* Icon() const override;
};

#endif
