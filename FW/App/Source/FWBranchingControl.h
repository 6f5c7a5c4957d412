#ifndef FWBRANCHINGCONTROL_H
#define FWBRANCHINGCONTROL_H

#include "FWView.h"

#include <cstdint>

class BranchItem;

// A container whose children are branches (BranchItems) of which at most one is shown:
// the base of the group box and the tab control. Every branch gets the control's own
// rectangle. The current index is -1 while no branch is shown.
class FWBranchingControl : public FWView {
public:
    FWBranchingControl();
    ~FWBranchingControl() override;

    int32_t GetBranchCount() const { return fBranchCount; }
    int32_t GetCurrentBranch() const { return fCurrentIndex; }
    BranchItem* GetCurrentItem() const { return fCurrentItem; }

    // Grows by new branches attached to the control's window, or shrinks by deleting the
    // last ones with their views; then the first branch is current.
    void SetBranchCount(int32_t count);
    // Shows branch n and hides the current one; answers the shown branch, or null (and
    // changes nothing) when there is no branch n.
    BranchItem* SetCurrentBranch(int32_t n);
    // Deletes branch n with its views. The current branch moves to another one first; the
    // only branch leaves none current.
    void DeleteBranch(int32_t n);
    // The n-th branch among the first children, or null.
    BranchItem* GetBranch(int32_t n) const;
    // Every branch gets the control's rectangle; only the current one is shown.
    void UpdateBranches();

    void SetVisible(bool visible) override;
    bool IsContainer() const override;
    bool IsBranching() const override;
    void Read(SerialStream& stream) override;
    void ReadFixUp(SerialStream& stream) override;
    void Write(SerialStream& stream) override;

protected:
    // Deletes a branch's views and the branch, telling their dependants first.
    void DestroyBranch(FWView* branch);

private:
    int32_t fBranchCount;
    int32_t fCurrentIndex;
    BranchItem* fCurrentItem;
    // Between Read and ReadFixUp: the stored reference of the current branch.
    FWView* fStoredCurrent;
};

#endif
