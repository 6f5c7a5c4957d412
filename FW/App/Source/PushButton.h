#ifndef PUSHBUTTON_H
#define PUSHBUTTON_H

#include "FWView.h"

// The framework's push button. Dialogs recognise their OK and Cancel buttons by class
// (OKButton, CancelButton); the button's look and tracking come with the widgets.
class PushButton : public FWView {
public:
    PushButton() = default;
    ~PushButton() override = default;
};

#endif
