// The command view: where entries go and how high they are, line counts against drawn
// lines, replacing the last line, scrolling back to the end, the input fields and their
// IDs, scrolling by dragging with Space, and FWHasEnabledChild.
// Screenshot: a log with an input field.

#include "WidgetTestSupport.h"

#include "EditText.h"
#include "FWCmdView.h"
#include "FWDynamicString.h"
#include "Scroller.h"

#include <gtest/gtest.h>

#include <string>

using namespace WidgetTest;

namespace {

// Opens a window with one log in it, inset by 10 on all sides. The log is 400 wide and 300 high,
// which the scrolling test relies on to overflow it.
class CmdViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = OpenReportWindow(420, 320);
        log = AddToTree<FWCmdView>(*window);
        log->Init(window.get(), FWRect(10, 10, 410, 310));
    }
    // Runs before the fixture's members are destroyed, so the focus is given up while the window
    // and its input fields still exist.
    void TearDown() override { window->ViewMngr().SetFocus(nullptr); }

    // The entry must exist, because the pointer returned for it is dereferenced unchecked.
    std::string TextOf(int32_t index) const { return log->EntryText(index)->CStr(); }

    ReportWindowPtr window;
    FWCmdView* log = nullptr;
};

}  // namespace

TEST_F(CmdViewTest, EntriesStackByTheirLines)
{
    log->AddEntry(140, "Started", nullptr, nullptr);
    log->AddEntry(0, "three", nullptr, nullptr);
    // Replaces the text of the entry just added, so it has to come before "after" is added. The
    // three lines take 3 * 12 + 1 = 37 pixels.
    log->UpdateLastEntry(0, "one\ntwo\nthree", nullptr, nullptr);
    log->AddEntry(0, "after", nullptr, nullptr);
    // Entries start at 1 and have one pixel between them: 1 + 16 + 1 = 18 for the second and 18 +
    // 37 + 1 = 56 for the third. The line total is 1 + 3 + 1 = 5.
    EXPECT_EQ(log->EntryTop(0), 1);
    EXPECT_EQ(log->EntryHeight(0), 16);
    EXPECT_EQ(log->EntryTop(1), 18);
    EXPECT_EQ(log->EntryHeight(1), 37);
    EXPECT_EQ(log->EntryTop(2), 18 + 37 + 1);
    EXPECT_EQ(log->GetTotalLines(), 5);
    EXPECT_EQ(log->EntryIcon(0), 140);

    struct Case {
        const char* text;
        int32_t lines;
    } cases[] = {{"a", 1}, {"a\n\nb", 2}, {"a\r\nb", 2}, {"a\n", 2}, {"", 1}};
    // A line break straight after another adds no line, so "a\n\nb" counts 2, just like "a\r\nb".
    // A break at the end does count, which makes "a\n" 2, and empty text still counts 1.
    for (const Case& c : cases)
        EXPECT_EQ(FWCmdView::CountLines(FWDynamicString(c.text)), c.lines) << c.text;
}

TEST_F(CmdViewTest, TwoLineBreaksCountTwoLinesAndDrawThree)
{
    log->AddEntry(0, "WWW\n\nWWW", nullptr, nullptr);
    // Two counted lines give 2 * 12 + 1 = 25, although three are drawn.
    EXPECT_EQ(log->EntryHeight(0), 25);
    FrameworkTest::WindowPixels pixels = Shoot(*window, "CmdViewTest.Lines");
    const FWRect content = log->ContentRect();
    const int32_t y = content.top + log->EntryTop(0);
    // Counts the pixels in a band of rows that differ from the grey background; the bottom row is
    // excluded. The bands below are 11 rows high at a pitch of 12, so a band does not touch its
    // neighbour.
    const auto inkIn = [&](int32_t top, int32_t bottom) {
        int32_t ink = 0;
        for (int32_t v = top; v < bottom; ++v)
            for (int32_t h = content.left + 23; h < content.left + 60; ++h)
                ink += PixelAt(pixels, *window, h, v) != FrameworkTest::Rgb(204, 204, 204);
        return ink;
    };
    EXPECT_GT(inkIn(y + 1, y + 12), 0) << "the first line";
    EXPECT_EQ(inkIn(y + 13, y + 24), 0) << "the empty second line";
    EXPECT_GT(inkIn(y + 25, y + 36), 0) << "the third line, below the entry's height";
}

TEST_F(CmdViewTest, ALineReplacesTheSecondOrBecomesIt)
{
    log->AddEntry(0, "Rendering", "frame 1", nullptr);
    // A null text leaves the first line alone, and the new second line takes the place of "frame
    // 1".
    log->UpdateLastEntry(0, nullptr, "frame 2", nullptr);
    EXPECT_EQ(TextOf(0), "Rendering\nframe 2");
    log->AddEntry(0, "Saving", nullptr, nullptr);
    log->UpdateLastEntry(0, nullptr, "done", nullptr);
    EXPECT_EQ(TextOf(1), "Saving\ndone");
    // With a null text no entry is added: the line goes onto the end of the last entry, after
    // "done", instead of replacing it.
    log->AddEntry(0, nullptr, "more", nullptr);
    EXPECT_EQ(TextOf(1), "Saving\ndone\nmore");
}

TEST_F(CmdViewTest, AddingScrollsBackToTheEnd)
{
    // Forty entries are far more than 300 pixels can hold, so the scroller gets a span to move in.
    for (int32_t i = 0; i < 40; ++i)
        log->AddEntry(0, ("entry " + std::to_string(i)).c_str(), nullptr, nullptr);
    Scroller* scroller = log->GetScroller();
    ASSERT_GT(scroller->GetSpan(), 0);
    EXPECT_EQ(scroller->GetValue(), scroller->GetSpan());
    // Code 11 pages back and code 12 pages toward the end. Two pages back make sure that the next
    // AddEntry has a distance to cover.
    log->PageScroll(11);
    log->PageScroll(11);
    EXPECT_LT(scroller->GetValue(), scroller->GetSpan());
    log->AddEntry(0, "latest", nullptr, nullptr);
    EXPECT_EQ(scroller->GetValue(), scroller->GetSpan());
    log->PageScroll(12);
    EXPECT_EQ(scroller->GetValue(), scroller->GetSpan()) << "no further than the end";

    // Dragging with Space held: up by 30 shows what lies 30 further down.
    log->PageScroll(11);
    const int32_t before = scroller->GetValue();
    const FWPoint start(200, 200);
    {
        // MouseDown follows the whole drag in one call and takes the later mouse and key states
        // from this script: press, move, release. The inner block ends the scope, so real input is
        // back in place afterwards.
        ScriptedInputSource input;
        const FWPoint a = FramePoint(*window, start), b = FramePoint(*window, FWPoint(200, 230));
        input.Now().MouseAtFrame(a.h, a.v).Press(VK_LBUTTON).Press(VK_SPACE).LaterTicks(1);
        input.Then().MouseAtFrame(b.h, b.v).LaterTicks(1);
        input.Then().Release(VK_LBUTTON).Release(VK_SPACE).LaterTicks(1);
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, start);
        EXPECT_TRUE(log->MouseDown(press));
    }
    // The mouse went from y 200 to 230, and the scroll value fell by the same 30. One page back
    // from the end left room for the move.
    EXPECT_EQ(scroller->GetValue(), before - 30);
    ASSERT_NE(FWCmdView::DragCursor(), nullptr);
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(FWCmdView::DragCursor()));
}

TEST_F(CmdViewTest, InputFieldsFollowTheLastEntryAndCloseIntoIt)
{
    log->SetPromptText("ignored", 0);
    EXPECT_EQ(log->GetInputField(0), nullptr) << "no entries, no field";
    // The last argument opens field 0 with that text, without a call to SetPromptText.
    log->AddEntry(0, "Port:", nullptr, " 4000");
    EditText* field = log->GetInputField(0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetID(), -100);
    EXPECT_EQ(window->ViewMngr().FindViewByID(-100), field);
    EXPECT_TRUE(field->ReportsOnReturnOnly());
    EXPECT_FALSE(field->ReportsWhileTyping());
    FWDynamicString text;
    field->GetString(text);
    EXPECT_STREQ(text.CStr(), " 4000");
    const FWRect expected = log->InputFieldRect(0);
    EXPECT_EQ(field->Rect().top, expected.top) << "the field's own height follows its font";
    EXPECT_EQ(field->Rect().right, log->ContentRect().right - 4);
    log->SetPromptText("second", 1);
    ASSERT_NE(log->GetInputField(1), nullptr);
    // A field's ID is its index minus 100, so field 0 has -100 and field 1 has -99.
    EXPECT_EQ(log->GetInputField(1)->GetID(), -99);
    EXPECT_TRUE(log->GetInputField(1)->ReportsOnFocusLoss());
    Shoot(*window, "CmdViewTest.InputField");

    log->CloseInputFields();
    EXPECT_EQ(log->GetInputField(0), nullptr);
    // Closing hides the field but does not delete it, which is why the pointer can still be used
    // here and comes back below.
    EXPECT_FALSE(field->IsVisibleFlag());
    // The field texts are appended in index order with nothing between them; the space after
    // "Port:" comes from " 4000" itself.
    EXPECT_EQ(TextOf(0), "Port: 4000second");
    // Shown again: the same field.
    log->SetPromptText("x", 0);
    EXPECT_EQ(log->GetInputField(0), field);
}

TEST_F(CmdViewTest, HasEnabledChildReadsTheChildrensEnabledByte)
{
    FWView parent;
    EXPECT_FALSE(FWHasEnabledChild(&parent));
    FWView* child = new FWView;
    parent.AppendChild(child);
    EXPECT_FALSE(FWHasEnabledChild(&parent));
    // The byte is the one that disabling sets.
    child->SetDisabled(true);
    EXPECT_TRUE(FWHasEnabledChild(&parent));
    EXPECT_FALSE(FWHasEnabledChild(nullptr));
    parent.DeleteChildren();
}
