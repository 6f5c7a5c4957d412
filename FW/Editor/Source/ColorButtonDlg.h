#ifndef COLORBUTTONDLG_H
#define COLORBUTTONDLG_H

#include "SettingsDialogFrame.h"

class ColorButton;
class FWDocument;

// The colour button's settings: name, rectangle, the text on the button (14), the edit-alpha
// flag (16), the picker's prompt (17) and the colour, shown and picked in the dialog's own
// colour button 20 and given to the edited button only on OK.
class ColorButtonDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    enum : int32_t { kTextField = 14, kEditAlphaBox = 16, kPromptField = 17, kColorButton = 20 };

    ColorButtonDlg(FWDocument* owner, ColorButton* button);
    ~ColorButtonDlg() override;

private:
    void StoreSettings() override;

    ColorButton* mColorButton;
};

#endif
