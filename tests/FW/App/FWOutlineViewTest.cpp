// The outline view: its rows and tree-line codes, clicks and their reports, moving nodes by
// dragging, the check column dragged over, renaming, the keys, the icon of a selected row,
// its images and cursors, its record and a very deep forest. Every press runs the view's
// real tracking loop through the scripted mouse.
// Screenshot: a tree with lines, all four columns and the rename editor open.

#include "WidgetTestSupport.h"

#include "OutlineTestNode.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "EditText.h"
#include "FWCursors.h"
#include "FWOutlineView.h"
#include "FWResourceFile.h"
#include "FWStreamExceptions.h"
#include "Scroller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;
using OutlineTest::Forest;
using OutlineTest::Node;
using OutlineTest::Shape;

namespace {

// Keeps the kind and node of every report of its outline views.
class OutlineWindow : public ReportWindow {
public:
    // Reads the kind and node while the report is being made, because one press can report several
    // times (the selection test sees 3, 4, 4) and the view holds just one hit kind and one hit
    // node to ask for afterwards. The base class still gets the hit and decides the result.
    bool HandleViewHit(FWView* view) override
    {
        if (FWOutlineView* outline = dynamic_cast<FWOutlineView*>(view)) {
            kinds.push_back(outline->GetHitKind());
            nodes.push_back(outline->GetHitNode());
        }
        return ReportWindow::HandleViewHit(view);
    }
    std::vector<int32_t> kinds;
    // Grows together with kinds: entry i of both belongs to the same report. The pointers are
    // borrowed, and a node is null when a report concerns no particular row.
    std::vector<FWViewableNode*> nodes;
};

using OutlineWindowPtr = std::unique_ptr<OutlineWindow, WindowDeleter>;

// Gives a shown window with 420 by 320 of content, room enough for the 10, 10, 300, 300 that Make
// uses by default. Pending messages are pumped before it is returned, so that those from opening
// do not mix with a test's own input.
OutlineWindowPtr OpenOutlineWindow()
{
    FWRegisterFrameworkViews();
    OutlineWindowPtr window(new OutlineWindow);
    EXPECT_TRUE(window->Open(nullptr, FWRect(100, 100, 520, 420)));
    window->SetErase(true);
    window->Show();
    FrameworkTest::PumpPending();
    return window;
}

// The key travels as one byte, since the tests send control codes such as 13 and 27 through the
// same path as letters.
FWEvent KeyEvent(FWWindow& window, uint8_t c)
{
    FWEvent event(FWEvent::kKeyDown, &window, 0);
    event.key = c;
    return event;
}

class OutlineViewTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenOutlineWindow(); }
    // Takes the nodes away from the view while window and forest both still exist. A test that
    // never calls Make leaves view null and has nothing to detach.
    void TearDown() override
    {
        if (view)
            view->SetRoot(nullptr);
    }

    // Options go in through Init before the root is set, so the first layout of the rows already
    // follows them. The result is also kept in view, which the other helpers and TearDown work on;
    // a second view made by a test must be detached by that test.
    FWOutlineView* Make(Node* root, uint32_t options, const FWRect& bounds = FWRect(10, 10, 300, 300))
    {
        view = AddToTree<FWOutlineView>(*window);
        view->Init(window.get(), bounds, options);
        view->SetRoot(root);
        return view;
    }
    // Top-level peers named n0, n1 ... .
    Node* Peers(int32_t count)
    {
        // The first node is made outside the loop because the later ones are linked to it; it is
        // what SetRoot expects. A count of 1 skips the loop and gives a single node.
        Node* first = forest.Make("n0");
        for (int32_t i = 1; i < count; ++i)
            forest.Peer(first, ("n" + std::to_string(i)).c_str());
        return first;
    }
    FWPoint NameOf(int32_t slot) const
    {
        // A slot counts rows from the first one showing, not from the top of the list. The point
        // lies 3 pixels inside the name's left edge at half its height, so a press there lands on
        // the name and not on a neighbouring column.
        const FWRect& box = view->Row(slot)->nameBox;
        return FWPoint(static_cast<int16_t>(box.left + 3), static_cast<int16_t>((box.top + box.bottom) / 2));
    }
    // A point of the slot's row in the zone, found along the row.
    FWPoint InZone(int32_t slot, int32_t zone) const
    {
        // The search asks the view's own HitZone, pixel by pixel at half the row's height, so it
        // keeps working when options move or remove columns. On the first match it returns the
        // middle of the box that HitZone filled in.
        const int32_t v = (view->RowTop(slot) + view->RowBottom(slot)) / 2;
        for (int32_t h = view->Rect().left; h < view->Rect().right; ++h) {
            // Starts at -1 so that a pixel belonging to no row cannot be taken for slot 0.
            int32_t s = -1;
            FWRect box;
            if (view->HitZone(OutlinePointAt(h, v), s, box) == zone && s == slot)
                return OutlinePointAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        }
        // Records a failure without stopping; the test goes on with a default point, so later
        // failures may just follow from this one.
        ADD_FAILURE() << "no point of zone " << zone << " in slot " << slot;
        return FWPoint();
    }
    static FWPoint OutlinePointAt(int32_t h, int32_t v) { return FWPoint(static_cast<int16_t>(h), static_cast<int16_t>(v)); }

    // A press through the points (the view's coordinates are the window's content).
    void Press(std::initializer_list<FWPoint> points, uint16_t modifiers = 0, int64_t startMs = 0)
    {
        // Every call makes a new clock, so a test with several presses passes rising start times.
        // Presses 5000 ms apart count as separate clicks, while 15000 followed by 15010 makes a
        // double click.
        ScriptedInputSource input(startMs);
        ScriptPress(input, *window, points);
        // Must be in place before MouseDown, which runs the whole tracking loop before it returns
        // and takes the mouse from the current input source.
        FWInputSourceScope scope(&input);
        // The event carries the first point, so the list must hold at least one; the script then
        // plays the same points to the loop.
        FWEvent press = PressEvent(*window, *points.begin());
        press.modifiers = modifiers;
        EXPECT_TRUE(view->MouseDown(press));
    }
    void Key(uint8_t c)
    {
        // Goes straight to the view, past the window's own dispatching. The rename test types this
        // way too, so it relies on the view handing keys on to its open editor.
        FWEvent key = KeyEvent(*window, c);
        view->KeyDown(key);
    }

    // Declared before window, so it is destroyed after it: the nodes outlive the view that shows
    // them.
    Forest forest;
    OutlineWindowPtr window;
    FWOutlineView* view = nullptr;
};

}  // namespace

TEST_F(OutlineViewTest, RowsCarryTheirDepthAndTreeLineCodes)
{
    Make(Peers(3), 0);
    EXPECT_EQ(view->LineHeight(), 16);
    EXPECT_EQ(view->RowHeight(), 19);
    EXPECT_EQ(view->TotalRows(), 3);
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(view->Row(slot)->depth, 0);
        EXPECT_STREQ(view->Row(slot)->lines, "");
    }
    // A slot past the last row still gives a row to look at, one whose node is null; callers test
    // the node and not the row pointer.
    EXPECT_EQ(view->Row(3)->node, nullptr);
    view->SetOptions(FWOutlineView::kOutlineNoIcons);
    EXPECT_EQ(view->RowHeight(), 15);

    // a ( b ( b1 b2 ) c ( c1 ) )
    Node* a = forest.Make("a");
    Node* b = a->Add(forest.Make("b"));
    b->Add(forest.Make("b1"));
    Node* b2 = b->Add(forest.Make("b2"));
    Node* c = a->Add(forest.Make("c"));
    Node* c1 = c->Add(forest.Make("c1"));
    view->ClearOptions(FWOutlineView::kOutlineNoIcons);
    // Replaces the three peers by the new tree. Its nodes are open, so the rows read a, b, b1, b2,
    // c, c1 in slots 0 to 5.
    view->SetRoot(a);
    ASSERT_EQ(view->TotalRows(), 6);
    EXPECT_EQ(view->Row(3)->node, b2);
    // One code per level below the top. For b2 the first is I, as its parent b has a later peer c
    // and the line runs on past this row; the second is L, as b2 is the last child.
    EXPECT_STREQ(view->Row(3)->lines, "IL");
    EXPECT_EQ(view->Row(5)->node, c1);
    // Here the parent c is a last child, so its level is blank and just c1's own L remains. In the
    // same way b below gets T because c follows it, and c gets L.
    EXPECT_STREQ(view->Row(5)->lines, " L");
    EXPECT_STREQ(view->Row(1)->lines, "T");
    EXPECT_STREQ(view->Row(4)->lines, "L");

    // The flag is set on the node behind the view's back, so the rows change at Refresh. Losing b1
    // and b2 takes 6 rows down to 4 and moves c from slot 4 to slot 2.
    b->open = false;
    view->Refresh();
    EXPECT_EQ(view->TotalRows(), 4);
    EXPECT_EQ(view->Row(2)->node, c);
}

TEST_F(OutlineViewTest, ClicksSelectExtendAndTakeSubtrees)
{
    Node* first = Peers(4);
    Node* branch = first->next;
    Node* hidden = branch->Add(forest.Make("hidden"));
    hidden->Add(forest.Make("deeper"));
    // Closed before the view gets the root, so hidden and deeper have no rows and n1, n2 and n3
    // stay in slots 1 to 3.
    branch->open = false;
    Make(first, 0);

    // Selecting, then selected (clearing the others reports a change of its own, with no
    // node), naming the row last.
    Press({NameOf(0)}, 0, 0);
    EXPECT_EQ(window->kinds, (std::vector<int32_t>{3, 4, 4}));
    EXPECT_EQ(window->nodes.back(), first);
    EXPECT_TRUE(first->selected);

    // Shift adds, and a Shift-click on a selected row takes it away again.
    Press({NameOf(2)}, FWEvent::kShiftKey, 5000);
    EXPECT_TRUE(first->selected);
    EXPECT_TRUE(first->next->next->selected);
    Press({NameOf(2)}, FWEvent::kShiftKey, 10000);
    EXPECT_FALSE(first->next->next->selected);
    EXPECT_TRUE(first->selected);

    // Alt takes the whole subtree, closed parts included.
    window->kinds.clear();
    // No Shift is held, so the earlier selection of n0 is replaced and not extended.
    Press({NameOf(1)}, FWEvent::kOptionKey, 15000);
    EXPECT_TRUE(branch->selected);
    EXPECT_TRUE(hidden->selected);
    EXPECT_TRUE(hidden->firstChild->selected);
    EXPECT_FALSE(first->selected);

    // A second click on the selected row in the double-click time.
    window->kinds.clear();
    // Ten milliseconds after the previous press began and on the same row, which by now is
    // selected: both are needed for a double click.
    Press({NameOf(1)}, 0, 15010);
    EXPECT_EQ(branch->doubleClicks, 1);
    // The double click is the first thing reported for this press, before any change of selection.
    EXPECT_EQ(window->kinds.front(), 6);

    // One selection only: Shift still clears the others first.
    view->SetOptions(FWOutlineView::kOutlineSingleSelect);
    // Starts 15 seconds after the last press, so it cannot be taken for another double click.
    Press({NameOf(3)}, FWEvent::kShiftKey, 30000);
    EXPECT_TRUE(first->next->next->next->selected);
    EXPECT_FALSE(branch->selected);

    // The empty area below the rows clears the selection.
    Press({FWPoint(150, 250)}, 0, 35000);
    EXPECT_FALSE(first->next->next->next->selected);
    EXPECT_EQ(window->kinds.back(), 4);
}

TEST_F(OutlineViewTest, DraggingMovesNodesInAfterOrNowhere)
{
    // Made last to first, so that their addresses need not follow the order they show in.
    Node* target = forest.Make("t");
    Node* x3 = forest.Make("x3");
    Node* x2 = forest.Make("x2");
    Node* x1 = forest.Make("x1");
    // Links each node at the end of x1's peers, which gives the order x1 x2 x3 t whatever the
    // order of creation.
    for (Node* node : {x2, x3, target})
        Forest::Link(x1, node);
    Node* child = target->Add(forest.Make("tc"));
    Make(x1, 0);
    ASSERT_EQ(Shape(x1), "x1 x2 x3 t(tc)");

    // x1 and x3 onto the middle of t's name: in, as t's first children, as they showed.
    x1->selected = x3->selected = true;
    // The point is worked out before the press, while t is still in slot 3.
    const FWPoint onTarget = NameOf(3);
    // The press lands on x1, which is already selected, and must leave x3 selected too, or one
    // node alone would move. The stop 20 pixels higher, a little over one row, makes the mouse
    // travel before it settles on the name.
    Press({NameOf(0), FWPoint(onTarget.h, static_cast<int16_t>(onTarget.v - 20)), onTarget});
    // The root is asked of the view again because x1, the old root, has moved into t; x2 now heads
    // the list.
    EXPECT_EQ(Shape(static_cast<Node*>(view->GetRoot())), "x2 t(x1 x3 tc)");
    EXPECT_EQ(window->kinds.back(), FWOutlineView::kOutlineHitMoved);

    // Onto its own child: nothing moves.
    view->DeselectAll();
    target->selected = true;
    const std::string before = Shape(static_cast<Node*>(view->GetRoot()));
    // After the move the rows are x2, t, x1, x3, tc, so t is found in slot 1 and its child further
    // down. A node put inside its own child would cut that branch off from the forest.
    const int32_t childSlot = view->SlotOf(child);
    ASSERT_GE(childSlot, 0);
    Press({NameOf(1), FWPoint(NameOf(1).h, static_cast<int16_t>(NameOf(1).v + 10)), NameOf(childSlot)});
    EXPECT_EQ(Shape(static_cast<Node*>(view->GetRoot())), before);

    // Into a gap: right of the names, in the upper half of t's row, which is below x2's:
    // the node goes after x2, as its peer.
    view->DeselectAll();
    child->selected = true;
    const int32_t gapSlot = 1;
    // One pixel below the top of t's row and 20 in from the right edge. The height picks the gap
    // above t, and being clear of the name keeps the drop from going into t.
    const FWPoint gap(static_cast<int16_t>(view->ListArea().right - 20), static_cast<int16_t>(view->RowTop(gapSlot) + 1));
    // The stop at 15 below the gap is 16 into a 19-pixel row, the lower half of t's row; the drag
    // then ends in the upper half, and the last position decides.
    Press({NameOf(childSlot), FWPoint(gap.h, static_cast<int16_t>(gap.v + 15)), gap});
    EXPECT_EQ(Shape(static_cast<Node*>(view->GetRoot())), "x2 tc t(x1 x3)");
}

TEST_F(OutlineViewTest, DraggingOverTheCheckColumnSetsEachRowOnce)
{
    Make(Peers(12), 0);
    Node* rows[12];
    // Row hands out const nodes, while the test has to set and read the Node fields behind them.
    for (int32_t i = 0; i < 12; ++i)
        rows[i] = static_cast<Node*>(const_cast<FWViewableNode*>(view->Row(i)->node));
    // Row 5 already has the value that the drag is going to give, so it must come out checked with
    // no change counted.
    rows[5]->checked = true;
    std::vector<FWPoint> path;
    // Covers slots 0 to 9 and leaves 10 and 11 out, to show that the drag stops where the mouse
    // does.
    for (int32_t slot = 0; slot < 10; ++slot)
        path.push_back(InZone(slot, FWOutlineView::kZoneCheck));
    ScriptedInputSource input;
    bool first = true;
    for (const FWPoint& point : path) {
        // The script places the mouse in frame coordinates, while the path holds points of the
        // window's content.
        const FWPoint frame = FramePoint(*window, point);
        // The first point is the state the script starts in; the later ones are steps that follow
        // it. Press is not used here because each row needs two steps.
        ScriptStep& step = first ? input.Now() : input.Then();
        step.MouseAtFrame(frame.h, frame.v).Press(VK_LBUTTON).LaterTicks(1);
        // Back and forth within the row as well: still once.
        input.Then().MouseAtFrame(frame.h + 1, frame.v).Press(VK_LBUTTON).LaterTicks(1);
        first = false;
    }
    // The button is held through all the steps before, so this release is what lets the tracking
    // loop end.
    input.Then().Release(VK_LBUTTON).LaterTicks(1);
    {
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, path.front());
        view->MouseDown(press);
    }
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(rows[i]->checked, i < 10) << i;
        // Rows 0 to 4 and 6 to 9 change once. A toggle at each mouse step would count two for a
        // row, and would also clear row 5.
        EXPECT_EQ(rows[i]->checkChanges, i < 10 && i != 5 ? 1 : 0) << i;
    }
    EXPECT_EQ(window->kinds.back(), FWOutlineView::kOutlineHitCheck);
}

TEST_F(OutlineViewTest, AnAltClickOnAMarkTakesTheClosedSubtree)
{
    Node* root = forest.Make("root");
    Node* child = root->Add(forest.Make("child"));
    Node* grandchild = child->Add(forest.Make("grandchild"));
    // Marked beforehand to tell setting from toggling: the clicked row's new value goes to the
    // whole subtree, whereas toggling each node would leave this one unmarked.
    grandchild->marked = true;
    child->open = false;
    Make(root, 0);
    Press({InZone(0, FWOutlineView::kZoneMark)}, FWEvent::kOptionKey);
    EXPECT_TRUE(root->marked);
    EXPECT_TRUE(child->marked);
    EXPECT_TRUE(grandchild->marked) << "already marked: left alone";
    EXPECT_EQ(window->kinds.back(), FWOutlineView::kOutlineHitMark);
    // Five seconds later, so a separate click. It turns root off again, and child stays marked
    // although it was set by the earlier click.
    Press({InZone(0, FWOutlineView::kZoneMark)}, 0, 5000);
    EXPECT_FALSE(root->marked);
    EXPECT_TRUE(child->marked) << "without Alt the row alone";
}

TEST_F(OutlineViewTest, ReturnRenamesReturnStoresAndEscapeDiscards)
{
    Node* a = forest.Make("Scene");
    Node* b = a->Add(forest.Make("Camera"));
    Node* c = a->Add(forest.Make("Lights"));
    // Add and Link return the node they were given, so its state can be set in the same statement.
    // The mix of checked, marked and chosen rows fills the columns for the screenshot.
    c->Add(forest.Make("Key light"))->checked = true;
    c->firstChild->marked = true;
    Forest::Link(a, forest.Make("Background"))->chosen = true;
    // Got once and shared by five nodes as a plain pointer, so it is given back once, at the end
    // of the test.
    DiskImage* icon = GetDiskImage(2015, FWResMakeType("argb"));
    for (Node* node : {a, b, c, c->firstChild, a->next})
        node->icon = icon;
    Make(a, 0);
    b->selected = true;
    view->Refresh();

    Key(13);
    // An assertion that stops the test, since the next lines use the editor.
    ASSERT_NE(view->GetEditor(), nullptr);
    FWDynamicString shown;
    view->GetEditor()->GetString(shown);
    EXPECT_STREQ(shown.CStr(), "Camera");
    // The result is \"Main camera\" and not \"CameraMain camera\", so the old name must be
    // selected when the editor opens and the first letter typed replaces it.
    for (char ch : std::string("Main camera"))
        Key(static_cast<uint8_t>(ch));
    // Taken before the second Return, which closes the editor.
    Shoot(*window, "OutlineViewTest.RenameEditor");
    Key(13);
    EXPECT_EQ(view->GetEditor(), nullptr);
    EXPECT_EQ(b->NameText(), "Main camera");

    Key(13);
    ASSERT_NE(view->GetEditor(), nullptr);
    // Typed so that there is a change to discard: if Escape stored the text, the name would become
    // X.
    Key('X');
    Key(27);
    EXPECT_EQ(view->GetEditor(), nullptr);
    EXPECT_EQ(b->NameText(), "Main camera");

    // Two selected rows: no editor.
    c->selected = true;
    Key(13);
    EXPECT_EQ(view->GetEditor(), nullptr);
    // The view lets go of the nodes before their icon is released, so it cannot draw them with an
    // image that has gone.
    view->SetRoot(nullptr);
    ReleaseDiskImage(icon);
}

TEST_F(OutlineViewTest, TheDownArrowRevealsAndPageDownOnAShortListDoesNothing)
{
    Make(Peers(40), 0);
    // Whole rows that fit; the division drops a partly shown one. Slot visible - 1 is therefore
    // the last row in full view, and its successor has to be scrolled in.
    const int32_t visible = (view->ListArea().Height()) / view->RowHeight();
    ASSERT_LT(visible, 40);
    Node* nearEnd = static_cast<Node*>(const_cast<FWViewableNode*>(view->Row(visible - 1)->node));
    nearEnd->selected = true;
    Key(31);
    Node* below = nearEnd->next;
    EXPECT_TRUE(below->selected);
    EXPECT_GT(view->FirstRow(), 0) << "the view scrolled";
    const int32_t slot = view->SlotOf(below);
    ASSERT_GE(slot, 0);
    // Scrolling at all is not enough: the newly selected row must lie wholly within the list.
    EXPECT_LT(view->RowBottom(slot), view->ListArea().bottom);

    view->SetRoot(nullptr);
    Node* shortList = Peers(3);
    view->SetRoot(shortList);
    // Three rows fit without scrolling, so the page key must leave the scroller where it was and
    // not run past the end.
    const int32_t position = view->GetVScroller()->GetValue();
    Key(12);
    EXPECT_EQ(view->GetVScroller()->GetValue(), position);
    EXPECT_EQ(view->FirstRow(), 0);
    // With no selection the arrows do nothing.
    Key(31);
    EXPECT_FALSE(shortList->selected);
}

TEST_F(OutlineViewTest, ASelectedIconIsBlendedHalfWayAndTheBackgroundKept)
{
    Node* root = Peers(2);
    DiskImage* tick = GetDiskImage(131, FWResMakeType("argb"));
    ASSERT_NE(tick, nullptr);
    root->icon = tick;
    Make(root, FWOutlineView::kOutlineNoNumbers | FWOutlineView::kOutlineNoMark | FWOutlineView::kOutlineNoCheckBox |
                   FWOutlineView::kOutlineNoChoice);
    Repaint(*window);
    // The box is taken while the row is laid out; the selection changes its pixels and not its
    // place, so both pictures are compared over the same area.
    const FWRect box = view->Row(0)->iconBox;
    // Captured before the selection is set, as the reference for the second picture.
    FrameworkTest::WindowPixels plain(window->GetHWND(), true);
    root->selected = true;
    view->RedrawNode(root);
    FrameworkTest::WindowPixels selected(window->GetHWND(), true);
    const uint32_t grey = FrameworkTest::Rgb(204, 204, 204);
    int32_t blended = 0;
    for (int32_t v = box.top; v < box.bottom; ++v)
        for (int32_t h = box.left; h < box.right; ++h) {
            const uint32_t before = PixelAt(plain, *window, h, v);
            const uint32_t after = PixelAt(selected, *window, h, v);
            // A pixel in the background colour counts as outside the image and must stay exactly
            // so; darkening the whole box would fail here.
            if (before == grey) {
                ASSERT_EQ(after, grey) << h << ", " << v;
                continue;
            }
            // Toward black, half-way: every channel halved (within rounding).
            for (int shift : {0, 8, 16}) {
                // The shifts take the three colour bytes one at a time. A channel of 200, for
                // example, may come out as 99 to 101.
                const int32_t b = static_cast<int32_t>((before >> shift) & 0xFF);
                const int32_t a = static_cast<int32_t>((after >> shift) & 0xFF);
                EXPECT_NEAR(a, b / 2, 1) << h << ", " << v;
            }
            ++blended;
        }
    // Without this a box with nothing drawn in it would pass, since every pixel would take the
    // background branch.
    EXPECT_GT(blended, 0);
    // The node gives up its pointer before the image is released, because the view still shows
    // this node until TearDown.
    root->icon = nullptr;
    ReleaseDiskImage(tick);
}

TEST_F(OutlineViewTest, RowHundredIsNumberedTen)
{
    // Two views side by side, one scrolled to row 100, the other showing row 10: their
    // number cells look the same.
    Make(Peers(120), FWOutlineView::kOutlineNoMark | FWOutlineView::kOutlineNoCheckBox |
                         FWOutlineView::kOutlineNoChoice, FWRect(10, 10, 150, 300));
    // Remembered under its own name for the comparison; view still points to it, so TearDown
    // detaches this one.
    FWOutlineView* scrolled = view;
    Node* second = Peers(20);
    FWOutlineView* plain = AddToTree<FWOutlineView>(*window);
    plain->Init(window.get(), FWRect(160, 10, 300, 300), scrolled->GetOptions());
    plain->SetRoot(second);
    Node* hundredth = static_cast<Node*>(scrolled->GetRoot());
    // Ninety-nine steps from the first node reach the hundredth, whose index counted from zero is
    // the 99 that RevealNode returns.
    for (int32_t i = 0; i < 99; ++i)
        hundredth = hundredth->next;
    ASSERT_EQ(scrolled->RevealNode(hundredth, false), 99);
    Repaint(*window);
    FrameworkTest::WindowPixels pixels(window->GetHWND(), true);
    const int32_t slotA = scrolled->SlotOf(hundredth);
    ASSERT_GE(slotA, 0);
    ASSERT_EQ(scrolled->FirstRow() + slotA + 1, 100);
    // The second view is not scrolled, so slot 9 is its tenth row.
    const int32_t slotB = 9;
    const int32_t leftA = scrolled->RowLeft(false), leftB = plain->RowLeft(false);
    int32_t ink = 0;
    // Compares an area 17 wide and one line high from the left edge of both rows. The pixels must
    // agree exactly, so 100 has to look like 10 there.
    for (int32_t dv = 0; dv < scrolled->LineHeight(); ++dv)
        for (int32_t dh = 0; dh < 17; ++dh) {
            const uint32_t a = PixelAt(pixels, *window, leftA + dh, scrolled->RowTop(slotA) + dv);
            const uint32_t b = PixelAt(pixels, *window, leftB + dh, plain->RowTop(slotB) + dv);
            ASSERT_EQ(a, b) << dh << ", " << dv;
            // Adds one for a pixel that differs from the background; two blank cells would match
            // as well, and the count rules that out.
            ink += a != FrameworkTest::Rgb(204, 204, 204);
        }
    EXPECT_GT(ink, 0) << "a number is drawn";
    // TearDown detaches the other view alone, so this one is detached by hand.
    plain->SetRoot(nullptr);
}

TEST_F(OutlineViewTest, TheSharedImagesAndCursorsAreThere)
{
    Make(Peers(1), 0);
    for (int32_t id : {710, 711, 712, 713, 714, 720, 721, 722})
        EXPECT_NE(FWOutlineView::SharedImage(id), nullptr) << id;
    for (int16_t id : {1000, 10001, 10002})
        EXPECT_NE(FWGetColorCursor(id), nullptr) << id;
}

TEST_F(OutlineViewTest, TheRecordKeepsItsOptionsAndItsScrollers)
{
    Make(Peers(2), 0x1234);
    const Bytes record = RecordOf(*view);
    const Bytes base = BaseRecordOf(*view);
    // A version byte of 1, the base view's record, the options as four bytes with the high byte
    // first, then two 16-bit values of 0x0010.
    EXPECT_EQ(record, Concat({Hex("01"), base, Hex("00001234 0010 0010")}));
    std::unique_ptr<FWOutlineView> read = ReadBack<FWOutlineView>(record);
    EXPECT_EQ(read->GetOptions(), 0x1234u);
    EXPECT_NE(read->GetHScroller(), nullptr);
    EXPECT_NE(read->GetVScroller(), nullptr);
    // The nodes are not part of the record: a view read back shows nothing until it is given a
    // root.
    EXPECT_EQ(read->GetRoot(), nullptr);

    Bytes other = record;
    other[0] = 2;
    EXPECT_EQ(ReadBack<FWOutlineView>(other)->GetOptions(), 0u) << "another version reads no fields of its own";
    // Tries every shorter length, from an empty record to one byte missing. Loading may succeed or
    // throw FWReadFailedException; another exception would fail the test.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            ReadBack<FWOutlineView>(cut);
        } catch (const FWReadFailedException&) {
        }
    }
    for (size_t i = 0; i < record.size(); ++i) {
        Bytes flipped = record;
        // Inverts all eight bits of one byte, so 0x12 becomes 0xED. The record is copied afresh
        // each time, which keeps the damage to a single byte.
        flipped[i] = static_cast<unsigned char>(flipped[i] ^ 0xFF);
        try {
            std::unique_ptr<FWOutlineView> read = ReadBack<FWOutlineView>(flipped);
            // Damaged data that is still accepted must give an icon width of at least 1.
            EXPECT_GE(read->GetIconSize().h, 1) << i;
        } catch (const FWReadFailedException&) {
        }
    }
}

TEST_F(OutlineViewTest, AWindowDescriptionGivesTheOptions)
{
    Bytes record;
    std::string error;
    ASSERT_TRUE(DescriptionRecord(DescribedWindow("view FWOutlineView { id 30 rect 10 10 200 250 options 17022 }"),
                                  record, error))
        << error;
    // This window is not opened: views can be loaded from a record and found by their id without a
    // native window. The fixture's view stays null in this test.
    FWWindow closed(FWWindow::Document);
    ASSERT_TRUE(closed.ViewMngr().LoadFromRecord(record.data(), static_cast<int32_t>(record.size())));
    FWOutlineView* read = dynamic_cast<FWOutlineView*>(closed.ViewMngr().FindViewByID(30));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOptions(), 17022u);
    EXPECT_EQ(read->Rect(), FWRect(10, 10, 200, 250));
}

TEST_F(OutlineViewTest, AForestDeeperThanTheCodesIsShownWithin)
{
    Node* root = forest.Make("level 0");
    Node* last = root;
    // Each node is the sole child of the one before, giving depths 0 to 149 and one row for each.
    for (int32_t depth = 1; depth < 150; ++depth)
        last = last->Add(forest.Make(("level " + std::to_string(depth)).c_str()));
    Make(root, 0);
    EXPECT_EQ(view->TotalRows(), 150);
    ASSERT_TRUE(view->RevealNode(last, true) >= 0);
    const int32_t slot = view->SlotOf(last);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(view->Row(slot)->depth, 149);
    // The depth is kept in full while the codes are cut short. One code per level would need 149
    // characters; the length must stay below kLineCodes to leave room for the closing zero.
    EXPECT_LT(std::strlen(view->Row(slot)->lines), static_cast<size_t>(OutlineRow::kLineCodes));
    // Nothing is checked from here on: drawing and the keys just have to get through the deep rows
    // without failing.
    Repaint(*window);
    Key(30);
    Key(11);
    Key(12);
}
