#ifndef WIDGETTESTSUPPORT_H
#define WIDGETTESTSUPPORT_H

// What the widget tests share: a shown window that keeps the reports of its views, texts of
// an exact width in a font, the record of one view as bytes, presses and drags through the
// scripted mouse, and screenshots of a window.

#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"

#include "Dependable.h"
#include "PreorderTraversal.h"
#include "WintDescriptionParser.h"
#include "WintRecordWriter.h"
#include "FWEvent.h"
#include "FWEventHandler.h"
#include "FWFont.h"
#include "FWInputSource.h"
#include "FWStr.h"
#include "FWView.h"
#include "FWViewFactories.h"
#include "FWWindow.h"
#include "Screenshot.h"
#include "SerialStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WidgetTest {

using Bytes = std::vector<unsigned char>;

// A shown window at a known place that keeps the hits and change reports of its views.
class ReportWindow : public FWWindow {
public:
    explicit ReportWindow(int32_t style = Document) : FWWindow(style) {}

    bool HandleViewHit(FWView* view) override
    {
        hits.push_back(view);
        return true;
    }
    bool HandleViewChanged(FWView* view, FWViewMessage message) override
    {
        changes.push_back(std::make_pair(view, message));
        return true;
    }

    std::vector<FWView*> hits;
    std::vector<std::pair<FWView*, FWViewMessage>> changes;
};

struct WindowDeleter {
    void operator()(FWWindow* window) const
    {
        window->BroadcastMessage(Dependable::IsBeingDeleted);
        delete window;
    }
};
using ReportWindowPtr = std::unique_ptr<ReportWindow, WindowDeleter>;

// Opened at (100, 100) in the frame, content size as given, shown and painted. Every paint
// erases the content first, so that a repaint shows the views as they are now.
inline ReportWindowPtr OpenReportWindow(int16_t width = 400, int16_t height = 300)
{
    FWRegisterFrameworkViews();
    ReportWindowPtr window(new ReportWindow);
    EXPECT_TRUE(window->Open(nullptr, FWRect(100, 100, static_cast<int16_t>(100 + width),
                                               static_cast<int16_t>(100 + height))));
    window->SetErase(true);
    window->Show();
    FrameworkTest::PumpPending();
    return window;
}

// Makes a view of class V in the window's tree (before its Init).
template <class V, class... Args>
V* AddToTree(FWWindow& window, Args&&... args)
{
    V* view = new V(std::forward<Args>(args)...);
    window.ViewMngr().GetViewTree()->AppendChild(view);
    return view;
}

// A text whose width in the font is exactly width, made of characters of three widths;
// empty when none can be found.
inline std::string TextOfWidth(const FWFont& font, int32_t width)
{
    const char kinds[] = {'W', 'x', 'i'};
    int32_t widths[3];
    for (int k = 0; k < 3; ++k)
        widths[k] = FWFont::StringWidth(font, &kinds[k], 1);
    for (int a = 0; a * widths[0] <= width; ++a)
        for (int b = 0; a * widths[0] + b * widths[1] <= width; ++b) {
            const int32_t rest = width - a * widths[0] - b * widths[1];
            if (widths[2] <= 0 || rest % widths[2] != 0)
                continue;
            const std::string text = std::string(a, 'W') + std::string(b, 'x') + std::string(rest / widths[2], 'i');
            FWStr<255> measured(text.c_str());
            if (font.TextWidth(measured) == width)
                return text;
        }
    return std::string();
}

inline int32_t WidthOf(const FWFont& font, const char* text)
{
    return FWFont::StringWidth(font, text, static_cast<int32_t>(std::strlen(text)));
}

// The bytes a view writes through a plain serial stream (no references).
inline Bytes RecordOf(FWView& view)
{
    SerialStream stream(nullptr, 0, SerialStream::kWriting);
    view.Write(stream);
    const unsigned char* data = stream.GetMemoryData();
    return Bytes(data, data + stream.GetSize());
}

// The record of a plain view with the view's own fields (rectangle, ID, tab order): the
// base block that a widget's record nests after its version byte.
inline Bytes BaseRecordOf(FWView& view)
{
    FWView base;
    base.SetRect(view.Rect());
    base.SetID(view.GetID());
    base.SetTabOrder(view.GetTabOrder());
    return RecordOf(base);
}

// Reads a view of class V back from bytes.
template <class V>
std::unique_ptr<V> ReadBack(const Bytes& bytes, int32_t recordVersion = 2)
{
    std::unique_ptr<V> view(new V);
    SerialStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), SerialStream::kReading);
    stream.SetRecordVersion(recordVersion);
    view->Read(stream);
    view->DiscardStoredReferences();
    return view;
}

inline Bytes Hex(const std::string& hex)
{
    Bytes bytes;
    int high = -1;
    for (char c : hex) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Text(const char* text)
{
    Bytes bytes(text, text + std::strlen(text));
    bytes.push_back(0);
    return bytes;
}

// Where a window content point lies in the frame window.
inline FWPoint FramePoint(FWWindow& window, FWPoint content)
{
    window.LocalToGlobal(content);
    return content;
}

// A script of one press: down at the first point, a move to each further point (one step
// each), then the release where the last one was.
inline void ScriptPress(ScriptedInputSource& input, FWWindow& window, std::initializer_list<FWPoint> points)
{
    bool first = true;
    for (const FWPoint& point : points) {
        const FWPoint frame = FramePoint(window, point);
        ScriptStep& step = first ? input.Now() : input.Then();
        step.MouseAtFrame(frame.h, frame.v).Press(VK_LBUTTON).LaterTicks(1);
        first = false;
    }
    input.Then().Release(VK_LBUTTON).LaterTicks(1);
}

// A mouse-down event at a content point of the window.
inline FWEvent PressEvent(FWWindow& window, FWPoint content)
{
    FWEvent event(FWEvent::kMouseDown, &window, 0);
    event.local = content;
    event.global = FramePoint(window, content);
    return event;
}

// The whole window drawn again now.
inline void Repaint(FWWindow& window)
{
    window.InvalidateRect(nullptr);
    FrameworkTest::PaintNow(window.GetHWND());
}

// What the screen shows of the frame window now (the menus' windows included), up to
// width x height, without handling any message (for a menu's tracking loop); kept as
// build/screenshots/<name>.png.
inline void ShootScreen(const std::string& name, int32_t maxWidth = 700, int32_t maxHeight = 500)
{
    RECT area;
    GetClientRect(FrameworkTest::FrameWindow(), &area);
    POINT origin = {0, 0};
    ClientToScreen(FrameworkTest::FrameWindow(), &origin);
    const int32_t width = std::min<int32_t>(area.right, maxWidth), height = std::min<int32_t>(area.bottom, maxHeight);
    HDC screen = GetDC(nullptr);
    const std::vector<uint32_t> pixels = CapturePixels(screen, origin.x, origin.y, width, height);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(Screenshot::Save(name, width, height, pixels)) << name;
}

// Draws the window's frame and views now, then keeps what it shows as build/screenshots/
// <name>.png; answers the pixels.
inline FrameworkTest::WindowPixels Shoot(FWWindow& window, const std::string& name)
{
    FrameworkTest::PumpPending();
    window.InvalidateRect(nullptr);
    FrameworkTest::PaintNow(window.GetHWND());
    FrameworkTest::WindowPixels pixels(window.GetHWND(), true);
    EXPECT_TRUE(Screenshot::Save(name, pixels.Width(), pixels.Height(), pixels.Pixels())) << name;
    return pixels;
}

// The pixel at a content point of the window (the native window's client area is the
// window's content with its frame).
inline uint32_t PixelAt(const FrameworkTest::WindowPixels& pixels, FWWindow& window, int32_t h, int32_t v)
{
    return pixels.At(h + window.SideInset() + 1, v + window.TopInset() + 1);
}

// The views of a class in a window's tree, in preorder.
template <class V>
std::vector<V*> ViewsOf(FWWindow& window)
{
    std::vector<V*> views;
    PreorderTraversal<FWView> walk(window.ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        if (V* found = dynamic_cast<V*>(view))
            views.push_back(found);
    return views;
}

// A key press as the system posts it to the window.
inline void PostKey(FWWindow& window, int32_t virtualKey)
{
    PostMessageA(window.GetHWND(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
}

// A window description of a ParentWindow (400 x 300) around the views.
inline std::string DescribedWindow(const std::string& views)
{
    return "view ParentWindow {\n rect 0 0 400 300\n" + views + "\n}\n";
}

// The record the 'WINT' tool makes of a description (named "w.wintdef" in its faults), or
// the fault.
inline bool DescriptionRecord(const std::string& text, Bytes& record, std::string& error)
{
    WintDescriptionParser parser("w.wintdef");
    WintViewDescription root;
    if (!parser.Parse(text, root, error))
        return false;
    return WintRecordWriter::Build(root, parser.HasLastID(), parser.LastID(), "w.wintdef", record, error);
}

}  // namespace WidgetTest

#endif
