/*
 * Shows a modal window and runs its own event loop until a click or key release in it, or until
 * the program quits.
 */
#include "SplashDlg.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"

SplashDlg::SplashDlg(FWWindow*)
{
    SetTitle("About Carrowind 5.5.4", false);
    OpenWithDefaultRect(nullptr, 4000);
}

bool SplashDlg::DoModal()
{
    Show();
    SetFocus();
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    FWEventHandler* handler = dispatcher.SetModalHandler(this);
    FWWindow* target = dispatcher.SetTargetWindow(this);
    for (bool done = false; !done && !dispatcher.IsQuitting();) {
        FWEvent event;
        // Update events go through for every window; other events that neither close nor activate
        // this one are dropped.
        dispatcher.GetNextEvent(event);
        if (event.window == this && (event.type == FWEvent::kMouseDown || event.type == FWEvent::kKeyUp))
            done = true;
        else if (event.type == FWEvent::kUpdate || (event.window == this && event.type == FWEvent::kActivate))
            dispatcher.DispatchEvent(event);
    }
    // The former target may have been destroyed during the loop.
    dispatcher.SetTargetWindow(FWWindow::IsLiveWindow(target) ? target : nullptr);
    dispatcher.RestoreModalHandler(handler);
    Hide();
    return true;
}
