#ifndef FWUSERMSG_H
#define FWUSERMSG_H

#include "FWModalDialog.h"
#include "FWRect.h"

#include <cstdint>

class PushButton;

// The framework's modal message box: a formatted text beside an icon, an OK button and up
// to two more, built anew from views each time it runs. Return presses OK, Escape the
// Cancel button, and the first letter of the third button's label that button.
class FWUserMsg : public FWModalDialog {
public:
    static constexpr int32_t kTextCapacity = 1024;   // 1023 characters and a terminator
    static constexpr int32_t kDefaultIcon = 140;

    // Which button ended the dialog.
    enum Result : int32_t { kNone = -1, kOK = 2, kCancel = 3, kThird = 4 };

    // printf-style; the text is cut to 1023 characters. A finished sentence is passed as
    // the argument of "%s", never as the format.
    explicit FWUserMsg(const char* format, ...);
    ~FWUserMsg() override;

    // 0 or less shows no icon. The labels are kept, not copied: the caller keeps them
    // alive until the dialog has run. Null OK means "OK"; a null or empty Cancel or third
    // label leaves that button out.
    void SetIcon(int32_t id) { fIcon = id; }
    void SetOKText(const char* label) { fOKLabel = label; }
    void SetCancelText(const char* label) { fCancelLabel = label; }
    void SetThirdText(const char* label) { fThirdLabel = label; }
    void SetBeep(bool beep) { fBeep = beep; }

    // Beeps when asked, then runs the dialog; true when OK or the third button ended it.
    virtual bool Run();
    int32_t GetResult() const { return fResult; }
    const char* GetText() const { return fText; }
    PushButton* GetThirdButton() const { return fThirdButton; }

    void BuildContents() override;
    // The result by the class of the button that ends the dialog; always accepts.
    bool Accept(FWView* view) override;
    bool HandleKey(FWEvent& event) override;
    bool HandleViewHit(FWView* view) override;

    // Where the views go (content coordinates), as BuildContents lays them out.
    struct Layout {
        FWRect icon;
        FWRect text;
        FWRect ok;
        FWRect cancel;
        FWRect third;
    };
    Layout ComputeLayout() const;

private:
    static int32_t ResultOf(FWView* view);
    bool HasCancel() const { return fCancelLabel && *fCancelLabel; }
    bool HasThird() const { return fThirdLabel && *fThirdLabel; }

    char* fText;
    int32_t fIcon;
    const char* fOKLabel;
    const char* fCancelLabel;
    const char* fThirdLabel;
    bool fBeep;
    int32_t fResult;
    PushButton* fThirdButton;
};

// Shows a printf-style message with an OK button; false for a null format (nothing is
// shown), else Run's answer.
bool FWShowMessageF(const char* format, ...);

#endif
