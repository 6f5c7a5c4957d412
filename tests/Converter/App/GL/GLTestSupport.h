#ifndef GLTESTSUPPORT_H
#define GLTESTSUPPORT_H

// What the GL tests share: the context module's system calls replaced by failing,
// counting or described forms (put back after each test), the child GL windows of a
// framework window, and pixels read back from the shared rendering context.

#include "WidgetTestSupport.h"

#include "GL_ContextPACNT.h"
#include "GL_ExceptionX.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GLTest {

// Counts of the calls that went through the table since the last Reset.
struct CallCounts {
    int formatCountQueries = 0;   // DescribePixelFormat without a descriptor
    int createContext = 0;
    int deleteContext = 0;
    int makeCurrentNull = 0;
    int registerClass = 0;
    UINT describeSize = 0;
    UINT registeredSize = 0;
};

inline CallCounts& Counts()
{
    static CallCounts counts;
    return counts;
}

// Formats that a described device offers (index 1 first).
inline std::vector<PIXELFORMATDESCRIPTOR>& DescribedFormats()
{
    static std::vector<PIXELFORMATDESCRIPTOR> formats;
    return formats;
}

inline PIXELFORMATDESCRIPTOR Format(DWORD flags, BYTE colourBits, BYTE depthBits,
                                    BYTE pixelType = PFD_TYPE_RGBA)
{
    PIXELFORMATDESCRIPTOR format;
    std::memset(&format, 0, sizeof format);
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = flags;
    format.iPixelType = pixelType;
    format.cColorBits = colourBits;
    format.cDepthBits = depthBits;
    return format;
}

inline int WINAPI DescribedDevice(HDC, int index, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
{
    Counts().describeSize = size;
    const std::vector<PIXELFORMATDESCRIPTOR>& formats = DescribedFormats();
    if (index >= 1 && index <= static_cast<int>(formats.size()) && descriptor)
        *descriptor = formats[static_cast<size_t>(index - 1)];
    return static_cast<int>(formats.size());
}

// The system's calls, counted.
inline int WINAPI CountingDescribe(HDC dc, int index, UINT size, PIXELFORMATDESCRIPTOR* descriptor)
{
    Counts().describeSize = size;
    if (!descriptor)
        ++Counts().formatCountQueries;
    return DescribePixelFormat(dc, index, size, descriptor);
}
inline HGLRC WINAPI CountingCreate(HDC dc)
{
    ++Counts().createContext;
    return wglCreateContext(dc);
}
inline BOOL WINAPI CountingDelete(HGLRC context)
{
    ++Counts().deleteContext;
    return wglDeleteContext(context);
}
inline BOOL WINAPI CountingMakeCurrent(HDC dc, HGLRC context)
{
    if (!context)
        ++Counts().makeCurrentNull;
    return wglMakeCurrent(dc, context);
}
inline ATOM WINAPI CountingRegister(const WNDCLASSEXA* windowClass)
{
    ++Counts().registerClass;
    Counts().registeredSize = windowClass->cbSize;
    return RegisterClassExA(windowClass);
}

// Failing forms.
inline BOOL WINAPI FailSetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR*) { return FALSE; }
inline HGLRC WINAPI FailCreateContext(HDC)
{
    ++Counts().createContext;
    return nullptr;
}
inline BOOL WINAPI FailMakeCurrent(HDC, HGLRC) { return FALSE; }
// Making no context current fails; making one current works.
inline BOOL WINAPI FailMakeNoneCurrent(HDC dc, HGLRC context)
{
    if (!context) {
        ++Counts().makeCurrentNull;
        return FALSE;
    }
    return wglMakeCurrent(dc, context);
}
inline HWND WINAPI FailCreateWindow(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU,
                                    HINSTANCE, LPVOID)
{
    return nullptr;
}
inline HDC WINAPI FailGetDC(HWND) { return nullptr; }
// Anything but exactly 1 is a failure.
inline BOOL WINAPI FailSwapBuffers(HDC) { return 2; }
inline ATOM WINAPI FailRegister(const WNDCLASSEXA*)
{
    ++Counts().registerClass;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
}

// Every test starts with the system's calls, counted, at scale 1.
class GLCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseCountedCalls();
        FWFixDisplayScale(1.0f);
    }
    void TearDown() override
    {
        Engine3D::GL_ResetSystemCalls();
        FWFixDisplayScale(1.0f);
        FrameworkTest::PumpPending();
    }

    static void UseCountedCalls()
    {
        Counts() = CallCounts();
        Engine3D::GL_ResetSystemCalls();
        Engine3D::GL_SystemCalls& calls = Engine3D::GL_GetSystemCalls();
        calls.describePixelFormat = CountingDescribe;
        calls.createContext = CountingCreate;
        calls.deleteContext = CountingDelete;
        calls.makeCurrent = CountingMakeCurrent;
        calls.registerClassEx = CountingRegister;
    }
};

// The child windows of class "ChildGLWindow" of a native window.
inline std::vector<HWND> ChildGLWindows(HWND parent)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = {0};
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) == "ChildGLWindow")
            found.push_back(child);
    }
    return found;
}

// The child window's frame in its parent's client coordinates.
inline RECT ChildRect(HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// One pixel of the current drawing buffer, GL window coordinates, as 0x00RRGGBB.
inline uint32_t ReadPixel(int32_t x, int32_t y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return FrameworkTest::Rgb(rgba[0], rgba[1], rgba[2]);
}

inline bool Near(uint32_t pixel, uint32_t expected, int tolerance = 3)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}

inline std::string Hex(uint32_t pixel)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(pixel));
    return text;
}

// Keeps build/screenshots/<name>.png of the window with a GL view's frame in it. Wine
// here shows a child window's OpenGL pixels neither to GDI nor on the screen (a top-level
// window's it does), so the frame is drawn once more and read back through OpenGL, then put
// where the view's child window lies.
template <class View, class Draw>
void ShootWithGLView(FWWindow& window, View& view, const std::string& name, Draw draw)
{
    FrameworkTest::PumpPending();
    window.InvalidateRect(nullptr);
    FrameworkTest::PaintNow(window.GetHWND());
    FrameworkTest::WindowPixels shown(window.GetHWND(), true);
    std::vector<uint32_t> pixels = shown.Pixels();
    ASSERT_TRUE(view.PrepareContext());
    draw();
    glFinish();
    const std::vector<HWND> children = ChildGLWindows(window.GetHWND());
    ASSERT_FALSE(children.empty());
    RECT client;
    GetClientRect(children.front(), &client);
    const RECT frame = ChildRect(children.front());
    const int32_t width = client.right, height = client.bottom;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    view.SwapBuffers();
    // The native window's border: one pixel around the client area.
    const int32_t left = frame.left + 1, top = frame.top + 1;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int32_t px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= shown.Width() || py >= shown.Height())
                continue;
            const unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            pixels[static_cast<size_t>(py) * shown.Width() + px] = FrameworkTest::Rgb(p[0], p[1], p[2]);
        }
    EXPECT_TRUE(Screenshot::Save(name, shown.Width(), shown.Height(), pixels)) << name;
}

} // namespace GLTest

#endif
