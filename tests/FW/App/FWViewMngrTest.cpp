/*
 * Drives a window's view manager directly: events are built by hand and routed, and the tests
 * compare the view that answers, the focus and the notices recorded by views and window. The
 * fixture starts each test with a fresh, visible tree, since hidden views are neither hit nor
 * reached by Tab. The first half covers the tab order, keys, clicks and hit testing; the rest
 * covers drawing, edit commands, handles, inserting views, numbering and the teardown of the tree.
 */
#include "FrameworkTestApp.h"
#include "ViewTestSupport.h"

#include "FWDrawContext.h"
#include "FWGroupControl.h"
#include "ParentWindow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ViewTest;

namespace {

// A page-like container: its children take clicks, its own empty area does not.
class PageView : public FWGroupControl {
public:
    // Hit testing still descends to the children; a point that meets none of them falls to an
    // ancestor that accepts hits.
    bool AcceptsHits() const override { return false; }
};

// A view that keeps clicks on its children from reaching them.
class SealedView : public FWGroupControl {
public:
    // The search stops at this view and answers it, even where a child covers the point.
    bool HidesChildHits() const override { return true; }
};

// Records who announced a deletion, in order of arrival. The sender is kept as a bare address for
// comparison only.
class Dependant : public Dependable {
public:
    bool Notify(Dependable* sender, int32_t message) override
    {
        if (message == IsBeingDeleted)
            deletionsHeard.push_back(sender);
        // The base class must still see the message, so it is handed on after being recorded.
        return Dependable::Notify(sender, message);
    }
    std::vector<Dependable*> deletionsHeard;
};

// A shown window (its flag only) with a new tree whose root is visible: every view added
// to it counts as visible.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree has to exist first, because Root() is taken from it.
        Manager().NewViewTree();
        Root()->SetRect(FWRect(0, 0, 400, 300));
        window.SetShown(true);
        Root()->SetVisible(true);
    }

    FWViewMngr& Manager() { return window.ViewMngr(); }
    FWView* Root() { return Manager().GetViewTree(); }

    // Adds a view that Tab can reach, under the root unless a parent is given. Many tests give all
    // stops the same rectangle: the order number decides the walk, not the position.
    RecordingView* TabStop(const FWRect& rect, int32_t order, FWView* parent = nullptr)
    {
        auto* view = AddView<RecordingView>(window, parent ? parent : Root(), rect);
        view->AddToTabOrder();
        view->SetTabOrder(order);
        return view;
    }

    // Sends one key press through the manager and returns the view it answers, which is null if no
    // view takes the key. Character 9 is Tab.
    FWView* RouteKey(uint8_t character, uint16_t modifiers = 0)
    {
        FWEvent event = MakeEvent(FWEvent::kKeyDown, character, modifiers);
        return Manager().Route(event);
    }

    // The point is in window coordinates; the type can be changed to send a release instead of a
    // press.
    FWView* Click(int16_t h, int16_t v, int32_t type = FWEvent::kMouseDown)
    {
        FWEvent event = MakeEvent(type, 0, 0, FWPoint(h, v));
        return Manager().Route(event);
    }

    TestWindow window;
};

}  // namespace

TEST_F(ManagerTest, TabWithAnEmptyFocusListChangesNothing)
{
    EXPECT_EQ(RouteKey(9), nullptr);
    EXPECT_EQ(Manager().FocusView(), nullptr);
    EXPECT_TRUE(window.focusNotices.empty());
}

TEST_F(ManagerTest, TabFocusesTheOnlyEligibleEntryAndKeepsIt)
{
    RecordingView* only = TabStop(FWRect(0, 0, 10, 10), 1);
    EXPECT_EQ(RouteKey(9), only);
    EXPECT_EQ(Manager().FocusView(), only);
    // With one entry the walk comes back to where it started. That counts as keeping the focus, so
    // neither the view nor the window is told a second time.
    EXPECT_EQ(RouteKey(9), only);
    ASSERT_EQ(only->focusNotices.size(), 1u) << "kept, not focused again";
    EXPECT_TRUE(only->focusNotices[0]);
    ASSERT_EQ(window.focusNotices.size(), 1u);
    EXPECT_EQ(window.focusNotices[0], only);
}

TEST_F(ManagerTest, TabAndShiftTabWalkTheListSkippingWhatCannotTakeTheFocusAndWrap)
{
    // This group is hidden further down, which rules out its child underHidden although the
    // child's own visible flag is never cleared.
    FWView* hiddenGroup = AddView(window, Root(), FWRect(0, 0, 100, 100));
    RecordingView* a = TabStop(FWRect(0, 0, 10, 10), 1);
    RecordingView* disabled = TabStop(FWRect(0, 0, 10, 10), 2);
    RecordingView* b = TabStop(FWRect(0, 0, 10, 10), 3);
    RecordingView* invisible = TabStop(FWRect(0, 0, 10, 10), 4);
    RecordingView* underHidden = TabStop(FWRect(0, 0, 10, 10), 5, hiddenGroup);
    RecordingView* c = TabStop(FWRect(0, 0, 10, 10), 6);
    disabled->SetDisabled(true);
    invisible->SetVisible(false);
    hiddenGroup->SetVisible(false);
    (void)underHidden;

    // Of the six stops, 2 is disabled, 4 is invisible and 5 lies under the hidden group. Orders 1,
    // 3 and 6 remain, so Tab runs a, b, c, a and Shift-Tab from a runs c, b, a, c.
    const struct Step {
        uint16_t modifiers;
        FWView* focus;
    } steps[] = {
        {0, a}, {0, b}, {0, c}, {0, a},                                   // wraps forward
        {FWEvent::kShiftKey, c}, {FWEvent::kShiftKey, b}, {FWEvent::kShiftKey, a},
        {FWEvent::kShiftKey, c},                                          // wraps backward
    };
    for (const Step& step : steps) {
        EXPECT_EQ(RouteKey(9, step.modifiers), step.focus);
        EXPECT_EQ(Manager().FocusView(), step.focus);
    }
    // The view that lost the focus was told, then the one that gained it.
    EXPECT_EQ(a->focusNotices.front(), true);
    // The first step gave a the focus and the second moved it to b, so the second notice is the
    // loss.
    EXPECT_EQ(a->focusNotices[1], false);
}

TEST_F(ManagerTest, ShiftTabWithoutAFocusStartsAtTheFirstEntry)
{
    RecordingView* first = TabStop(FWRect(0, 0, 10, 10), 1);
    TabStop(FWRect(0, 0, 10, 10), 2);
    // With no focus there is no place to step back from, so the walk does not wrap to the last
    // entry.
    EXPECT_EQ(RouteKey(9, FWEvent::kShiftKey), first);
}

TEST_F(ManagerTest, TabWithTheCommandBitKeepsTheFocusAndAnswersIt)
{
    RecordingView* a = TabStop(FWRect(0, 0, 10, 10), 1);
    TabStop(FWRect(0, 0, 10, 10), 2);
    Manager().SetFocus(a);
    // Two stops exist, so a plain Tab would have moved on to the second one.
    EXPECT_EQ(RouteKey(9, FWEvent::kCommandKey), a);
    EXPECT_EQ(Manager().FocusView(), a);
}

TEST_F(ManagerTest, TabAnswersNullWhenNothingCanTakeTheFocus)
{
    RecordingView* a = TabStop(FWRect(0, 0, 10, 10), 1);
    Manager().SetFocus(a);
    // Disabling the view does not take the focus away by itself. Tab then finds no candidate, not
    // even the current view, and answers null without clearing the focus.
    a->SetDisabled(true);
    EXPECT_EQ(RouteKey(9), nullptr);
    EXPECT_EQ(Manager().FocusView(), a) << "the focus stays where it was";
}

TEST_F(ManagerTest, KeysGoToTheFocusViewUnlessTheWindowFiltersThem)
{
    class FilteringWindow : public TestWindow {
    public:
        // Refuses only the letter f, so one window can show both outcomes.
        bool FilterKey(FWEvent& event) override { return event.GetChar() == 'f'; }
    };
    FilteringWindow filtering;
    filtering.ViewMngr().NewViewTree();
    FWView* focus = AddView(filtering, filtering.ViewMngr().GetViewTree(), FWRect(0, 0, 10, 10));
    filtering.ViewMngr().SetFocus(focus);
    FWEvent typed = MakeEvent(FWEvent::kKeyDown, 'a');
    EXPECT_EQ(filtering.ViewMngr().Route(typed), focus);
    FWEvent repeated = MakeEvent(FWEvent::kAutoKey, 'a');
    EXPECT_EQ(filtering.ViewMngr().Route(repeated), focus);
    FWEvent filtered = MakeEvent(FWEvent::kKeyDown, 'f');
    EXPECT_EQ(filtering.ViewMngr().Route(filtered), nullptr);
    FWEvent released = MakeEvent(FWEvent::kKeyUp, 'f');
    // The same letter passes on release: the filter is applied to presses, and a key-up goes
    // straight to the focus view.
    EXPECT_EQ(filtering.ViewMngr().Route(released), focus);
    FWEvent other = MakeEvent(FWEvent::kUpdate);
    // An event that is neither key nor mouse has no target, even with a focus set.
    EXPECT_EQ(filtering.ViewMngr().Route(other), nullptr);
}

TEST_F(ManagerTest, AClickFocusesATabStopAndAClickOnNothingClearsTheFocus)
{
    RecordingView* field = TabStop(FWRect(10, 10, 50, 30), 1);
    FWView* label = AddView(window, Root(), FWRect(60, 10, 100, 30));
    EXPECT_EQ(Click(20, 20), field);
    EXPECT_EQ(Manager().FocusView(), field);

    EXPECT_EQ(Click(70, 20), label);
    EXPECT_EQ(Manager().FocusView(), field) << "a view that is no tab stop takes no focus";
    // A press that hits no view clears the focus, while a press on a view that is no tab stop
    // leaves it. Only the former tells the field that it lost the focus.
    EXPECT_EQ(Click(200, 200), nullptr);
    EXPECT_EQ(Manager().FocusView(), nullptr);
    ASSERT_EQ(field->focusNotices.size(), 2u);
    EXPECT_FALSE(field->focusNotices[1]);

    // A release does not move the focus to a tab stop.
    EXPECT_EQ(Click(20, 20, FWEvent::kMouseUp), field);
    EXPECT_EQ(Manager().FocusView(), nullptr);
}

TEST_F(ManagerTest, FindTargetAnswersTheDeepestAcceptingView)
{
    FWView* group = AddView<FWGroupControl>(window, Root(), FWRect(10, 10, 210, 210));
    // Child coordinates are offset by this origin: onPage at (20, 20, 60, 60) covers 30 to 70 in
    // the window, and the page covers 10 to 160.
    group->SetChildOrigin(FWPoint(10, 10));
    FWView* page = AddView<PageView>(window, group, FWRect(0, 0, 150, 150));
    FWView* onPage = AddView(window, page, FWRect(20, 20, 60, 60));
    FWView* earlier = AddView(window, Root(), FWRect(300, 10, 350, 60));
    FWView* later = AddView(window, Root(), FWRect(320, 30, 380, 90));
    FWView* sealed = AddView<SealedView>(window, Root(), FWRect(10, 250, 100, 290));
    // Fills the sealed view completely, so a hit at (50, 270) would find this child if the seal
    // did not hold.
    AddView(window, sealed, FWRect(10, 250, 100, 290));
    FWView* disabled = AddView(window, Root(), FWRect(150, 250, 200, 290));
    disabled->SetDisabled(true);

    FWViewMngr& m = Manager();
    // The page's view is found through the group's child origin (10, 10).
    EXPECT_EQ(m.FindTarget(FWPoint(45, 45), false), onPage);
    // The page's empty area goes to the page's nearest accepting ancestor.
    EXPECT_EQ(m.FindTarget(FWPoint(120, 120), false), group);
    // The point lies in both rectangles, which overlap from (320, 30) to (350, 60); (370, 80) lies
    // in the later one alone.
    EXPECT_EQ(m.FindTarget(FWPoint(330, 40), false), earlier) << "the earlier peer wins";
    EXPECT_EQ(m.FindTarget(FWPoint(370, 80), false), later);
    EXPECT_EQ(m.FindTarget(FWPoint(50, 270), false), sealed);
    EXPECT_EQ(m.FindTarget(FWPoint(170, 270), false), nullptr);
    // The second argument lets disabled views be found too; without it the same point answers
    // null.
    EXPECT_EQ(m.FindTarget(FWPoint(170, 270), true), disabled);
    EXPECT_EQ(m.FindTarget(FWPoint(5, 5), false), nullptr) << "never the root";

    onPage->SetVisible(false);
    // With onPage hidden the point meets the page's empty area, and so goes on to the group.
    EXPECT_EQ(m.FindTarget(FWPoint(45, 45), false), group);
    window.SetShown(false);
    EXPECT_EQ(m.FindTarget(FWPoint(330, 40), false), nullptr) << "nothing of a hidden window";
}

TEST_F(ManagerTest, SetFocusTellsGainAgainWithoutLoss)
{
    RecordingView* a = TabStop(FWRect(0, 0, 10, 10), 1);
    Manager().SetFocus(a);
    // Setting the same focus again is not skipped as Tab's is: the view and the window hear a
    // second gain, with no loss between. Code that reacts to the gain must tolerate repeats.
    Manager().SetFocus(a);
    EXPECT_EQ(a->focusNotices, (std::vector<bool>{true, true}));
    EXPECT_EQ(window.focusNotices.size(), 2u);
    Manager().SetFocus(nullptr);
    EXPECT_EQ(a->focusNotices.back(), false);
}

TEST_F(ManagerTest, ValidateFocusDropsAFocusThatCannotBeSeen)
{
    RecordingView* a = TabStop(FWRect(0, 0, 10, 10), 1);
    Manager().SetFocus(a);
    Manager().ValidateFocus();
    EXPECT_EQ(Manager().FocusView(), a);
    // Hiding the view is followed by an explicit ValidateFocus, which drops the focus; the call
    // before it, with the view still visible, changed nothing.
    a->SetVisible(false);
    Manager().ValidateFocus();
    EXPECT_EQ(Manager().FocusView(), nullptr);
}

TEST_F(ManagerTest, ADisabledGroupDrawsItsVisibleSubtreeDimmedAndKeepsTheFlags)
{
    FWView* group = AddView<FWGroupControl>(window, Root(), FWRect(0, 0, 200, 200));
    auto* child = AddView<RecordingView>(window, group, FWRect(0, 0, 10, 10));
    auto* hidden = AddView<RecordingView>(window, group, FWRect(0, 0, 10, 10));
    auto* underHidden = AddView<RecordingView>(window, hidden, FWRect(0, 0, 10, 10));
    auto* grandchild = AddView<RecordingView>(window, child, FWRect(0, 0, 5, 5));
    auto* enabled = AddView<RecordingView>(window, Root(), FWRect(0, 0, 10, 10));
    hidden->SetVisible(false);
    // Only the group's own flag is set. The dimming is passed down while drawing, to the child and
    // the grandchild alike, and IsDisabled on the child still answers false afterwards.
    group->SetDisabled(true);

    FWDrawContext context;
    Manager().Draw(&context);
    EXPECT_EQ(child->drawnDisabled, std::vector<bool>{true});
    EXPECT_EQ(grandchild->drawnDisabled, std::vector<bool>{true});
    EXPECT_EQ(enabled->drawnDisabled, std::vector<bool>{false});
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(underHidden->draws, 0);
    EXPECT_FALSE(child->IsDisabled());
    EXPECT_TRUE(group->IsDisabled());
}

TEST_F(ManagerTest, TheFirstFullDrawTellsTheFocusViewOnce)
{
    RecordingView* a = TabStop(FWRect(0, 0, 10, 10), 1);
    Manager().SetFocus(a);
    // Removes the notice that SetFocus itself caused, so the single one left must come from
    // drawing. Both draws reach the view, but only the first repeats the notice.
    a->focusNotices.clear();
    FWDrawContext context;
    Manager().Draw(&context);
    Manager().Draw(&context);
    EXPECT_EQ(a->focusNotices, std::vector<bool>{true});
    EXPECT_EQ(a->draws, 2);
}

TEST_F(ManagerTest, EditCommandsGoToTheFocusView)
{
    class Editable : public FWView {
    public:
        // The comma operator counts the call and then answers true, meaning handled.
        bool Copy(FWEvent&) override { return ++copies, true; }
        bool CanPaste() override { return true; }
        int32_t copies = 0;
    };
    FWEvent event = MakeEvent(FWEvent::kCopy);
    EXPECT_FALSE(Manager().Copy(event));
    EXPECT_FALSE(Manager().CanPaste());
    auto* view = AddView<Editable>(window, Root(), FWRect(0, 0, 10, 10));
    Manager().SetFocus(view);
    // These calls go through the window, which passes them to its manager and on to the focus
    // view. Editable does not override CanCut, so that answer stays false.
    EXPECT_TRUE(window.Copy(event));
    EXPECT_TRUE(window.CanPaste());
    EXPECT_FALSE(window.CanCut());
    EXPECT_EQ(view->copies, 1);
}

TEST_F(ManagerTest, HandlesAreCountedAndNeverShownOnTheRoot)
{
    FWView* a = AddView(window, Root(), FWRect(0, 0, 3, 20));
    FWView* b = AddView(window, Root(), FWRect(0, 0, 30, 30));
    FWDrawContext context;
    Manager().ShowHandles(&context, Root());
    EXPECT_FALSE(Root()->HasHandles());
    Manager().ShowHandles(&context, a);
    Manager().ShowHandles(&context, b);
    EXPECT_TRUE(a->HasHandles());
    Manager().HideHandles(&context, a);
    EXPECT_FALSE(a->HasHandles());
    // Only b still shows handles here, as a was hidden alone before.
    Manager().HideAllHandles(&context);
    EXPECT_FALSE(b->HasHandles());
}

TEST_F(ManagerTest, InsertViewFindsTheDeepestContainerAndAdoptsWhatTheNewContainerCovers)
{
    FWView* group = AddView<FWGroupControl>(window, Root(), FWRect(100, 100, 300, 250));
    group->SetChildOrigin(FWPoint(100, 100));
    // Children are placed in the group's child space: this one starts at window (120, 120), the
    // next at (250, 200).
    FWView* inside = AddView(window, group, FWRect(20, 20, 40, 40));  // window (120, 120)
    FWView* outside = AddView(window, group, FWRect(150, 100, 180, 130));

    // A plain view at window (130, 130): into the group, in its child space.
    FWView* plain = new FWView;
    // The view is prepared by hand because InsertView chooses the parent itself. Its rectangle is
    // given in window coordinates, and the ID of 0 asks for the next free number.
    plain->SetWindow(&window);
    plain->SetID(0);
    plain->SetRect(FWRect(130, 130, 140, 140));
    Manager().InsertView(plain);
    EXPECT_EQ(plain->Parent(), group);
    // The group's child origin (100, 100) is taken off: 130 becomes 30 and 140 becomes 40.
    EXPECT_EQ(plain->Rect(), FWRect(30, 30, 40, 40));
    EXPECT_EQ(plain->GetID(), Manager().LastID());

    // A container over (110..160, 110..160) takes the views whose corner it covers.
    FWView* box = new FWGroupControl;
    box->SetWindow(&window);
    box->SetRect(FWRect(110, 110, 160, 160));
    // In the group's space the box is (10, 10, 60, 60). The corners (20, 20) and (30, 30) lie in
    // it, so inside and plain move under the box; (150, 100) does not, so outside stays with the
    // group.
    Manager().InsertView(box);
    EXPECT_EQ(box->Parent(), group);
    EXPECT_EQ(inside->Parent(), box);
    EXPECT_EQ(plain->Parent(), box);
    EXPECT_EQ(outside->Parent(), group);
    EXPECT_EQ(box->Rect(), FWRect(10, 10, 60, 60));
}

TEST_F(ManagerTest, RenumberIDsStartsTheRootAtTwo)
{
    FWView* a = AddView(window, Root(), FWRect(0, 0, 10, 10));
    FWView* b = AddView(window, a, FWRect(0, 0, 10, 10));
    // Numbers run on from the root with a parent before its child, and LastID follows the highest
    // one given, so views added later do not collide.
    Manager().RenumberIDs();
    EXPECT_EQ(Root()->GetID(), 2);
    EXPECT_EQ(a->GetID(), 3);
    EXPECT_EQ(b->GetID(), 4);
    EXPECT_EQ(Manager().LastID(), 4);
}

TEST_F(ManagerTest, DeleteViewsKeepsTheRootAndNewViewTreeReplacesIt)
{
    AddView(window, Root(), FWRect(0, 0, 10, 10));
    TabStop(FWRect(0, 0, 10, 10), 1);
    // The tab stop must leave the focus list together with the tree, or the list would keep a
    // pointer to a deleted view.
    Manager().DeleteViews();
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->FirstChild(), nullptr);
    EXPECT_EQ(Manager().FocusList().Count(), 0);

    AddView(window, Root(), FWRect(0, 0, 10, 10));
    Manager().NewViewTree();
    // A new tree's root starts at 1001, unlike the 2 that RenumberIDs gives. Pointers to views of
    // the earlier tree must not be used after this call.
    EXPECT_EQ(Root()->GetID(), 1001);
    EXPECT_EQ(Root()->FirstChild(), nullptr);
    EXPECT_TRUE(Root()->IsVisibleFlag()) << "a tree made for a shown window is shown";
}

TEST_F(ManagerTest, TheManagersDeletionHasEveryViewAnnounceItsOwn)
{
    FWView* a = AddView(window, Root(), FWRect(0, 0, 10, 10));
    FWView* b = AddView(window, a, FWRect(0, 0, 10, 10));
    Dependant watcher;
    ASSERT_TRUE(a->EstablishDependancy(&watcher));
    ASSERT_TRUE(b->EstablishDependancy(&watcher));
    // The message is sent by hand while the manager still exists. Each watched view announces its
    // own deletion, parent before child, and the manager lets go of its window.
    Dependable::Broadcast(&Manager(), Dependable::IsBeingDeleted);
    EXPECT_EQ(watcher.deletionsHeard, (std::vector<Dependable*>{a, b}));
    EXPECT_EQ(Manager().Window(), nullptr);
}
