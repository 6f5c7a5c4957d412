#ifndef FWAPP_H
#define FWAPP_H

#include "FWEventHandler.h"
#include "FWList.h"
#include "FWPoint.h"

#include <cstdint>

class FWIdleHackTimer;
class FWRect;
class FWWindow;
struct HWND__;

// The root object of a framework program: it owns the list of open windows, is the last
// handler of every event chain and brings the platform up and down. Exactly one exists at
// a time; a program derives its own class from it.
//
// This is the part of the application that windows, events and views rely on: the window
// list, the front window and the window under a point, and the pop-up information switch.
// Documents, the File menu and the start-up operations build on it.
class FWApp : public FWEventHandler {
public:
    // Stores the application, brings the platform up (window classes and the frame
    // window) and starts the 10 ms idle timer.
    FWApp();
    // Stops the idle timer, deletes every window, the dispatcher, and takes the platform
    // down.
    ~FWApp() override;

    // The display that shares the largest area with the rectangle: its bounds replace it.
    virtual void GetDisplayRect(FWRect& rect);

    // The platform halves of construction and destruction.
    static void PlatformStartup(FWApp* application);
    static void PlatformShutdown(FWApp* application);

    // The application; the process is aborted when there is none.
    static FWApp* Instance();
    static bool HasInstance();

    // Windows join when they are opened and leave when they die; both reset the
    // dispatcher's mouse tracking.
    void AddWindow(FWWindow* window);
    void RemoveWindow(FWWindow* window);
    FWList<FWWindow>& GetWindowList() { return fWindowList; }

    // Platform bodies. The front-most shown framework window; the framework window under
    // a point in frame-window coordinates; whether a native window is a framework window.
    FWWindow* GetFrontWindow() const;
    FWWindow* FindWindowAt(const FWPoint& global) const;
    static bool IsFrameworkWindow(HWND__* window);
    // From the front to the back, the first shown window of that style, and the last of
    // the unbroken run of that style behind it.
    FWWindow* FindWindowOfStyle(int32_t style) const;
    FWWindow* LastWindowOfStyle(int32_t style) const;
    // Pop-up information is always allowed on this platform.
    bool HidesInfoPopups() const;

private:
    FWApp(const FWApp&) = delete;
    FWApp& operator=(const FWApp&) = delete;

    FWList<FWWindow> fWindowList;
    FWIdleHackTimer* fIdleTimer;
};

#endif
