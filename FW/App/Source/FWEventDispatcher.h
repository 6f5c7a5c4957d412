#ifndef FWEVENTDISPATCHER_H
#define FWEVENTDISPATCHER_H

#include "FWPoint.h"

#include <cstdint>

class FWEvent;
class FWEventHandler;
class FWView;
class FWWindow;

// Routes every event by its type: window events straight to their window, mouse and key
// events along the handler chain (the modal handler or the window's views, the documents,
// the application). It also keeps the target window (keys and edit commands go there)
// and tracks the mouse between events: entering and leaving views and windows, and when
// to show or hide their pop-up information.
//
// One instance, made on first use and deleted by the application's destructor. The
// fetch operations (GetNextEvent and its kin) have platform bodies.
class FWEventDispatcher {
public:
    // Told of every mouse movement that the tracking sees.
    class MouseMoveListener {
    public:
        virtual ~MouseMoveListener();
        virtual void MouseMovedTo(const FWPoint& global, FWWindow* window) = 0;
    };

    static FWEventDispatcher& Instance();
    static void Destroy();

    // The virtual operations keep this order.
    virtual void DispatchEvent(FWEvent& event);
    // Sets the event manager's quit flag and wakes a waiting loop with a quit message.
    virtual void Quit();
    virtual ~FWEventDispatcher();
    virtual void HandleMouseDown(FWEvent& event);
    virtual void HandleMouseUp(FWEvent& event);
    virtual void HandleKeyDown(FWEvent& event);
    virtual void HandleKeyUp(FWEvent& event);
    virtual void HandleAutoKey(FWEvent& event);
    // Mouse tracking, then one idle pass; the 10 ms idle timer calls it.
    virtual void HandleIdle(FWEvent& event);
    virtual void HandleResize(FWEvent& event);
    virtual void HandleMove(FWEvent& event);
    virtual void HandleUpdate(FWEvent& event);
    virtual void HandleActivate(FWEvent& event);
    virtual void HandleClose(FWEvent& event);
    virtual void HandleZoom(FWEvent& event);
    virtual void HandleFrameClick(FWEvent& event);
    // Forgets the window and view under the mouse, sets the arrow cursor and drops a
    // target window that is no longer a shown framework window. Called whenever a window
    // joins or leaves the application.
    virtual void ResetTracking();

    // Fetching (platform). GetNextEvent waits until a message becomes an event or ends
    // the wait (type 0 then); PollEvent never waits.
    void GetNextEvent(FWEvent& event);
    void PollEvent(FWEvent& event);
    // Whether a message of that event type waits in the queue (types 6, 8, 9, 11, 12).
    bool HasPendingMessages(int32_t eventType);
    // Posts a message that ends a wait of GetNextEvent on this thread.
    void WakeUp();
    bool IsQuitting() const;

    FWWindow* GetTargetWindow() const { return fTargetWindow; }
    // Deactivates the old target, activates the new one; the previous target.
    FWWindow* SetTargetWindow(FWWindow* window);

    FWEventHandler* GetModalHandler() const { return fModalHandler; }
    // The previous handler.
    FWEventHandler* SetModalHandler(FWEventHandler* handler);
    void RestoreModalHandler(FWEventHandler* handler);

    FWEventHandler* FirstHandler(FWEvent& event);
    void ActivateDocumentOf(FWEvent& event);
    void TrackMouse();
    // Forgets the tracked and target views; keeps the remembered window only while it
    // still exists.
    void ForgetViews();

    MouseMoveListener* GetMouseMoveListener() const { return fMouseMoveListener; }
    void SetMouseMoveListener(MouseMoveListener* listener) { fMouseMoveListener = listener; }

    FWWindow* GetWindowUnderMouse() const { return fWindowUnderMouse; }
    FWView* GetViewUnderMouse() const { return fViewUnderMouse; }
    FWWindow* GetInfoWindow() const { return fInfoWindow; }

protected:
    FWEventDispatcher();

private:
    FWEventDispatcher(const FWEventDispatcher&) = delete;
    FWEventDispatcher& operator=(const FWEventDispatcher&) = delete;

    // Runs the chain for one event operation of FWEventHandler.
    bool RunChain(FWEvent& event, bool (FWEventHandler::*operation)(FWEvent&));

    MouseMoveListener* fMouseMoveListener;
    FWEventHandler* fModalHandler;
    FWWindow* fWindowUnderMouse;
    FWWindow* fTargetWindow;
    FWView* fViewUnderMouse;
    FWPoint fLastMousePoint;
    bool fMoving;
    bool fNotifiedState;
    bool fPending;
    FWWindow* fInfoWindow;
    int32_t fMark;
    // The window of the view under the mouse: before the view is told that the mouse
    // left it, the view is looked for in that window's tree, so a view deleted since is
    // never called.
    FWWindow* fViewWindow;
};

// Tracks the mouse, then tells every window of the application but except that the
// windows changed.
void FWNotifyWindowChange(FWWindow* except);
// Builds an update event for the window and handles it at once.
void FWSendUpdateEvent(FWWindow* window);
// Ends a wait for the next event (FWEventDispatcher::WakeUp).
void FWWakeEventLoop();

#endif
