// A framed window opened from a 'WINT' record, painted through the platform's paint path,
// captured through GDI and kept as build/screenshots/FramedWindow.png.

#include "FrameTestSupport.h"

#include "FWDrawContext.h"
#include "FWView.h"
#include "FWViewFactories.h"
#include "FWViewMngr.h"
#include "PreorderTraversal.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace FrameTest;
using FrameworkTest::Rgb;
using FrameworkTest::WindowPixels;

namespace {

// The framework's base views draw nothing; this window outlines each view and writes its
// name, so that the screenshot shows where the record put them.
class OutliningWindow : public FWWindow {
public:
    OutliningWindow() : FWWindow(Document) {}

    bool Draw(FWEvent* event, FWDrawContext* context) override
    {
        const bool drawn = FWWindow::Draw(event, context);
        PreorderTraversal<FWView> walk(ViewMngr().GetViewTree(), false);
        walk.First();   // the root: the whole content
        while (FWView* view = walk.Next()) {
            const FWRect rect = view->WindowRect();
            context->FrameRect(rect, FWColor(255, 90, 90, 110));
            context->SetForeColor(gFWBlack);
            context->DrawStringAt(rect.left + 6, rect.top + 14, view->GetName()->CStr());
        }
        ++paints;
        return drawn;
    }

    int32_t paints = 0;
};

} // namespace

TEST(FrameScreenshotTest, AFramedWindowFromAWindowRecord)
{
    OpenFrameResources();
    FWRegisterFrameworkViews();

    WindowPtr<OutliningWindow> window(new OutliningWindow);
    window->SetTitleString("Framed window");
    window->SetZoomable(true);
    window->SetResizing(true, nullptr, FWWindow::kAllEdges);
    window->SetBevel(true);
    window->SetGrowBox(16, 16);
    ASSERT_TRUE(window->OpenWithDefaultRect(nullptr, 128));
    ASSERT_NE(window->ViewMngr().GetViewTree(), nullptr);

    // The root is 320 x 180; the window adds the frame: 3 on three sides, 25 above.
    const FWRect content = window->GetContentRect();
    EXPECT_EQ(content.Width(), 326);
    EXPECT_EQ(content.Height(), 208);

    window->Show();
    window->Activate(true);
    HWND native = window->GetHWND();
    ::InvalidateRect(native, nullptr, FALSE);
    FrameworkTest::PaintNow(native);
    ASSERT_GT(window->paints, 0) << "the paint reached the window";

    const WindowPixels shot(native, true);
    ASSERT_EQ(shot.Width(), 328);
    ASSERT_EQ(shot.Height(), 210);
    EXPECT_TRUE(Screenshot::Save("FramedWindow", shot.Width(), shot.Height(), shot.Pixels()));

    // Client pixels are one in from the native border. The active strip, the close and
    // zoom boxes, the grow box's frame and the outline of the first view.
    const auto at = [&](int32_t x, int32_t y) { return shot.At(x + 1, y + 1); };
    const FWColor strip = window->GetSecondColor();
    EXPECT_EQ(at(200, 8), Rgb(strip.red, strip.green, strip.blue));
    EXPECT_EQ(at(15, 13), Rgb(0xE0, 0x40, 0x40));
    EXPECT_EQ(at(308, 13), Rgb(0x40, 0xC0, 0x40));
    EXPECT_EQ(at(308, 190), 0u) << "the grow box, moved out by the bevel";
    EXPECT_EQ(at(3 + 12, 25 + 20), Rgb(90, 90, 110));
}
