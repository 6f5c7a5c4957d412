#ifndef EDITTEXTDLG_H
#define EDITTEXTDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class EditText;
class FWDocument;

// The text field's settings: its second text, its label (at most 31 characters), the
// number entry (filter, kind, operator expressions), the hide-controls and event-handling
// flags and the three auto values of the number kind: whole numbers for the integer kinds,
// decimal ones for the float kinds, none for "Boolean". The unsigned kinds show and keep
// absolute values. The values are filled for the kind the field had and stored for the
// kind chosen.
class EditTextDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    static constexpr int32_t kLabelField = 14;
    static constexpr int32_t kFilterBox = 16;
    static constexpr int32_t kKindSet = 18;
    static constexpr int32_t kOperatorBox = 20;
    static constexpr int32_t kSecondTextField = 23;
    static constexpr int32_t kShowControlsBox = 25;
    static constexpr int32_t kEventHandlingBox = 26;
    static constexpr int32_t kFirstAutoValueField = 27;  // 27, 28, 29

    EditTextDlg(FWDocument* owner, EditText* field);
    ~EditTextDlg() override;

protected:
    void StoreSettings() override;

private:
    void FillSettings();

    EditText* mField;
};

#endif
