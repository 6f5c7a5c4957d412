/*
 * Edits a label's text and style, copying both into the controls on opening and back into the
 * label in StoreSettings, which the base class calls on OK.
 */
#include "StaticTextDlg.h"

#include "CheckedAccessors.h"
#include "FWStr.h"
#include "StaticText.h"

const SettingsDialogKind StaticTextDlg::kKind = {101, "StaticText (ID:", 12, 5, 255};

StaticTextDlg::StaticTextDlg(FWDocument* owner, StaticText* text)
    : SettingsDialogFrame(owner, text, kKind), mStaticText(text)
{
    if (!HasLayout())
        return;
    Checked::GSetButton(this, kStyleSet, mStaticText->GetMode());
    Checked::GSetString(this, kTextField, mStaticText->GetText());
    Show();
}

StaticTextDlg::~StaticTextDlg() = default;

void StaticTextDlg::StoreSettings()
{
    // Starting from the current text keeps it when the layout lacks the field.
    FWStr<255> text(mStaticText->GetText());
    Checked::GGetString(this, kTextField, &text);
    mStaticText->SetText(text);
    mStaticText->SetMode(Checked::GGetButton(this, kStyleSet));
}
