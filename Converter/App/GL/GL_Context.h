#ifndef GL_CONTEXT_H
#define GL_CONTEXT_H

#include "FWRect.h"

#include <cstdint>

class FWWindow;

namespace Engine3D {

class GL_ContextPAC;

// An OpenGL drawing surface over a view: a child window of the view's framework window
// that draws with the process's one shared rendering context, so that display lists made
// for one view draw in every other. Failures are raised as GL_ExceptionX.
class GL_Context {
public:
    // A context over `rect` (framework units, the window's content coordinates); the
    // platform object's failures pass through and leave nothing behind.
    static GL_Context* Create(FWWindow* window, const FWRect& rect);
    ~GL_Context();

    // Makes the shared rendering context current on this surface with its viewport.
    void MakeCurrent();
    // x, y: GL window coordinates (GL_WindowToGL); width, height: device pixels.
    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    // Shows the drawn frame; "SwapBuffers failed" when the system refuses.
    void SwapBuffers();

    GL_ContextPAC* Platform() const { return fPlatform; }

private:
    GL_Context(FWWindow* window, const FWRect& rect);
    GL_Context(const GL_Context&) = delete;
    GL_Context& operator=(const GL_Context&) = delete;

    GL_ContextPAC* fPlatform;
};

} // namespace Engine3D

#endif
