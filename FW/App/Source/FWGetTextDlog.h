#ifndef FWGETTEXTDLOG_H
#define FWGETTEXTDLOG_H

#include "FWModalDialog.h"

class EditText;
class FWString;

// Asks for one line of text: an optional prompt, a field with the current text selected,
// OK and Cancel. A validator may refuse the text; the dialog then stays open with the
// whole text selected. The caller's string is written only when the text is accepted.
class FWGetTextDlog : public FWModalDialog {
public:
    class Validator {
    public:
        virtual ~Validator() = default;
        // The base takes every text.
        virtual bool IsValid(const FWString& text);
    };

    // The prompt (null: none) and the validator (null: every text) are not owned.
    FWGetTextDlog(const char* prompt, FWString* text, Validator* validator);
    ~FWGetTextDlog() override;

    // Runs the dialog; true when it was accepted (the text then holds the new value).
    static bool AskText(const char* prompt, FWString* text, Validator* validator);

    // The field takes the keyboard focus when the dialog is first shown.
    void Show() override;
    void BuildContents() override;
    // OK and Return: the validator's answer; a refused text is selected again.
    virtual bool Validate();
    bool Accept(FWView* view) override;

    EditText* GetTextField() const { return fField; }

private:
    const char* fPrompt;
    FWString* fText;
    Validator* fValidator;
    EditText* fField;
};

#endif
