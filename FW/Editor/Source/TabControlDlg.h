#ifndef TABCONTROLDLG_H
#define TABCONTROLDLG_H

#include "SettingsDialogFrame.h"

#include <cstdint>

class FWDocument;
class TabControl;

// The tab control's settings: the number of tabs (1 to 10), tabs along the top or down
// the left side, and the names of the first ten tabs (31 characters each). A changed
// number gives the control new, empty tabs and appends or deletes pages, the last ones
// with their views; the first tab is shown then.
class TabControlDlg : public SettingsDialogFrame {
public:
    static const SettingsDialogKind kKind;
    static constexpr int32_t kMaximumTabs = 10;
    // The control lays out its last tab, so it keeps at least one.
    static constexpr int32_t kMinimumTabs = 1;
    static constexpr int32_t kTopTabsBox = 16;
    static constexpr int32_t kTotalField = 17;
    static constexpr int32_t kFirstNameField = 18;  // tab i: 18 + i

    TabControlDlg(FWDocument* owner, TabControl* tabs);
    ~TabControlDlg() override;

protected:
    void StoreSettings() override;

private:
    TabControl* mTabs;
};

#endif
