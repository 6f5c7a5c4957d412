#ifndef CANCELBUTTON_H
#define CANCELBUTTON_H

#include "PushButton.h"

// A hit on it ends a dialog without its validation.
class CancelButton : public PushButton {
public:
    CancelButton() = default;
    ~CancelButton() override = default;
};

#endif
