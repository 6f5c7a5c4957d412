#ifndef GL_CONTEXTPAC_H
#define GL_CONTEXTPAC_H

#include <cstdint>

class FWDrawContext;

namespace Engine3D {

// The platform half of a GL context: one drawing surface on which the process's shared
// rendering context draws.
class GL_ContextPAC {
public:
    virtual ~GL_ContextPAC() = default;

    // A drawing context on the surface, owned by the caller.
    virtual FWDrawContext* NewDrawContext() = 0;
    // Makes the shared rendering context current here and re-applies the viewport.
    virtual void MakeCurrent() = 0;
    // Makes it current here and leaves the viewport alone.
    virtual void SetCurrentOnly() = 0;
    // x, y: GL window coordinates; width, height: device pixels. A surface that cannot
    // be sized reports a programming error.
    virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void SwapBuffers() = 0;

protected:
    GL_ContextPAC() = default;

private:
    GL_ContextPAC(const GL_ContextPAC&) = delete;
    GL_ContextPAC& operator=(const GL_ContextPAC&) = delete;
};

} // namespace Engine3D

#endif
