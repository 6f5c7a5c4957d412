// The native half of framework windows: native windows per style, placement, size,
// z-order, showing and hiding, invalidation, coordinate conversions, erasing, the registry.

#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"

#include "FWColor.h"
#include "FWEventDispatcher.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"

#include <gtest/gtest.h>

#include <string>

using namespace FrameworkTest;

namespace {

// Checks framework windows against the real Win32 windows behind them: a test makes a window
// inside the shared frame window, changes it through the framework, then asks Win32 for its
// rectangle, z-order, update region or pixels. Expected values rest on a one-pixel native border
// on each side and on content insets of 3 units left, right and below and 25 units on top. The
// display scale and the event dispatcher's target window outlive a single test, so the fixture
// resets the scale before and after the body and clears the target before it. Windows held in
// local variables are gone before TearDown runs.
class WindowPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWFixDisplayScale(1.0f);
        // With no target at the start, the first window a test shows can become the target, which
        // the show and hide tests rely on.
        FWEventDispatcher::Instance().SetTargetWindow(nullptr);
    }
    void TearDown() override
    {
        // Several tests end at scale 2, and a failed ASSERT leaves the body early, so the scale is
        // put back here and not in the tests themselves.
        FWFixDisplayScale(1.0f);
        PumpPending();
    }
};

std::string ClassOf(HWND window)
{
    // Zero-filled so that a failed GetClassNameA, for instance on a null handle, yields an empty
    // string instead of uninitialised bytes.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The native client area's top-left corner in the frame's client coordinates.
POINT ClientOriginInFrame(HWND window)
{
    // Starts as the window's own client origin; MapWindowPoints rewrites it in place into the
    // frame's client coordinates, in pixels.
    POINT origin = {0, 0};
    MapWindowPoints(window, FrameWindow(), &origin, 1);
    return origin;
}

// Walks through the four styles that get a native window. Two window classes are shared among
// them, and the document style alone clips its children.
TEST_F(WindowPlatformTest, EachStyleGetsItsClassAndNativeStyle)
{
    struct Case {
        int32_t style;
        const char* className;
        bool clipsChildren;
    };
    const Case cases[] = {
        {FWWindow::Document, "PopupWndClass", true},
        {FWWindow::ModalDialog, "PopupMenuWndClass", false},
        {FWWindow::FloatingPalette, "PopupWndClass", false},
        {FWWindow::PopupMenuStyle, "PopupMenuWndClass", false},
    };
    for (const Case& c : cases) {
        // The last argument keeps the window hidden; tests that leave it out get a window that is
        // already shown.
        auto window = MakeNativeWindow(c.style, FWRect(50, 60, 150, 120), false);
        HWND native = window->GetHWND();
        // Stops the test here, because the checks below would be meaningless on a null handle.
        ASSERT_NE(native, nullptr) << "style " << c.style;
        EXPECT_EQ(ClassOf(native), c.className) << "style " << c.style;
        const LONG style = GetWindowLongA(native, GWL_STYLE);
        EXPECT_TRUE(style & WS_CHILD);
        EXPECT_TRUE(style & WS_CLIPSIBLINGS);
        EXPECT_TRUE(style & WS_BORDER);
        EXPECT_EQ((style & WS_CLIPCHILDREN) != 0, c.clipsChildren) << "style " << c.style;
        // WS_EX_NOPARENTNOTIFY is masked out, so it may be present or absent; any other extended
        // style fails the check.
        EXPECT_EQ(GetWindowLongA(native, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
        EXPECT_EQ(GetParent(native), FrameWindow());
        // The system knows the window by the title it shows: without one of its own, the
        // program's name.
        char text[256] = {};
        GetWindowTextA(native, text, sizeof text);
        EXPECT_STREQ(text, window->ShownTitle());
        EXPECT_STREQ(window->ShownTitle(), Win32_Private::Instance().GetAppName());
        EXPECT_STREQ(window->GetTitle().CStr(), "FWWindow") << "the title it holds is the class name";
        // The registry must lead from the native handle back to this same framework object.
        EXPECT_EQ(FWWindowFromHWND(native), window.get());
    }
}

// For these styles creation reports success yet leaves the handle null. A lookup that simply
// compared handles would then match such a window when asked about null, so both lookups are tried
// with null while one is alive.
TEST_F(WindowPlatformTest, StylesWithoutANativeWindowAreNotTheAnswerForNoWindow)
{
    for (int32_t style : {2, 5, 7}) {
        FWWindow window(style);
        EXPECT_TRUE(window.CreateNativeWindow(FWRect(10, 10, 50, 50))) << "style " << style;
        EXPECT_EQ(window.GetHWND(), nullptr);
        EXPECT_EQ(FWWindowFromHWND(nullptr), nullptr);
        EXPECT_FALSE(FWApp::IsFrameworkWindow(nullptr));
    }
}

// The rectangle passed in describes the client area in frame coordinates, so the border lies
// outside it: a client origin of (50, 60) puts the outer corner at (49, 59), and 250 - 50 by 160 -
// 60 gives a 200 x 100 client.
TEST_F(WindowPlatformTest, TheGivenRectangleBecomesTheClientArea)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 250, 160), false);
    HWND native = window->GetHWND();
    RECT client;
    GetClientRect(native, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    const POINT origin = ClientOriginInFrame(native);
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, 60);
    const RECT outer = NativeRectInFrame(native);
    EXPECT_EQ(outer.left, 49);
    EXPECT_EQ(outer.top, 59);
    EXPECT_EQ(window->GetContentRect(), FWRect(0, 0, 200, 100));
    EXPECT_EQ(window->GetCachedContentRect(), FWRect(0, 0, 200, 100));
}

TEST_F(WindowPlatformTest, TheRegistryForgetsADeletedWindow)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120), false);
    // The handle is copied first because the framework object is gone after the reset.
    HWND native = window->GetHWND();
    EXPECT_TRUE(FWApp::IsFrameworkWindow(native));
    window.reset();
    EXPECT_FALSE(IsWindow(native));
    EXPECT_EQ(FWWindowFromHWND(native), nullptr);
    // The frame is a valid native window but has no framework window of its own, so it must not be
    // reported as one.
    EXPECT_FALSE(FWApp::IsFrameworkWindow(FrameWindow()));
}

// MoveTo scales the client position, drops the fraction and steps back one pixel for the border.
// At scale 1.5, 11 becomes 16.5, then 16, then 15 for the outer edge. GetPosition has to undo this
// without losing a unit: 15 + 1 = 16, and 16 / 1.5 = 10.67 must come back as 11, so cutting off
// the fraction there would fail.
TEST_F(WindowPlatformTest, MoveToAndGetPositionAreInverse)
{
    struct Case {
        float scale;
        int32_t h, v;
        LONG nativeX, nativeY;
    };
    const Case cases[] = {
        {1.0f, 10, 20, 9, 19},
        {2.0f, 10, 20, 19, 39},
        {1.5f, 11, 21, 15, 30},
    };
    for (const Case& c : cases) {
        // The scale is set before the window is made, so creation and the move use the same
        // factor.
        FWFixDisplayScale(c.scale);
        auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120), false);
        window->MoveTo(c.h, c.v);
        const RECT outer = NativeRectInFrame(window->GetHWND());
        EXPECT_EQ(outer.left, c.nativeX) << "scale " << c.scale;
        EXPECT_EQ(outer.top, c.nativeY) << "scale " << c.scale;
        int32_t h = 0;
        int32_t v = 0;
        window->GetPosition(h, v);
        EXPECT_EQ(h, c.h) << "scale " << c.scale;
        EXPECT_EQ(v, c.v) << "scale " << c.scale;
    }
}

// Moving the lower window must not raise it as a side effect; the one shown last stays on top.
TEST_F(WindowPlatformTest, MovingKeepsSizeAndZOrder)
{
    auto lower = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto upper = MakeNativeWindow(FWWindow::Document, FWRect(80, 60, 180, 120));
    ASSERT_EQ(GetTopWindow(FrameWindow()), upper->GetHWND());
    lower->MoveTo(300, 200);
    EXPECT_EQ(GetTopWindow(FrameWindow()), upper->GetHWND());
    EXPECT_EQ(lower->GetContentRect(), FWRect(0, 0, 100, 60));
}

// SetSize takes the client size in units, and the native size adds one border pixel per side after
// scaling: 100 x 50 gives 102 x 52 at scale 1 and 202 x 102 at scale 2. The border itself does not
// scale.
TEST_F(WindowPlatformTest, SetSizeMakesTheNativeWindowTwoPixelsLarger)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120), false);
    window->SetSize(100, 50);
    RECT outer;
    GetWindowRect(window->GetHWND(), &outer);
    EXPECT_EQ(outer.right - outer.left, 102);
    EXPECT_EQ(outer.bottom - outer.top, 52);
    EXPECT_EQ(window->GetContentRect(), FWRect(0, 0, 100, 50));
    FWRect area;
    window->GetViewArea(area);
    // The view area loses 3 + 3 units of width and 25 + 3 of height: 100 - 6 = 94 and 50 - 28 =
    // 22.
    EXPECT_EQ(area, FWRect(0, 0, 94, 22));
    // The position stays.
    EXPECT_EQ(ClientOriginInFrame(window->GetHWND()).x, 50);

    FWFixDisplayScale(2.0f);
    // Called again with the same units because the native size is worked out from the scale in
    // force at the call.
    window->SetSize(100, 50);
    GetWindowRect(window->GetHWND(), &outer);
    EXPECT_EQ(outer.right - outer.left, 202);
    EXPECT_EQ(outer.bottom - outer.top, 102);
    EXPECT_EQ(window->GetContentRect(), FWRect(0, 0, 100, 50));
}

TEST_F(WindowPlatformTest, ContentRectangleRoundsPartialUnitsUp)
{
    FWFixDisplayScale(2.0f);
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120), false);
    // Sized directly through Win32 to get a client area that no whole number of units fills: 203 -
    // 2 = 201 pixels is 100.5 units and must read as 101, and 103 - 2 = 101 pixels is 50.5 and
    // must read as 51.
    SetWindowPos(window->GetHWND(), nullptr, 0, 0, 203, 103, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(window->GetContentRect(), FWRect(0, 0, 101, 51));
}

// The view tree is built before the native window exists, so creation has to give the root view
// its size, and SetSize has to keep it in step: 200 x 100 gives 194 x 72, then 300 x 200 gives 294
// x 172.
TEST_F(WindowPlatformTest, TheRootViewFollowsTheViewArea)
{
    FWWindow window(FWWindow::Document);
    window.GetViewManager().NewViewTree();
    ASSERT_NE(window.GetViewManager().GetViewTree(), nullptr);
    window.CreateNativeWindow(FWRect(50, 60, 250, 160));
    FWView* root = window.GetViewManager().GetViewTree();
    EXPECT_EQ(root->Rect(), FWRect(0, 0, 194, 72));
    window.SetSize(300, 200);
    EXPECT_EQ(root->Rect(), FWRect(0, 0, 294, 172));
}

TEST_F(WindowPlatformTest, ShowingAndHidingTwiceChangesNothing)
{
    auto first = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto second = MakeNativeWindow(FWWindow::Document, FWRect(80, 60, 180, 120));
    ASSERT_TRUE(first->IsShown());
    ASSERT_EQ(GetTopWindow(FrameWindow()), second->GetHWND());
    // The second window was shown later and lies on top, yet the target stays with the first one
    // shown.
    ASSERT_EQ(FWEventDispatcher::Instance().GetTargetWindow(), first.get());

    // Showing a window that is already shown must neither raise it nor change the target.
    first->Show();
    EXPECT_EQ(GetTopWindow(FrameWindow()), second->GetHWND());
    EXPECT_EQ(FWEventDispatcher::Instance().GetTargetWindow(), first.get());
    EXPECT_TRUE(IsWindowVisible(first->GetHWND()));

    second->Hide();
    EXPECT_FALSE(second->IsShown());
    EXPECT_FALSE(IsWindowVisible(second->GetHWND()));
    // A repeated hide has to leave the state as it was, including the target, which is another
    // window here.
    second->Hide();
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(FWEventDispatcher::Instance().GetTargetWindow(), first.get());
}

TEST_F(WindowPlatformTest, HidingTheTargetDropsIt)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    ASSERT_EQ(FWEventDispatcher::Instance().GetTargetWindow(), window.get());
    window->Hide();
    // Checks just that this window is no longer the target, without fixing what takes its place.
    EXPECT_NE(FWEventDispatcher::Instance().GetTargetWindow(), window.get());
    EXPECT_FALSE(window->IsActive());
}

// The root view's own visible flag has to follow the window's Show and Hide.
TEST_F(WindowPlatformTest, ShowingShowsTheRootView)
{
    FWWindow window(FWWindow::Document);
    window.GetViewManager().NewViewTree();
    window.CreateNativeWindow(FWRect(50, 60, 150, 120));
    FWView* root = window.GetViewManager().GetViewTree();
    window.Show();
    EXPECT_TRUE(root->IsVisibleFlag());
    window.Hide();
    EXPECT_FALSE(root->IsVisibleFlag());
}

// Shown dialogs and palettes form a layer above documents. From the top, the order goes from
// dialog, later, document to palette, dialog, later, document, and then to palette, dialog,
// document, later once the first document is brought forward.
TEST_F(WindowPlatformTest, DocumentsStayBelowShownDialogsAndPalettes)
{
    auto document = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto dialog = MakeNativeWindow(FWWindow::ModalDialog, FWRect(60, 70, 160, 130));
    HWND frame = FrameWindow();
    EXPECT_EQ(GetTopWindow(frame), dialog->GetHWND());

    // A new document starts above everything; showing it puts it directly below the
    // dialog.
    auto later = MakeNativeWindow(FWWindow::Document, FWRect(70, 80, 170, 140));
    EXPECT_EQ(GetTopWindow(frame), dialog->GetHWND());
    // GW_HWNDNEXT gives the next window below in z-order, so these two checks fix the whole order
    // under the dialog.
    EXPECT_EQ(GetWindow(dialog->GetHWND(), GW_HWNDNEXT), later->GetHWND());
    EXPECT_EQ(GetWindow(later->GetHWND(), GW_HWNDNEXT), document->GetHWND());

    // A palette goes to the top; a document brought forward goes below both.
    auto palette = MakeNativeWindow(FWWindow::FloatingPalette, FWRect(80, 90, 180, 150));
    EXPECT_EQ(GetTopWindow(frame), palette->GetHWND());
    Win32_Private::BringToFront(document->GetHWND());
    EXPECT_EQ(GetWindow(palette->GetHWND(), GW_HWNDNEXT), dialog->GetHWND());
    EXPECT_EQ(GetWindow(dialog->GetHWND(), GW_HWNDNEXT), document->GetHWND());

    // A hidden dialog no longer holds documents down.
    dialog->Hide();
    palette->Hide();
    // With both upper windows hidden, nothing limits how far a document may rise, so it reaches
    // the very top.
    Win32_Private::BringToFront(later->GetHWND());
    EXPECT_EQ(GetTopWindow(frame), later->GetHWND());
}

TEST_F(WindowPlatformTest, ADialogShownOverDocumentsGoesToTheTop)
{
    auto first = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    // Created hidden, so the second document can be shown before the dialog; the later Show must
    // then lift the dialog over both.
    auto dialog = MakeNativeWindow(FWWindow::ModalDialog, FWRect(60, 70, 160, 130), false);
    auto second = MakeNativeWindow(FWWindow::Document, FWRect(70, 80, 170, 140));
    dialog->Show();
    EXPECT_EQ(GetTopWindow(FrameWindow()), dialog->GetHWND());
    // The bottom window has nothing behind it, and the chain from the dialog runs through the
    // second document to the first.
    EXPECT_EQ(first->NextWindowBehind(), nullptr);
    EXPECT_EQ(dialog->NextWindowBehind(), second.get());
    EXPECT_EQ(second->NextWindowBehind(), first.get());
}

// From front to back the native order is front, foreign, hidden, back. The walk has to pass over a
// visible window the framework does not know and a framework window that is hidden before it
// reaches the last one.
TEST_F(WindowPlatformTest, NextWindowBehindSkipsHiddenAndForeignWindows)
{
    auto back = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto hidden = MakeNativeWindow(FWWindow::Document, FWRect(60, 60, 160, 120));
    auto front = MakeNativeWindow(FWWindow::Document, FWRect(70, 60, 170, 120));
    hidden->Hide();
    HWND foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 10, 10,
                                   FrameWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(foreign, nullptr);
    // The second argument names the window that comes directly above, so the foreign window lands
    // right behind the front one.
    SetWindowPos(foreign, front->GetHWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(front->NextWindowBehind(), back.get());
    EXPECT_EQ(back->NextWindowBehind(), nullptr);
    // No framework object owns this window, so the test destroys it itself; otherwise it would
    // stay in the shared frame.
    DestroyWindow(foreign);
}

// The rectangle passed in is in content units, while the native update region is in client pixels,
// so the insets are added first and the sum is scaled. At scale 2, (0, 0, 10, 10) becomes (3, 25,
// 13, 35) and then (6, 50, 26, 70).
TEST_F(WindowPlatformTest, InvalidatingMovesByTheInsetsAndScales)
{
    struct Case {
        float scale;
        RECT expected;
    };
    const Case cases[] = {
        {1.0f, {3, 25, 13, 35}},
        {2.0f, {6, 50, 26, 70}},
    };
    for (const Case& c : cases) {
        FWFixDisplayScale(c.scale);
        // Only a visible window collects an update region.
        auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
        HWND native = window->GetHWND();
        // Showing the window may already have marked parts for painting; clearing that makes the
        // next update rectangle come from the tested call alone.
        ValidateRect(native, nullptr);
        const FWRect part(0, 0, 10, 10);
        window->InvalidateRect(&part);
        RECT update;
        ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
        EXPECT_EQ(update.left, c.expected.left) << "scale " << c.scale;
        EXPECT_EQ(update.top, c.expected.top);
        EXPECT_EQ(update.right, c.expected.right);
        EXPECT_EQ(update.bottom, c.expected.bottom);

        ValidateRect(native, nullptr);
        // A null rectangle stands for the whole client area, including the insets outside the
        // content.
        window->InvalidateRect(nullptr);
        RECT client;
        GetClientRect(native, &client);
        ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
        EXPECT_TRUE(EqualRect(&update, &client));
        ValidateRect(native, nullptr);
    }
    FWWindow unopened(FWWindow::Document);
    // There is no native window to invalidate; this passes by returning normally.
    unopened.InvalidateRect(nullptr);
}

// Global coordinates here are units in the frame's client area. The content origin is 100 + 3 and
// 80 + 25, so local (0, 0) is global (103, 105), and (120, 130) comes back as (17, 25). The
// results are the same at both scales because units go in and units come out.
TEST_F(WindowPlatformTest, ContentAndGlobalCoordinatesConvertBothWays)
{
    for (float scale : {1.0f, 2.0f}) {
        FWFixDisplayScale(scale);
        auto window = MakeNativeWindow(FWWindow::Document, FWRect(100, 80, 300, 230), false);
        FWPoint point(0, 0);
        window->LocalToGlobal(point);
        EXPECT_EQ(point, FWPoint(103, 105)) << "scale " << scale;
        window->GlobalToLocal(point);
        EXPECT_EQ(point, FWPoint(0, 0)) << "scale " << scale;
        FWPoint inside(120, 130);
        window->GlobalToLocal(inside);
        EXPECT_EQ(inside, FWPoint(17, 25)) << "scale " << scale;

        ScriptedInputSource input;
        input.Now().MouseAtFrame(110, 112);
        // Declared after the input source it points to, so it is destroyed first and never
        // outlives that source.
        FWInputSourceScope scope(&input);
        FWPoint mouse;
        window->GetMouse(mouse);
        // 110 - 103 and 112 - 105 both give 7.
        EXPECT_EQ(mouse, FWPoint(7, 7)) << "scale " << scale;
    }
}

// Unlike the content size, which rounds up, the mouse position goes to the nearest unit, with
// halves going up. Seven pixels right of the client origin is (7 - 6) / 2 = 0.5 and gives 1, while
// five pixels is -0.5 and gives 0.
TEST_F(WindowPlatformTest, TheMouseRoundsToTheNearestUnit)
{
    FWFixDisplayScale(2.0f);
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(100, 80, 300, 230), false);
    ScriptedInputSource input;
    FWInputSourceScope scope(&input);
    // The frame position of the window's client origin, turned into screen pixels; the offsets in
    // the table are added to it in pixels, so odd values can land between two units.
    const POINT origin = FrameToScreen(100, 80);
    struct Case {
        int32_t dx, dy;
        FWPoint local;
    };
    // Content starts 6 pixels right of and 50 below the client origin at this scale.
    const Case cases[] = {{6, 50, FWPoint(0, 0)}, {7, 51, FWPoint(1, 1)}, {5, 49, FWPoint(0, 0)},
                          {4, 48, FWPoint(-1, -1)}, {9, 52, FWPoint(2, 1)}};
    for (const Case& c : cases) {
        input.Now().MouseAt(origin.x + c.dx, origin.y + c.dy);
        FWPoint mouse;
        window->GetMouse(mouse);
        EXPECT_EQ(mouse, c.local) << c.dx << ", " << c.dy;
    }
}

// With the flag set the insets drop out of the conversion, so local (0, 0) is the client origin
// (100, 80) itself and not (103, 105).
TEST_F(WindowPlatformTest, WithTheFrameFlagContentStartsAtTheClientOrigin)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(100, 80, 300, 230), false);
    window->SetFrameFlag(true);
    FWPoint point(0, 0);
    window->LocalToGlobal(point);
    EXPECT_EQ(point, FWPoint(100, 80));
    window->SetFrameFlag(false);
}

// Has the window erase into a memory bitmap instead of the screen, so the pixels can be read back
// whatever covers the window. The 20 x 20 bitmap matches the client area, 70 - 50 by 80 - 60.
TEST_F(WindowPlatformTest, ErasingFillsWithTheAppliedColour)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 70, 80));
    HWND native = window->GetHWND();
    HDC screen = GetDC(native);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the window's device context, because a new memory context holds a one-pixel
    // monochrome bitmap and a bitmap compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);

    const FWColor standard = FWGetStandardColor(0);
    // WM_ERASEBKGND carries the target device context in wParam; a result of 1 tells the system
    // that the background has been erased.
    EXPECT_EQ(SendMessageA(native, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
    EXPECT_EQ(GetPixel(memory, 10, 10), RGB(standard.red, standard.green, standard.blue));

    // Clears earlier damage, so the full-client update rectangle checked below shows that changing
    // the colour asks for a repaint by itself.
    ValidateRect(native, nullptr);
    window->ApplyBackColor(FWColor(255, 200, 30, 60));
    RECT update;
    RECT client;
    GetClientRect(native, &client);
    ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &client));
    EXPECT_EQ(SendMessageA(native, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
    // Opposite corners are read to show that the fill reaches the edges of the client area.
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(200, 30, 60));
    EXPECT_EQ(GetPixel(memory, 19, 19), RGB(200, 30, 60));

    // The old bitmap goes back in first, since GDI does not delete a bitmap that is still selected
    // into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(native, screen);
    ValidateRect(native, nullptr);
}

// Once a title has been set with force, a call without force is ignored, while another forced call
// still replaces it.
TEST_F(WindowPlatformTest, ATitleSetWithForceIsOnlyReplacedWithForce)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 250, 160));
    window->SetTitle("First", false);
    EXPECT_STREQ(window->GetTitle().CStr(), "First");
    window->SetTitle("Forced", true);
    window->SetTitle("Ignored", false);
    EXPECT_STREQ(window->GetTitle().CStr(), "Forced");
    EXPECT_TRUE(window->IsTitleForced());
    window->SetTitle("Again", true);
    EXPECT_STREQ(window->GetTitle().CStr(), "Again");

    const std::string longTitle(300, 'x');
    window->SetTitle(longTitle.c_str(), true);
    // A 300-character title is cut to 255 characters.
    EXPECT_EQ(window->GetTitle().Length(), 255);
    // A null title is accepted and leaves an empty one.
    window->SetTitle(nullptr, true);
    EXPECT_EQ(window->GetTitle().Length(), 0);

    FWWindow unopened(FWWindow::Document);
    // Without a native window the title still has to be kept in the framework object.
    unopened.SetTitle("No native window", false);
    EXPECT_STREQ(unopened.GetTitle().CStr(), "No native window");
}

// An owner link means the native window belongs to someone else: deleting the framework window
// hides and unregisters it but must not destroy it.
TEST_F(WindowPlatformTest, DestroyingLeavesAnOwnedNativeWindowAlone)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    HWND native = window->GetHWND();
    int owner = 0;
    // The address serves as a non-null mark; the integer is declared before the reset and stays
    // alive through it.
    window->SetOwnerLink(&owner);
    window.reset();
    EXPECT_TRUE(IsWindow(native));
    EXPECT_FALSE(IsWindowVisible(native));
    EXPECT_EQ(FWWindowFromHWND(native), nullptr);
    // The native window is left to the test now, so it is destroyed here.
    DestroyWindow(native);
}

// Adoption goes through a shared slot: the handle is put there first, AdoptNativeWindow takes it
// from there, and clearing the slot afterwards does not affect the window that already holds it.
TEST_F(WindowPlatformTest, AnAdoptedNativeWindowIsRegistered)
{
    HWND native = CreateWindowExA(0, Win32_Private::Instance().GetPopupClassName(), "",
                                  WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, 10, 10, 50, 40,
                                  FrameWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(native, nullptr);
    FWWindow::SetAdoptedHWND(native);
    EXPECT_EQ(Win32_AdoptedHWND(), native);
    {
        FWWindow window(FWWindow::Document);
        window.AdoptNativeWindow();
        EXPECT_EQ(window.GetHWND(), native);
        EXPECT_EQ(FWWindowFromHWND(native), &window);
        FWWindow::ClearAdoptedHWND();
        EXPECT_EQ(Win32_AdoptedHWND(), nullptr);
        EXPECT_EQ(window.GetHWND(), native);
    }
    EXPECT_FALSE(IsWindow(native));
}

// The back window starts below the other one, so both the raise and the keyboard focus must come
// from this one call.
TEST_F(WindowPlatformTest, SetFocusBringsForwardAndTakesTheKeyboard)
{
    auto back = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 150, 120));
    auto front = MakeNativeWindow(FWWindow::Document, FWRect(80, 60, 180, 120));
    back->SetFocus();
    EXPECT_EQ(GetTopWindow(FrameWindow()), back->GetHWND());
    EXPECT_EQ(GetFocus(), back->GetHWND());
}

// The size box sits in the bottom-right corner of the view area. With a 15 x 15 box, the update
// rectangle runs from (182, 82) to (197, 97) in client pixels.
TEST_F(WindowPlatformTest, RefreshingTheSizeBoxInvalidatesItsSquare)
{
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 250, 160));
    HWND native = window->GetHWND();
    window->SetGrowBox(15, 15);
    ValidateRect(native, nullptr);
    window->RefreshSizeBox();
    RECT update;
    ASSERT_TRUE(GetUpdateRect(native, &update, FALSE));
    // The view area is 194 x 72 from (3, 25).
    EXPECT_EQ(update.left, 3 + 194 - 15);
    EXPECT_EQ(update.top, 25 + 72 - 15);
    EXPECT_EQ(update.right, 3 + 194);
    EXPECT_EQ(update.bottom, 25 + 72);

    // A box of zero size has no area, so refreshing it must leave the update region empty.
    window->SetGrowBox(0, 0);
    ValidateRect(native, nullptr);
    window->RefreshSizeBox();
    EXPECT_FALSE(GetUpdateRect(native, &update, FALSE));
}

// Shrinks the frame to fit the window: the window moves to the frame's client origin, and the
// frame's client area takes the window's full native size, 200 + 2 by 100 + 2.
TEST_F(WindowPlatformTest, FittingTheFrameAroundAWindow)
{
    HWND frame = FrameWindow();
    RECT before;
    // Saved because the frame is shared with other tests and is moved and resized below.
    GetWindowRect(frame, &before);
    auto window = MakeNativeWindow(FWWindow::Document, FWRect(50, 60, 250, 160));
    window->MoveTo(10, 20);

    Win32_Private::AdjustFrameRect(window.get());
    const RECT outer = NativeRectInFrame(window->GetHWND());
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    // The window's old position (native 9, 19) is where the frame's client area now is.
    POINT client = {0, 0};
    ClientToScreen(frame, &client);
    // The window's former offset within the frame is used here as a screen position.
    EXPECT_EQ(client.x, 9);
    EXPECT_EQ(client.y, 19);
    RECT frameClient;
    GetClientRect(frame, &frameClient);
    EXPECT_EQ(frameClient.right, 202);
    EXPECT_EQ(frameClient.bottom, 102);
    EXPECT_TRUE(IsWindowVisible(frame));

    // Puts the frame back at its saved place and size, so later tests find it unchanged.
    SetWindowPos(frame, nullptr, before.left, before.top, before.right - before.left,
                 before.bottom - before.top, SWP_NOZORDER);
}

} // namespace
