/*
 * Shows a colour button's texts, alpha flag and colour in the dialog's controls, and StoreSettings
 * writes them back. The dialog's own colour button holds the picked colour until then, so the
 * edited button does not change while the user is choosing.
 */
#include "ColorButtonDlg.h"

#include "CheckedAccessors.h"
#include "ColorButton.h"
#include "FWDynamicString.h"
#include "FWStr.h"

const SettingsDialogKind ColorButtonDlg::kKind = {117, "ColorButton (ID:", 13, 6, 255};

ColorButtonDlg::ColorButtonDlg(FWDocument* owner, ColorButton* button)
    : SettingsDialogFrame(owner, button, kKind), mColorButton(button)
{
    if (!HasLayout())
        return;
    Checked::GSetString(this, kTextField, mColorButton->GetLabel());
    Checked::GSetState(this, kEditAlphaBox, mColorButton->GetEditAlpha() ? 1 : 0);
    Checked::GSetString(this, kPromptField, mColorButton->GetPrompt());
    Checked::GSetColor(this, kColorButton, mColorButton->GetColor());
    Show();
}

ColorButtonDlg::~ColorButtonDlg() = default;

void ColorButtonDlg::StoreSettings()
{
    FWStr<255> text(mColorButton->GetLabel());
    Checked::GGetString(this, kTextField, &text);
    mColorButton->SetLabel(text);
    mColorButton->SetEditAlpha(Checked::GGetState(this, kEditAlphaBox) != 0);
    // Like the label, the prompt starts from its present value, which stays if the field is
    // missing.
    FWDynamicString prompt(mColorButton->GetPrompt());
    Checked::GGetString(this, kPromptField, &prompt);
    mColorButton->SetPrompt(prompt);
    mColorButton->SetColor(Checked::GGetColor(this, kColorButton));
}
