#include "FWApp.h"

#include "FWDisplay.h"
#include "FWEventDispatcher.h"
#include "FWIdleHackTimer.h"
#include "FWRect.h"
#include "FWStandardColors.h"
#include "FWWindow.h"

#include <cstdlib>

namespace {

FWApp* gApplication = nullptr;

} // namespace

FWApp::FWApp() : fIdleTimer(nullptr)
{
    // Set first: the platform start-up may already reach the application.
    gApplication = this;
    PlatformStartup(this);
    FWInitStandardColors();
    fIdleTimer = new FWIdleHackTimer;
    FWIdleTimer::Start(fIdleTimer, 10);
}

FWApp::~FWApp()
{
    FWIdleTimer::Stop(fIdleTimer);
    delete fIdleTimer;
    fIdleTimer = nullptr;

    // Windows leave the list as they die; a window that does not is unlinked here first,
    // so that the loop always ends.
    while (ListNode<FWWindow>* node = fWindowList.Head()) {
        FWWindow* window = node->Data();
        fWindowList.Remove(node);
        delete window;
    }

    FWEventDispatcher::Destroy();
    PlatformShutdown(this);
    if (gApplication == this)
        gApplication = nullptr;
}

void FWApp::GetDisplayRect(FWRect& rect)
{
    if (const FWDisplay* display = FWDisplay::FindLargestOverlap(rect))
        rect = display->Bounds();
}

FWApp* FWApp::Instance()
{
    if (!gApplication)
        std::abort();
    return gApplication;
}

bool FWApp::HasInstance()
{
    return gApplication != nullptr;
}

void FWApp::AddWindow(FWWindow* window)
{
    if (!window)
        return;
    fWindowList.Append(window->ApplicationListNode(), window);
    FWEventDispatcher::Instance().ResetTracking();
}

void FWApp::RemoveWindow(FWWindow* window)
{
    if (!window)
        return;
    fWindowList.Remove(window->ApplicationListNode());
    FWEventDispatcher::Instance().ResetTracking();
}

FWWindow* FWApp::FindWindowOfStyle(int32_t style) const
{
    for (FWWindow* window = GetFrontWindow(); window; window = window->NextWindowBehind()) {
        if (window->Style() == style)
            return window;
    }
    return nullptr;
}

FWWindow* FWApp::LastWindowOfStyle(int32_t style) const
{
    FWWindow* last = FindWindowOfStyle(style);
    if (!last)
        return nullptr;
    for (FWWindow* next = last->NextWindowBehind(); next && next->Style() == style;
         next = next->NextWindowBehind())
        last = next;
    return last;
}
