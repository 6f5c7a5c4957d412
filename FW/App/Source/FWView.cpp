/*
 * Gives views their shared behaviour: passing events on, converting coordinates, notifying about
 * visibility, drawing at the right origin and keeping tab order. Raw mouse and key events go to
 * the custom handler, while hits and changes travel through the event handler, which SetWindow
 * makes the window. Coordinate work rests on GetWindowOffset, which sums the ancestors' child
 * origins. ID, focus, default and cancel state is shared with the window's view manager, so those
 * methods do their manager part only while fWindow is set. The destructor undoes the manager's
 * links only if the window is still live.
 */
#include "FWView.h"

#include "FWCursors.h"
#include "FWEvent.h"
#include "FWString.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "PreorderTraversal.h"

namespace {

// The function-local static is built on the first call and outlives it, which lets Name() hand out
// a reference.
FWStr<255>& ViewClassName()
{
    static FWStr<255> name("FWView");
    return name;
}

}  // namespace

// A new view is visible and enabled but belongs to no window. Its ID and tab order stay 0 until
// SetWindow or a stored record supplies them.
FWView::FWView()
    : fVisible(1), fDisabled(0), fSpareA(0), fCustomHandler(nullptr), fWindow(nullptr),
      fDefault(0), fCancel(0), fSpareB(0), fHandles(0), fID(0), fInfoText(nullptr),
      fActionHook(nullptr), fTabStop(0), fTabOrder(0), fAttached(false), fSerialStamp(0),
      fDependencyStamp(-1), fSerialIndex(0), fStoredLinks()
{
}

FWView::~FWView()
{
    // A window that is going away has already forgotten its views (its manager does that
    // before it deletes them).
    if (fWindow && FWWindow::IsLiveWindow(fWindow)) {
        FWViewMngr& manager = fWindow->GetViewManager();
        // fFocusNode is a member of this view, so it must leave the focus list before its memory
        // goes. Focus is given up first, while the node is still linked.
        if (fTabStop) {
            if (manager.FocusView() == this)
                manager.SetFocus(nullptr);
            manager.FocusList().Remove(&fFocusNode);
        }
        manager.ViewDeleted(this);
    }
    if (fActionHook)
        fActionHook->Release();
    delete fInfoText;
}

bool FWView::MouseDown(FWEvent& event) { return fCustomHandler && fCustomHandler->MouseDown(event); }
bool FWView::MouseUp(FWEvent& event) { return fCustomHandler && fCustomHandler->MouseUp(event); }
bool FWView::KeyDown(FWEvent& event) { return fCustomHandler && fCustomHandler->KeyDown(event); }
bool FWView::AutoKey(FWEvent& event) { return fCustomHandler && fCustomHandler->AutoKey(event); }
bool FWView::KeyUp(FWEvent& event) { return fCustomHandler && fCustomHandler->KeyUp(event); }

// Counts as handled even when no event handler took the report, because the result of
// ReportContextHit is dropped.
bool FWView::ControlClick(FWEvent&)
{
    ReportContextHit(this);
    return true;
}

FWEventHandler* FWView::NextHandler(FWEvent& event)
{
    if (!fWindow)
        return nullptr;
    // The local point is worked out afresh from the global one, since the next handler expects
    // window coordinates and not this view's. Without a window the event stays untouched and the
    // chain ends.
    event.local = event.global;
    fWindow->GlobalToLocal(event.local);
    return static_cast<FWEventHandler*>(fWindow);
}

void FWView::SetWindow(FWWindow* window)
{
    fWindow = window;
    if (!window) {
        SetEventHandler(nullptr);
        return;
    }
    // Views read from a 'WINT' record bring their identity with them.
    if (window != FWViewMngr::LoadingWindow()) {
        FWViewMngr& manager = window->ViewMngr();
        // LastID is read before NewID is called, so the tab order does not depend on the ID this
        // view is about to receive. Keep the two calls in this order.
        fTabOrder = manager.LastID();
        fID = manager.NewID();
    }
    SetEventHandler(static_cast<FWEventHandler*>(window));
}
FWView* FWView::Duplicate(const FWPoint&) { return nullptr; }
FWRect FWView::Rect() const { return fRect; }
void FWView::SetRect(const FWRect& rect) { fRect = rect; }

// Setting the same state again notifies nobody. On a real change the children are told, not this
// view, as only their ancestors' state has changed.
void FWView::SetVisible(bool visible)
{
    uint8_t flag = visible ? 1 : 0;
    if (flag == fVisible)
        return;
    fVisible = flag;
    for (FWView* child = FirstChild(); child; child = child->NextPeer())
        child->VisibilityChanged();
}

bool FWView::IsVisibleFlag() const { return fVisible != 0; }

void FWView::VisibilityChanged()
{
    // A view hidden by its own flag stops the notice: its subtree was unseen before the ancestor
    // changed and still is. With A holding hidden B holding C, showing A reaches B, but C hears
    // nothing.
    if (!fVisible)
        return;
    for (FWView* child = FirstChild(); child; child = child->NextPeer())
        child->VisibilityChanged();
}

void FWView::SetDisabled(bool disabled) { fDisabled = disabled ? 1 : 0; }
void FWView::ResetValue() {}

bool FWView::HitTest(const FWPoint& point)
{
    if (point == fRect.TopLeft())
        return false;
    return fRect.Contains(point);
}

// The view does not own the handler and its destructor leaves it alone, so the handler must
// outlive the view or be reset to null.
void FWView::SetCustomHandler(FWEventHandler* handler) { fCustomHandler = handler; }
FWEventHandler* FWView::CustomHandler() const { return fCustomHandler; }
bool FWView::FocusChanged(bool) { return false; }
bool FWView::SpareQuery29() { return false; }
bool FWView::SpareQuery30() { return false; }
bool FWView::SpareQuery31() { return false; }
bool FWView::MouseEntered() { return false; }
bool FWView::AdjustCursor() { return false; }
bool FWView::ResetCursor()
{
    FWSetStandardCursor(kFWArrowCursor);
    return true;
}

bool FWView::ShowInfo()
{
    // Without an info text nothing pops up, yet the answer is still true.
    if (fInfoText)
        FWShowPopupInfo(fInfoText->CStr());
    return true;
}
bool FWView::HideInfo() { return false; }
// The editing commands report "not handled" and the Can queries answer no. A subclass that
// supports a command overrides both halves.
bool FWView::Cut(FWEvent&) { return false; }
bool FWView::Copy(FWEvent&) { return false; }
bool FWView::Paste(FWEvent&) { return false; }
bool FWView::Clear(FWEvent&) { return false; }
bool FWView::SelectAll(FWEvent&) { return false; }
bool FWView::SelectNone(FWEvent&) { return false; }
bool FWView::CanCut() { return false; }
bool FWView::CanCopy() { return false; }
bool FWView::CanPaste() { return false; }
bool FWView::CanClear() { return false; }
bool FWView::CanSelectAll() { return false; }
bool FWView::CanSelectNone() { return false; }
void FWView::Activate() {}
void FWView::PrintBuildCode(int32_t, int32_t, FILE*) {}
void FWView::WindowResized() {}
void FWView::Draw(FWDrawContext*) {}
// Repeats the text held by ViewClassName, so a change to one needs the same change in the other.
void FWView::ClassName(FWStr<255>* name) const { name->Set("FWView"); }
int32_t FWView::ConstrainHandle(int32_t code) { return code; }
void FWView::EditSettings() {}
FWRect FWView::Bounds() const { return fRect; }
void FWView::SpareOperation60() {}
bool FWView::IsContainer() const { return false; }
bool FWView::IsBranching() const { return false; }
bool FWView::AcceptsHits() const { return true; }
bool FWView::HidesChildHits() const { return false; }
bool FWView::SpareQuery65() const { return false; }

const FWString& FWView::Name() const { return ViewClassName(); }

bool FWView::ReportChange(FWView* view, FWViewMessage message)
{
    FWEventHandler* handler = EventHandler();
    return handler && handler->HandleViewChanged(view, message);
}

bool FWView::ReportHit(FWView* view)
{
    FWEventHandler* handler = EventHandler();
    return handler && handler->HandleViewHit(view);
}

bool FWView::ReportContextHit(FWView* view)
{
    FWEventHandler* handler = EventHandler();
    return handler && handler->HandleViewContextHit(view);
}

bool FWView::DispatchHit(FWView* view, FWEvent* event)
{
    FWEventHandler* handler = EventHandler();
    return handler && handler->DispatchViewHit(view, event);
}

void FWView::PerformAction()
{
    if (fActionHook)
        fActionHook->Perform(this);
}

bool FWView::IsVisible() const
{
    if (!fWindow || !fWindow->IsShown())
        return false;
    for (const FWView* ancestor = Parent(); ancestor; ancestor = ancestor->Parent())
        if (!ancestor->fVisible)
            return false;
    return true;
}

// The walk starts at the parent, so the view's own child origin is left out; that one applies to
// its children. With a parent origin of h 10, v 20 and a grandparent origin of 5, 5, the offset is
// 15, 25.
FWPoint FWView::GetWindowOffset() const
{
    FWPoint offset;
    for (const FWView* ancestor = Parent(); ancestor; ancestor = ancestor->Parent())
        offset.Offset(ancestor->fChildOrigin.h, ancestor->fChildOrigin.v);
    return offset;
}

FWRect FWView::ClipRect() const
{
    FWRect clip;
    if (fWindow)
        fWindow->GetViewArea(clip);
    else
        clip.Set(-30000, -30000, 30000, 30000);
    for (const FWView* ancestor = Parent(); ancestor; ancestor = ancestor->Parent())
        clip.Intersect(ancestor->Bounds(), &clip);
    return clip;
}

namespace {

// Moves the window's content origin onto a view for as long as it lives, and puts back
// the insets it found, also when the drawing throws.
class ViewOrigin {
public:
    // The old insets are saved in the initialiser list, before the body shifts them. A left inset
    // of 8 with an offset of 15 becomes 23, and the destructor writes back the saved 8 instead of
    // subtracting.
    ViewOrigin(FWWindow* window, const FWPoint& offset)
        : fWindow(window), fTop(window->GetContentTop()), fLeft(window->GetContentLeft())
    {
        fWindow->SetContentLeft(static_cast<int16_t>(fLeft + offset.h));
        fWindow->SetContentTop(static_cast<int16_t>(fTop + offset.v));
    }
    ~ViewOrigin()
    {
        fWindow->SetContentLeft(fLeft);
        fWindow->SetContentTop(fTop);
    }

    ViewOrigin(const ViewOrigin&) = delete;
    ViewOrigin& operator=(const ViewOrigin&) = delete;

private:
    FWWindow* fWindow;
    int16_t fTop;
    int16_t fLeft;
};

}  // namespace

void FWView::DrawInWindow(FWDrawContext* context)
{
    if (!fWindow) {
        Draw(context);
        return;
    }
    const FWPoint offset = GetWindowOffset();
    // Computed as the drawing of every view is; the context's clip stays as it is.
    (void)ClipRect();
    ViewOrigin origin(fWindow, offset);
    Draw(context);
}

// Adds the full offset from the window, not from the parent. Entering a child while its parent is
// still entered would count the shared ancestors twice, so pair each call with LeaveViewOrigin
// first.
void FWView::EnterViewOrigin()
{
    if (!fWindow)
        return;
    const FWPoint offset = GetWindowOffset();
    fWindow->SetContentLeft(static_cast<int16_t>(fWindow->GetContentLeft() + offset.h));
    fWindow->SetContentTop(static_cast<int16_t>(fWindow->GetContentTop() + offset.v));
}

void FWView::LeaveViewOrigin()
{
    if (!fWindow)
        return;
    // The offset is computed again, not remembered, so the view's ancestors and their child
    // origins must be the same as at EnterViewOrigin, or the insets do not return to their old
    // values.
    const FWPoint offset = GetWindowOffset();
    fWindow->SetContentLeft(static_cast<int16_t>(fWindow->GetContentLeft() - offset.h));
    fWindow->SetContentTop(static_cast<int16_t>(fWindow->GetContentTop() - offset.v));
}

FWRect FWView::WindowRect() const
{
    FWRect rect = fRect;
    ViewToWindow(rect);
    return rect;
}

void FWView::ViewToWindow(FWPoint& point) const
{
    const FWPoint offset = GetWindowOffset();
    point.Offset(offset.h, offset.v);
}

void FWView::ViewToWindow(FWRect& rect) const
{
    const FWPoint offset = GetWindowOffset();
    rect.Offset(offset.h, offset.v);
}

void FWView::WindowToView(FWPoint& point) const
{
    const FWPoint offset = GetWindowOffset();
    // Negating a 16-bit value yields an int, hence the casts back.
    point.Offset(static_cast<int16_t>(-offset.h), static_cast<int16_t>(-offset.v));
}

void FWView::WindowToView(FWRect& rect) const
{
    const FWPoint offset = GetWindowOffset();
    rect.Offset(static_cast<int16_t>(-offset.h), static_cast<int16_t>(-offset.v));
}

// Measures from the view's own top-left corner, where WindowToView stops at the parent's child
// space. A window point therefore needs WindowToView first, then this: with left at 30, an h of 42
// becomes 12.
void FWView::ToLocal(FWPoint& point) const
{
    point.Offset(static_cast<int16_t>(-fRect.left), static_cast<int16_t>(-fRect.top));
}

void FWView::FromLocal(FWPoint& point) const
{
    point.Offset(fRect.left, fRect.top);
}

void FWView::Invalidate()
{
    if (fWindow)
        fWindow->InvalidateRect(&fRect);
}

void FWView::MakeDefault()
{
    if (!fWindow)
        return;
    FWViewMngr& manager = fWindow->ViewMngr();
    // The flag is cleared across the window's whole tree before it is set here, so one view at
    // most holds it. Setting it first would let the walk wipe it again.
    PreorderTraversal<FWView> walk(manager.GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        view->fDefault = 0;
    fDefault = 1;
    // The manager must drop what it remembers, as the default view may have just changed.
    manager.ForgetDefaultAndCancel();
}

void FWView::MakeCancel()
{
    if (!fWindow)
        return;
    FWViewMngr& manager = fWindow->ViewMngr();
    PreorderTraversal<FWView> walk(manager.GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        view->fCancel = 0;
    fCancel = 1;
    manager.ForgetDefaultAndCancel();
}

// Appends at the end whatever fTabOrder says; SortTabOrder puts a list in order. Without a window
// only the flag is set.
void FWView::AddToTabOrder()
{
    fTabStop = 1;
    if (fWindow)
        fWindow->ViewMngr().FocusList().Append(&fFocusNode, this);
}

// Sets just the flag that IsAttached reports; no list is changed here.
void FWView::FinishAttach() { fAttached = true; }

void FWView::SetInfoText(const char* text)
{
    delete fInfoText;
    fInfoText = text ? new FWDynamicString(text) : nullptr;
}

// A selection sort that moves the existing nodes and allocates none, since they are members of the
// views. Tab orders 3a, 1, 3b come out as 1, 3a, 3b.
void FWView::SortTabOrder(FWList<FWView>& list)
{
    // The scan below ends on a null Next, so the list must not wrap round while it is sorted.
    list.SetWrapAround(false);
    FWList<FWView> sorted(false);
    while (ListNode<FWView>* smallest = list.Head()) {
        // The first of equals wins, so equal entries keep their order.
        for (ListNode<FWView>* node = smallest->Next(); node; node = node->Next())
            if (node->Data()->fTabOrder < smallest->Data()->fTabOrder)
                smallest = node;
        // The view is fetched before the node is unlinked, because Append needs it again.
        FWView* view = smallest->Data();
        list.Remove(smallest);
        sorted.Append(smallest, view);
    }
    // The nodes go back in sorted order, leaving the local list empty before it is destroyed.
    while (ListNode<FWView>* node = sorted.Head()) {
        FWView* view = node->Data();
        sorted.Remove(node);
        list.Append(node, view);
    }
    // Wrap-around ends up on, whatever the setting was on entry.
    list.SetWrapAround(true);
}
