#ifndef RADIOBUTTONDLG_H
#define RADIOBUTTONDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class FWDocument;
class RadioButtonSet;

// The radio button set's settings: the button total and, for the first nine buttons, the
// caption and the linked view ID. A changed total gives the set new buttons; OK lays the
// set out again, so its size follows from the total and the widest caption.
class RadioButtonDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    // Rows of the layout: the dialog shows and keeps at most this many buttons.
    static constexpr int32_t kRows = 9;
    static constexpr int32_t kTotalField = 15;
    static constexpr int32_t kFirstCaptionField = 16;  // row i: 16 + 2i
    static constexpr int32_t kFirstLinkField = 17;     // row i: 17 + 2i

    RadioButtonDlg(FWDocument* owner, RadioButtonSet* set);
    ~RadioButtonDlg() override;

protected:
    void StoreSettings() override;

private:
    void FillSettings();

    RadioButtonSet* mSet;
};

#endif
