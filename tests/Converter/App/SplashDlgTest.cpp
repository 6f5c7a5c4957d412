// The about box: its title and interface, what closes it (a click in it, a key's release)
// and what does not (a key going down, its close box, a close request, a click elsewhere),
// other windows' updates while it is up, and a request to show it while it runs.

#include "SplashDlg.h"

#include "WidgetTestSupport.h"

#include "EventTestSupport.h"
#include "StaticText.h"
#include "WidgetSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

using namespace WidgetTest;

namespace {

using BoxPtr = std::unique_ptr<SplashDlg, WindowDeleter>;

// Should a run not end, a key release from another thread ends it after a few seconds,
// and the test sees that it was needed.
class Rescue {
public:
    explicit Rescue(HWND box)
        : fThread([this, box] {
              for (int i = 0; i < 250 && !fStop; ++i)
                  Sleep(20);
              if (!fStop) {
                  fNeeded = true;
                  PostMessageA(box, WM_KEYUP, 'Q', 0xC0000001);
              }
          })
    {
    }
    ~Rescue()
    {
        fStop = true;
        fThread.join();
    }
    bool Needed() const { return fNeeded; }

private:
    std::atomic<bool> fStop{false};
    std::atomic<bool> fNeeded{false};
    std::thread fThread;
};

LPARAM Point(int32_t x, int32_t y)
{
    return MAKELPARAM(x, y);
}

bool Waiting(HWND window, UINT message)
{
    MSG waiting;
    return PeekMessageA(&waiting, window, message, message, PM_NOREMOVE) != 0;
}

// Another window of the application. Its update, which waits behind every posted message,
// ends the box's run with a key release, so the run has seen all that was posted before;
// asked to, it first asks the box to run again from inside its run, as documents from the
// shell do.
class OtherWindow : public EventTest::RecordingWindow {
public:
    OtherWindow() : RecordingWindow("other") {}
    bool Draw(FWEvent* event, FWDrawContext* context) override
    {
        if (fBox && fBox->IsRunning() && !fDrawnWhileUp) {
            fDrawnWhileUp = true;
            if (fNest) {
                fNestedAnswer = fBox->DoModal();
                fBoxStillUp = fBox->IsRunning() && fBox->IsShown();
            }
            PostMessageA(fBox->GetHWND(), WM_KEYUP, 'A', 0xC0000001);
        }
        return RecordingWindow::Draw(event, context);
    }
    SplashDlg* fBox = nullptr;
    bool fNest = false;
    bool fDrawnWhileUp = false;
    bool fNestedAnswer = false;
    bool fBoxStillUp = false;
};

class SplashDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWRegisterFrameworkViews();
        EventTest::DiscardMessages();
        box.reset(new SplashDlg(nullptr));
    }
    void TearDown() override
    {
        box.reset();
        EventTest::DiscardMessages();
    }
    bool Run()
    {
        Rescue rescue(box->GetHWND());
        const bool answer = box->DoModal();
        EXPECT_FALSE(rescue.Needed()) << "the box did not close by itself";
        return answer;
    }
    // A content point of the box in its native window's client coordinates.
    LPARAM ContentPoint(int32_t h, int32_t v)
    {
        return Point(h + box->SideInset(), v + box->TopInset());
    }

    BoxPtr box;
};

}  // namespace

TEST_F(SplashDlgTest, TheBoxShowsItsInterface)
{
    EXPECT_STREQ(box->GetTitle().CStr(), "About Carrowind 5.5.4");
    EXPECT_FALSE(box->IsShown()) << "made hidden";
    for (int32_t id = 1; id <= 4; ++id) {
        FWView* view = box->ViewMngr().FindViewByID(id);
        ASSERT_NE(view, nullptr) << id;
        FWStr<255> name;
        view->ClassName(&name);
        EXPECT_STREQ(name.CStr(), "StaticText") << id;
    }
    EXPECT_STREQ(Widget::Find<StaticText>(box.get(), 1)->GetText().CStr(), "Halvorn Carrowind");
    EXPECT_STREQ(Widget::Find<StaticText>(box.get(), 2)->GetText().CStr(), "Version 5.5.4");
    box->Show();
    Shoot(*box, "SplashDlgTest_TheBoxShowsItsInterface");
    box->Hide();
}

TEST_F(SplashDlgTest, OnlyAKeyReleaseOrAClickInTheBoxClosesIt)
{
    OtherWindow other;
    ASSERT_TRUE(other.OpenAt(520, 100, 720, 200));
    FrameworkTest::PumpPending();
    other.fLog.clear();
    other.fBox = box.get();

    // A modal dialog's title strip has no boxes: its close request is the window's.
    HWND window = box->GetHWND();
    int32_t h = 0, v = 0;
    box->GetPosition(h, v);
    EXPECT_EQ(box->BoxAt(FWPoint(int16_t(h + 10), int16_t(v + box->TopInset() / 2))), 0);

    PostMessageA(window, WM_KEYDOWN, 'A', 1);
    PostMessageA(window, WM_KEYDOWN, 'A', 0x40000001);  // held: repeated
    PostMessageA(window, WM_CLOSE, 0, 0);
    PostMessageA(window, WM_LBUTTONUP, 0, ContentPoint(40, 40));
    PostMessageA(window, WM_MOUSEMOVE, 0, ContentPoint(50, 50));
    PostMessageA(other.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, Point(30, 40));
    PostMessageA(other.GetHWND(), WM_LBUTTONUP, 0, Point(30, 40));
    PostMessageA(other.GetHWND(), WM_KEYUP, 'B', 0xC0000001);
    other.InvalidateRect(nullptr);
    EXPECT_TRUE(Run());
    EXPECT_TRUE(other.fDrawnWhileUp) << "another window still redraws, after all the rest";
    EXPECT_FALSE(Waiting(window, WM_KEYUP)) << "the key release ended the run";
    EXPECT_FALSE(box->IsShown());
    EXPECT_TRUE(FWWindow::IsLiveWindow(box.get())) << "the close request closed nothing";
    EXPECT_EQ(other.Count("MouseDown"), 0u) << "a click elsewhere is dropped";
    EXPECT_EQ(other.Count("KeyUp"), 0u);

    // Shown again, a click in it closes it; it answers true every time.
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, ContentPoint(60, 60));
    PostMessageA(window, WM_LBUTTONUP, 0, ContentPoint(60, 60));
    EXPECT_TRUE(Run());
    EXPECT_FALSE(Waiting(window, WM_LBUTTONDOWN));
    EXPECT_FALSE(box->IsShown());
}

TEST_F(SplashDlgTest, ARequestWhileItRunsIsMetByTheRunThatShowsIt)
{
    OtherWindow other;
    ASSERT_TRUE(other.OpenAt(520, 100, 720, 200));
    FrameworkTest::PumpPending();
    other.fBox = box.get();
    other.fNest = true;
    other.InvalidateRect(nullptr);
    EXPECT_TRUE(Run());
    ASSERT_TRUE(other.fDrawnWhileUp);
    EXPECT_TRUE(other.fNestedAnswer);
    EXPECT_TRUE(other.fBoxStillUp) << "the start-up box stays up and closable";
    EXPECT_FALSE(box->IsRunning());
    EXPECT_FALSE(box->IsShown());
}
