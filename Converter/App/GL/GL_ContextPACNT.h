#ifndef GL_CONTEXTPACNT_H
#define GL_CONTEXTPACNT_H

#include "GL_ContextPAC.h"
#include "FWRect.h"

#include <windows.h>

#include <cstdint>

class FWWindow;

namespace Engine3D {

// The Windows surface: a child window of class "ChildGLWindow" over the view, its device
// context, and the viewport that MakeCurrent re-applies (the one rendering context serves
// every window, and the viewport is its state).
class GL_ContextWindowPAC : public GL_ContextPAC {
public:
    GL_ContextWindowPAC(FWWindow* window, const FWRect& rect);
    // Drops the shared-context reference, releases the device context and destroys the
    // child window; never raises.
    ~GL_ContextWindowPAC() override;

    FWDrawContext* NewDrawContext() override;
    void MakeCurrent() override;
    void SetCurrentOnly() override;
    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SwapBuffers() override;

    HGLRC RenderingContext() const { return fRenderingContext; }
    HDC DeviceContext() const { return fDeviceContext; }
    HWND ChildWindow() const { return fChildWindow; }
    void GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
    {
        x = fViewportX;
        y = fViewportY;
        width = fViewportWidth;
        height = fViewportHeight;
    }

private:
    HGLRC fRenderingContext;
    HDC fDeviceContext;
    int32_t fViewportX;
    int32_t fViewportY;
    int32_t fViewportWidth;
    int32_t fViewportHeight;
    HWND fChildWindow;
    // The framework window that a drawing context on the surface belongs to.
    FWWindow* fWindow;
};

// The system calls of the Windows half that can fail, in one table. The module calls
// them only through it, so that each failure and each set of pixel formats can be
// produced on purpose; GL_ResetSystemCalls puts the system's own calls back.
struct GL_SystemCalls {
    int(WINAPI* describePixelFormat)(HDC, int, UINT, PIXELFORMATDESCRIPTOR*);
    BOOL(WINAPI* setPixelFormat)(HDC, int, const PIXELFORMATDESCRIPTOR*);
    HGLRC(WINAPI* createContext)(HDC);
    BOOL(WINAPI* makeCurrent)(HDC, HGLRC);
    BOOL(WINAPI* deleteContext)(HGLRC);
    HWND(WINAPI* createWindowEx)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND,
                                 HMENU, HINSTANCE, LPVOID);
    HDC(WINAPI* getDC)(HWND);
    BOOL(WINAPI* swapBuffers)(HDC);
    ATOM(WINAPI* registerClassEx)(const WNDCLASSEXA*);
};
GL_SystemCalls& GL_GetSystemCalls();
void GL_ResetSystemCalls();

// The pixel format with the best score among those that draw to a window with OpenGL,
// double-buffered and RGBA: colour bits + min(colour, depth bits), + 128 when
// accelerated. Equal scores keep the lower index; 0 when none qualifies.
int32_t GL_ChoosePixelFormat(HDC deviceContext);

// The "ChildGLWindow" class for the executable's module, registered on first use; raises
// "a child OpenGL window could not be created" when the system refuses it.
void GL_RegisterChildWindowClass();

// The module's state: the number of window contexts that hold the shared rendering
// context, the format chosen when the count was last 0, and the context (null at 0).
int32_t GL_SharedContextCount();
int32_t GL_ChosenPixelFormat();
HGLRC GL_SharedContext();

} // namespace Engine3D

#endif
