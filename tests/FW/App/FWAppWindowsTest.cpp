// The application's window services: the window list, the front window, the window under
// a point, windows by style; and the window classes and the frame window it brings up.

#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"

#include "FWApp.h"
#include "FWDisplay.h"
#include "FWEventDispatcher.h"
#include "FWRect.h"
#include "FWStandardColors.h"
#include "FWWindow.h"
#include "Win32_FWUtils.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"

#include <gtest/gtest.h>

#include <string>

using namespace FrameworkTest;

namespace {

// The scale is fixed at 1 before and after each test, because one test sets it to 2 and the points
// and rectangles in the others count on one unit being one pixel.
class AppWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { FWFixDisplayScale(1.0f); }
    void TearDown() override
    {
        FWFixDisplayScale(1.0f);
        PumpPending();
    }
};

TEST_F(AppWindowsTest, TheApplicationIsTheInstance)
{
    EXPECT_TRUE(FWApp::HasInstance());
    EXPECT_EQ(FWApp::Instance(), &Application());
    EXPECT_FALSE(Application().HidesInfoPopups());
}

TEST_F(AppWindowsTest, WindowsJoinAndLeaveTheListInOrder)
{
    FWApp& application = Application();
    FWWindow first(FWWindow::Document);
    FWWindow second(FWWindow::Document);
    // The list may already hold windows, so the counts are compared with this number and not with
    // fixed values.
    const int32_t before = application.GetWindowList().Count();
    application.AddWindow(&first);
    application.AddWindow(&second);
    // Adding a window a second time changes nothing: the count grows by two only, and first keeps
    // its place before second.
    application.AddWindow(&first);
    ASSERT_EQ(application.GetWindowList().Count(), before + 2);
    EXPECT_EQ(application.GetWindowList().Tail()->Data(), &second);
    EXPECT_EQ(application.GetWindowList().Tail()->Previous()->Data(), &first);
    application.RemoveWindow(&first);
    EXPECT_EQ(application.GetWindowList().Count(), before + 1);
    // Removing a window that is no longer in the list has no effect on the count.
    application.RemoveWindow(&first);
    EXPECT_EQ(application.GetWindowList().Count(), before + 1);
    application.RemoveWindow(&second);
    EXPECT_EQ(application.GetWindowList().Count(), before);
}

TEST_F(AppWindowsTest, LeavingTheListDropsAHiddenTarget)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    FWEventDispatcher::Instance().SetTargetWindow(window.get());
    Application().AddWindow(window.get());
    // Hidden without telling the dispatcher: the next change of the list finds out.
    window->SetShown(false);
    Application().RemoveWindow(window.get());
    EXPECT_EQ(FWEventDispatcher::Instance().GetTargetWindow(), nullptr);
}

TEST_F(AppWindowsTest, TheFrontWindowIsTheTopmostShownOne)
{
    // Nothing may be shown at the start, or the last check, with both windows hidden, would find
    // another window.
    EXPECT_EQ(Application().GetFrontWindow(), nullptr);
    // The window made later ends up in front, so the order of these two lines decides which one is
    // expected.
    auto back = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto front = MakeNativeWindow(FWWindow::Document, FWRect(80, 60, 180, 120));
    EXPECT_EQ(Application().GetFrontWindow(), front.get());
    front->Hide();
    EXPECT_EQ(Application().GetFrontWindow(), back.get());
    back->Hide();
    EXPECT_EQ(Application().GetFrontWindow(), nullptr);
}

TEST_F(AppWindowsTest, AForeignWindowOnTopMeansNoFrontWindow)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    HWND foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 10, 10,
                                   FrameWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(foreign, nullptr);
    // Raises the control above its siblings in the frame, the framework window among them. The two
    // flags make the call ignore the zero position and size, so only the order changes.
    SetWindowPos(foreign, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Application().GetFrontWindow(), nullptr);
    DestroyWindow(foreign);
    // With the control gone, the framework window is the topmost child again and counts as the
    // front window.
    EXPECT_EQ(Application().GetFrontWindow(), window.get());
}

TEST_F(AppWindowsTest, FindWindowAtAWindowAChildOfItAndEmptyFrame)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(100, 100, 300, 200));
    // SS_NOTIFY matters here: without it a static control reports itself as transparent to hit
    // tests, and WindowFromPoint would pass over it.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 150, 50, 40, 30,
                                 window->GetHWND(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    PaintNow(FrameWindow());

    FWApp& application = Application();
    EXPECT_EQ(application.FindWindowAt(FWPoint(110, 110)), window.get());
    // The child covers client pixels 150-189 by 50-79, that is global 250-289 by 150-179.
    EXPECT_EQ(WindowFromPoint(FrameToScreen(260, 160)), child);
    EXPECT_EQ(application.FindWindowAt(FWPoint(260, 160)), window.get());
    EXPECT_EQ(application.FindWindowAt(FWPoint(500, 400)), nullptr);
    // The window's border belongs to it.
    EXPECT_EQ(application.FindWindowAt(FWPoint(99, 150)), window.get());

    // At scale 2 a point is doubled to pixels: 55 becomes 110, inside the window that starts at
    // 100, while 45 becomes 90, outside it. The window itself stays where it was.
    FWFixDisplayScale(2.0f);
    EXPECT_EQ(application.FindWindowAt(FWPoint(55, 55)), window.get());
    EXPECT_EQ(application.FindWindowAt(FWPoint(45, 45)), nullptr);
    DestroyWindow(child);
}

TEST_F(AppWindowsTest, FindWindowAtANativeWindowThatIsNotAFrameworkWindow)
{
    // The control covers 400 to 449 by 300 to 349, so the point (420, 320) hits it. Its parent is
    // the frame and not a framework window, so there is no window to answer with.
    HWND foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 400, 300, 50, 50,
                                   FrameWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(foreign, nullptr);
    PaintNow(FrameWindow());
    EXPECT_EQ(Application().FindWindowAt(FWPoint(420, 320)), nullptr);
    DestroyWindow(foreign);
}

TEST_F(AppWindowsTest, WindowsOfAStyleFromFrontToBack)
{
    FWApp& application = Application();
    auto document = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto paletteBack = MakeNativeWindow(FWWindow::FloatingPalette, FWRect(60, 60, 160, 120));
    auto paletteFront = MakeNativeWindow(FWWindow::FloatingPalette, FWRect(70, 60, 170, 120));
    auto dialog = MakeNativeWindow(FWWindow::ModalDialog, FWRect(80, 60, 180, 120));
    // Front to back: dialog, palette front, palette back, document.
    EXPECT_EQ(application.FindWindowOfStyle(FWWindow::ModalDialog), dialog.get());
    // Two palettes are needed to tell the searches apart: FindWindowOfStyle gives the frontmost
    // match and LastWindowOfStyle the rearmost. With a single match, as for the dialog, both give
    // the same window.
    EXPECT_EQ(application.FindWindowOfStyle(FWWindow::FloatingPalette), paletteFront.get());
    EXPECT_EQ(application.LastWindowOfStyle(FWWindow::FloatingPalette), paletteBack.get());
    EXPECT_EQ(application.LastWindowOfStyle(FWWindow::ModalDialog), dialog.get());
    EXPECT_EQ(application.FindWindowOfStyle(FWWindow::Document), document.get());
    EXPECT_EQ(application.FindWindowOfStyle(FWWindow::PopupMenuStyle), nullptr);
    EXPECT_EQ(application.LastWindowOfStyle(FWWindow::PopupMenuStyle), nullptr);
    // A hidden window no longer counts for its style, although the object still exists.
    dialog->Hide();
    EXPECT_EQ(application.FindWindowOfStyle(FWWindow::ModalDialog), nullptr);
}

TEST_F(AppWindowsTest, DisplayRectIsTheFramesClientArea)
{
    // Starts with other values, so that equality with the frame shows that the call filled the
    // rectangle in.
    FWRect rect(10, 10, 50, 50);
    Application().GetDisplayRect(rect);
    FWRect frame;
    FWGetMainFrameRect(frame);
    EXPECT_EQ(rect, frame);
    // Without this check two empty rectangles would pass as equal.
    EXPECT_GT(frame.Width(), 0);
}

TEST_F(AppWindowsTest, TheFrameWindowParentsEveryWindowAndIgnoresClose)
{
    HWND frame = FrameWindow();
    char name[64] = {};
    GetClassNameA(frame, name, sizeof name);
    EXPECT_STREQ(name, "FrameWndClass");
    char title[64] = {};
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, Win32_Private::Instance().GetAppName());
    // With this style the frame's own painting leaves out the areas of its child windows and does
    // not draw over them.
    EXPECT_TRUE(GetWindowLongA(frame, GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_EQ(GetParent(frame), nullptr);
    // The system's default handling of WM_CLOSE destroys the window, so the frame has to take the
    // message itself. SendMessage returns only after it is handled, so the next check sees the
    // outcome.
    EXPECT_EQ(SendMessageA(frame, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(frame));
}

TEST_F(AppWindowsTest, TheFourClassesAreRegistered)
{
    // One row for each window class: its name, its exact style bits and whether it has a
    // background brush. GLWndClass is the one without a brush, so the system has nothing to erase
    // it with.
    struct Case {
        const char* name;
        UINT style;
        bool brush;
    };
    const Case cases[] = {
        {"FrameWndClass", CS_HREDRAW | CS_VREDRAW, true},
        {"PopupWndClass", CS_DBLCLKS, true},
        {"GLWndClass", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, false},
        {"PopupMenuWndClass", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, true},
    };
    for (const Case& c : cases) {
        WNDCLASSA info;
        // Stops at the first class that is missing, because info would then hold no values to
        // compare.
        ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), c.name, &info)) << c.name;
        EXPECT_EQ(info.style, c.style) << c.name;
        EXPECT_EQ(info.hbrBackground != nullptr, c.brush) << c.name;
        // Without a class cursor the system does not set a pointer shape by itself when the mouse
        // moves over the window.
        EXPECT_EQ(info.hCursor, nullptr) << c.name;
        EXPECT_EQ(info.cbClsExtra, 0);
        EXPECT_EQ(info.cbWndExtra, 0);
    }
}

// A native window of the class that is no framework window is erased by the system with
// the class brush; read back through GDI.
TEST_F(AppWindowsTest, TheClassBrushIsStandardColourZero)
{
    HWND native = CreateWindowExA(0, Win32_Private::Instance().GetPopupClassName(), "",
                                  WS_CHILD | WS_VISIBLE, 600, 400, 30, 20, FrameWindow(),
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(native, nullptr);
    // Makes sure that no framework window is attached to the handle, since the test is about the
    // brush of the class.
    ASSERT_EQ(FWWindowFromHWND(native), nullptr);
    // Brought to the top so that no sibling covers the pixels that are read back.
    SetWindowPos(native, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // RDW_ERASE works only together with RDW_INVALIDATE, and RDW_UPDATENOW has the window painted
    // before the call returns.
    RedrawWindow(native, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpPending();
    const WindowPixels pixels(native);
    ASSERT_EQ(pixels.Width(), 30);
    ASSERT_EQ(pixels.Height(), 20);
    const FWColor standard = FWGetStandardColor(0);
    const uint32_t expected = Rgb(standard.red, standard.green, standard.blue);
    EXPECT_EQ(pixels.At(0, 0), expected);
    // The window is 30 by 20, so (29, 19) is its last pixel. Column 30 lies just outside, and
    // reading it gives the value that stands for no pixel.
    EXPECT_EQ(pixels.At(29, 19), expected);
    EXPECT_EQ(pixels.At(30, 0), 0xFFFFFFFFu);
    DestroyWindow(native);
}

TEST_F(AppWindowsTest, ATransparentWindowErasesNothingAndLetsItsParentPaint)
{
    // A palette's native window does not clip its children, so the part behind the child
    // can be invalidated.
    auto window = MakeNativeWindow(FWWindow::FloatingPalette, FWRect(100, 100, 300, 200));
    PaintNow(window->GetHWND());
    HWND glass = CreateWindowExA(0, "GLWndClass", "", WS_CHILD | WS_VISIBLE, 20, 10, 40, 30,
                                 window->GetHWND(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(glass, nullptr);
    HDC dc = GetDC(glass);
    // A result of zero tells the system that the background has not been erased.
    EXPECT_EQ(SendMessageA(glass, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(glass, dc);

    // Empties the palette's update region, so that whatever is found there afterwards comes from
    // the child's paint message.
    ValidateRect(window->GetHWND(), nullptr);
    InvalidateRect(glass, nullptr, FALSE);
    SendMessageA(glass, WM_PAINT, 0, 0);
    RECT update;
    // GetUpdateRect answers zero when nothing is to be painted. The rectangle is in the palette's
    // client coordinates and matches the child: from (20, 10), 40 wide and 30 high, so it ends at
    // (60, 40).
    ASSERT_TRUE(GetUpdateRect(window->GetHWND(), &update, FALSE));
    EXPECT_EQ(update.left, 20);
    EXPECT_EQ(update.top, 10);
    EXPECT_EQ(update.right, 60);
    EXPECT_EQ(update.bottom, 40);
    DestroyWindow(glass);
}

TEST_F(AppWindowsTest, ColoursBecomeWindowsColoursWithoutAlpha)
{
    // The first argument is the alpha. The values 0 and 255 both leave no trace in the result,
    // whose top byte is zero: RGB(1, 2, 3) is 0x00030201, with red in the lowest byte.
    EXPECT_EQ(FWColorToCOLORREF(FWColor(0, 1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(FWColorToCOLORREF(FWColor(255, 200, 100, 50)), RGB(200, 100, 50));
}

} // namespace
