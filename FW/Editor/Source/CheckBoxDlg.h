#ifndef CHECKBOXDLG_H
#define CHECKBOXDLG_H

#include "SettingsDialogFrame.h"

class CheckBox;
class FWDocument;

// The check box's settings: name, rectangle, the label (14), the event-handling flag (16)
// and the auto value (17, on for any value but 0; stored as 1 or 0).
class CheckBoxDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    enum : int32_t { kLabelField = 14, kEventHandlingBox = 16, kAutoValueBox = 17 };

    CheckBoxDlg(FWDocument* owner, CheckBox* box);
    ~CheckBoxDlg() override;

private:
    void StoreSettings() override;

    CheckBox* mCheckBox;
};

#endif
