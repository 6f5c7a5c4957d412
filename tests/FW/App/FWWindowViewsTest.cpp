/*
 * Tests a framework window together with the view tree reached through its ViewMngr(): defaults,
 * opening, loading from a resource record, pending hits, activation, event targets, clipping,
 * drawing and deletion. The fixture makes the resource file current and registers the framework's
 * views before each test, then tears down the windows that came from Make(). Tests call window
 * methods directly and read the results from counters in small subclasses, such as the frame draws
 * and view hits of CountingWindow. Where time matters, a scripted input source supplies the clock,
 * so no test waits for real time.
 */
#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"
#include "ViewTestSupport.h"

#include "FWDrawContext.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ViewTest;

namespace {

// The window records that the 'WINT' tool made for these tests.
constexpr int16_t kDialogRecord = 128;
constexpr int16_t kNestedRecord = 129;
// View 4001 is looked up as part of this record and 2001 as part of the dialog record, which is
// how the reload test tells the two trees apart.
constexpr int16_t kPanelRecord = 130;

// The file is opened once per process, because the static is initialised on the first call only.
// Later calls reuse its number and just make it the current file again.
void OpenViewResources()
{
    static const int16_t file = FWResOpenResFileCPath("Views.rsrc");
    ASSERT_GT(file, 0) << "Views.rsrc is made by the build into the working folder";
    FWResUseResFile(file);
}

// A window that counts what the view side asks of it.
class CountingWindow : public FWWindow {
public:
    explicit CountingWindow(int32_t style = Document) : FWWindow(style) {}

    void DrawFrame(FWDrawContext* context) override
    {
        ++frameDraws;
        FWWindow::DrawFrame(context);
    }
    // Records the view and returns true without calling the base class, so a hit ends here and the
    // order of hits can be checked.
    bool HandleViewHit(FWView* view) override
    {
        hits.push_back(view);
        return true;
    }

    int32_t frameDraws = 0;
    std::vector<FWView*> hits;
};

// Owns the windows made through Make(). A test that deletes a window itself must create it with
// new instead, or TearDown would delete it a second time.
class WindowViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenViewResources();
        FWRegisterFrameworkViews();
    }
    void TearDown() override
    {
        // Each window broadcasts its deletion while it is still whole, and only then is it
        // deleted. Pending work is pumped once, after the last window has gone.
        for (FWWindow* window : windows) {
            window->BroadcastMessage(Dependable::IsBeingDeleted);
            delete window;
        }
        FrameworkTest::PumpPending();
    }

    // Returns a window that is constructed but not opened. It has no view tree until the test
    // calls one of the Open methods or builds a tree through the view manager.
    template <class W = CountingWindow>
    W* Make(int32_t style = FWWindow::Document)
    {
        W* window = new W(style);
        windows.push_back(window);
        return window;
    }

    std::vector<FWWindow*> windows;
};

// Compares addresses only and never looks inside the window passed in, so the deletion test can
// ask about a window that no longer exists.
bool InApplicationList(FWWindow* window)
{
    FWList<FWWindow>& list = FrameworkTest::Application().GetWindowList();
    for (ListNode<FWWindow>* node = list.Head(); node; node = node->Next())
        if (node->Data() == window)
            return true;
    return false;
}

}  // namespace

TEST_F(WindowViewsTest, ANewWindowHasTheDefaultsOfItsStyle)
{
    CountingWindow* window = Make();
    EXPECT_EQ(window->Style(), FWWindow::Document);
    EXPECT_EQ(window->GetTitle(), FWStr<255>("FWWindow"));
    EXPECT_EQ(window->TopInset(), 25);
    EXPECT_EQ(window->SideInset(), 3);
    EXPECT_EQ(window->GetSizeLimits(), FWRect(80, 75, 10000, 10000));
    EXPECT_EQ(window->GetResizeEdges(), 0xFF);
    EXPECT_TRUE(window->IsMovable());
    EXPECT_TRUE(window->IsClosable());
    EXPECT_FALSE(window->IsZoomable());
    EXPECT_FALSE(window->IsResizable());
    EXPECT_EQ(window->GetBackColor(), FWColor(255, 178, 163, 224));
    // The part taken off each channel is rounded down: 30 percent of 178, 163 and 224 gives 53, 48
    // and 67, which leaves 125, 115 and 157. Rounding the result instead would make the middle
    // channel 114.
    EXPECT_EQ(window->GetSecondColor(), FWColor(255, 125, 115, 157)) << "30 of 100 toward black";
    EXPECT_EQ(window->GetThirdColor(), FWGetStandardColor(0));
    EXPECT_EQ(window->GetTitleColor(), FWColor(255, 51, 51, 51));
    EXPECT_EQ(window->GetFourthColor(), gFWBlack);
    EXPECT_EQ(window->GetTitleFont(), FWFont());
    EXPECT_TRUE(window->GetSecondFont().IsBold());
    EXPECT_TRUE(FWWindow::IsLiveWindow(window));
    EXPECT_TRUE(window->ActivatesOnClick());
    EXPECT_TRUE(window->MayClose());
    EXPECT_TRUE(window->CanBecomeActive());

    // The style asked for is not the one read back: a palette without boxes becomes a floating
    // palette whose box count is 0.
    CountingWindow* palette = Make(FWWindow::PaletteWithoutBoxes);
    EXPECT_EQ(palette->Style(), FWWindow::FloatingPalette);
    EXPECT_EQ(palette->BoxCount(), 0);
}

TEST_F(WindowViewsTest, OpeningWithoutADocumentJoinsTheApplicationAndBuildsAnEmptyTree)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->Open(nullptr, FWRect(100, 80, 300, 200)));
    EXPECT_TRUE(InApplicationList(window));
    FWView* root = window->ViewMngr().GetViewTree();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetID(), 1001);
    FWRect area;
    window->GetViewArea(area);
    EXPECT_EQ(root->Rect(), area);
    int32_t h = 0, v = 0;
    window->GetPosition(h, v);
    // The normal rectangle has the size of the content rectangle, placed at the window's position.
    FWRect normal = window->GetContentRect();
    normal.MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v));
    EXPECT_EQ(window->GetNormalRect(), normal);

    // Its next handler, without documents, is the application.
    FWEvent event = MakeEvent(FWEvent::kMouseDown);
    EXPECT_EQ(window->NextHandler(event), static_cast<FWEventHandler*>(&FrameworkTest::Application()));
    EXPECT_EQ(window->GetDocument(), nullptr);
}

TEST_F(WindowViewsTest, LoadingSizesTheWindowToItsTreeAndCentresItOnTheFirstLoadOnly)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->OpenWithDefaultRect(nullptr, kPanelRecord));
    FWViewMngr& manager = window->ViewMngr();
    EXPECT_EQ(manager.ResourceID(), kPanelRecord);
    FWView* root = manager.GetViewTree();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsVisibleFlag()) << "shown with the window";

    const FWRect content = window->GetContentRect();
    // The record's tree is 400 by 260. The side inset of 3 counts twice and the height adds 25
    // above and 3 below, so the window becomes 406 by 288.
    EXPECT_EQ(content.Width(), 400 + 2 * 3);
    EXPECT_EQ(content.Height(), 260 + 25 + 3);
    FWRect frame;
    FWGetMainFrameRect(frame);
    // Centring uses the bare tree size, 400 by 260, and not the 406 by 288 that includes the
    // insets.
    FWRect centred(0, 0, 400, 260);
    centred.CenterIn(frame);
    int32_t h = 0, v = 0;
    window->GetPosition(h, v);
    EXPECT_EQ(h, centred.left);
    EXPECT_EQ(v, centred.top);

    // Moved by the user, then loaded again: it stays.
    window->MoveTo(30, 40);
    ASSERT_TRUE(manager.LoadFromResource(kDialogRecord));
    window->GetPosition(h, v);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(v, 40);
    EXPECT_EQ(window->GetContentRect().Width(), 240 + 6);
    EXPECT_EQ(manager.FindViewByID(4001), nullptr) << "the old tree is gone";
    EXPECT_NE(manager.FindViewByID(2001), nullptr);
}

TEST_F(WindowViewsTest, AMissingRecordChangesNothingButTheResourceID)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->OpenWithDefaultRect(nullptr, kDialogRecord));
    FWView* root = window->ViewMngr().GetViewTree();
    // The ID is stored even though the load fails, while the tree already in place survives: the
    // root is still the same object.
    EXPECT_FALSE(window->ViewMngr().LoadFromResource(999));
    EXPECT_EQ(window->ViewMngr().GetViewTree(), root);
    EXPECT_EQ(window->ViewMngr().ResourceID(), 999);

    CountingWindow* other = Make();
    EXPECT_FALSE(other->OpenWithDefaultRect(nullptr, 999));
    EXPECT_EQ(other->ViewMngr().GetViewTree(), nullptr);
}

TEST_F(WindowViewsTest, ShowingTheWindowShowsALoadedTreeAndAReloadWhileShownStaysVisible)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->OpenWithDefaultRect(nullptr, kDialogRecord));
    window->Show();
    EXPECT_TRUE(window->ViewMngr().GetViewTree()->IsVisibleFlag());
    ASSERT_TRUE(window->ViewMngr().LoadFromResource(kNestedRecord));
    EXPECT_TRUE(window->ViewMngr().GetViewTree()->IsVisibleFlag());
    window->Hide();
}

TEST_F(WindowViewsTest, APendingHitReportsAfterThirtyTicksOrAtOnce)
{
    // The clock starts at 100000 milliseconds and moves only when the test moves it. The scope
    // must outlive the Idle calls, since they depend on this time.
    ScriptedInputSource input(100000);
    FWInputSourceScope scope(&input);
    CountingWindow* window = Make();
    ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 250, 200)));
    FWView* root = window->ViewMngr().GetViewTree();
    FWView* field = AddView(*window, root, FWRect(10, 10, 60, 30));
    FWView* second = AddView(*window, root, FWRect(10, 40, 60, 60));

    const int32_t start = FWTickCount();
    window->SetPendingHit(field);
    // A tick is a sixtieth of a second, so 30 ticks are 500 milliseconds and the clock reads
    // 100500. The limit is exclusive: Idle reports nothing at 30 ticks and reports the view at 31.
    input.Now().At(100000 + 30 * 1000 / 60);
    ASSERT_EQ(FWTickCount() - start, 30);
    window->Idle();
    EXPECT_TRUE(window->hits.empty()) << "30 ticks are not yet more than 30";
    input.Now().LaterTicks(1);
    window->Idle();
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(window->hits[0], field);
    EXPECT_EQ(window->GetPendingHit(), nullptr);
    // Reporting cleared the pending view, so a further Idle adds no second hit.
    window->Idle();
    EXPECT_EQ(window->hits.size(), 1u);

    // Typing into a second field reports the first at once.
    window->SetPendingHit(field);
    window->SetPendingHit(second);
    ASSERT_EQ(window->hits.size(), 2u);
    EXPECT_EQ(window->hits[1], field);
    EXPECT_EQ(window->GetPendingHit(), second);

    // A click in the window and Return report it before they are routed.
    FWEvent click = MakeEvent(FWEvent::kMouseDown, 0, 0, FWPoint(150, 150));
    window->TargetHandler(click);
    ASSERT_EQ(window->hits.size(), 3u);
    EXPECT_EQ(window->hits[2], second);
    window->SetPendingHit(field);
    FWEvent enter = MakeEvent(FWEvent::kKeyDown, 13);
    window->TargetHandler(enter);
    ASSERT_EQ(window->hits.size(), 4u);
    EXPECT_EQ(window->hits[3], field);

    // Every window reports at once when asked to.
    window->SetPendingHit(second);
    FWWindow::FlushAllPendingHits();
    ASSERT_EQ(window->hits.size(), 5u);
    EXPECT_EQ(window->hits[4], second);
}

TEST_F(WindowViewsTest, ActivatingTwiceRedrawsTheFrameOnceAndTellsTheFocusTwice)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 250, 200)));
    window->Show();
    // Starts from an inactive window, so that the first Activate(true) is a real change and
    // redraws the frame.
    window->ClearActive();
    auto* focus = AddView<RecordingView>(*window, window->ViewMngr().GetViewTree(), FWRect(0, 0, 10, 10));
    window->ViewMngr().SetFocus(focus);
    // Drops any notice that SetFocus caused. For the same reason the frame draws are counted from
    // a starting value, as opening and showing may already have drawn.
    focus->focusNotices.clear();
    const int32_t before = window->frameDraws;
    EXPECT_TRUE(window->Activate(true));
    EXPECT_TRUE(window->Activate(true));
    EXPECT_TRUE(window->IsActive());
    EXPECT_EQ(window->frameDraws - before, 1);
    EXPECT_EQ(focus->focusNotices, (std::vector<bool>{true, true}));
    // Going inactive is a change again, so the count rises from 1 to 2 and the focus view hears
    // false.
    window->Activate(false);
    EXPECT_EQ(window->frameDraws - before, 2);
    EXPECT_EQ(focus->focusNotices.back(), false);
    window->Hide();
}

TEST_F(WindowViewsTest, TheTargetIsTheRoutedViewOrTheWindow)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 250, 200)));
    window->Show();
    FWView* view = AddView(*window, window->ViewMngr().GetViewTree(), FWRect(10, 10, 60, 30));
    FWEvent click = MakeEvent(FWEvent::kMouseDown, 0, 0, FWPoint(20, 20));
    EXPECT_EQ(window->TargetHandler(click), view);
    // With routing off the window answers for the same point that has just found the view.
    window->ViewMngr().SetRouting(false);
    EXPECT_EQ(window->TargetHandler(click), static_cast<FWEventHandler*>(window));
    // This point is inside the view area, which is 194 by 122 here, but over no added view. The
    // window is the target then, not the root.
    FWEvent miss = MakeEvent(FWEvent::kMouseDown, 0, 0, FWPoint(150, 100));
    window->ViewMngr().SetRouting(true);
    EXPECT_EQ(window->TargetHandler(miss), static_cast<FWEventHandler*>(window));
    window->Hide();
}

TEST_F(WindowViewsTest, ClipRectNarrowsTheViewAreaByTheAncestorsBounds)
{
    CountingWindow* window = Make();
    // The outer size is 206 by 178. Taking off 3 on each side, 25 above and 3 below leaves the
    // round view area of 200 by 150.
    ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 256, 228)));
    FWView* root = window->ViewMngr().GetViewTree();
    FWRect area;
    window->GetViewArea(area);
    ASSERT_EQ(area, FWRect(0, 0, 200, 150));
    FWView* group = AddView(*window, root, FWRect(150, 100, 400, 400));
    FWView* view = AddView(*window, group, FWRect(0, 0, 10, 10));
    // The view's own 10 by 10 bounds do not narrow its clip. The group starts at (150, 100) and
    // reaches past the area, so what remains is the group cut off at 200 and 150.
    EXPECT_EQ(view->ClipRect(), FWRect(150, 100, 200, 150));
    EXPECT_EQ(group->ClipRect(), FWRect(0, 0, 200, 150));
}

TEST_F(WindowViewsTest, DeletingAWindowHasItsViewsAnnounceTheirDeletionAndForgetsIt)
{
    class Watcher : public Dependable {
    public:
        bool Notify(Dependable* sender, int32_t message) override
        {
            if (message == IsBeingDeleted)
                ++heard;
            return Dependable::Notify(sender, message);
        }
        int32_t heard = 0;
    };
    Watcher watcher;
    // Made without Make() because the test deletes it itself, so it must stay out of the fixture's
    // list.
    FWWindow* window = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(window->OpenWithDefaultRect(nullptr, kDialogRecord));
    FWView* view = window->ViewMngr().FindViewByID(2002);
    ASSERT_NE(view, nullptr);
    // The watcher depends on a view inside the window and not on the window, so the count shows
    // that the window's broadcast reaches its views.
    ASSERT_TRUE(view->EstablishDependancy(&watcher));
    window->Show();

    // The broadcast alone makes the view announce its deletion and detaches the view manager from
    // the window. Both are checked before the delete, while the window can still be read.
    window->BroadcastMessage(Dependable::IsBeingDeleted);
    EXPECT_EQ(watcher.heard, 1);
    EXPECT_EQ(window->ViewMngr().Window(), nullptr);
    delete window;
    EXPECT_FALSE(FWWindow::IsLiveWindow(window));
    EXPECT_FALSE(InApplicationList(window));

    // A window made afterwards, at whatever address, numbers its views afresh.
    CountingWindow* next = Make();
    next->ViewMngr().NewViewTree();
    EXPECT_EQ(next->ViewMngr().GetViewTree()->GetID(), 1001);
}

TEST_F(WindowViewsTest, DrawingTheContentErasesWhenAskedAndDrawsTheTree)
{
    CountingWindow* window = Make();
    ASSERT_TRUE(window->Open(nullptr, FWRect(50, 50, 250, 200)));
    window->Show();
    auto* view = AddView<RecordingView>(*window, window->ViewMngr().GetViewTree(), FWRect(10, 10, 60, 30));
    window->SetErase(true);
    FWDrawContext context(window);
    EXPECT_TRUE(window->Draw(nullptr, &context));
    EXPECT_EQ(view->draws, 1);
    ASSERT_EQ(view->insetsWhileDrawing.size(), 1u);
    // While drawing, the view sees the side inset as the horizontal offset and the top inset as
    // the vertical one.
    EXPECT_EQ(view->insetsWhileDrawing[0], FWPoint(3, 25));
    window->Hide();
}

TEST_F(WindowViewsTest, TheDefaultHooksAnswerAsTheFrameworkExpects)
{
    // The window is never opened, so these answers need neither a view tree nor a document. Of the
    // hooks called in a row here, MouseLeft is the one that answers true.
    CountingWindow* window = Make();
    FWEvent event = MakeEvent(FWEvent::kMouseDown);
    EXPECT_FALSE(window->Moved());
    EXPECT_FALSE(window->FrameClick(event));
    EXPECT_FALSE(window->WindowsChanged());
    EXPECT_FALSE(window->DocumentChanged());
    EXPECT_FALSE(window->Resized());
    EXPECT_FALSE(window->MouseEntered());
    EXPECT_FALSE(window->MouseWithin());
    EXPECT_TRUE(window->MouseLeft());
    EXPECT_FALSE(window->ShowInfo());
    EXPECT_FALSE(window->HideInfo());
    EXPECT_FALSE(window->FilterKey(event));
    window->SetTitleString("Report");
    EXPECT_EQ(window->GetTitle(), FWStr<255>("Report"));
    window->SetActivatesOnClick(false);
    EXPECT_FALSE(window->ActivatesOnClick());
    // The frame flag brings both insets down to 0, from the 25 and 3 that a document window starts
    // with.
    window->SetFrameFlag(true);
    EXPECT_EQ(window->TopInset(), 0);
    EXPECT_EQ(window->SideInset(), 0);
    window->SetFrameFlag(false);
    window->SetDocument(nullptr);
    EXPECT_EQ(window->GetDocument(), nullptr);
}
