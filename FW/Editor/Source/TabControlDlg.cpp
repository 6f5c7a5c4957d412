/*
 * Edits a tab control's tab count, tab side and names, settling the count first on OK because a
 * changed count replaces the tabs, and only then writing side and names to the tabs the control
 * now has.
 */
#include "TabControlDlg.h"

#include "CheckedAccessors.h"
#include "FWStr.h"
#include "TabControl.h"

#include <algorithm>

const SettingsDialogKind TabControlDlg::kKind = {103, "Tab Control (ID:", 13, 6, 31};

TabControlDlg::TabControlDlg(FWDocument* owner, TabControl* tabs)
    : SettingsDialogFrame(owner, tabs, kKind), mTabs(tabs)
{
    if (!HasLayout())
        return;
    Checked::GSetState(this, kTopTabsBox, mTabs->HasTopTabs() ? 1 : 0);
    Checked::GSetLong(this, kTotalField, mTabs->GetTabCount());
    for (int32_t i = 0; i < std::min(mTabs->GetTabCount(), kMaximumTabs); ++i)
        Checked::GSetString(this, kFirstNameField + i, mTabs->GetTabName(i));
    Show();
}

TabControlDlg::~TabControlDlg() = default;

void TabControlDlg::StoreSettings()
{
    mTabs->UpdateBranches();
    // Typing 0 gives 1 tab and typing 25 gives 10; a control that had 12 tabs therefore also goes
    // down to 10 on OK.
    const int32_t total = std::clamp<int32_t>(Checked::GGetLong(this, kTotalField), kMinimumTabs, kMaximumTabs);
    if (total != mTabs->GetTabCount()) {
        mTabs->ReplaceTabs(total);
        mTabs->SetBranchCount(total);
        // The page shown before may be among those deleted.
        mTabs->SetCurrentBranch(0);
    }
    mTabs->SetTopTabs(Checked::GGetState(this, kTopTabsBox) != 0);
    FWStr<31> name;
    for (int32_t i = 0; i < std::min(mTabs->GetTabCount(), kMaximumTabs); ++i) {
        Checked::GGetString(this, kFirstNameField + i, &name);
        mTabs->SetTabName(i, name);
    }
}
