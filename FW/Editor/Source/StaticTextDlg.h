#ifndef STATICTEXTDLG_H
#define STATICTEXTDLG_H

#include "SettingsDialogFrame.h"

class FWDocument;
class StaticText;

// The label's settings (geometry fields 5 to 10, name field 12): the text (13) and its style,
// the selected button of 15 (0 one line sized to the text, 1 bold, 2 plain in the rectangle).
class StaticTextDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    enum : int32_t { kTextField = 13, kStyleSet = 15 };

    StaticTextDlg(FWDocument* owner, StaticText* text);
    ~StaticTextDlg() override;

private:
    void StoreSettings() override;

    StaticText* mStaticText;
};

#endif
