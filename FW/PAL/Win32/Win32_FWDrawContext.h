#ifndef WIN32_FWDRAWCONTEXT_H
#define WIN32_FWDRAWCONTEXT_H

#include "FWFont.h"
#include "FWPoint.h"
#include "FWRect.h"
#include "Win32_Windows.h"

#include <cstdint>

class FWWindow;

// The Win32 state of one drawing context. It owns or borrows the device context (by its
// kind) and owns the selected clip region; the colours are kept as Windows colours.
class CWin32DCStuff {
public:
    enum Kind : int32_t { kWindowDC = 0, kMemoryDC = 1, kBorrowedDC = 2 };

    CWin32DCStuff();
    // Selects a kept object back, releases the device context by its kind and deletes
    // the clip region.
    virtual ~CWin32DCStuff();

    COLORREF foreColor;
    COLORREF backColor;
    FWFont font;
    FWRect clipRect;
    bool clipSet;
    HRGN clipRegion;
    int32_t penH;           // context coordinates plus the origin offset, unscaled
    int32_t penV;
    int32_t mixMode;        // R2_COPYPEN or R2_NOTXORPEN
    int32_t kind;
    HDC dc;
    HWND window;
    HGDIOBJ keptObject;     // what the image's bitmap replaced while it is selected
    int32_t selectDepth;    // nested operations share one selection of the bitmap
    int32_t imageOffsetH;   // minus the target image's left and top
    int32_t imageOffsetV;
};

// Scrolls a rectangle of the window's native client area (device pixels) and invalidates
// the uncovered bands; a shift as large as the rectangle invalidates all of it.
void FWScrollWindowArea(FWWindow* window, const RECT& rect, int32_t dx, int32_t dy);

#endif
