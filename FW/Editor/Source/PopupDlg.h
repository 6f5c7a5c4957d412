#ifndef POPUPDLG_H
#define POPUPDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class FWDocument;
class Popup;

// The pop-up menu button's settings: besides its name and rectangle, its label, the names
// of its first 75 items and how many it has, whether every click is reported, and the
// event-handling flag and auto value the interface editor keeps with it. OK writes them
// back and, for a positive item total, builds a new item list from the item fields.
class PopupDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    enum : int32_t {
        kLabelField = 13,
        kNameField = 14,
        kReportBox = 16,
        kTotalField = 17,
        kFirstItemField = 18,  // item i in 18 + i
        kItemFields = 75,
        kEventBox = 94,
        kAutoValueField = 95   // the auto value plus 1
    };

    PopupDlg(FWDocument* owner, Popup* popup);
    ~PopupDlg() override;

    // What field 95 shows for an auto value, and the auto value that a number typed there
    // gives: |typed - 1|, both in 32 bits that wrap around.
    static int32_t ShownAutoValue(int32_t value);
    static int32_t StoredAutoValue(int32_t typed);

protected:
    void StoreSettings() override;

private:
    void FillItems();
    void StoreItems();

    Popup* mPopup;
};

#endif
