#ifndef WIN32_PRIVATE_H
#define WIN32_PRIVATE_H

#include "FWStr.h"

#include <cstdint>
#include "Win32_Windows.h"

class FWWindow;

// The process-wide Win32 platform record: what the platform layer keeps of the program
// (instance handle, frame window and its menu, window-class names, class brushes, the open
// application resource file). It lives for the whole process, belongs to the user-interface
// thread and takes no lock. Setters return the record so that start-up code can chain them.
class Win32_Private {
public:
    static Win32_Private& Instance();

    int16_t GetAppResFile() const { return fAppResFile; }
    Win32_Private& SetAppResFile(int16_t refNum) { fAppResFile = refNum; return *this; }

    HINSTANCE GetAppInstance() const { return fAppInstance; }
    Win32_Private& SetAppInstance(HINSTANCE instance) { fAppInstance = instance; return *this; }

    HWND GetFrameHWND() const { return fFrameHWND; }
    Win32_Private& SetFrameHWND(HWND frame) { fFrameHWND = frame; return *this; }

    HMENU GetFrameMenu() const { return fFrameMenu; }
    Win32_Private& SetFrameMenu(HMENU menu) { fFrameMenu = menu; return *this; }

    const char* GetAppName() const { return fAppName.CStr(); }
    Win32_Private& SetAppName(const char* name);

    const char* GetFrameClassName() const { return fFrameClassName.CStr(); }
    Win32_Private& SetFrameClassName(const char* name);
    const char* GetPopupClassName() const { return fPopupClassName.CStr(); }
    Win32_Private& SetPopupClassName(const char* name);
    const char* GetGLClassName() const { return fGLClassName.CStr(); }
    Win32_Private& SetGLClassName(const char* name);
    const char* GetPopupMenuClassName() const { return fPopupMenuClassName.CStr(); }
    Win32_Private& SetPopupMenuClassName(const char* name);

    HBRUSH GetPopupBrush() const { return fPopupBrush; }
    Win32_Private& SetPopupBrush(HBRUSH brush) { fPopupBrush = brush; return *this; }
    HBRUSH GetPopupMenuBrush() const { return fPopupMenuBrush; }
    Win32_Private& SetPopupMenuBrush(HBRUSH brush) { fPopupMenuBrush = brush; return *this; }
    HBRUSH GetFrameBrush() const { return fFrameBrush; }
    Win32_Private& SetFrameBrush(HBRUSH brush) { fFrameBrush = brush; return *this; }

    bool GetStartMaximized() const { return fStartMaximized; }

    // Places a framework window's native window in the frame's z-order: a document window
    // directly below the nearest shown window above it that is not a document window,
    // everything else at the top. Shows it; position and size stay.
    static void BringToFront(HWND window);
    // Fits the frame window around a framework window, whose position becomes the
    // position of the frame's client area on the screen.
    static void AdjustFrameRect(FWWindow* window);
    Win32_Private& SetStartMaximized(bool maximized) { fStartMaximized = maximized; return *this; }

private:
    Win32_Private();
    Win32_Private(const Win32_Private&) = delete;
    Win32_Private& operator=(const Win32_Private&) = delete;

    int16_t fAppResFile;
    HINSTANCE fAppInstance;
    HWND fFrameHWND;
    HMENU fFrameMenu;
    FWStr<255> fAppName;
    FWStr<63> fFrameClassName;
    FWStr<63> fPopupClassName;
    FWStr<63> fGLClassName;
    FWStr<63> fPopupMenuClassName;
    HBRUSH fPopupBrush;
    HBRUSH fPopupMenuBrush;
    HBRUSH fFrameBrush;
    bool fStartMaximized;
};

#endif
