/*
 * Passes each drawing call on to a platform object, which the constructor makes and the destructor
 * deletes.
 */
#include "GL_Context.h"

#include "Dbg_AssertionFailure.h"
#include "GL_ContextPACNT.h"

namespace Engine3D {

namespace {

// The line passed in is the calling method's, so the assertion tells which call found no platform
// object.
GL_ContextPAC* Checked(GL_ContextPAC* platform, int line)
{
    if (!platform)
        Quarrix::Dbg_AssertionFailure("GL_Context", line, nullptr);
    return platform;
}

} // namespace

GL_Context* GL_Context::Create(FWWindow* window, const FWRect& rect)
{
    return new GL_Context(window, rect);
}

GL_Context::GL_Context(FWWindow* window, const FWRect& rect)
    : fPlatform(new GL_ContextWindowPAC(window, rect))
{
}

GL_Context::~GL_Context() { delete fPlatform; }

void GL_Context::MakeCurrent() { Checked(fPlatform, __LINE__)->MakeCurrent(); }

void GL_Context::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Checked(fPlatform, __LINE__)->SetBounds(x, y, width, height);
}

void GL_Context::SwapBuffers() { Checked(fPlatform, __LINE__)->SwapBuffers(); }

} // namespace Engine3D
