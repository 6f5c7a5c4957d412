/*
 * Checks the base view, the root view and the view manager by building small view trees in a test
 * window and reading their state back. ViewTreeTest gives its tests a window with a new tree,
 * whose root holds whatever views the test attaches. Tests that need no tree use a bare FWView on
 * the stack. Calls are observed through doubles: RecordingHandler keeps the views and messages it
 * is given, and recording views count the notices that reach them. The global environment must fix
 * the display scale and register the views before the first test, because rectangles and points
 * are compared as exact numbers.
 */
#include "ViewTestSupport.h"

#include "FWDisplay.h"
#include "FWGroupControl.h"
#include "ParentWindow.h"

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// Coordinates are framework units at display scale 1 in every test of this program.
class ViewEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this once before the first test of the program, not once per test, so the
    // fixed scale is shared state that stays in force until TearDown.
    void SetUp() override
    {
        FWFixDisplayScale(1.0f);
        FWRegisterFrameworkViews();
    }
    void TearDown() override { FWUnfixDisplayScale(); }
};

::testing::Environment* const gViewEnvironment = ::testing::AddGlobalTestEnvironment(new ViewEnvironment);

// Stands in for both an event handler and a custom handler. The view reports and MouseDown answer
// true, while KeyUp answers false, so a test can tell an answer passed back from the handler apart
// from one given by the view.
class RecordingHandler : public FWEventHandler {
public:
    bool HandleViewChanged(FWView* view, FWViewMessage message) override
    {
        changes.push_back(view);
        messages.push_back(message);
        return true;
    }
    bool HandleViewHit(FWView* view) override
    {
        hits.push_back(view);
        return true;
    }
    bool HandleViewContextHit(FWView* view) override
    {
        contextHits.push_back(view);
        return true;
    }
    bool MouseDown(FWEvent&) override { return ++mouseDowns, true; }
    // The comma operator counts the call before the false answer is returned, so a false result
    // with keyUps at 1 proves that the handler was asked.
    bool KeyUp(FWEvent&) override { return ++keyUps, false; }

    std::vector<FWView*> changes;
    std::vector<FWViewMessage> messages;
    std::vector<FWView*> hits;
    std::vector<FWView*> contextHits;
    int32_t mouseDowns = 0;
    int32_t keyUps = 0;
};

// A window with a new tree: the root (1001) and whatever the test adds.
class ViewTreeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the window and the numbering of its views
    // start afresh and tests may rely on exact IDs.
    void SetUp() override { window.ViewMngr().NewViewTree(); }
    FWView* Root() { return window.ViewMngr().GetViewTree(); }

    TestWindow window;
};

}  // namespace

TEST_F(ViewTreeTest, NewTreeNumbersTheRootAndThenEachAttachedView)
{
    FWViewMngr& manager = window.ViewMngr();
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->GetID(), 1001);
    EXPECT_EQ(Root()->GetTabOrder(), 1000);
    // The root takes the number after the resource ID, 1000 + 1 = 1001, and its tab order is the
    // counter's value before that step, 1000.
    EXPECT_EQ(manager.ResourceID(), 1000);

    FWView* first = AddView(window, Root(), FWRect(0, 0, 10, 10));
    FWView* second = AddView(window, Root(), FWRect(0, 0, 10, 10));
    EXPECT_EQ(first->GetID(), 1002);
    EXPECT_EQ(first->GetTabOrder(), 1001);  // the counter before it was raised
    EXPECT_EQ(second->GetID(), 1003);
    // The last ID is the one given most recently, not the next one free: after the root and two
    // views it is 1003.
    EXPECT_EQ(manager.LastID(), 1003);
    EXPECT_EQ(first->Window(), &window);
    EXPECT_EQ(first->EventHandler(), static_cast<FWEventHandler*>(&window));
}

TEST_F(ViewTreeTest, DetachingFromAWindowClearsWindowAndHandlerOnly)
{
    FWView* view = AddView(window, Root(), FWRect(0, 0, 10, 10));
    // The ID is kept beforehand so that the last check compares with the value from attaching:
    // losing the window must not renumber the view.
    const int32_t id = view->GetID();
    view->SetWindow(nullptr);
    EXPECT_EQ(view->Window(), nullptr);
    EXPECT_EQ(view->EventHandler(), nullptr);
    EXPECT_EQ(view->GetID(), id);
}

TEST(FWView, HitTestIsStrictAndRefusesTheTopLeftCorner)
{
    FWView view;
    // The arguments are left, top, right and bottom. A hit needs 10 < h < 50 and 20 < v < 60, so
    // (11, 21) and (49, 59) are the extreme points that still hit.
    view.SetRect(FWRect(10, 20, 50, 60));
    struct Case {
        int16_t h, v;
        bool hit;
    } cases[] = {
        {10, 20, false},  // the top-left corner itself
        {10, 40, false},  // left edge
        {30, 20, false},  // top edge
        {50, 40, false},  // right edge
        {30, 60, false},  // bottom edge
        {11, 21, true},   // one unit inside
        {49, 59, true},
        {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.HitTest(FWPoint(c.h, c.v)), c.hit) << c.h << "," << c.v;

    // With no rectangle set there is no point strictly between the edges, so neither the origin
    // nor a point beside it may hit.
    FWView empty;
    EXPECT_FALSE(empty.HitTest(FWPoint(0, 0)));
    EXPECT_FALSE(empty.HitTest(FWPoint(1, 1)));
}

TEST_F(ViewTreeTest, HidingReachesOnlyDescendantsWhoseOwnFlagIsSet)
{
    auto* parent = AddView<RecordingView>(window, Root(), FWRect(0, 0, 100, 100));
    auto* shownChild = AddView<RecordingView>(window, parent, FWRect(0, 0, 10, 10));
    auto* hiddenChild = AddView<RecordingView>(window, parent, FWRect(0, 0, 10, 10));
    auto* underShown = AddView<RecordingView>(window, shownChild, FWRect(0, 0, 5, 5));
    auto* underHidden = AddView<RecordingView>(window, hiddenChild, FWRect(0, 0, 5, 5));
    // This hiding sends notices of its own to the views below, which is why the counters are
    // cleared afterwards and before the hiding under test.
    hiddenChild->SetVisible(false);
    for (RecordingView* view : {parent, shownChild, hiddenChild, underShown, underHidden})
        view->visibilityNotices = 0;

    // The notice goes to descendants and not to the view whose flag was changed. It passes through
    // shownChild to underShown, but stops at hiddenChild, since underHidden was out of sight
    // before and nothing changes for it.
    parent->SetVisible(false);
    EXPECT_EQ(parent->visibilityNotices, 0);
    EXPECT_EQ(shownChild->visibilityNotices, 1);
    EXPECT_EQ(hiddenChild->visibilityNotices, 1);  // told, but goes no further
    EXPECT_EQ(underShown->visibilityNotices, 1);
    EXPECT_EQ(underHidden->visibilityNotices, 0);

    // Already clear: nobody is told again.
    parent->SetVisible(false);
    EXPECT_EQ(shownChild->visibilityNotices, 1);
}

TEST_F(ViewTreeTest, IsVisibleNeedsAShownWindowAndVisibleAncestorsButNotTheOwnFlag)
{
    // The root starts with its visible flag clear. Without this line the later checks would fail
    // on an invisible ancestor, whatever the window's state.
    Root()->SetVisible(true);
    FWView* group = AddView(window, Root(), FWRect(0, 0, 100, 100));
    FWView* view = AddView(window, group, FWRect(0, 0, 10, 10));
    EXPECT_FALSE(view->IsVisible()) << "the window is not shown";

    window.SetShown(true);
    EXPECT_TRUE(view->IsVisible());
    view->SetVisible(false);
    EXPECT_TRUE(view->IsVisible()) << "the own flag is the caller's to ask";
    // An ancestor's flag does count: clearing it on the group hides the view although the window
    // is still shown.
    group->SetVisible(false);
    EXPECT_FALSE(view->IsVisible());
}

TEST_F(ViewTreeTest, WindowOffsetAddsTheChildOriginsOfTheAncestorsOnly)
{
    EXPECT_EQ(Root()->GetWindowOffset(), FWPoint(0, 0));
    FWView* outer = AddView(window, Root(), FWRect(10, 10, 200, 200));
    // The child origin shifts what lies inside a view. It therefore enters the offsets of inner
    // and leaf, but not that of outer.
    outer->SetChildOrigin(FWPoint(5, 7));
    FWView* inner = AddView(window, outer, FWRect(20, 30, 60, 70));
    inner->SetChildOrigin(FWPoint(100, 100));  // not its own offset
    FWView* leaf = AddView(window, inner, FWRect(1, 2, 3, 4));

    EXPECT_EQ(inner->GetWindowOffset(), FWPoint(5, 7));
    // The offset is summed up the chain of ancestors: outer gives (5, 7) and inner (100, 100),
    // together (105, 107). The leaf's own rectangle plays no part.
    EXPECT_EQ(leaf->GetWindowOffset(), FWPoint(105, 107));
    // The view's rectangle moved by its offset (5, 7): 20 + 5, 30 + 7, 60 + 5 and 70 + 7.
    EXPECT_EQ(inner->WindowRect(), FWRect(25, 37, 65, 77));

    FWPoint point(1, 1);
    inner->ViewToWindow(point);
    EXPECT_EQ(point, FWPoint(6, 8));
    inner->WindowToView(point);
    EXPECT_EQ(point, FWPoint(1, 1));
    FWRect rect(0, 0, 10, 10);
    leaf->ViewToWindow(rect);
    EXPECT_EQ(rect, FWRect(105, 107, 115, 117));

    FWPoint local(25, 35);
    // ToLocal works from the view's own top-left corner, not from its window offset: (25, 35) less
    // (20, 30) gives (5, 5). FromLocal adds the corner back.
    inner->ToLocal(local);
    EXPECT_EQ(local, FWPoint(5, 5));
    inner->FromLocal(local);
    EXPECT_EQ(local, FWPoint(25, 35));
}

TEST_F(ViewTreeTest, DrawingInTheWindowMovesTheInsetsAndPutsThemBack)
{
    FWView* outer = AddView(window, Root(), FWRect(10, 10, 200, 200));
    outer->SetChildOrigin(FWPoint(4, 6));
    auto* view = AddView<RecordingView>(window, outer, FWRect(0, 0, 10, 10));
    // The insets get two different values, so that mixing up left and top would show in the sums.
    window.SetContentTop(25);
    window.SetContentLeft(3);

    // During the drawing the ancestors' child origin is added to the content insets, which moves
    // the drawing to the view's place. The recording view notes the insets at that moment, and
    // afterwards they must be 3 and 25 again.
    view->DrawInWindow(nullptr);
    ASSERT_EQ(view->insetsWhileDrawing.size(), 1u);
    EXPECT_EQ(view->insetsWhileDrawing[0], FWPoint(3 + 4, 25 + 6));
    EXPECT_EQ(window.GetContentLeft(), 3);
    EXPECT_EQ(window.GetContentTop(), 25);

    // With the insets suspended they read 0, yet the stored ones must not drift.
    window.SetInsetsSuspended(true);
    view->DrawInWindow(nullptr);
    // The suspension has to end before the insets are read, as they would otherwise read 0 and
    // hide any drift in the stored values.
    window.SetInsetsSuspended(false);
    EXPECT_EQ(window.GetContentLeft(), 3);
    EXPECT_EQ(window.GetContentTop(), 25);

    // The two calls form a pair around drawing in the view's coordinates: entering raises the
    // insets to 3 + 4 and 25 + 6, and leaving takes the same amounts off again.
    view->EnterViewOrigin();
    EXPECT_EQ(window.GetContentLeft(), 7);
    EXPECT_EQ(window.GetContentTop(), 31);
    view->LeaveViewOrigin();
    EXPECT_EQ(window.GetContentLeft(), 3);
    EXPECT_EQ(window.GetContentTop(), 25);
}

TEST_F(ViewTreeTest, MakeDefaultAndMakeCancelMoveTheFlagAndTheManagerSeesTheNewView)
{
    FWViewMngr& manager = window.ViewMngr();
    FWView* first = AddView(window, Root(), FWRect(0, 0, 10, 10));
    FWView* second = AddView(window, Root(), FWRect(0, 0, 10, 10));
    EXPECT_EQ(manager.GetDefaultView(), nullptr);
    EXPECT_EQ(manager.GetDefaultView(), nullptr) << "nothing is cached for none";

    // The manager has just answered twice that there is no default view. It must not hold on to
    // that answer once a view takes the role.
    first->MakeDefault();
    EXPECT_EQ(manager.GetDefaultView(), first);
    // Since the manager has already answered with the first view, this change also checks that a
    // remembered answer gives way to the new view.
    second->MakeDefault();
    EXPECT_FALSE(first->IsDefault());
    EXPECT_EQ(manager.GetDefaultView(), second) << "a second MakeDefault is seen";

    first->MakeCancel();
    EXPECT_EQ(manager.GetCancelView(), first);
    second->MakeCancel();
    EXPECT_FALSE(first->IsCancel());
    EXPECT_EQ(manager.GetCancelView(), second);
}

TEST_F(ViewTreeTest, ADeletedDefaultOrCancelViewIsNeverAnswered)
{
    FWViewMngr& manager = window.ViewMngr();
    FWView* view = AddView(window, Root(), FWRect(0, 0, 10, 10));
    view->MakeDefault();
    view->MakeCancel();
    // Asking before the deletion matters: it gives the manager the chance to remember the pointer,
    // which would dangle after the delete below.
    ASSERT_EQ(manager.GetDefaultView(), view);
    ASSERT_EQ(manager.GetCancelView(), view);
    view->Detach();
    delete view;
    EXPECT_EQ(manager.GetDefaultView(), nullptr);
    EXPECT_EQ(manager.GetCancelView(), nullptr);

    // Nor after the manager deletes the views itself.
    FWView* again = AddView(window, Root(), FWRect(0, 0, 10, 10));
    // The manager is asked again before DeleteViews, so that this second way of deleting also
    // starts from a pointer it may have remembered.
    again->MakeDefault();
    ASSERT_EQ(manager.GetDefaultView(), again);
    manager.DeleteViews();
    EXPECT_EQ(manager.GetDefaultView(), nullptr);
}

TEST(FWView, ReportsGoToTheEventHandlerAndAnswerFalseWithoutOne)
{
    FWView view;
    // Without a handler the reports answer false, meaning not handled, and need no guard by the
    // caller. DispatchHit also accepts a null event here.
    EXPECT_FALSE(view.ReportHit(&view));
    EXPECT_FALSE(view.ReportChange(&view, kFWViewChanges));
    EXPECT_FALSE(view.ReportContextHit(&view));
    EXPECT_FALSE(view.DispatchHit(&view, nullptr));

    RecordingHandler handler;
    view.SetEventHandler(&handler);
    EXPECT_TRUE(view.ReportHit(&view));
    EXPECT_TRUE(view.ReportChange(&view, kFWViewChosen));
    // The control-click flag in the event makes DispatchHit report a context hit. The same call
    // with a plain event reports an ordinary hit, whereas ControlClick reports a context hit even
    // for the plain event.
    FWEvent click = MakeEvent(FWEvent::kMouseDown, 0, FWEvent::kControlClick);
    EXPECT_TRUE(view.DispatchHit(&view, &click));
    FWEvent plain = MakeEvent(FWEvent::kMouseDown);
    EXPECT_TRUE(view.DispatchHit(&view, &plain));
    EXPECT_TRUE(view.ControlClick(plain));

    EXPECT_EQ(handler.hits.size(), 2u);        // ReportHit and the plain dispatch
    EXPECT_EQ(handler.contextHits.size(), 2u); // the control-click dispatch and ControlClick
    // The first ReportChange came before the handler was set and is not delivered later, so one
    // message remains.
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0], kFWViewChosen);
}

TEST(FWView, RawEventsGoToTheCustomHandlerOnly)
{
    FWView view;
    FWEvent event = MakeEvent(FWEvent::kMouseDown);
    EXPECT_FALSE(view.MouseDown(event));
    RecordingHandler custom;
    view.SetCustomHandler(&custom);
    EXPECT_TRUE(view.MouseDown(event));
    EXPECT_FALSE(view.KeyUp(event));  // the handler's own answer
    EXPECT_EQ(custom.mouseDowns, 1);
    EXPECT_EQ(custom.keyUps, 1);
    // RecordingHandler does not override KeyDown, so the answer here is the one inherited from
    // FWEventHandler.
    EXPECT_FALSE(view.KeyDown(event));
}

TEST_F(ViewTreeTest, NextHandlerIsTheWindowWithTheLocalPointRecomputed)
{
    FWView orphan;
    FWEvent event = MakeEvent(FWEvent::kMouseDown);
    EXPECT_EQ(orphan.NextHandler(event), nullptr);

    FWView* view = AddView(window, Root(), FWRect(0, 0, 10, 10));
    event.global = FWPoint(50, 60);
    // An impossible local point makes it visible that NextHandler rewrites it from the global one:
    // (50, 60) less the insets (3, 25) is (47, 35).
    event.local = FWPoint(-1, -1);
    EXPECT_EQ(view->NextHandler(event), static_cast<FWEventHandler*>(&window));
    // No native window: content coordinates are the point less the insets.
    EXPECT_EQ(event.local, FWPoint(50 - 3, 60 - 25));
}

TEST_F(ViewTreeTest, DeletingTheFocusViewClearsTheFocusAndLeavesTheList)
{
    FWViewMngr& manager = window.ViewMngr();
    FWView* a = AddView(window, Root(), FWRect(0, 0, 10, 10));
    FWView* b = AddView(window, Root(), FWRect(0, 0, 10, 10));
    FWView* plain = AddView(window, Root(), FWRect(0, 0, 10, 10));
    // Two of the three views join the tab order. The third shows later that deleting a view
    // outside the list leaves the list alone.
    a->AddToTabOrder();
    b->AddToTabOrder();
    manager.SetFocus(a);
    ASSERT_EQ(manager.FocusList().Count(), 2);

    a->Detach();
    delete a;
    EXPECT_EQ(manager.FocusView(), nullptr);
    EXPECT_EQ(manager.FocusList().Count(), 1);
    // With the deleted view unlinked, the one behind it moves up to the head.
    EXPECT_EQ(manager.FocusList().Head()->Data(), b);

    plain->Detach();
    delete plain;
    EXPECT_EQ(manager.FocusList().Count(), 1);
}

TEST(FWView, SortTabOrderIsStableAndWrapsAgainAfterwards)
{
    struct Entry {
        int32_t order;
        const char* name;
    } entries[] = {{3, "a"}, {1, "b"}, {3, "c"}, {2, "d"}, {1, "e"}};
    std::vector<FWView*> views;
    // The list is made to wrap around, and the sort must hand it back that way with its five
    // entries.
    FWList<FWView> list(true);
    for (const Entry& entry : entries) {
        FWView* view = new FWView;
        view->SetTabOrder(entry.order);
        view->GetName()->Set(entry.name);
        list.Append(view->FocusListNode(), view);
        views.push_back(view);
    }
    FWView::SortTabOrder(list);
    std::string order;
    // The loop ends on a null Next at the last node, although the list as a whole is marked as
    // wrapping around.
    for (ListNode<FWView>* node = list.Head(); node; node = node->Next())
        order += node->Data()->GetName()->CStr();
    // Order 1 gives b and e, order 2 gives d, order 3 gives a and c. Views with equal orders keep
    // the sequence in which they were appended.
    EXPECT_EQ(order, "bedac");
    EXPECT_TRUE(list.WrapsAround());
    EXPECT_EQ(list.Count(), 5);
    // The nodes belong to the views, so the list lets go of them before the views are deleted.
    list.RemoveAll();
    for (FWView* view : views)
        delete view;
}

TEST_F(ViewTreeTest, SetViewDisabledChangesOnlyWhatDiffersAndFindsByID)
{
    FWViewMngr& manager = window.ViewMngr();
    FWView* view = AddView(window, Root(), FWRect(0, 0, 10, 10));
    manager.SetViewDisabled(view->GetID(), true);
    EXPECT_TRUE(view->IsDisabled());
    manager.SetViewDisabled(view->GetID(), true);
    EXPECT_TRUE(view->IsDisabled());
    // When the view itself is passed it is used directly, and the ID of 0 does not matter.
    manager.SetViewDisabled(0, false, view);
    EXPECT_FALSE(view->IsDisabled());
    manager.SetViewDisabled(424242, true);  // nothing with that ID: nothing happens
    EXPECT_EQ(manager.FindViewByID(view->GetID()), view);
    EXPECT_EQ(manager.FindViewByID(1001), Root());
    EXPECT_EQ(manager.FindViewByID(424242), nullptr);
}

TEST_F(ViewTreeTest, ResetAllValuesReachesEveryView)
{
    auto* a = AddView<RecordingView>(window, Root(), FWRect(0, 0, 10, 10));
    // The second view is nested in the first, so a reset that stopped at the root's children would
    // miss it.
    auto* b = AddView<RecordingView>(window, a, FWRect(0, 0, 10, 10));
    window.ViewMngr().ResetAllValues();
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(b->resets, 1);
}

TEST_F(ViewTreeTest, RootViewTellsEveryViewWhenItsRectangleChanges)
{
    class ResizeCounting : public FWView {
    public:
        void WindowResized() override { ++count; }
        int32_t count = 0;
    };
    auto* a = AddView<ResizeCounting>(window, Root(), FWRect(0, 0, 10, 10));
    auto* b = AddView<ResizeCounting>(window, a, FWRect(0, 0, 10, 10));
    // Setting the root's rectangle stands for a change of window size. The nested view is told
    // once as well, not once per level.
    Root()->SetRect(FWRect(0, 0, 400, 300));
    EXPECT_EQ(Root()->Rect(), FWRect(0, 0, 400, 300));
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(b->count, 1);

    FWStr<255> name;
    Root()->ClassName(&name);
    EXPECT_STREQ(name.CStr(), "ParentWindow");
    EXPECT_TRUE(Root()->IsContainer());
    EXPECT_FALSE(Root()->IsBranching());
    EXPECT_FALSE(a->IsContainer());
}

TEST(ParentWindow, IsCreatedInvisibleAndPrintsItsBuildLine)
{
    ParentWindow root;
    EXPECT_FALSE(root.IsVisibleFlag());
    EXPECT_STREQ(root.Name().CStr(), "Window");

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    root.PrintBuildCode(4, 0, file);
    FWView plain;
    plain.PrintBuildCode(5, 4, file);  // the base prints nothing
    // A stream that was written to must be repositioned before it is read, and the text has to be
    // read from its start.
    std::rewind(file);
    char text[200] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // The length comes from fread, so any text printed by the plain view as well would make the
    // comparison fail. The first argument, 4, appears as the array index.
    EXPECT_EQ(std::string(text, length), "\t\tviewArray[4] = window->ViewMngr().GetViewTree();\n");
}

TEST(FWView, InfoTextIsACopyThatGoesWithTheView)
{
    FWView view;
    EXPECT_EQ(view.GetInfoText(), nullptr);
    char text[] = "Helpful";
    view.SetInfoText(text);
    // Changing the caller's buffer afterwards shows that the view holds its own copy. A null text
    // later removes it.
    text[0] = 'X';
    ASSERT_NE(view.GetInfoText(), nullptr);
    EXPECT_STREQ(view.GetInfoText()->CStr(), "Helpful");
    view.SetInfoText(nullptr);
    EXPECT_EQ(view.GetInfoText(), nullptr);
}

TEST(FWView, ActionHookRunsBeforeAHitAndIsReleasedWithTheView)
{
    class Hook : public FWView::ActionHook {
    public:
        void Perform(FWView* view) override { performed.push_back(view); }
        // The view calls Release when it is done with the hook. This one lives on the stack, so it
        // counts the call and deletes nothing.
        void Release() override { ++released; }
        std::vector<FWView*> performed;
        int32_t released = 0;
    };
    // The hook is declared outside the block so that it outlives the view and its release count
    // can still be read.
    Hook hook;
    {
        FWView view;
        view.PerformAction();  // none: nothing
        view.SetActionHook(&hook);
        view.PerformAction();
        ASSERT_EQ(hook.performed.size(), 1u);
        EXPECT_EQ(hook.performed[0], &view);
    }
    EXPECT_EQ(hook.released, 1);
}
