#ifndef PUSHBUTTONDLG_H
#define PUSHBUTTONDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class FWDocument;
class PushButton;

// The push button's settings (OK and Cancel buttons' too): besides its name and rectangle,
// its label, icon number, bold flag, behaviour, border, icon position and contents
// alignment. OK writes them back; the button is then laid out again and redrawn.
class PushButtonDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    enum : int32_t {
        kNameField = 13,
        kLabelField = 14,
        kIconField = 16,
        kBoldBox = 17,
        kBehaviorSet = 19,      // push, toggle
        kBorderSet = 21,        // thick, thin
        kIconPositionSet = 23,  // the position plus 1: button 0 places the icon nowhere
        kContentsSet = 25       // centre, left, top, right, bottom
    };

    PushButtonDlg(FWDocument* owner, PushButton* button);
    ~PushButtonDlg() override;

protected:
    void StoreSettings() override;

private:
    PushButton* mPushButton;
    // The icon number when the dialog opened: the image is loaded again only for another.
    int32_t mOldIconID;
};

#endif
