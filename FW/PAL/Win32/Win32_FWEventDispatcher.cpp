// The Win32 half of the event dispatcher: fetching messages from the thread's queue,
// waking a waiting loop, quitting, and painting a window for an update event.

#include "FWEventDispatcher.h"

#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventManager.h"
#include "FWWindow.h"
#include "Win32_FWEvents.h"

#include "Win32_Windows.h"

namespace {

// The messages that stand for an event type in HasPendingMessages.
const UINT kUpdateMessages[] = {WM_PAINT};
const UINT kMouseDownMessages[] = {WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
                                   WM_RBUTTONDBLCLK};
const UINT kMouseUpMessages[] = {WM_RBUTTONUP, WM_LBUTTONUP};
const UINT kKeyDownMessages[] = {WM_KEYDOWN};
const UINT kKeyUpMessages[] = {WM_KEYUP};

template <size_t N>
bool AnyWaiting(const UINT (&messages)[N])
{
    MSG message;
    for (UINT number : messages) {
        if (PeekMessageA(&message, nullptr, number, number, PM_NOREMOVE))
            return true;
    }
    return false;
}

// Ends the paint even when drawing throws.
class UpdateScope {
public:
    explicit UpdateScope(FWWindow* window) : fWindow(window), fContext(FWBeginUpdate(window)) {}
    ~UpdateScope() { FWEndUpdate(fWindow, fContext); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

    FWDrawContext* Context() const { return fContext; }

private:
    FWWindow* fWindow;
    FWDrawContext* fContext;
};

}  // namespace

void FWEventDispatcher::GetNextEvent(FWEvent& event)
{
    bool keepWaiting = true;
    do {
        event.type = FWEvent::kNull;
        FWProcessOpenRequests();
        MSG message;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == -1) {
            // The queue is unusable (it only happens with bad arguments): waiting again
            // would spin, so the wait ends without an event.
            return;
        }
        TranslateMessage(&message);
        keepWaiting = true;
        FWMessageToEvent(message, event, keepWaiting);
    } while (event.type == FWEvent::kNull && keepWaiting);
}

void FWEventDispatcher::PollEvent(FWEvent& event)
{
    event.type = FWEvent::kNull;
    FWProcessOpenRequests();
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        return;
    TranslateMessage(&message);
    bool keepWaiting = true;
    FWMessageToEvent(message, event, keepWaiting);
}

bool FWEventDispatcher::HasPendingMessages(int32_t eventType)
{
    switch (eventType) {
    case FWEvent::kUpdate: return AnyWaiting(kUpdateMessages);
    case FWEvent::kMouseDown: return AnyWaiting(kMouseDownMessages);
    case FWEvent::kMouseUp: return AnyWaiting(kMouseUpMessages);
    case FWEvent::kKeyDown: return AnyWaiting(kKeyDownMessages);
    case FWEvent::kKeyUp: return AnyWaiting(kKeyUpMessages);
    default: return false;
    }
}

void FWEventDispatcher::WakeUp()
{
    PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0);
}

bool FWEventDispatcher::IsQuitting() const
{
    return FWEventManager::Instance().IsQuitting();
}

void FWEventDispatcher::Quit()
{
    FWEventManager::Instance().RequestQuit();
    PostQuitMessage(0);
}

void FWEventDispatcher::HandleUpdate(FWEvent& event)
{
    FWWindow* window = event.window;
    if (!window || !window->GetHWND())
        return;
    UpdateScope update(window);
    if (update.Context())
        window->Draw(&event, update.Context());
}
