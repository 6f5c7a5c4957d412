// Radio button sets: the layout from the top-left corner, the selection and its clamping
// (SetButton lowers to the count, GSetButton to the last button), linked views, presses
// through the scripted mouse, the dimmed look, duplicates and the record with its
// little-endian button records.

#include "WidgetTestSupport.h"

#include "FWStreamExceptions.h"
#include "PositionedLabel.h"
#include "RadioButtonSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

class RadioTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // The number of captions sets the number of buttons even when withCaptions is false. Passing
    // two empty strings and false therefore makes two buttons whose set was given no captions. The
    // converted texts live only until Make returns, so the set has to keep its own copies.
    RadioButtonSet* Make(FWPoint point, std::vector<std::string> captions, bool withCaptions = true)
    {
        RadioButtonSet* set = AddToTree<RadioButtonSet>(*window);
        std::vector<FWStr<255>> texts;
        for (const std::string& caption : captions)
            texts.emplace_back(caption.c_str());
        set->Init(window.get(), point, static_cast<int32_t>(captions.size()), withCaptions ? texts.data() : nullptr);
        return set;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(RadioTest, TheSetIsLaidOutFromItsCorner)
{
    // A caption of a known width makes the rectangle below predictable whatever font is installed.
    // If no such text can be built, the test stops here instead of failing on misleading numbers.
    const std::string fifty = TextOfWidth(FWFont(), 50);
    ASSERT_FALSE(fifty.empty());
    RadioButtonSet* set = Make(FWPoint(10, 20), {"One", fifty, "Two"});
    EXPECT_EQ(set->GetLabelWidth(), 50);
    // Each button takes 14 pixels down, so 20 + 3 * 14 = 62. Across, 16 pixels before the caption
    // plus its 50 give 10 + 66 = 76.
    EXPECT_EQ(set->Rect(), FWRect(10, 20, 76, 62));   // top 20, left 10, bottom 62, right 76
    // Button 2 starts at 20 + 2 * 14 = 48. Its 12 x 12 square lies one pixel inside, and its row
    // is 15 high, so neighbouring rows overlap by one pixel. The caption sits 16 right and 11 down
    // from the row's corner.
    EXPECT_EQ(set->GetRecord(2).button, FWRect(11, 49, 23, 61));
    EXPECT_EQ(set->GetRecord(2).row, FWRect(10, 48, 77, 63));
    EXPECT_EQ(set->GetLabel(2).position, FWPoint(26, 59));
    // Only the corner of a new rectangle counts.
    set->SetRect(FWRect(30, 40, 500, 500));
    // The set moves to 30, 40 and keeps its size of 66 x 42; the 500s are ignored.
    EXPECT_EQ(set->Rect(), FWRect(30, 40, 96, 82));
    EXPECT_EQ(set->ConstrainHandle(4), 9);
}

TEST_F(RadioTest, SetButtonLowersToTheCountAndGSetButtonToTheLastButton)
{
    RadioButtonSet* set = Make(FWPoint(10, 20), {"a", "b", "c"});
    struct Case {
        int32_t index;
        int32_t set;        // after SetButton
        int32_t byID;       // after GSetButton
    };
    // With three buttons, 7 is lowered to 3 by SetButton, which is one past the last button, but
    // to 2 by GSetButton. Code that uses the selection as an index must allow for that difference.
    // A selection of -1 passes through both unchanged.
    for (const Case& c : {Case{7, 3, 2}, Case{3, 3, 2}, Case{-1, -1, -1}, Case{1, 1, 1}}) {
        set->SetButton(c.index);
        EXPECT_EQ(set->GetButton(), c.set) << c.index;
        RadioButtonSet::GSetButton(window.get(), set->GetID(), c.index, nullptr);
        EXPECT_EQ(RadioButtonSet::GGetButton(window.get(), set->GetID(), nullptr), c.byID) << c.index;
    }
    set->ResetValue();
    EXPECT_EQ(set->GetButton(), 0);
    FWView* plain = AddToTree<FWView>(*window);
    plain->SetWindow(window.get());
    // The ID names a view that is no radio button set: setting does nothing, and asking answers 0.
    // The real set must keep its own selection.
    RadioButtonSet::GSetButton(window.get(), plain->GetID(), 2, nullptr);
    EXPECT_EQ(RadioButtonSet::GGetButton(window.get(), plain->GetID(), nullptr), 0);
    EXPECT_EQ(set->GetButton(), 0);
}

TEST_F(RadioTest, TheSelectedButtonsLinkedViewIsEnabledAndTheOthersDisabled)
{
    FWView* first = AddToTree<FWView>(*window);
    first->SetWindow(window.get());
    FWView* second = AddToTree<FWView>(*window);
    second->SetWindow(window.get());
    RadioButtonSet* set = Make(FWPoint(10, 20), {"a", "b", "c"});
    set->SetLinkedID(0, first->GetID());
    set->SetLinkedID(1, second->GetID());
    // One call has to update both linked views: the one of the chosen button is enabled, and the
    // other is disabled.
    set->SetButton(1);
    EXPECT_TRUE(first->IsDisabled());
    EXPECT_FALSE(second->IsDisabled());
    set->SetButton(2);   // a button without a link
    EXPECT_TRUE(second->IsDisabled());
    EXPECT_TRUE(first->IsDisabled());
    RadioButtonSet::GSetButton(window.get(), set->GetID(), 0, nullptr);
    EXPECT_FALSE(first->IsDisabled());
}

TEST_F(RadioTest, APressChoosesOnlyWhenReleasedOnAnotherButtonsRow)
{
    RadioButtonSet* set = Make(FWPoint(20, 20), {"One", "Two", "Three"});
    // The rows begin at 20, 34 and 48, so the heights 26, 40 and 54 used below fall on buttons 0,
    // 1 and 2. Height 80 is below the set.
    set->SetButton(0);
    {
        // On the selected button: no tracking at all.
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(25, 26), FWPoint(25, 40)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(25, 26));
        EXPECT_TRUE(set->MouseDown(press));
        // The script would go on to button 1, but a press on the selected button must not wait for
        // the mouse at all. It still counts as handled, so MouseDown answers true.
        EXPECT_EQ(input.WaitCount(), 0);
    }
    {
        // Pressed on button 1, released outside its row.
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(25, 40), FWPoint(25, 80)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(25, 40));
        set->MouseDown(press);
    }
    EXPECT_EQ(set->GetButton(), 0);
    EXPECT_TRUE(window->hits.empty());
    {
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(25, 54), FWPoint(30, 55)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(25, 54));
        set->MouseDown(press);
    }
    // The release at height 55 is still on row 2, so the choice is made and reported once, with
    // the set itself as the source.
    EXPECT_EQ(set->GetButton(), 2);
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(window->hits[0], set);
}

TEST_F(RadioTest, ADisabledSetDrawsEveryButtonDimmed)
{
    RadioButtonSet* set = Make(FWPoint(20, 20), {"One", "Two"});
    set->SetButton(1);
    Repaint(*window);
    FrameworkTest::WindowPixels normal(window->GetHWND(), true);
    // The squares start at 21 and 35, so 27 and 41 are the same spot near the middle of each.
    // Without this check the comparison of dimmed buttons could pass with no dot ever drawn.
    EXPECT_NE(PixelAt(normal, *window, 27, 27), PixelAt(normal, *window, 27, 41)) << "the selected button has a dot";
    set->SetDisabled(true);
    Repaint(*window);
    FrameworkTest::WindowPixels dimmed(window->GetHWND(), true);
    // Walks both 12 x 12 squares in step, 14 pixels apart. They must match pixel for pixel
    // although button 1 is still the selected one.
    for (int32_t h = 21; h < 33; ++h)
        for (int32_t v = 0; v < 12; ++v)
            ASSERT_EQ(PixelAt(dimmed, *window, h, 21 + v), PixelAt(dimmed, *window, h, 35 + v)) << h << ", " << v;
}

TEST_F(RadioTest, DuplicatesHoldAtMostFifteenButtonsWithCaptionsCutTo31)
{
    std::vector<std::string> captions;
    for (int i = 0; i < 20; ++i)
        captions.push_back("Choice " + std::to_string(i) + " with a caption longer than thirty-one");
    RadioButtonSet* set = Make(FWPoint(10, 10), captions);
    std::unique_ptr<FWView> copy(set->Duplicate(FWPoint(3, 4)));
    RadioButtonSet* duplicate = dynamic_cast<RadioButtonSet*>(copy.get());
    ASSERT_NE(duplicate, nullptr);
    // Of the 20 buttons, only the first 15 are carried over, so index 14 is the last that can be
    // asked for.
    EXPECT_EQ(duplicate->GetCount(), 15);
    EXPECT_EQ(duplicate->Rect().TopLeft(), FWPoint(13, 14));
    EXPECT_EQ(duplicate->GetLabel(14).text.Length(), 31);
    EXPECT_EQ(duplicate->GetButton(), 0);

    RadioButtonSet* bare = Make(FWPoint(10, 10), {"", ""}, false);
    std::unique_ptr<FWView> bareCopy(bare->Duplicate(FWPoint(0, 0)));
    EXPECT_FALSE(dynamic_cast<RadioButtonSet*>(bareCopy.get())->HasCaptions());
}

TEST_F(RadioTest, TheRecordKeepsButtonRecordsLittleEndianAndClearsTheirLinks)
{
    RadioButtonSet* set = Make(FWPoint(10, 20), {"a", "b"});
    set->SetLinkedID(1, 0x01020304);
    set->SetButton(1);
    const int32_t w = set->GetLabelWidth();
    const Bytes base = BaseRecordOf(*set);
    // Gives the low 16 bits with the low byte first, so 0x0102 becomes "0201". Masking each byte
    // keeps the output at four digits for negative values too.
    auto le = [](int32_t value) {
        char text[8];
        std::snprintf(text, sizeof text, "%02X%02X", value & 0xFF, (value >> 8) & 0xFF);
        return std::string(text);
    };
    // Button i: its square (top, left, bottom, right), its row, its link, then the caption.
    std::string buttons;
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t top = 20 + 14 * i;
        // For button 1 the top is 34: the square is 35, 11, 47, 23 and the row is 34, 10, 49 and
        // 27 + w. The label width is measured because it depends on the font.
        buttons += le(top + 1) + le(11) + le(top + 13) + le(23) + le(top) + le(10) + le(top + 15) + le(10 + w + 17);
        buttons += i == 1 ? "04030201" : "00000000";
        char caption[16];
        // Unlike the rectangles and the link, the caption's position is stored high byte first,
        // vertical before horizontal. The text follows with its closing zero, 61 00 for "a".
        std::snprintf(caption, sizeof caption, "%04X%04X", top + 11, 26);
        buttons += std::string(caption) + (i == 0 ? "6100" : "6200");
    }
    char tail[40];
    std::snprintf(tail, sizeof tail, "00000001 00000000 %08X", static_cast<unsigned>(w));
    const Bytes record = RecordOf(*set);
    EXPECT_EQ(record, Concat({Hex("01"), base, Hex("00000002"), Hex(buttons), Hex(tail)}));

    std::unique_ptr<RadioButtonSet> read = ReadBack<RadioButtonSet>(record);
    ASSERT_EQ(read->GetCount(), 2);
    // The record does contain the link's four bytes, as the comparison above shows; reading drops
    // them.
    EXPECT_EQ(read->GetRecord(1).linkedID, 0) << "links are named in code, never by a record";
    EXPECT_EQ(read->GetRecord(1).button, set->GetRecord(1).button);
    EXPECT_STREQ(read->GetLabel(1).text.CStr(), "b");
    EXPECT_EQ(read->GetButton(), 1);

    // A set made without captions writes empty ones.
    RadioButtonSet* bare = Make(FWPoint(10, 20), {"", ""}, false);
    std::unique_ptr<RadioButtonSet> bareRead = ReadBack<RadioButtonSet>(RecordOf(*bare));
    EXPECT_EQ(bareRead->GetCount(), 2);
    EXPECT_EQ(bareRead->GetLabel(0).text.Length(), 0);

    Bytes other = record;
    other[0] = 2;
    EXPECT_EQ(ReadBack<RadioButtonSet>(other)->GetCount(), 0);
}

TEST_F(RadioTest, CountsTheRecordCannotHoldAreRefused)
{
    RadioButtonSet* set = Make(FWPoint(10, 20), {"a", "b"});
    const Bytes record = RecordOf(*set);
    const Bytes base = BaseRecordOf(*set);
    // The count follows the version byte and the view block.
    const size_t countAt = 1 + base.size();
    // The first and last values are negative as 32-bit numbers, the second is the largest positive
    // one, and 3 is just one more than the two buttons stored. The bytes are overwritten in place,
    // so the record keeps its length.
    for (const char* count : {"80000000", "7FFFFFFF", "00000003", "FFFFFFFF"}) {
        Bytes damaged = record;
        const Bytes value = Hex(count);
        std::copy(value.begin(), value.end(), damaged.begin() + static_cast<std::ptrdiff_t>(countAt));
        EXPECT_THROW(ReadBack<RadioButtonSet>(damaged), FWReadFailedException) << count;
    }
}

TEST_F(RadioTest, ReplacingAndKeepingButtonsClampsTheSelectionAndGivesEmptyCaptions)
{
    RadioButtonSet* set = Make(FWPoint(10, 20), {"One", "Two", "Three", "Four", "Five"});
    set->SetLinkedID(1, 77);
    set->SetButton(4);
    set->KeepButtons(2);
    EXPECT_EQ(set->GetCount(), 2);
    EXPECT_EQ(set->GetButton(), 1) << "a selection past the last button moves to the last";
    EXPECT_STREQ(set->GetCaption(1).CStr(), "Two");
    EXPECT_EQ(set->GetRecord(1).linkedID, 77);
    set->KeepButtons(9);
    EXPECT_EQ(set->GetCount(), 2) << "keeping more than there are keeps all";

    // Unlike KeepButtons, this starts over: links, squares, captions and the label width are
    // cleared. The selection 1 stays because it still names one of the three new buttons.
    set->ReplaceButtons(3);
    EXPECT_EQ(set->GetCount(), 3);
    EXPECT_EQ(set->GetLabelWidth(), 0);
    EXPECT_EQ(set->GetButton(), 1);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set->GetRecord(i).linkedID, 0);
        EXPECT_EQ(set->GetRecord(i).button, FWRect());
        EXPECT_STREQ(set->GetCaption(i).CStr(), "");
    }
    set->SetCaption(2, FWStr<255>("Later"));
    set->SetLabelWidth(40);
    // Setting the rectangle to itself lays the set out again from its corner with the new label
    // width: 10 + 16 + 40 = 66 across and 20 + 3 * 14 = 62 down.
    set->SetRect(set->Rect());
    EXPECT_EQ(set->Rect(), FWRect(10, 20, 66, 62));
    EXPECT_STREQ(set->GetCaption(2).CStr(), "Later");
    EXPECT_STREQ(set->GetCaption(3).CStr(), "") << "outside the set";
    set->SetCaption(-1, FWStr<255>("x"));

    // A negative count is treated like 0. The set is then empty and has no height, and its
    // selection is 0 although there is no button to select.
    for (int32_t count : {0, -4}) {
        set->ReplaceButtons(count);
        EXPECT_EQ(set->GetCount(), 0);
        EXPECT_EQ(set->GetButton(), 0) << "names no button";
        set->SetRect(set->Rect());
        EXPECT_EQ(set->Rect().bottom, set->Rect().top);
    }
}

TEST_F(RadioTest, ASetMadeWithoutCaptionsReadsEmptyOnesAndTakesNewOnes)
{
    RadioButtonSet* set = Make(FWPoint(10, 20), {"a", "b"}, false);
    ASSERT_FALSE(set->HasCaptions());
    EXPECT_STREQ(set->GetCaption(0).CStr(), "");
    // Giving one button a caption makes the set one with captions; the others then read as empty
    // texts.
    set->SetCaption(1, FWStr<255>("Second"));
    EXPECT_TRUE(set->HasCaptions());
    EXPECT_STREQ(set->GetCaption(0).CStr(), "");
    EXPECT_STREQ(set->GetCaption(1).CStr(), "Second");
    set->KeepButtons(1);
    EXPECT_EQ(set->GetCount(), 1);
    EXPECT_STREQ(set->GetCaption(0).CStr(), "");
}
