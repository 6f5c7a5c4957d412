#include "GL_ContextPACNT.h"

#include "Dbg_AssertionFailure.h"
#include "FWDrawContext.h"
#include "FWWindow.h"
#include "Win32_FWWindow.h"
#include "GL_ContextUtil.h"
#include "GL_ExceptionX.h"

#include <GL/gl.h>

#include <cstring>

namespace Engine3D {

namespace {

const char kChildWindowClass[] = "ChildGLWindow";
const char kCurrentFailed[] = "could not set the current OpenGL context";
const char kNoPixelFormat[] = "there was no appropriate pixel format available";
const char kSetPixelFormatFailed[] = "an OpenGL error occured";
const char kCreateContextFailed[] = "an OpenGL context could not be created.";
const char kChildWindowFailed[] = "a child OpenGL window could not be created";
const char kSwapFailed[] = "SwapBuffers failed";

// Process-wide, user-interface thread only.
int32_t sReferenceCount = 0;
int32_t sChosenPixelFormat = 0;
HGLRC sSharedContext = nullptr;

GL_SystemCalls SystemCalls()
{
    GL_SystemCalls calls;
    calls.describePixelFormat = DescribePixelFormat;
    calls.setPixelFormat = SetPixelFormat;
    calls.createContext = wglCreateContext;
    calls.makeCurrent = wglMakeCurrent;
    calls.deleteContext = wglDeleteContext;
    calls.createWindowEx = CreateWindowExA;
    calls.getDC = GetDC;
    calls.swapBuffers = ::SwapBuffers;
    calls.registerClassEx = RegisterClassExA;
    return calls;
}

GL_SystemCalls sCalls = SystemCalls();

void GL_CheckResult(bool ok, const char* message)
{
    if (!ok)
        throw GL_ExceptionX(message);
}

void GL_SetCurrent(HDC deviceContext, HGLRC renderingContext)
{
    GL_CheckResult(sCalls.makeCurrent(deviceContext, renderingContext) != FALSE, kCurrentFailed);
}

// Software formats carry the generic flag alone; the generic flag with the accelerated
// one is an accelerated driver on the generic path, and neither flag a driver's own.
bool IsAccelerated(const PIXELFORMATDESCRIPTOR& descriptor)
{
    const bool generic = (descriptor.dwFlags & PFD_GENERIC_FORMAT) != 0;
    const bool accelerated = (descriptor.dwFlags & PFD_GENERIC_ACCELERATED) != 0;
    return generic == accelerated;
}

PIXELFORMATDESCRIPTOR DescriptorFor(HDC deviceContext, int32_t format)
{
    PIXELFORMATDESCRIPTOR descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    sCalls.describePixelFormat(deviceContext, format, sizeof descriptor, &descriptor);
    return descriptor;
}

HGLRC GL_AcquireSharedContext(HDC deviceContext)
{
    if (sReferenceCount == 0) {
        const int32_t format = GL_ChoosePixelFormat(deviceContext);
        GL_CheckResult(format != 0, kNoPixelFormat);
        sChosenPixelFormat = format;
    }
    // The descriptor only records the format; the chosen format's own is passed.
    const PIXELFORMATDESCRIPTOR descriptor = DescriptorFor(deviceContext, sChosenPixelFormat);
    GL_CheckResult(sCalls.setPixelFormat(deviceContext, sChosenPixelFormat, &descriptor) != FALSE,
                   kSetPixelFormatFailed);
    bool created = false;
    if (sReferenceCount == 0) {
        sSharedContext = sCalls.createContext(deviceContext);
        GL_CheckResult(sSharedContext != nullptr, kCreateContextFailed);
        created = true;
    }
    try {
        GL_SetCurrent(deviceContext, sSharedContext);
    } catch (...) {
        // A context made for this window alone must not outlive the failure.
        if (created) {
            sCalls.deleteContext(sSharedContext);
            sSharedContext = nullptr;
        }
        throw;
    }
    ++sReferenceCount;
    return sSharedContext;
}

// Runs from destructors: nothing raises here. A failure to make no context current is
// left alone, since deleting a current context also makes it not current.
void GL_ReleaseSharedContext(HDC deviceContext) noexcept
{
    if (sReferenceCount <= 0)
        return;
    if (--sReferenceCount > 0)
        return;
    sCalls.makeCurrent(deviceContext, nullptr);
    if (sSharedContext)
        sCalls.deleteContext(sSharedContext);
    sSharedContext = nullptr;
}

// Undoes one partial result of a failed construction when it goes out of scope, unless
// the constructor has let it go.
template <class Undo>
class UndoGuard {
public:
    explicit UndoGuard(Undo undo) : fUndo(undo), fArmed(true) {}
    ~UndoGuard()
    {
        if (fArmed)
            fUndo();
    }
    void Release() { fArmed = false; }

    UndoGuard(const UndoGuard&) = delete;
    UndoGuard& operator=(const UndoGuard&) = delete;

private:
    Undo fUndo;
    bool fArmed;
};

} // namespace

GL_SystemCalls& GL_GetSystemCalls() { return sCalls; }

void GL_ResetSystemCalls() { sCalls = SystemCalls(); }

int32_t GL_SharedContextCount() { return sReferenceCount; }
int32_t GL_ChosenPixelFormat() { return sChosenPixelFormat; }
HGLRC GL_SharedContext() { return sSharedContext; }

int32_t GL_ChoosePixelFormat(HDC deviceContext)
{
    const int32_t count =
        sCalls.describePixelFormat(deviceContext, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    const DWORD required = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t format = 1; format <= count; ++format) {
        const PIXELFORMATDESCRIPTOR descriptor = DescriptorFor(deviceContext, format);
        if ((descriptor.dwFlags & required) != required || descriptor.iPixelType != PFD_TYPE_RGBA)
            continue;
        const int32_t colour = descriptor.cColorBits;
        const int32_t depth = descriptor.cDepthBits;
        int32_t score = colour + (colour < depth ? colour : depth);
        if (IsAccelerated(descriptor))
            score += 128;
        if (score > bestScore) {
            bestScore = score;
            best = format;
        }
    }
    return best;
}

// The child window shows what OpenGL draws into it. Where the system cannot show that (a
// child window under some display servers), what the window shows is its erased
// background: the framework window's own, so that nothing stale stays in the view's area.
static LRESULT CALLBACK GL_ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        const FWWindow* owner = FWWindowFromHWND(GetParent(window));
        const FWColor back = owner ? owner->GetEraseColor() : FWColor(255, 204, 204, 204);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(RGB(back.red, back.green, back.blue));
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void GL_RegisterChildWindowClass()
{
    // Registered here rather than at start-up: only now is the executable's module sure,
    // and a class that another part of the program unregistered is made again.
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExA(module, kChildWindowClass, &windowClass))
        return;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    // The child window only erases itself: its mouse messages reach the framework window
    // through the framework's translation.
    windowClass.lpfnWndProc = GL_ChildWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kChildWindowClass;
    if (sCalls.registerClassEx(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw GL_ExceptionX(kChildWindowFailed);
}

void GL_ContextPAC::SetBounds(int32_t, int32_t, int32_t, int32_t)
{
    Quarrix::Dbg_AssertionFailure("GL_ContextPACNT", __LINE__, "This function is not implemented.");
}

GL_ContextWindowPAC::GL_ContextWindowPAC(FWWindow* window, const FWRect& rect)
    : fRenderingContext(nullptr),
      fDeviceContext(nullptr),
      fViewportX(0),
      fViewportY(0),
      fViewportWidth(0),
      fViewportHeight(0),
      fChildWindow(nullptr),
      fWindow(window)
{
    const int32_t height = GL_ToDevicePixels(rect.Height());
    const int32_t width = GL_ToDevicePixels(rect.Width());
    const int32_t top = GL_ToDevicePixels(window->TopInset() + rect.top);
    const int32_t left = GL_ToDevicePixels(window->SideInset() + rect.left);

    GL_RegisterChildWindowClass();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND child = sCalls.createWindowEx(0, kChildWindowClass, "",
                                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                       left, top, width, height, window->GetHWND(), nullptr,
                                       instance, nullptr);
    GL_CheckResult(child != nullptr, kChildWindowFailed);
    // Declared in this order, the guards undo in the reverse: the reference, the device
    // context, the child window.
    UndoGuard childGuard([child] { DestroyWindow(child); });

    HDC deviceContext = sCalls.getDC(child);
    GL_CheckResult(deviceContext != nullptr, kChildWindowFailed);
    UndoGuard deviceGuard([child, deviceContext] { ReleaseDC(child, deviceContext); });

    HGLRC renderingContext = GL_AcquireSharedContext(deviceContext);
    UndoGuard referenceGuard([deviceContext] { GL_ReleaseSharedContext(deviceContext); });

    fRenderingContext = renderingContext;
    fDeviceContext = deviceContext;
    fChildWindow = child;

    int32_t x = rect.left;
    int32_t y = rect.bottom;
    GL_WindowToGL(window, x, y);
    SetBounds(x, y, width, height);

    referenceGuard.Release();
    deviceGuard.Release();
    childGuard.Release();
}

GL_ContextWindowPAC::~GL_ContextWindowPAC()
{
    GL_ReleaseSharedContext(fDeviceContext);
    ReleaseDC(fChildWindow, fDeviceContext);
    DestroyWindow(fChildWindow);
}

FWDrawContext* GL_ContextWindowPAC::NewDrawContext()
{
    return new FWDrawContext(fWindow, fDeviceContext);
}

void GL_ContextWindowPAC::MakeCurrent()
{
    GL_SetCurrent(fDeviceContext, fRenderingContext);
    glViewport(fViewportX, fViewportY, fViewportWidth, fViewportHeight);
}

void GL_ContextWindowPAC::SetCurrentOnly()
{
    GL_SetCurrent(fDeviceContext, fRenderingContext);
}

void GL_ContextWindowPAC::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height)
{
    RECT client;
    GetClientRect(fChildWindow, &client);
    fViewportX = 0;
    fViewportY = 0;
    fViewportWidth = client.right - client.left;
    fViewportHeight = client.bottom - client.top;
    glViewport(0, 0, width, height);
    // A view moved since the child window was made (its settings dialog writes the
    // rectangle) takes the child window along: x and y count from the bottom left of the
    // parent's client area.
    UINT flags = SWP_NOZORDER | SWP_NOMOVE;
    RECT parent;
    RECT frame;
    int32_t left = 0;
    int32_t top = 0;
    if (GetClientRect(GetParent(fChildWindow), &parent) && GetWindowRect(fChildWindow, &frame)) {
        MapWindowPoints(nullptr, GetParent(fChildWindow), reinterpret_cast<POINT*>(&frame), 2);
        left = x;
        top = parent.bottom - y - height;
        // Truncated products can land a pixel apart; only a real move counts.
        const int32_t dh = left - frame.left;
        const int32_t dv = top - frame.top;
        if (dh > 1 || dh < -1 || dv > 1 || dv < -1)
            flags &= ~static_cast<UINT>(SWP_NOMOVE);
    }
    SetWindowPos(fChildWindow, nullptr, left, top, width, height, flags);
}

void GL_ContextWindowPAC::SwapBuffers()
{
    glDisable(GL_DITHER);
    GL_CheckResult(sCalls.swapBuffers(fDeviceContext) == TRUE, kSwapFailed);
    glEnable(GL_DITHER);
}

} // namespace Engine3D
