/*
 * Builds and runs a modal dialog that edits one string. AskText keeps the dialog on the stack and
 * returns what DoModal answers. BuildContents lays out the window and its views, Show gives the
 * field the focus, and Accept answers with Validate, which copies the field into the caller's
 * string once the validator agrees. They share the field pointer, which stays null until the views
 * are built.
 */
#include "FWGetTextDlog.h"

#include "CancelButton.h"
#include "EditText.h"
#include "FWDynamicString.h"
#include "FWFont.h"
#include "FWRect.h"
#include "OKButton.h"
#include "StaticText.h"

namespace {

constexpr int16_t kWidth = 320;
// The view area's height below the field's top: the field (17), the buttons under it (to 33
// below the field) and a margin of 10, as above the field.
constexpr int16_t kBelowFieldTop = 17 + 33 + 10;

}  // namespace

bool FWGetTextDlog::Validator::IsValid(const FWString&)
{
    return true;
}

FWGetTextDlog::FWGetTextDlog(const char* prompt, FWString* text, Validator* validator)
    : fPrompt(prompt), fText(text), fValidator(validator), fField(nullptr)
{
}

FWGetTextDlog::~FWGetTextDlog() = default;

bool FWGetTextDlog::AskText(const char* prompt, FWString* text, Validator* validator)
{
    FWGetTextDlog dialog(prompt, text, validator);
    const bool accepted = dialog.DoModal();
    // Sent while the dialog is still a complete object, before its destructor starts.
    dialog.BroadcastMessage(Dependable::IsBeingDeleted);
    return accepted;
}

void FWGetTextDlog::BuildContents()
{
    FWFont font;
    font.SetBold(true);
    int32_t a = 0, d = 0, leading = 0;
    FWFont::GetMetrics(font, a, d, leading);
    const int32_t b = GetContentLeft();
    const int32_t t = GetContentTop();
    // The frame around a view area that holds the prompt, the field and the buttons.
    const int32_t fieldTop = fPrompt ? 10 + a + 2 * d : 10;
    // The borders cancel out in the width, which is always 320, but add to the height: with no
    // prompt, b = 4 and t = 24, it is 10 + 60 + 4 + 24 = 98.
    FWRect frame(static_cast<int16_t>(-b), static_cast<int16_t>(-t), static_cast<int16_t>(kWidth - b),
                 static_cast<int16_t>(fieldTop + kBelowFieldTop + b));
    FWRect bounds;
    GetCenteredRect(bounds, frame.Width(), frame.Height());
    // Cleared first, so a failed Open leaves null, which Show and Validate test for, and not a
    // field of an earlier layout.
    fField = nullptr;
    if (GetHWND()) {
        // Run again: the same window is laid out anew.
        MoveTo(bounds.left, bounds.top);
        SetSize(frame.Width(), frame.Height());
        ViewMngr().NewViewTree();
    } else if (!Open(nullptr, bounds)) {
        return;
    }

    StaticText* prompt = nullptr;
    int16_t top = 10;
    if (fPrompt) {
        prompt = new StaticText;
        const FWDynamicString text(fPrompt);
        prompt->Init(this, FWRect(12, 10, 310, static_cast<int16_t>(10 + a + 2 * d)), &text, StaticText::kBoldWrapped);
        top = prompt->Rect().bottom;
    }

    fField = new EditText;
    const FWRect fieldRect(10, top, 310, static_cast<int16_t>(top + 17));
    fField->Init(this, &fieldRect, nullptr);
    // The large font comes first: changing it makes the field's text anew.
    if (UseLargeFont())
        fField->SetLargeFont(true);
    if (fText)
        fField->SetString(*fText);
    fField->SelectAll();

    const FWRect e = fField->Rect();
    // For a field at (10, 10, 310, 27) this gives (242, 37, 307, 57), outset to (239, 34, 310,
    // 60). Cancel moves left by 71 + 10 and is inset again, to (161, 37, 226, 57).
    FWRect okRect(static_cast<int16_t>(e.right - 68), static_cast<int16_t>(e.bottom + 10),
                  static_cast<int16_t>(e.right - 3), static_cast<int16_t>(e.bottom + 30));
    okRect.Outset(3);
    OKButton* ok = new OKButton;
    ok->Init(this, okRect, nullptr);
    FWRect cancelRect = okRect;
    cancelRect.Offset(static_cast<int16_t>(-(okRect.Width() + 10)), 0);
    cancelRect.Inset(3, 3);
    CancelButton* cancel = new CancelButton;
    cancel->Init(this, cancelRect, nullptr);

    FWView* root = ViewMngr().GetViewTree();
    if (prompt)
        root->AppendChild(prompt);
    root->AppendChild(fField);
    root->AppendChild(ok);
    ok->MakeDefault();
    root->AppendChild(cancel);
    cancel->MakeCancel();
}

void FWGetTextDlog::Show()
{
    // Read before the base call changes it, so showing a visible dialog again does not pull the
    // focus back to the field.
    const bool wasShown = IsShown();
    FWModalDialog::Show();
    if (fField && !wasShown)
        ViewMngr().SetFocus(fField);
}

bool FWGetTextDlog::Validate()
{
    // Without a field there is nothing to check or copy: the answer is true and the caller's
    // string stays as it was.
    if (!fField)
        return true;
    FWDynamicString text;
    fField->GetString(text);
    if (fValidator && !fValidator->IsValid(text)) {
        fField->SelectAll();
        return false;
    }
    if (fText)
        fText->Set(text);
    return true;
}

bool FWGetTextDlog::Accept(FWView*)
{
    return Validate();
}
