#ifndef FWSCREENOUTLINE_H
#define FWSCREENOUTLINE_H

#include "FWRect.h"

class FWScreenOutlineImp;
class FWWindow;

// A dotted outline drawn on the screen in exclusive-or while the user drags a window or a
// rectangle: drawing it again removes it. Rectangles are in frame-window coordinates.
// Only one outline exists at a time: making a second throws FWScreenOutlineException.
class FWScreenOutline {
public:
    FWScreenOutline();
    explicit FWScreenOutline(FWWindow* window);
    explicit FWScreenOutline(const FWRect& rect);
    FWScreenOutline(FWWindow* window, const FWRect& rect);
    // Erases a shown outline.
    ~FWScreenOutline();

    void Show();
    void Hide();
    // A different rectangle moves the outline; an equal one changes nothing.
    void SetRect(const FWRect& rect);
    const FWRect& GetRect() const;
    bool IsShown() const;

private:
    FWScreenOutline(const FWScreenOutline&) = delete;
    FWScreenOutline& operator=(const FWScreenOutline&) = delete;

    FWScreenOutlineImp* fImp;
};

// Clips the outline being drawn to the part of the frame window's client area that the
// window's own place in the z-order leaves visible: the client area less every shown
// framework window above the window. Without a window, or while no outline exists,
// nothing changes. The clip lasts as long as the outline; the next one starts unclipped.
void FWOutlineExcludeWindowsAbove(FWWindow* window);

#endif
