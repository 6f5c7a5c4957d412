/*
 * Sends events to the code that handles them and follows the mouse between events. DispatchEvent
 * picks an operation by type: window events call the window directly, while mouse and key events
 * walk a chain of handlers from FirstHandler until one accepts. TrackMouse compares the window and
 * view now under the mouse with those remembered from earlier passes; it runs on idle, on key down
 * and up, and when windows change. Calls made along the way can delete windows and views, so
 * remembered ones are looked up among the live windows and view trees before they are called.
 */
#include "FWEventDispatcher.h"

#include "FWApp.h"
#include "FWDocument.h"
#include "FWCursors.h"
#include "FWEvent.h"
#include "FWEventHandler.h"
#include "FWFileRequest.h"
#include "FWModalDialog.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "Win32_FWUtils.h"

#include <vector>

namespace {

FWEventDispatcher* gDispatcher = nullptr;

// A chain longer than this is taken to be a cycle among handlers.
constexpr int kMaxChainLength = 1000;

// Delays of the pop-up information, in ticks.
constexpr int32_t kInfoDelay = 60;
// Used when the mouse rests in the window whose information was last shown or hidden: a sixth of a
// second in place of a full one.
constexpr int32_t kInfoDelayAgain = 10;

FWApp* Application()
{
    return FWApp::HasInstance() ? FWApp::Instance() : nullptr;
}

bool IsLive(const FWWindow* window)
{
    return window && FWWindow::IsLiveWindow(window);
}

// Whether view is still a node of the window's tree; compares addresses only, so a view
// that was deleted is never touched.
bool IsViewOfWindow(FWWindow* window, const FWView* view)
{
    // The window is tested first because it may be gone as well, and its tree can only be read
    // while it lives.
    if (!view || !IsLive(window))
        return false;
    FWView* node = window->GetViewManager().GetViewTree();
    while (node) {
        if (node == view)
            return true;
        if (FWView* child = node->FirstChild()) {
            node = child;
            continue;
        }
        // A node without children: climb until an ancestor has a next peer, then go there.
        // Climbing past the root leaves node null and ends the walk.
        while (node && !node->NextPeer())
            node = node->Parent();
        if (node)
            node = node->NextPeer();
    }
    return false;
}

// A file dialog takes the mouse away from the windows: what tracking remembers is stale.
void ResetTrackingForFileRequest()
{
    // Reads the pointer and not Instance(), so that a file dialog does not create a dispatcher
    // just to reset it.
    if (gDispatcher)
        gDispatcher->ResetTracking();
}

}  // namespace

FWEventDispatcher::MouseMoveListener::~MouseMoveListener() = default;

FWEventDispatcher& FWEventDispatcher::Instance()
{
    if (!gDispatcher)
        gDispatcher = new FWEventDispatcher();
    return *gDispatcher;
}

void FWEventDispatcher::Destroy()
{
    FWEventDispatcher* dispatcher = gDispatcher;
    // Cleared before the deletion, so the destructor finds no current dispatcher and takes the
    // file request hook out.
    gDispatcher = nullptr;
    delete dispatcher;
}

FWEventDispatcher::FWEventDispatcher()
    : fMouseMoveListener(nullptr), fModalHandler(nullptr), fWindowUnderMouse(nullptr),
      fTargetWindow(nullptr), fViewUnderMouse(nullptr), fLastMousePoint(-1, -1),
      fMoving(false), fNotifiedState(false), fPending(false), fInfoWindow(nullptr), fMark(0),
      fViewWindow(nullptr)
{
    // The last mouse point starts at (-1, -1), so the first tracking pass normally counts as a
    // movement.
    FWFileRequest::SetResetTrackingHook(ResetTrackingForFileRequest);
}

FWEventDispatcher::~FWEventDispatcher()
{
    if (gDispatcher == this)
        gDispatcher = nullptr;
    // While another dispatcher is current the hook stays, because it serves whichever one
    // gDispatcher names.
    if (!gDispatcher)
        FWFileRequest::SetResetTrackingHook(nullptr);
}

void FWEventDispatcher::DispatchEvent(FWEvent& event)
{
    switch (event.type) {
    case FWEvent::kFrameClick: HandleFrameClick(event); break;
    case FWEvent::kResize: HandleResize(event); break;
    case FWEvent::kMove: HandleMove(event); break;
    case FWEvent::kClose: HandleClose(event); break;
    case FWEvent::kZoom: HandleZoom(event); break;
    case FWEvent::kUpdate: HandleUpdate(event); break;
    case FWEvent::kActivate: HandleActivate(event); break;
    case FWEvent::kMouseDown: HandleMouseDown(event); break;
    case FWEvent::kMouseUp: HandleMouseUp(event); break;
    case FWEvent::kKeyDown: HandleKeyDown(event); break;
    case FWEvent::kKeyUp: HandleKeyUp(event); break;
    case FWEvent::kAutoKey: HandleAutoKey(event); break;
    case FWEvent::kCut:
    case FWEvent::kCopy:
    case FWEvent::kPaste:
    case FWEvent::kClear:
    case FWEvent::kSelectAll:
    case FWEvent::kSelectNone: {
        // Edit commands go straight to the window in the event and not along the handler chain.
        FWWindow* window = event.window;
        if (!window)
            break;
        switch (event.type) {
        case FWEvent::kCut: window->Cut(event); break;
        case FWEvent::kCopy: window->Copy(event); break;
        case FWEvent::kPaste: window->Paste(event); break;
        case FWEvent::kClear: window->Clear(event); break;
        case FWEvent::kSelectAll: window->SelectAll(event); break;
        // Only the six edit types reach this inner switch, so what remains here is kSelectNone.
        default: window->SelectNone(event); break;
        }
        break;
    }
    default:
        // No event, a mouse movement (it only ended a wait) or an unknown type.
        break;
    }
}

void FWEventDispatcher::HandleMouseDown(FWEvent& event)
{
    if (FWModalDialog::GetOpenCount() > 0 && event.window != FWModalDialog::GetTopDialog()) {
        FWBeep();
        return;
    }
    // The document and the target window change before the chain runs, so handlers already see the
    // clicked window as target. Nothing touches the window after the chain, which may delete it.
    ActivateDocumentOf(event);
    if (event.window && event.window->CanBecomeActive())
        SetTargetWindow(event.window);
    if (event.IsControlClick())
        RunChain(event, &FWEventHandler::ControlClick);
    else
        RunChain(event, &FWEventHandler::MouseDown);
    // Forgetting the information window and restarting the clock makes pop-up information wait the
    // full kInfoDelay after a click. The mouse up, key down and key up handlers do the same.
    fInfoWindow = nullptr;
    fMark = FWTickCount();
}

void FWEventDispatcher::HandleMouseUp(FWEvent& event)
{
    RunChain(event, &FWEventHandler::MouseUp);
    fInfoWindow = nullptr;
    fMark = FWTickCount();
}

void FWEventDispatcher::HandleKeyDown(FWEvent& event)
{
    // Tracking comes first, so views and windows learn of entering and leaving before the key
    // reaches a handler.
    TrackMouse();
    RunChain(event, &FWEventHandler::KeyDown);
    fInfoWindow = nullptr;
    fMark = FWTickCount();
}

void FWEventDispatcher::HandleKeyUp(FWEvent& event)
{
    TrackMouse();
    RunChain(event, &FWEventHandler::KeyUp);
    fInfoWindow = nullptr;
    fMark = FWTickCount();
}

void FWEventDispatcher::HandleAutoKey(FWEvent& event)
{
    // Repeats neither track the mouse nor restart the pop-up delay, unlike the first press.
    RunChain(event, &FWEventHandler::AutoKey);
}

void FWEventDispatcher::HandleIdle(FWEvent&)
{
    TrackMouse();
    FWRunIdleProcesses();
}

void FWEventDispatcher::HandleResize(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window)
        return;
    if (event.key == FWEvent::kGrowPress) {
        // A press in the grow area: the window follows the mouse until the release (its
        // tracking calls the resized hook when the size changed). Behind a modal dialog it
        // is refused as any other press is.
        if (FWModalDialog::GetOpenCount() > 0 && window != FWModalDialog::GetTopDialog()) {
            FWBeep();
            return;
        }
        ActivateDocumentOf(event);
        window->TrackResize(event);
        // Tracking runs until the mouse is released and the window may be deleted meanwhile, so it
        // is looked up again before use.
        if (!IsLive(window))
            return;
        if (window->CanBecomeActive())
            SetTargetWindow(window);
    } else {
        ActivateDocumentOf(event);
        window->Resized();
    }
    FWNotifyWindowChange(window);
}

void FWEventDispatcher::HandleMove(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window)
        return;
    window->Moved();
    FWNotifyWindowChange(window);
}

void FWEventDispatcher::HandleActivate(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window)
        return;
    window->Activate(event.key != 0);
    // Only an activation is announced, and to every window including this one, since no exception
    // is passed.
    if (event.key != 0)
        FWNotifyWindowChange(nullptr);
}

void FWEventDispatcher::HandleClose(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window)
        return;
    // Both values are taken before anything is deleted: deletion drops the target through
    // ResetTracking, and a deleted window can no longer be asked what lies behind it.
    const bool wasTarget = (window == fTargetWindow);
    FWWindow* behind = wasTarget ? window->NextWindowBehind() : nullptr;

    // A window with a controller leaves the decision to it, and it is then the controller that is
    // deleted. In both branches the application and the dependents are told before the deletion,
    // while the object still exists.
    if (FWWindow::Controller* controller = window->GetController()) {
        if (controller->MayClose()) {
            if (FWApp* application = Application())
                application->WindowClosing(window);
            if (Dependable* dependable = dynamic_cast<Dependable*>(controller))
                Dependable::Broadcast(dependable, Dependable::IsBeingDeleted);
            delete controller;
        }
    } else if (window->MayClose()) {
        if (FWApp* application = Application())
            application->WindowClosing(window);
        Dependable::Broadcast(window, Dependable::IsBeingDeleted);
        delete window;
    }
    // The caller's event must not keep the address of a deleted window; after a refused close the
    // window stays in it.
    event.window = IsLive(window) ? window : nullptr;

    if (wasTarget) {
        // The deletion already dropped the window as target (ResetTracking), so nothing
        // here reaches it; a refused close moves the target on all the same.
        if (!IsLive(behind)) {
            // The window behind may have gone in the same close, or there was none. The front
            // window takes over, or null when there is no application.
            FWApp* application = Application();
            behind = application ? application->GetFrontWindow() : nullptr;
        }
        SetTargetWindow(behind);
    }
}

void FWEventDispatcher::HandleZoom(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window)
        return;
    window->Zoom();
    FWNotifyWindowChange(window);
}

void FWEventDispatcher::HandleFrameClick(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window)
        return;
    ActivateDocumentOf(event);
    // The part code replaces the event's key, so FrameClick and later readers of the event see
    // which part was hit.
    event.key = window->BoxAt(event.global);
    switch (event.key) {
    case FWWindow::kCloseBox:
        // TrackBox decides whether the press counts; when it answers false the window is left as
        // it was. After HandleClose the window may be deleted, so it is not used again here.
        if (window->TrackBox(FWWindow::kCloseBox, event.local))
            HandleClose(event);
        break;
    case FWWindow::kZoomBox:
        if (window->TrackBox(FWWindow::kZoomBox, event.local)) {
            window->SetFocus();
            HandleZoom(event);
            if (window->CanBecomeActive())
                SetTargetWindow(window);
        }
        break;
    case FWWindow::kHandlerBox:
        if (FWWindow::Controller* controller = window->GetController())
            controller->ThirdBoxClicked();
        else
            window->BoxHandlerClick();
        break;
    default:
        // The window gets the first chance at the click; dragging starts only when it answers
        // false and is movable.
        if (window->FrameClick(event))
            break;
        if (window->IsMovable()) {
            window->SetFocus();
            window->DragTitle(event);
            if (window->CanBecomeActive())
                SetTargetWindow(window);
            HandleMove(event);
        }
        break;
    }
}

void FWEventDispatcher::ResetTracking()
{
    // The old view and window are dropped without a leaving call, since they may already be
    // deleted.
    fWindowUnderMouse = nullptr;
    fViewUnderMouse = nullptr;
    fViewWindow = nullptr;
    FWSetStandardCursor(kFWArrowCursor);
    if (!fTargetWindow)
        return;
    // Looks for the target from the front window backwards, comparing addresses only. If it is not
    // found it is dropped without Activate(false), because it may no longer exist.
    FWApp* application = Application();
    FWWindow* window = application ? application->GetFrontWindow() : nullptr;
    // The walk is bounded: a z-order that changes under it must not keep it going.
    for (int steps = 0; window && steps < 10000; ++steps) {
        if (window == fTargetWindow)
            return;
        window = window->NextWindowBehind();
    }
    fTargetWindow = nullptr;
}

FWWindow* FWEventDispatcher::SetTargetWindow(FWWindow* window)
{
    FWWindow* previous = fTargetWindow;
    if (window == previous)
        return previous;
    // Stored before the two calls, so code they reach already sees the new target, and a nested
    // call with the same window returns at once.
    fTargetWindow = window;
    if (IsLive(previous))
        previous->Activate(false);
    if (window)
        window->Activate(true);
    return previous;
}

FWEventHandler* FWEventDispatcher::SetModalHandler(FWEventHandler* handler)
{
    FWEventHandler* previous = fModalHandler;
    fModalHandler = handler;
    return previous;
}

void FWEventDispatcher::RestoreModalHandler(FWEventHandler* handler)
{
    fModalHandler = handler;
}

FWEventHandler* FWEventDispatcher::FirstHandler(FWEvent& event)
{
    // The modal handler takes precedence whatever window the event names. Next come the event's
    // window, the front document and the application; the result is null when there is no
    // application either.
    if (fModalHandler)
        return fModalHandler->TargetHandler(event);
    if (event.window)
        return event.window->TargetHandler(event);
    FWApp* application = Application();
    if (application && application->GetFrontDocument())
        return application->GetFrontDocument();
    return application;
}

void FWEventDispatcher::ActivateDocumentOf(FWEvent& event)
{
    FWApp* application = Application();
    FWDocument* document = event.window ? event.window->GetDocument() : nullptr;
    if (application && document && document != application->GetFrontDocument())
        application->SetFrontDocument(document);
}

void FWEventDispatcher::TrackMouse()
{
    FWApp* application = Application();
    FWPoint point;
    FWGetMouseInFrame(point);
    FWWindow* window = application ? application->FindWindowAt(point) : nullptr;
    FWView* view = nullptr;
    if (window) {
        FWPoint local = point;
        window->GlobalToLocal(local);
        view = window->GetViewManager().FindTarget(local, false);
    }

    const bool moving = (point != fLastMousePoint);
    const int32_t now = FWTickCount();
    const bool buttonDown = FWButtonIsDown();
    // A change between moving and resting starts the clock, but not while a button is held. If the
    // mouse moves again before the delay is over, the next rest starts a new count.
    if (moving != fMoving && !buttonDown) {
        fMark = now;
        fPending = true;
        fMoving = moving;
    }
    if (fPending && moving != fNotifiedState) {
        // Hiding is immediate and showing waits. A mouse that comes to rest at tick 100 gets its
        // information from tick 160, or from tick 110 over fInfoWindow.
        const int32_t delay = moving ? 0 : (window == fInfoWindow ? kInfoDelayAgain : kInfoDelay);
        if (now - fMark >= delay && !buttonDown) {
            bool accepted = false;
            if (view)
                accepted = moving ? view->HideInfo() : view->ShowInfo();
            else if (window)
                accepted = moving ? window->HideInfo() : window->ShowInfo();
            if (accepted) {
                fInfoWindow = window;
            } else if (moving) {
                // When the mouse is over the pop-up itself, the pointers are cleared before it is
                // hidden, so the rest of the pass does not use them.
                if (window && window == FWGetPopupInfoWindow()) {
                    window = nullptr;
                    view = nullptr;
                }
                FWHidePopupInfo();
            }
            fPending = false;
            fNotifiedState = moving;
        }
    }

    if (moving) {
        if (fMouseMoveListener)
            fMouseMoveListener->MouseMovedTo(point, window);
        fLastMousePoint = point;
    }

    // Hiding the pop-up information may have deleted the window that was found.
    if (!IsLive(window))
        return;
    if (view != fViewUnderMouse) {
        if (IsViewOfWindow(fViewWindow, fViewUnderMouse))
            fViewUnderMouse->ResetCursor();
        fViewUnderMouse = view;
        fViewWindow = view ? window : nullptr;
        if (view)
            view->MouseEntered();
    } else if (view) {
        view->AdjustCursor();
    }
    // The window itself is told only while no view claims the point. Moving onto one of its views
    // leaves fWindowUnderMouse alone, so coming back calls MouseWithin and not MouseEntered.
    if (!view) {
        if (window != fWindowUnderMouse) {
            if (IsLive(fWindowUnderMouse))
                fWindowUnderMouse->MouseLeft();
            fWindowUnderMouse = window;
            window->MouseEntered();
        } else {
            window->MouseWithin();
        }
    }
}

void FWEventDispatcher::ForgetViews()
{
    fViewUnderMouse = nullptr;
    fViewWindow = nullptr;
    // A window is kept if it is still live, so it can be told later that the mouse left; the views
    // are not checked at all.
    if (!IsLive(fWindowUnderMouse))
        fWindowUnderMouse = nullptr;
}

bool FWEventDispatcher::RunChain(FWEvent& event, bool (FWEventHandler::*operation)(FWEvent&))
{
    FWEventHandler* handler = FirstHandler(event);
    for (int length = 0; handler && length < kMaxChainLength; ++length) {
        // The next handler is asked for after the operation, so a handler that deletes itself must
        // answer true to end the chain there.
        if ((handler->*operation)(event))
            return true;
        handler = handler->NextHandler(event);
    }
    return false;
}

void FWNotifyWindowChange(FWWindow* except)
{
    FWEventDispatcher::Instance().TrackMouse();
    if (!FWApp::HasInstance())
        return;
    // Taken first: a window told of the change may open or close windows.
    std::vector<FWWindow*> windows;
    FWList<FWWindow>& list = FWApp::Instance()->GetWindowList();
    for (ListNode<FWWindow>* node = list.Head(); node; node = node->Next())
        windows.push_back(node->Data());
    // Each window is checked again, since one told earlier may have deleted it. Windows opened
    // during the loop are not in the copy and are not told.
    for (FWWindow* window : windows) {
        if (window != except && FWWindow::IsLiveWindow(window))
            window->WindowsChanged();
    }
}

void FWSendUpdateEvent(FWWindow* window)
{
    FWEvent event(FWEvent::kUpdate, window, 0);
    // Calls the handler directly, so the update is handled before this returns and does not pass
    // through DispatchEvent or the queue.
    FWEventDispatcher::Instance().HandleUpdate(event);
}

void FWWakeEventLoop()
{
    FWEventDispatcher::Instance().WakeUp();
}
