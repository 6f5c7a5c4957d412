/*
 * Turns a described view tree into the bytes of a window record by building real views and writing
 * them to a stream. Build sets up a window with a new tree, then applies the root's fields, makes
 * the children depth first, and last sets the default and cancel choices. A fault at any depth is
 * thrown as a BuildFault and caught in Build, which adds the file name and line. Write then puts
 * the version, the last ID and the view count ahead of the views, which follow in preorder.
 */
#include "WintRecordWriter.h"

#include "BranchItem.h"
#include "FWBranchingControl.h"
#include "WintClassWords.h"

#include "FWView.h"
#include "FWViewFactories.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "GlobalSerialStream.h"
#include "PreorderTraversal.h"

#include <algorithm>

namespace {

struct BuildFault {
    int32_t line;
    std::string sentence;
};

// Sets only what the description gives; a field left out keeps the value the view already has. The
// default and cancel flags are left to ApplyChoices.
void ApplyFields(const WintViewDescription& description, FWView* view, bool rectTaken)
{
    if (description.hasRect && !rectTaken)
        view->SetRect(FWRect(description.left, description.top, description.right, description.bottom));
    // A corner alone gives no size: at 10 40 becomes the empty rectangle 10, 40, 10, 40.
    if (description.hasAt && !rectTaken)
        view->SetRect(FWRect(description.atH, description.atV, description.atH, description.atV));
    if (description.hasID)
        view->SetID(description.id);
    if (description.hasName)
        view->GetName()->Set(description.name.c_str());
    if (description.hasOrigin)
        view->SetChildOrigin(FWPoint(description.originH, description.originV));
    if (description.disabled)
        view->SetDisabled(true);
    if (description.hidden)
        view->SetVisible(false);
    if (description.tabStop) {
        view->AddToTabOrder();
        view->SetTabOrder(description.tabOrder);
    }
}

// A page of a Group or a TabControl: the control's next branch (a Group grows one).
FWView* PageFor(const WintViewDescription& description, const WintViewDescription& pageDescription,
                FWView* control, int32_t page)
{
    if (pageDescription.className != "BranchItem")
        throw BuildFault{pageDescription.line, "the views inside a " + description.className +
                                                   " go on its pages: put them in a BranchItem"};
    // MakeChildren comes here only when HasPages holds for the control's class, and the cast
    // relies on that.
    FWBranchingControl* branching = dynamic_cast<FWBranchingControl*>(control);
    BranchItem* branch = branching->GetBranch(page);
    if (!branch && description.className == "TabControl")
        throw BuildFault{pageDescription.line, "a TabControl has one page per tab, and this one has " +
                                                   std::to_string(branching->GetBranchCount()) + " tabs"};
    // Only a Group gets this far without a branch. Pages count from 0, so a missing page 2 raises
    // the count to 3 and is then fetched again.
    if (!branch) {
        branching->SetBranchCount(page + 1);
        branch = branching->GetBranch(page);
    }
    return branch;
}

// Made by the class's factory and built by its Init in the window (which gives it the
// next ID), then appended to its parent, as a program's code builds its views.
void MakeChildren(const WintViewDescription& description, FWView* view, FWWindow& window)
{
    const bool pages = WintClassWords::HasPages(description.className);
    int32_t page = 0;
    for (const WintViewDescription& childDescription : description.children) {
        if (pages) {
            // The control supplies the branch itself, so it is neither made by a factory nor
            // appended here; only its fields and its children are handled.
            FWView* branch = PageFor(description, childDescription, view, page++);
            ApplyFields(childDescription, branch, false);
            MakeChildren(childDescription, branch, window);
            continue;
        }
        if (childDescription.className == "BranchItem")
            throw BuildFault{childDescription.line, "a BranchItem is a page of a Group or a TabControl"};
        ObjectFactory<FWView>* factory = FindViewFactory(FWStr<255>(childDescription.className.c_str()));
        if (!factory)
            throw BuildFault{childDescription.line,
                             "there is no view class named \"" + childDescription.className + "\""};
        FWView* child = factory->Create();
        bool rectTaken = false;
        std::string sentence;
        // Starts at the view's own line, so a fault has a place even if no other line is set for
        // it.
        int32_t line = childDescription.line;
        if (!WintClassWords::Build(child, window, childDescription, rectTaken, sentence, line)) {
            // The child has no parent yet, so it is deleted here; after AppendChild a fault leaves
            // it in the window's tree.
            delete child;
            throw BuildFault{line, sentence};
        }
        view->AppendChild(child);
        // Comes after Build, so an id in the description replaces the one given by Init.
        ApplyFields(childDescription, child, rectTaken);
        MakeChildren(childDescription, child, window);
        if (!WintClassWords::Finish(child, childDescription, sentence, line))
            throw BuildFault{line, sentence};
    }
}

// The default and cancel flags are kept by walking the window's tree, so they are set once
// the whole tree is there.
void ApplyChoices(const WintViewDescription& description, FWView* view)
{
    if (description.isDefault)
        view->MakeDefault();
    if (description.isCancel)
        view->MakeCancel();
    // Description and tree are walked side by side, the first described child with the first child
    // view and so on by peers, so both must hold their children in the same order.
    FWView* child = view->FirstChild();
    for (const WintViewDescription& childDescription : description.children) {
        ApplyChoices(childDescription, child);
        child = child->NextPeer();
    }
}

int32_t HighestID(FWView* root)
{
    // Starting from 0 keeps the result from being negative, whatever IDs the views have.
    int32_t highest = 0;
    PreorderTraversal<FWView> walk(root, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        highest = std::max(highest, view->GetID());
    return highest;
}

}  // namespace

bool WintRecordWriter::Build(const WintViewDescription& root, bool hasLastID, int32_t lastID,
                             const std::string& fileName, std::vector<unsigned char>& record,
                             std::string& error)
{
    // Must come before MakeChildren, which finds the factories by class name.
    FWRegisterFrameworkViews();
    if (root.className != "ParentWindow") {
        error = fileName + ":" + std::to_string(root.line) +
                ": the root view of a window is a ParentWindow, not \"" + root.className + "\"";
        return false;
    }
    // A window that is never opened holds the views while they are built; its new tree's
    // root is the described root.
    FWWindow window(FWWindow::Document);
    FWViewMngr& manager = window.ViewMngr();
    manager.NewViewTree();
    FWView* tree = manager.GetViewTree();
    try {
        // The root was made by NewViewTree without the description's rectangle, so false lets its
        // rect be applied here.
        ApplyFields(root, tree, false);
        MakeChildren(root, tree, window);
        ApplyChoices(root, tree);
    } catch (const BuildFault& fault) {
        // record is touched only by Write, so after a fault it still holds what the caller passed
        // in.
        error = fileName + ":" + std::to_string(fault.line) + ": " + fault.sentence;
        return false;
    }
    // A given last-id is used as it stands. Otherwise the larger value wins: with a highest view
    // ID of 1010 and a manager at 1004, 1010 is written, so IDs set by the description are covered
    // too.
    const int32_t last = hasLastID ? lastID : std::max(HighestID(tree), manager.LastID());
    Write(tree, last, record);
    return true;
}

void WintRecordWriter::Write(FWView* root, int32_t lastID, std::vector<unsigned char>& record,
                             int32_t recordVersion)
{
    GlobalSerialStream stream(nullptr, 0, SerialStream::kWriting);
    stream.WriteLong(recordVersion);
    stream.WriteLong(lastID);
    // The count stands before the views in the record, so the tree is walked once to count and
    // again to write. Both walks must use the same traversal, or the count would not match the
    // views.
    int32_t count = 0;
    PreorderTraversal<FWView> counting(root, false);
    for (FWView* view = counting.First(); view; view = counting.Next())
        ++count;
    stream.WriteLong(count);
    PreorderTraversal<FWView> writing(root, false);
    for (FWView* view = writing.First(); view; view = writing.Next())
        WriteViewToStream(stream, view);
    stream.Finish();
    // The bytes are read after Finish and copied while the stream still exists; assign replaces
    // whatever record held.
    const unsigned char* bytes = stream.GetMemoryData();
    record.assign(bytes, bytes + stream.GetSize());
}
