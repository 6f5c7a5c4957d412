/*
 * Copies a check box's label and flags into the dialog's controls on construction, and from there
 * back into the box in StoreSettings. Without a layout nothing is filled or shown.
 */
#include "CheckBoxDlg.h"

#include "CheckBox.h"
#include "CheckedAccessors.h"
#include "FWStr.h"

const SettingsDialogKind CheckBoxDlg::kKind = {112, "CheckBox (ID:", 13, 6, 255};

CheckBoxDlg::CheckBoxDlg(FWDocument* owner, CheckBox* box) : SettingsDialogFrame(owner, box, kKind), mCheckBox(box)
{
    if (!HasLayout())
        return;
    Checked::GSetString(this, kLabelField, mCheckBox->GetLabel());
    Checked::GSetState(this, kEventHandlingBox, mCheckBox->GetEventHandling());
    Checked::GSetState(this, kAutoValueBox, mCheckBox->GetAutoValue() != 0 ? 1 : 0);
    Show();
}

CheckBoxDlg::~CheckBoxDlg() = default;

void CheckBoxDlg::StoreSettings()
{
    // Starts from the present label, so if the label field is missing the box keeps its text.
    FWStr<255> label(mCheckBox->GetLabel());
    Checked::GGetString(this, kLabelField, &label);
    mCheckBox->SetLabel(label);
    mCheckBox->SetEventHandling(Checked::GGetState(this, kEventHandlingBox) != 0 ? 1 : 0);
    mCheckBox->SetAutoValue(Checked::GGetState(this, kAutoValueBox) != 0 ? 1 : 0);
}
