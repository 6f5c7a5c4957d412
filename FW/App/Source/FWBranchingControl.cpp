/*
 * Manages a row of sibling views of which one is current, and stores that choice in a stream. The
 * pointer fCurrentItem decides which branch is shown; UpdateBranches() derives fCurrentIndex and
 * the visibility of the branches from it, so it runs after each change to the list of children.
 * Loading takes two steps: Read() keeps an unresolved reference, and ReadFixUp() turns it into a
 * branch once the stream can resolve it.
 */
#include "FWBranchingControl.h"

#include "BranchItem.h"
#include "Dependable.h"
#include "FWStreamExceptions.h"
#include "FWWindow.h"
#include "PreorderTraversal.h"
#include "SerialStream.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "FWBranchingControl";
constexpr char kReferenceVersion = 1;
const char kReferenceClass[] = "DepReference";

}  // namespace

FWBranchingControl::FWBranchingControl() : fBranchCount(0), fCurrentIndex(-1), fCurrentItem(nullptr), fStoredCurrent(nullptr) {}

FWBranchingControl::~FWBranchingControl() = default;

// The search ends at the first child that is no BranchItem, so a branch behind such a child is not
// found.
BranchItem* FWBranchingControl::GetBranch(int32_t n) const
{
    if (n < 0)
        return nullptr;
    FWView* child = FirstChild();
    for (int32_t i = 0; child; ++i, child = child->NextPeer()) {
        BranchItem* branch = dynamic_cast<BranchItem*>(child);
        if (!branch)
            return nullptr;
        if (i == n)
            return branch;
    }
    return nullptr;
}

void FWBranchingControl::DestroyBranch(FWView* branch)
{
    // Whoever depends on the branch or its views lets go before they go.
    PreorderTraversal<FWView> walk(branch, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        Dependable::Broadcast(view, Dependable::IsBeingDeleted);
    // Clearing the pointer here keeps later calls from hiding or showing a deleted branch.
    if (fCurrentItem == branch) {
        fCurrentItem = nullptr;
        fCurrentIndex = -1;
    }
    branch->DeleteChildren();
    branch->Detach();
    delete branch;
}

void FWBranchingControl::SetBranchCount(int32_t count)
{
    if (count < 0)
        count = 0;
    int32_t existing = 0;
    FWView* child = FirstChild();
    FWView* cut = nullptr;
    // With 5 children and a count of 3 the loop stops at the fourth child with existing at 3, so
    // the growing loop below adds nothing.
    for (; child; child = child->NextPeer(), ++existing) {
        if (existing == count) {
            cut = child;
            break;
        }
    }
    // Children from the count on go, the last one of them last.
    while (cut) {
        // The next peer is read first, because DestroyBranch() deletes the view that holds the
        // link.
        FWView* next = cut->NextPeer();
        DestroyBranch(cut);
        cut = next;
    }
    for (; existing < count; ++existing) {
        BranchItem* branch = new BranchItem;
        branch->SetWindow(Window());
        AppendChild(branch);
    }
    // With a count of 0 there is no first child, so the current item becomes null and
    // UpdateBranches() leaves the index at -1.
    fCurrentItem = dynamic_cast<BranchItem*>(FirstChild());
    fBranchCount = count;
    UpdateBranches();
}

BranchItem* FWBranchingControl::SetCurrentBranch(int32_t n)
{
    // Asking for the shown branch again changes nothing; -1 while none is current answers the null
    // item.
    if (n == fCurrentIndex)
        return fCurrentItem;
    BranchItem* branch = GetBranch(n);
    if (!branch)
        return nullptr;
    if (fCurrentItem)
        fCurrentItem->SetVisible(false);
    fCurrentItem = branch;
    branch->SetVisible(true);
    fCurrentIndex = n;
    return branch;
}

void FWBranchingControl::DeleteBranch(int32_t n)
{
    BranchItem* branch = GetBranch(n);
    if (!branch)
        return;
    // The replacement is branch 0, or branch 1 when 0 itself goes. Deleting the current branch 0
    // of three makes 1 current, and UpdateBranches() then renumbers it to 0.
    if (n == fCurrentIndex)
        SetCurrentBranch(n <= 0 ? 1 : 0);
    // The only branch: nothing else could be made current, and the deleted one must not
    // stay named as the current branch.
    if (fCurrentItem == branch) {
        fCurrentItem = nullptr;
        fCurrentIndex = -1;
    }
    DestroyBranch(branch);
    if (fBranchCount > 0)
        --fBranchCount;
    UpdateBranches();
}

void FWBranchingControl::UpdateBranches()
{
    fCurrentIndex = -1;
    if (fBranchCount < 1)
        return;
    const FWRect rect = Rect();
    int32_t index = 0;
    for (FWView* child = FirstChild(); child; child = child->NextPeer()) {
        BranchItem* branch = dynamic_cast<BranchItem*>(child);
        if (!branch)
            continue;
        branch->SetRect(rect);
        if (branch == fCurrentItem) {
            branch->SetVisible(true);
            fCurrentIndex = index;
        } else {
            branch->SetVisible(false);
        }
        // Children that are no branches are passed over without taking a number. The index is
        // counted afresh: with branch 3 current, deleting branch 1 makes it 2.
        ++index;
    }
}

void FWBranchingControl::SetVisible(bool visible)
{
    FWView::SetVisible(visible);
    // Only the current branch follows the control; the others keep their hidden state.
    if (fCurrentItem)
        fCurrentItem->SetVisible(visible);
}

bool FWBranchingControl::IsContainer() const { return true; }
bool FWBranchingControl::IsBranching() const { return true; }

void FWBranchingControl::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    stream.WriteLong(fBranchCount);
    // The reference is wrapped in a class record of its own, which is the layout Read() expects
    // for record version 2.
    stream.WriteVersion(kReferenceClass, kReferenceVersion);
    stream.WriteReference(fCurrentItem);
    stream.EndClass(kReferenceClass, nullptr, 0);
    stream.EndClass(kClassName, nullptr, 0);
}

void FWBranchingControl::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    FWView::Read(stream);
    if (version == kVersion) {
        const int32_t count = stream.ReadLong();
        // The count names branches that follow as views of their own; one that no record
        // could hold is damage.
        if (count < 0)
            throw FWReadFailedException();
        fBranchCount = count;
        fCurrentItem = nullptr;
        fStoredCurrent = nullptr;
        // Version 1 records hold the bare reference, version 2 records the wrapped one. Any other
        // version reads no reference and leaves no branch current.
        switch (stream.GetRecordVersion()) {
        case 1:
            fStoredCurrent = stream.ReadReference();
            break;
        case 2:
            stream.ReadVersion(kReferenceClass);
            fStoredCurrent = stream.ReadReference();
            stream.EndClass(kReferenceClass, this, 0);
            break;
        default:
            break;
        }
        fCurrentIndex = -1;
    }
    stream.EndClass(kClassName, this, sizeof(FWBranchingControl));
}

void FWBranchingControl::ReadFixUp(SerialStream& stream)
{
    FWView::ReadFixUp(stream);
    FWView* stored = fStoredCurrent;
    // The stored reference serves one fix-up and is dropped before it is resolved, so it cannot be
    // used twice.
    fStoredCurrent = nullptr;
    fCurrentItem = stored && stream.IsUnresolved(stored) ? dynamic_cast<BranchItem*>(stream.Resolve(stored))
                                                         : nullptr;
    // A current branch that is not among the control's own children would be shown and
    // hidden for a control it does not belong to.
    if (fCurrentItem && fCurrentItem->Parent() != this)
        fCurrentItem = nullptr;
    UpdateBranches();
}
