#ifndef GROUPDLG_H
#define GROUPDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class FWDocument;
class Group;

// The group's settings: its label, the frame style and the label position (one radio
// button each, the button's index being the value), the number of branches and the branch
// shown, counted from 1. A changed total appends empty branches or deletes the last ones
// with their views; the total is applied before the branch shown, so one OK can add
// branches and show a new one.
class GroupDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    static constexpr int32_t kLabelField = 14;
    static constexpr int32_t kTotalField = 15;
    static constexpr int32_t kShownField = 16;
    static constexpr int32_t kStyleSet = 18;
    static constexpr int32_t kPositionSet = 20;

    GroupDlg(FWDocument* owner, Group* group);
    ~GroupDlg() override;

protected:
    void StoreSettings() override;

private:
    Group* mGroup;
};

#endif
