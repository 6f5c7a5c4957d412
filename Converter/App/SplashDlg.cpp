#include "SplashDlg.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"

namespace {

// What a run changes in the dispatcher, given back (and the box hidden) however it ends.
class SplashScope {
public:
    SplashScope(SplashDlg* box, bool& running)
        : fBox(box), fRunning(running), fDispatcher(FWEventDispatcher::Instance())
    {
        fRunning = true;
        fPreviousHandler = fDispatcher.SetModalHandler(box);
        fPreviousTarget = fDispatcher.SetTargetWindow(box);
    }
    ~SplashScope()
    {
        fDispatcher.RestoreModalHandler(fPreviousHandler);
        fDispatcher.SetTargetWindow(FWWindow::IsLiveWindow(fPreviousTarget) ? fPreviousTarget : nullptr);
        fBox->Hide();
        fRunning = false;
    }
    SplashScope(const SplashScope&) = delete;
    SplashScope& operator=(const SplashScope&) = delete;

private:
    SplashDlg* fBox;
    bool& fRunning;
    FWEventDispatcher& fDispatcher;
    FWEventHandler* fPreviousHandler;
    FWWindow* fPreviousTarget;
};

}  // namespace

SplashDlg::SplashDlg(FWWindow*) : fRunning(false)
{
    SetTitle("About Carrowind 5.5.4", false);
    OpenWithDefaultRect(nullptr, kInterfaceID);
}

SplashDlg::~SplashDlg() = default;

bool SplashDlg::DoModal()
{
    if (fRunning)
        return true;
    Show();
    SetFocus();
    SplashScope scope(this, fRunning);
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    bool done = false;
    // A quit request ends the wait too: nothing would come after it that could close the box.
    while (!done && !dispatcher.IsQuitting()) {
        FWEvent event;
        dispatcher.GetNextEvent(event);
        if (event.window != this) {
            if (event.type == FWEvent::kUpdate)
                dispatcher.DispatchEvent(event);
            continue;
        }
        switch (event.type) {
        case FWEvent::kFrameClick:
            // The title strip drags the box; its boxes (the close box among them) do nothing.
            if (BoxAt(event.global) >= 0)
                dispatcher.DispatchEvent(event);
            break;
        case FWEvent::kUpdate:
        case FWEvent::kActivate:
            dispatcher.DispatchEvent(event);
            break;
        case FWEvent::kMouseDown:
        case FWEvent::kKeyUp:
            done = true;
            break;
        default:
            break;
        }
    }
    return true;
}
