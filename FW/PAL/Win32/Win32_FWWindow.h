#ifndef WIN32_FWWINDOW_H
#define WIN32_FWWINDOW_H

#include "Win32_Windows.h"

#include <cstdint>

class FWColor;
class FWWindow;

// The Win32 data of one framework window: the native background colour (what erasing
// fills with) and the native window.
class CWin32WDStuff {
public:
    CWin32WDStuff();
    virtual ~CWin32WDStuff();

    COLORREF m_BackColor;
    HWND m_hWnd;
};

// The registry from native handles to framework windows; null for other handles.
FWWindow* FWWindowFromHWND(HWND window);
void Win32_RegisterWindow(HWND handle, FWWindow* window);
void Win32_UnregisterWindow(FWWindow* window);

// The native window of the handle set aside for the next document window, or null.
HWND Win32_AdoptedHWND();

COLORREF FWColorToCOLORREF(const FWColor& color);

#endif
