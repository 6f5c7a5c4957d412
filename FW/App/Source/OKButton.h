#ifndef OKBUTTON_H
#define OKBUTTON_H

#include "PushButton.h"

// A hit on it ends a dialog through its validation.
class OKButton : public PushButton {
public:
    OKButton() = default;
    ~OKButton() override = default;
};

#endif
