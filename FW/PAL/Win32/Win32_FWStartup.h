#ifndef WIN32_FWSTARTUP_H
#define WIN32_FWSTARTUP_H

#include "FWApplicationResources.h"
#include "Win32_Windows.h"

#include <string>

// The framework's window classes, its frame window and their window procedures. The frame
// window parents every framework window; its client area plays the screen. It stays
// hidden until a framework window is fitted into it (unless the program starts it
// maximized).

// Registers "FrameWndClass", "PopupWndClass", "GLWndClass" and "PopupMenuWndClass" with
// their brushes (kept in the platform record). False when a class cannot be registered.
bool Win32_RegisterWindowClasses();
void Win32_UnregisterWindowClasses();
// Creates the frame window (with menu resource 2 when the program has one) and stores it
// in the platform record. False when it cannot be created.
bool Win32_CreateFrameWindow();
void Win32_DestroyFrameWindow();

LRESULT CALLBACK FWFrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FWChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FWTransparentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
