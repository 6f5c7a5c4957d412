#ifndef FRAMETESTSUPPORT_H
#define FRAMETESTSUPPORT_H

// What the frame and tracker tests share: the fixture resources (the title-strip box images
// the view manager shares, the grow-box pictures, the 'WINT' record of the screenshot), opened
// windows that are deleted the framework's way, and the scripted mouse.

#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"

#include "Dependable.h"
#include "FWEvent.h"
#include "FWResourceFile.h"
#include "FWWindow.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace FrameTest {

// The fixture file stays open for the whole program: windows take their box images from it
// when the first view manager is made, so it must be open before the first window.
inline void OpenFrameResources()
{
    static const int16_t ref = FWResOpenResFileCPath("fixtures/Frame.rsrc");
    ASSERT_GT(ref, 0) << "fixtures/Frame.rsrc did not open";
    FWResUseResFile(ref);
}

// Deleting a window: it announces its deletion first, so that its references let go.
struct WindowDeleter {
    void operator()(FWWindow* window) const
    {
        window->BroadcastMessage(Dependable::IsBeingDeleted);
        delete window;
    }
};
template <class W = FWWindow>
using WindowPtr = std::unique_ptr<W, WindowDeleter>;

// The place every test window opens at, in frame-window coordinates: 300 x 200.
const FWRect kBounds(100, 100, 400, 300);

// Opens a window of the class (constructed with the style) at the rectangle and shows it.
template <class W = FWWindow, class... Args>
WindowPtr<W> OpenWindow(const FWRect& bounds, bool show, Args&&... args)
{
    WindowPtr<W> window(new W(std::forward<Args>(args)...));
    EXPECT_TRUE(window->Open(nullptr, bounds));
    if (show) {
        window->Show();
        FrameworkTest::PumpPending();
    }
    return window;
}

inline WindowPtr<> OpenStyled(int32_t style, const FWRect& bounds = kBounds, bool show = true)
{
    return OpenWindow<FWWindow>(bounds, show, style);
}

// The window's rectangle in frame-window coordinates: its position and its content size.
inline FWRect Placement(FWWindow& window)
{
    FWRect rect = window.GetContentRect();
    int32_t h = 0;
    int32_t v = 0;
    window.GetPosition(h, v);
    rect.MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v));
    return rect;
}

// A mouse-down event at a frame-window point.
inline FWEvent PressAt(FWWindow* window, int16_t h, int16_t v)
{
    FWEvent event(FWEvent::kMouseDown, window, 0);
    event.global = FWPoint(h, v);
    FWPoint local = event.global;
    window->GlobalToLocal(local);
    event.local = local;
    return event;
}

// A press at one frame-window point, a drag through the others, and the release there.
inline void ScriptDrag(ScriptedInputSource& input, std::initializer_list<FWPoint> path)
{
    bool first = true;
    for (const FWPoint& point : path) {
        ScriptStep& step = first ? input.Now() : input.Then();
        step.MouseAtFrame(point.h, point.v).Press(VK_LBUTTON).Later(17);
        first = false;
    }
    input.Then().Release(VK_LBUTTON);
}

} // namespace FrameTest

#endif
