#ifndef FWMESSAGEREQUEST_H
#define FWMESSAGEREQUEST_H

#include "FWDynamicString.h"
#include "FWStr.h"

#include <cstdint>

// The buttons of a message box, numbered as the message box reports them.
enum FWMessageButton : int32_t {
    kFWNoButton = 0,
    kFWFirstButton = 2,   // "OK" unless relabelled
    kFWSecondButton = 3,
    kFWThirdButton = 4
};

// What a message box shows: the text, an icon, up to three buttons, whether the system
// beeps, and which buttons Return and Escape press. The text is shown as it stands; no
// character of it is a format directive. Shown through FWMessagePresenter::Show.
class FWMessageRequest {
public:
    static constexpr int32_t kDefaultIcon = 140;

    // The icon 140, one button "OK" (the default button), no cancel button, no beep.
    explicit FWMessageRequest(const char* text = nullptr);

    const FWString& Text() const { return fText; }
    void SetText(const char* text) { fText.Set(text); }

    // The image beside the text; 0 shows none.
    int32_t Icon() const { return fIcon; }
    void SetIcon(int32_t icon) { fIcon = icon; }

    bool Beep() const { return fBeep; }
    void SetBeep(bool beep) { fBeep = beep; }

    // A second or third label that is empty leaves that button out. The second button is
    // the cancel button unless SetCancelButton says otherwise.
    void SetButton1Text(const char* label) { fLabels[0] = label ? label : ""; }
    void SetButton2Text(const char* label) { fLabels[1] = label ? label : ""; }
    void SetButton3Text(const char* label) { fLabels[2] = label ? label : ""; }
    // The label of a button; empty for a button that is not there.
    const FWString& ButtonText(FWMessageButton button) const;
    bool HasButton(FWMessageButton button) const;

    // The button that Return presses: the first unless set.
    FWMessageButton DefaultButton() const { return fDefault; }
    void SetDefaultButton(FWMessageButton button) { fDefault = button; }
    // The button that Escape presses: the second when there is one, unless set.
    FWMessageButton CancelButton() const;
    void SetCancelButton(FWMessageButton button);

private:
    FWDynamicString fText;
    int32_t fIcon;
    bool fBeep;
    FWStr<63> fLabels[3];
    FWMessageButton fDefault;
    bool fCancelSet;
    FWMessageButton fCancel;
};

#endif
