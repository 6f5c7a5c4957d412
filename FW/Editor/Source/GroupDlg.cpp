#include "GroupDlg.h"

#include "CheckedAccessors.h"
#include "FWDynamicString.h"
#include "Group.h"

#include <algorithm>

const SettingsDialogKind GroupDlg::kKind = {102, "Group (ID:", 13, 6, 255};

GroupDlg::GroupDlg(FWDocument* owner, Group* group) : SettingsDialogFrame(owner, group, kKind), mGroup(group)
{
    if (!HasLayout())
        return;
    // A style or position outside the six buttons selects the last button, or none for a
    // negative one: the set never reaches past its own buttons.
    Checked::GSetButton(this, kStyleSet, mGroup->GetStyle());
    Checked::GSetButton(this, kPositionSet, mGroup->GetLabelPosition());
    Checked::GSetString(this, kLabelField, mGroup->GetLabel());
    Checked::GSetLong(this, kTotalField, mGroup->GetBranchCount());
    Checked::GSetLong(this, kShownField, mGroup->GetCurrentBranch() + 1);
    Show();
}

GroupDlg::~GroupDlg() = default;

void GroupDlg::StoreSettings()
{
    mGroup->SetStyle(Checked::GGetButton(this, kStyleSet));
    mGroup->SetLabelPosition(Checked::GGetButton(this, kPositionSet));
    FWDynamicString label;
    Checked::GGetString(this, kLabelField, &label);
    mGroup->SetLabel(label);
    // No group has fewer than no branches, and each branch is a view of its own.
    const int32_t total = std::clamp<int32_t>(Checked::GGetLong(this, kTotalField), 0, Group::kBranchLimit);
    if (total != mGroup->GetBranchCount())
        mGroup->SetBranchCount(total);
    // Shown from 1; 0, or a number past the branches, names none and changes nothing.
    const int64_t shown = static_cast<int64_t>(Checked::GGetLong(this, kShownField)) - 1;
    if (shown >= 0 && shown < mGroup->GetBranchCount() && shown != mGroup->GetCurrentBranch())
        mGroup->SetCurrentBranch(static_cast<int32_t>(shown));
}
