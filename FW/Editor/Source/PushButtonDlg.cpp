/*
 * Edits a push button through the check box, fields and button sets of one layout. The constructor
 * copies the button's settings into the controls after the base class has filled name and
 * geometry, then shows the window. On OK the base class stores name and edges, calls StoreSettings
 * and calls the button's SetRect last, so that its layout sees the values set here.
 */
#include "PushButtonDlg.h"

#include "CheckedAccessors.h"
#include "FWStr.h"
#include "PushButton.h"

const SettingsDialogKind PushButtonDlg::kKind = {110, "Button (ID:", kNameField, 6, 255};

PushButtonDlg::PushButtonDlg(FWDocument* owner, PushButton* button)
    : SettingsDialogFrame(owner, button, kKind), mPushButton(button), mOldIconID(button ? button->GetIconID() : 0)
{
    // Without a usable layout the controls stay unfilled and DoModal answers false.
    if (!HasLayout())
        return;
    Checked::GSetButton(this, kBorderSet, mPushButton->GetStyle());
    Checked::GSetButton(this, kBehaviorSet, mPushButton->IsToggle() ? 1 : 0);
    Checked::GSetButton(this, kContentsSet, mPushButton->GetAlignment());
    // Position -1 selects button 0 and position 2 selects button 3; StoreSettings subtracts the 1
    // again.
    Checked::GSetButton(this, kIconPositionSet, SettingsWrapAdd(mPushButton->GetIconPosition(), 1));
    Checked::GSetState(this, kBoldBox, mPushButton->IsBold() ? 1 : 0);
    Checked::GSetString(this, kLabelField, mPushButton->GetLabel());
    Checked::GSetLong(this, kIconField, mOldIconID);
    Show();
}

PushButtonDlg::~PushButtonDlg() = default;

void PushButtonDlg::StoreSettings()
{
    mPushButton->SetStyle(Checked::GGetButton(this, kBorderSet));
    mPushButton->SetToggle(Checked::GGetButton(this, kBehaviorSet) != 0);
    mPushButton->SetAlignment(Checked::GGetButton(this, kContentsSet));
    mPushButton->SetIconPosition(SettingsWrapSubtract(Checked::GGetButton(this, kIconPositionSet), 1));
    mPushButton->SetBold(Checked::GGetState(this, kBoldBox) != 0);
    // A label field the layout lacks leaves the label as it was.
    FWStr<31> label(mPushButton->GetLabel());
    Checked::GGetString(this, kLabelField, &label);
    mPushButton->SetLabel(label);
    // An unchanged number keeps the image the button has.
    const int32_t icon = Checked::GGetLong(this, kIconField);
    if (icon != mOldIconID)
        mPushButton->SetIcon(icon);
}
