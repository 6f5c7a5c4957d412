/*
 * Manages the view tree of one window: it loads the tree from a record or starts an empty one,
 * draws it, picks the view for a mouse or key event, moves the focus, and inserts and deletes
 * views. The focus, the focus list and the default and cancel caches point into the tree under
 * fRoot, so a tree's views pass through ForgetSubtree before they are deleted. A load reads the
 * entries, resolves their links, checks them, drops what is cut off and only then sets fRoot. The
 * shared images and the window last loaded are common to the managers.
 */
#include "FWViewMngr.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "DNode.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWStreamExceptions.h"
#include "FWView.h"
#include "FWViewFactories.h"
#include "FWWindow.h"
#include "GlobalSerialStream.h"
#include "ParentWindow.h"
#include "PreorderTraversal.h"
#include "Win32_FWUtils.h"

#include <set>
#include <vector>

namespace {

// Set when a load starts and kept after it ends. It is cleared when that window or its manager
// goes away.
FWWindow* gLoadingWindow = nullptr;
// Managers alive now: the first one loads the shared images, the last one releases them.
int32_t gManagerCount = 0;

// The images that window frames and the standard widgets draw with, held while any view
// manager lives.
struct SharedImage {
    int32_t id;
    const char* type;
    // Null before the first manager is made and again after the last one is gone.
    DiskImage* image;
};

SharedImage gSharedImages[] = {
    {60, "argb", nullptr}, {61, "argb", nullptr}, {62, "argb", nullptr}, {63, "argb", nullptr},
    {64, "argb", nullptr}, {65, "argb", nullptr}, {66, "argb", nullptr}, {67, "argb", nullptr},
    {68, "argb", nullptr}, {69, "argb", nullptr}, {70, "argb", nullptr}, {71, "argb", nullptr},
    {32, "argb", nullptr}, {33, "argb", nullptr}, {5008, "argb", nullptr}, {5010, "PICT", nullptr},
    {5005, "argb", nullptr}, {5006, "argb", nullptr}, {5007, "argb", nullptr},
    {5003, "argb", nullptr}, {17, "argb", nullptr},
    // The classes' palette images, which list and outline views show beside the views.
    {2000, "argb", nullptr}, {2005, "argb", nullptr}, {2007, "argb", nullptr}, {2008, "argb", nullptr},
    {2009, "argb", nullptr}, {2010, "argb", nullptr}, {2012, "argb", nullptr}, {2013, "argb", nullptr},
    {2014, "argb", nullptr}, {2015, "argb", nullptr}, {2016, "argb", nullptr}, {2017, "argb", nullptr},
};

// Packs the first four characters with the first in the high byte, so "argb" becomes 0x61726762.
// The casts to unsigned keep a character above 127 from spreading its sign over the other bytes.
// The string needs at least four characters.
uint32_t TypeCode(const char* type)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(type[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(type[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(type[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(type[3]));
}

void LoadSharedImages()
{
    for (SharedImage& entry : gSharedImages)
        if (!entry.image)
            entry.image = GetDiskImage(entry.id, TypeCode(entry.type));
}

void ReleaseSharedImages()
{
    for (SharedImage& entry : gSharedImages) {
        ReleaseDiskImage(entry.image);
        // Cleared so that a manager made later loads the image anew instead of using a released
        // one.
        entry.image = nullptr;
    }
}

// Decides whether the focus may move to a view by Tab. Null is allowed and gives false, so callers
// can pass a missing focus or list entry.
bool IsEligible(const FWView* view)
{
    return view && view->IsVisibleFlag() && view->IsVisible() && !view->IsDisabled();
}

// A view read from a record that will not become part of a tree: its dependency nodes
// may still hold stored references, which must not be taken for objects, and it goes
// without telling anyone (nothing outside the record knows it).
void DropDependants(FWView* view)
{
    view->DiscardStoredReferences();
    DNode& root = view->RootNode();
    // The first child is asked for anew on each round, because the node just handled has been
    // detached and deleted.
    while (DNode* child = root.TreeNode<DNode>::FirstChild()) {
        child->Detach();
        delete child;
    }
}

// Whether the links of the tree below root are those of a tree: every child names its
// parent and previous peer, and no view is reached twice. Views are looked at only when
// they are among those read; reached collects what the tree holds.
bool IsSoundTree(FWView* root, const std::set<FWView*>& read, std::set<FWView*>& reached)
{
    // A root with a parent or peers would give later walks a way out of the tree.
    if (root->Parent() || root->PreviousPeer() || root->NextPeer())
        return false;
    // Pending views wait in a vector, so a deep tree costs heap memory and not call stack.
    std::vector<FWView*> pending(1, root);
    reached.insert(root);
    while (!pending.empty()) {
        FWView* parent = pending.back();
        pending.pop_back();
        FWView* previous = nullptr;
        for (FWView* child = parent->FirstChild(); child; child = child->NextPeer()) {
            // The pointer is looked up before it is followed, so a stray one is compared but not
            // dereferenced. A child reached before means a loop or a shared view: if a child list
            // leads back to the root, the root is already in the set and the check fails there.
            if (!read.count(child) || reached.count(child))
                return false;
            if (child->Parent() != parent || child->PreviousPeer() != previous)
                return false;
            reached.insert(child);
            pending.push_back(child);
            previous = child;
        }
    }
    return true;
}

// Removes every dependency node that stands for one of the views.
void ForgetDependants(FWView* view, const std::set<Dependable*>& gone)
{
    DNode& root = view->RootNode();
    for (DNode* child = root.TreeNode<DNode>::FirstChild(); child;) {
        // Fetched first, since the current node may be deleted below.
        DNode* next = child->NextPeer();
        if (gone.count(child->Object())) {
            child->Detach();
            delete child;
        }
        child = next;
    }
}

}  // namespace

FWViewMngr::FWViewMngr(FWWindow* window)
    : fWindow(this, false),
      fDefaultCache(nullptr),
      fCancelCache(nullptr),
      fFocusList(true),
      fLastID(0),
      fRoot(nullptr),
      fFocus(nullptr),
      fResourceID(0),
      fHandleCount(0),
      fRouting(1),
      fFocusRedrawPending(1),
      fRecordWord(0)
{
    fWindow.Set(window);
    if (gManagerCount == 0)
        LoadSharedImages();
    ++gManagerCount;
}

FWViewMngr::~FWViewMngr()
{
    // The tree goes while the window link and the focus list still work, as deleting it uses both.
    // The shared images are released only after this manager's views are gone.
    if (fRoot)
        DeleteTree();
    if (--gManagerCount == 0)
        ReleaseSharedImages();
    // A window made later at the same address must not pass for one being loaded.
    if (fWindow.Get() && fWindow.Get() == gLoadingWindow)
        gLoadingWindow = nullptr;
    fWindow.Clear();
    fFocusList.RemoveAll();
}

// Acts on deletion only. When the manager itself is going, the views' dependants are told that the
// views are going too. When the manager or its window is going, the link to the window is cut.
bool FWViewMngr::Notify(Dependable* sender, int32_t message)
{
    Dependable::Notify(sender, message);
    if (message != IsBeingDeleted)
        return true;
    if (sender == this) {
        PreorderTraversal<FWView> walk(fRoot, false);
        for (FWView* view = walk.First(); view; view = walk.Next())
            Dependable::Broadcast(view, IsBeingDeleted);
    }
    // The test for a null sender keeps it from matching a window link that is empty.
    if (sender == this || (sender && sender == fWindow.TargetDependable())) {
        if (fWindow.Get() && fWindow.Get() == gLoadingWindow)
            gLoadingWindow = nullptr;
        fWindow.Clear();
    }
    return true;
}

// The image stays the property of the table and is released with the last manager, so callers must
// not release it or keep it beyond that. Null comes back for an unknown id and for an image that
// did not load.
DiskImage* FWViewMngr::SharedImage(int32_t id)
{
    for (const auto& entry : gSharedImages)
        if (entry.id == id)
            return entry.image;
    return nullptr;
}

// The old view hears of its loss while fFocus still names it, and the new view hears of its gain
// when fFocus already does. Passing the view that has the focus sends it FocusChanged(true) again
// without a loss before; passing null leaves no focus.
void FWViewMngr::SetFocus(FWView* view)
{
    if (fFocus && fFocus != view)
        fFocus->FocusChanged(false);
    fFocus = view;
    if (view) {
        view->FocusChanged(true);
        // A view outside the focus list can hold the focus too; the cursor then stays where it
        // was, and MoveFocus starts from the list's first entry.
        if (fFocusList.Contains(view->FocusListNode()))
            fFocusList.Cursor().MoveTo(view->FocusListNode());
    }
    if (FWWindow* window = Window())
        window->FocusViewChanged(view);
}

// Gives up the focus when its view has been hidden. A disabled view keeps it, since only
// visibility is tested.
void FWViewMngr::ValidateFocus()
{
    if (fFocus && !(fFocus->IsVisibleFlag() && fFocus->IsVisible()))
        SetFocus(nullptr);
}

// When ids repeat, the first match in preorder wins, so a parent is found before its children.
FWView* FWViewMngr::FindViewByID(int32_t id) const
{
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        if (view->GetID() == id)
            return view;
    return nullptr;
}

// Goes down the tree along the point: a hit leads to the candidate's first child, a miss to its
// next peer, and the last hit view that accepts hits is the answer. For a button in a group the
// answer is first the group, then the button. There is no way back up, so once a view is hit its
// later peers are not tried, and the first of two overlapping peers wins. The root itself is not a
// candidate.
FWView* FWViewMngr::FindTarget(const FWPoint& point, bool includeDisabled) const
{
    if (!fRoot)
        return nullptr;
    FWView* answer = nullptr;
    FWView* candidate = fRoot->FirstChild();
    while (candidate) {
        // The hit test wants the point in the parent's coordinates: a click at 50,60 in the window
        // with an offset of 20,10 is tested as 30,50.
        const FWPoint offset = candidate->GetWindowOffset();
        const FWPoint inParent(static_cast<int16_t>(point.h - offset.h),
                               static_cast<int16_t>(point.v - offset.v));
        if (candidate->IsVisibleFlag() && candidate->IsVisible() && candidate->HitTest(inParent) &&
            (includeDisabled || !candidate->IsDisabled())) {
            if (candidate->AcceptsHits())
                answer = candidate;
            if (candidate->HidesChildHits())
                break;
            candidate = candidate->FirstChild();
        } else {
            candidate = candidate->NextPeer();
        }
    }
    return answer;
}

// Answers the view that should get the event, or null when no view should. It does not deliver the
// event, but it may move the focus on the way.
FWView* FWViewMngr::Route(FWEvent& event)
{
    FWWindow* window = Window();
    switch (event.type) {
    case FWEvent::kMouseDown:
    case FWEvent::kMouseUp: {
        // Done before the search, so that FindTarget sees the tree as the flush leaves it.
        if (window)
            window->FlushPendingHit();
        FWView* view = FindTarget(event.local, false);
        // Pressing or releasing the button where no view takes hits clears the focus.
        if (!view) {
            SetFocus(nullptr);
            return nullptr;
        }
        // Only the press moves the focus, not the release. The view that already has it is left
        // out, as SetFocus would announce the gain a second time.
        if (event.type == FWEvent::kMouseDown && view->IsTabStop() && view != fFocus)
            SetFocus(view);
        return view;
    }
    case FWEvent::kKeyDown:
    case FWEvent::kAutoKey:
        // The window is asked first, and a key it filters out reaches no view.
        if (window && window->FilterKey(event))
            return nullptr;
        switch (event.GetChar()) {
        case 13:
            if (window)
                window->FlushPendingHit();
            return fFocus;
        // Tab moves the focus first and then goes to the view that has it afterwards. With the
        // command key it goes to the present focus like an ordinary key. If no move was possible
        // and the focused view is hidden or disabled, the key goes to nobody.
        case 9:
            if (event.modifiers & FWEvent::kCommandKey)
                return fFocus;
            MoveFocus((event.modifiers & FWEvent::kShiftKey) != 0);
            return IsEligible(fFocus) ? fFocus : nullptr;
        default:
            return fFocus;
        }
    case FWEvent::kKeyUp:
        return fFocus;
    default:
        return nullptr;
    }
}

// Steps through the focus list in either direction, past hidden and disabled entries, until one
// can take the focus. If none can, the focus stays as it is.
void FWViewMngr::MoveFocus(bool backward)
{
    const int32_t count = fFocusList.Count();
    if (count == 0)
        return;
    ListTraversal<FWView>& cursor = fFocusList.Cursor();
    FWView* result = nullptr;
    // The list wraps around, so every walk is bounded by one round.
    if (fFocus && fFocusList.Contains(fFocus->FocusListNode())) {
        cursor.MoveTo(fFocus->FocusListNode());
        // The walk starts at the focused view and leaves it out, so a list of four entries takes
        // at most three steps.
        for (int32_t step = 1; step < count; ++step) {
            FWView* entry = backward ? cursor.Prev() : cursor.Next();
            if (IsEligible(entry)) {
                result = entry;
                break;
            }
        }
        if (!result) {
            // The search has moved the shared cursor, so it is put back on the focused view.
            cursor.MoveTo(fFocus->FocusListNode());
            return;
        }
    } else {
        // Without a starting place in the list the search begins at the first entry in both
        // directions and tries up to count entries. Going backward, the second try is the last
        // entry, since the list wraps around.
        FWView* entry = cursor.First();
        for (int32_t step = 0; step < count; ++step) {
            if (IsEligible(entry)) {
                result = entry;
                break;
            }
            entry = backward ? cursor.Prev() : cursor.Next();
        }
        if (!result)
            return;
    }
    if (result != fFocus)
        SetFocus(result);
}

// The cached view is asked again on each call, so one that is no longer the default is replaced by
// a new search. While it still says yes, another view that became the default is not noticed;
// ForgetDefaultAndCancel forces the search. A search without a result is not remembered, so the
// next call walks the tree again.
FWView* FWViewMngr::GetDefaultView()
{
    if (fDefaultCache && fDefaultCache->IsDefault())
        return fDefaultCache;
    fDefaultCache = nullptr;
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        if (view->IsDefault())
            return fDefaultCache = view;
    return nullptr;
}

// Keeps its cache by the same rules as GetDefaultView.
FWView* FWViewMngr::GetCancelView()
{
    if (fCancelCache && fCancelCache->IsCancel())
        return fCancelCache;
    fCancelCache = nullptr;
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        if (view->IsCancel())
            return fCancelCache = view;
    return nullptr;
}

void FWViewMngr::ForgetDefaultAndCancel()
{
    fDefaultCache = nullptr;
    fCancelCache = nullptr;
}

// Has to run while the view is still whole, because its focus list node is needed to take it off
// the list. The focus is cleared directly and not through SetFocus, so a view about to go gets no
// FocusChanged call.
void FWViewMngr::ViewDeleted(FWView* view)
{
    if (!view)
        return;
    if (fDefaultCache == view)
        fDefaultCache = nullptr;
    if (fCancelCache == view)
        fCancelCache = nullptr;
    if (fFocus == view)
        fFocus = nullptr;
    fFocusList.Remove(view->FocusListNode());
    if (FWWindow* window = Window())
        window->ForgetPendingHit(view);
}

// Replaces any tree with a bare root that fills the window's view area. Without a window the root
// keeps the rectangle it was made with.
void FWViewMngr::NewViewTree()
{
    fLastID = 1000;
    fResourceID = 1000;
    if (fRoot)
        DeleteTree();
    FWWindow* window = Window();
    fRoot = new ParentWindow;
    fRoot->SetWindow(window);
    if (window) {
        FWRect area;
        window->GetViewArea(area);
        fRoot->SetRect(area);
        // A tree built while the window is up is shown with it.
        if (window->IsShown())
            ShowViews();
    }
}

bool FWViewMngr::LoadFromResource(int16_t id)
{
    const bool firstTime = fRoot == nullptr;
    fResourceID = id;
    FWHandle handle = FWResGetResource(FWResMakeType("WINT"), id);
    // A missing resource ends here, before Load deletes anything, so the present tree stays.
    if (!handle)
        return false;
    // The resource goes back to the file however the load ends.
    struct Release {
        FWHandle handle;
        ~Release() { FWResReleaseResource(handle); }
    } release{handle};
    return Load(*handle, FWGetHandleSize(handle), firstTime);
}

bool FWViewMngr::LoadFromRecord(const void* data, int32_t size)
{
    return Load(data, size, fRoot == nullptr);
}

// The old tree is deleted first, so a load that fails leaves the manager without a tree. An
// unreadable record throws; a first entry without a view gives false. Until fRoot is set, the
// views belong to the created vector, and each way out before that has to discard them.
bool FWViewMngr::Load(const void* data, int32_t size, bool firstTime)
{
    if (fRoot)
        DeleteTree();
    FWWindow* window = Window();
    gLoadingWindow = window;

    std::vector<FWView*> created;
    created.reserve(400);
    FWView* root = nullptr;
    try {
        GlobalSerialStream stream(data, size, SerialStream::kReading);
        // The record starts with this word, the last id and the number of entries. The version has
        // to be set before the first view reads its record from the stream.
        fRecordWord = stream.ReadLong();
        stream.SetRecordVersion(fRecordWord);
        fLastID = stream.ReadLong();
        const int32_t count = stream.ReadLong();
        for (int32_t entry = 0; entry < count; ++entry) {
            FWView* view = CreateViewFromStream(stream);
            // The first entry is the root of the tree, whatever the others hold.
            if (entry == 0)
                root = view;
            if (view)
                created.push_back(view);
        }
        if (root) {
            // Links are fixed up only when the views have all been made, from the last entry back
            // to the first.
            for (auto view = created.rbegin(); view != created.rend(); ++view)
                (*view)->ReadFixUp(stream);
            // Stored references that the fix-up left over are dropped before any link is followed
            // below.
            for (FWView* view : created)
                view->DiscardStoredReferences();
            // Damaged references could make a walk of the tree loop or leave the tree; such
            // a record is refused as unreadable.
            std::set<FWView*> read(created.begin(), created.end());
            std::set<FWView*> reached;
            if (!IsSoundTree(root, read, reached))
                throw FWReadFailedException();
            // Views cut off from the tree (by a skipped entry between them) cannot be
            // reached by anything and go now, and the views that stay forget them.
            std::set<Dependable*> gone;
            for (FWView* view : created)
                if (!reached.count(view))
                    gone.insert(view);
            if (!gone.empty()) {
                for (FWView* view : reached)
                    ForgetDependants(view, gone);
                for (FWView*& view : created) {
                    if (!reached.count(view)) {
                        DiscardReadView(view);
                        // The slot is cleared because the handler below discards what is still in
                        // the vector; a later throw would otherwise delete this view twice.
                        view = nullptr;
                    }
                }
            }
        }
    } catch (...) {
        // No half-read view stays reachable: their links may still be stored references.
        for (FWView* view : created)
            if (view)
                DiscardReadView(view);
        fRoot = nullptr;
        fFocus = nullptr;
        ForgetDefaultAndCancel();
        throw;
    }
    if (!root) {
        for (FWView* view : created)
            DiscardReadView(view);
        return false;
    }

    fRoot = root;
    FWView::SortTabOrder(fFocusList);
    // Set without SetFocus, so neither the view nor the window is told here. The pending flag
    // makes the manager's first Draw send FocusChanged(true).
    fFocus = fFocusList.First();

    // A window without its native window yet has nothing to place or size; opening it
    // gives the root the window's view area.
    if (window && window->GetHWND()) {
        FWRect bounds = fRoot->Rect();
        // Only the first tree places the window, centred in the main frame. Later loads change its
        // size and leave its position alone.
        if (firstTime) {
            FWRect frame;
            FWGetMainFrameRect(frame);
            bounds.CenterIn(frame);
            window->MoveTo(bounds.left, bounds.top);
        }
        const int32_t side = window->SideInset();
        const int32_t top = window->TopInset();
        // The side inset counts at the left, the right and the bottom, the top inset once: a root
        // of 300 by 200 with insets of 4 and 24 makes a content size of 308 by 228.
        window->SetContentSize(bounds.Width() + 2 * side, bounds.Height() + top + side);
    }
    fRoot->SetVisible(false);
    // A window that is already up shows its new tree at once (it is shown only once).
    if (window && window->IsShown())
        ShowViews();
    return true;
}

void FWViewMngr::DiscardReadView(FWView* view)
{
    // Its links may still be stored references; deleting a view never follows them.
    DropDependants(view);
    fFocusList.Remove(view->FocusListNode());
    delete view;
}

void FWViewMngr::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    DrawTree(context);
    if (fFocusRedrawPending) {
        // Cleared before the call, so a Draw that comes out of FocusChanged does not send it
        // again. A Draw without a context returns earlier and leaves the flag set.
        fFocusRedrawPending = 0;
        if (fFocus)
            fFocus->FocusChanged(true);
    }
}

// Draws in preorder, so children come on top of their parents; a null top stands for the whole
// tree. A hidden view takes its children with it, and a disabled one is handed to DrawDimmed with
// its whole subtree. The background colour is put back at the end because drawing may change it.
void FWViewMngr::DrawTree(FWDrawContext* context, FWView* top)
{
    if (!top)
        top = fRoot;
    if (!top || !context)
        return;
    const FWColor back = context->GetBackColor();
    // A subtree inside a dimmed view is drawn dimmed as a whole.
    for (FWView* up = top->Parent(); up; up = up->Parent()) {
        if (up->IsDisabled()) {
            if (top->IsVisibleFlag() && top->IsVisible())
                DrawDimmed(context, top);
            context->SetBackColor(back);
            return;
        }
    }
    PreorderTraversal<FWView> walk(top, false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        if (!view->IsVisibleFlag() || !view->IsVisible()) {
            walk.SkipChildren();
            continue;
        }
        if (view->IsDisabled()) {
            DrawDimmed(context, view);
            walk.SkipChildren();
            continue;
        }
        view->DrawInWindow(context);
        if (view->HasHandles())
            DrawHandles(context, view, true);
    }
    context->SetBackColor(back);
}

void FWViewMngr::DrawDimmed(FWDrawContext* context, FWView* top)
{
    PreorderTraversal<FWView> walk(top, false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        if (!view->IsVisibleFlag()) {
            walk.SkipChildren();
            continue;
        }
        // Drawn dimmed without telling the view: its own flag comes back afterwards.
        const uint8_t saved = view->fDisabled;
        view->fDisabled = 1;
        // The flag has to come back after a failed drawing too, or the view would stay disabled.
        try {
            view->DrawInWindow(context);
        } catch (...) {
            view->fDisabled = saved;
            throw;
        }
        view->fDisabled = saved;
        if (view->HasHandles())
            DrawHandles(context, view, true);
    }
}

// Fills a small square in each corner of the view, black to show the handles and in standard
// colour 0 to paint them over.
void FWViewMngr::DrawHandles(FWDrawContext* context, FWView* view, bool showing)
{
    const FWColor color = showing ? gFWBlack : FWGetStandardColor(0);
    const FWRect r = view->WindowRect();
    // Squares are 5 wide, or as wide as the view when that is 4 or less. A view from 10 to 30 gets
    // squares at 10 to 15 and 25 to 30; in one of width 3 the left and right squares coincide and
    // stay inside it.
    const int16_t w = r.Width() <= 4 ? r.Width() : 5;
    const int16_t h = r.Height() <= 4 ? r.Height() : 5;
    const FWRect squares[4] = {
        FWRect(r.left, r.top, static_cast<int16_t>(r.left + w), static_cast<int16_t>(r.top + h)),
        FWRect(static_cast<int16_t>(r.right - w), static_cast<int16_t>(r.bottom - h), r.right, r.bottom),
        FWRect(r.left, static_cast<int16_t>(r.bottom - h), static_cast<int16_t>(r.left + w), r.bottom),
        FWRect(static_cast<int16_t>(r.right - w), r.top, r.right, static_cast<int16_t>(r.top + h)),
    };
    for (const FWRect& square : squares)
        context->FillRectInColor(square, color);
}

void FWViewMngr::ShowViews()
{
    if (fRoot)
        fRoot->SetVisible(true);
}

void FWViewMngr::HideViews()
{
    if (fRoot)
        fRoot->SetVisible(false);
}

void FWViewMngr::ResetAllValues()
{
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        view->ResetValue();
}

// The id counts only when no view is passed. If the view is already in the wanted state, nothing
// is set and nothing is redrawn.
void FWViewMngr::SetViewDisabled(int32_t id, bool disabled, FWView* view)
{
    if (!view)
        view = FindViewByID(id);
    if (!view || view->IsDisabled() == disabled)
        return;
    const FWRect rect = view->Rect();
    view->SetDisabled(disabled);
    if (FWWindow* window = Window())
        window->InvalidateRect(&rect);
}

// Tells dependants and clears the manager's own pointers, but deletes nothing. The subtree must
// still be linked together, since the walk runs through it.
void FWViewMngr::ForgetSubtree(FWView* top)
{
    PreorderTraversal<FWView> walk(top, false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        // Its dependants let go of it before it goes.
        Dependable::Broadcast(view, IsBeingDeleted);
        ViewDeleted(view);
    }
}

void FWViewMngr::DeleteViews()
{
    if (!fRoot)
        return;
    // The subtrees are all forgotten before the first view is deleted, so nothing registered here
    // still points at a view when it goes. The root stays.
    for (FWView* child = fRoot->FirstChild(); child; child = child->NextPeer())
        ForgetSubtree(child);
    fRoot->DeleteChildren();
}

void FWViewMngr::DeleteTree()
{
    if (!fRoot)
        return;
    DeleteViews();
    ForgetSubtree(fRoot);
    FWView* root = fRoot;
    // Cleared before the delete, so that code run by the destructor finds no tree instead of one
    // half gone.
    fRoot = nullptr;
    delete root;
}

// The edit commands go to the focused view and answer false when there is none.
bool FWViewMngr::Cut(FWEvent& event) { return fFocus && fFocus->Cut(event); }
bool FWViewMngr::Copy(FWEvent& event) { return fFocus && fFocus->Copy(event); }
bool FWViewMngr::Paste(FWEvent& event) { return fFocus && fFocus->Paste(event); }
bool FWViewMngr::Clear(FWEvent& event) { return fFocus && fFocus->Clear(event); }
bool FWViewMngr::SelectAll(FWEvent& event) { return fFocus && fFocus->SelectAll(event); }
bool FWViewMngr::SelectNone(FWEvent& event) { return fFocus && fFocus->SelectNone(event); }
bool FWViewMngr::CanCut() { return fFocus && fFocus->CanCut(); }
bool FWViewMngr::CanCopy() { return fFocus && fFocus->CanCopy(); }
bool FWViewMngr::CanPaste() { return fFocus && fFocus->CanPaste(); }
bool FWViewMngr::CanClear() { return fFocus && fFocus->CanClear(); }
bool FWViewMngr::CanSelectAll() { return fFocus && fFocus->CanSelectAll(); }
bool FWViewMngr::CanSelectNone() { return fFocus && fFocus->CanSelectNone(); }

// The root gets no handles. Without a context only the flag is set, and the next DrawTree that
// reaches the view draws them.
void FWViewMngr::ShowHandles(FWDrawContext* context, FWView* view)
{
    if (!view || view == fRoot)
        return;
    view->SetHandles(true);
    if (context)
        DrawHandles(context, view, true);
    ++fHandleCount;
}

void FWViewMngr::HideHandles(FWDrawContext* context, FWView* view)
{
    if (!view)
        return;
    view->SetHandles(false);
    if (context) {
        // The squares are painted over first, then the view is drawn again to bring back what they
        // covered.
        DrawHandles(context, view, false);
        view->DrawInWindow(context);
    }
    --fHandleCount;
}

void FWViewMngr::HideAllHandles(FWDrawContext* context)
{
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        if (!view->HasHandles())
            continue;
        view->SetHandles(false);
        if (context) {
            DrawHandles(context, view, false);
            view->DrawInWindow(context);
        }
    }
    fHandleCount = 0;
}

// Puts a view into the innermost visible container under its top left corner, or into the root if
// there is none. The view comes in with its rectangle in window coordinates and leaves with it in
// those of its new parent.
void FWViewMngr::InsertView(FWView* view)
{
    if (!view || !fRoot)
        return;
    const FWPoint corner = view->Rect().TopLeft();
    FWView* container = fRoot;
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* candidate = walk.First(); candidate; candidate = walk.Next()) {
        if (candidate == fRoot || !candidate->IsContainer())
            continue;
        const FWPoint offset = candidate->GetWindowOffset();
        const FWPoint inParent(static_cast<int16_t>(corner.h - offset.h),
                               static_cast<int16_t>(corner.v - offset.v));
        // Containers that are hit overwrite each other, so the last one met in preorder stays. One
        // that is missed is passed over with its children, while a view that is no container is
        // ignored but its children are still looked at.
        if (candidate->IsVisibleFlag() && candidate->IsVisible() && candidate->HitTest(inParent))
            container = candidate;
        else
            walk.SkipChildren();
    }
    // An id of 0 counts as not yet given; any other is kept.
    if (view->GetID() == 0)
        view->SetID(NewID());
    // A new container takes over those children of its future parent whose top left corner lies
    // inside it. Its own rectangle is still in window coordinates here, so each corner is
    // converted too: 5,8 with an offset of 20,10 is tested as 25,18.
    if (view->IsContainer()) {
        for (FWView* child = container->FirstChild(); child;) {
            // Fetched before the child may move, because its next peer would then be one in the
            // new container.
            FWView* next = child->NextPeer();
            FWPoint childCorner = child->Rect().TopLeft();
            const FWPoint offset = child->GetWindowOffset();
            childCorner.Offset(offset.h, offset.v);
            if (child != view && view->HitTest(childCorner)) {
                child->Detach();
                view->AppendChild(child);
            }
            child = next;
        }
    }
    container->AppendChild(view);
    FWRect rect = view->Rect();
    // Asked only after AppendChild, because the offset depends on the parent: a left edge of 50 in
    // the window becomes 30 in a parent offset by 20.
    const FWPoint offset = view->GetWindowOffset();
    rect.Offset(static_cast<int16_t>(-offset.h), static_cast<int16_t>(-offset.v));
    view->SetRect(rect);
}

// Gives out new ids in preorder, starting with the root. The old ids are lost, so one remembered
// from before may now find another view or none.
void FWViewMngr::RenumberIDs()
{
    fLastID = 1;
    PreorderTraversal<FWView> walk(fRoot, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        view->SetID(NewID());
}

FWWindow* FWViewMngr::LoadingWindow() { return gLoadingWindow; }
