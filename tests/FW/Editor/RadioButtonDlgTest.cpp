// The radio button set's settings dialog: its layout, title, the total, captions and
// linked IDs it shows, the write-back that rebuilds the buttons (raised, lowered, bounded
// to nine, none, negative), the selection kept inside the set, a set without captions,
// Cancel, and one whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "FWDrawContext.h"
#include "FWFont.h"
#include "PositionedLabel.h"
#include "RadioButtonDlg.h"
#include "RadioButtonSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace SettingsTest;

namespace {

// Opens the settings dialog over a live radio button set, edits fields by number, ends it with OK
// or Cancel and reads the set back. Make builds the set in the host window, OpenSettings fills the
// fields from it, and HitOK writes them back. Field 13 is the name and 15 the total; row i,
// counted from 0, has its caption in 16 + 2 * i and its linked ID in 17 + 2 * i, so the ninth row
// ends at 33. Expected sizes follow one rule: 14 units of height per button, and the widest
// caption plus 16 across.
class RadioButtonDlgTest : public SettingsDialogTest {
protected:
    // The number of captions sets the number of buttons even when withCaptions is false: Init then
    // gets a null array and the strings serve only as a count. Tests compare against the corner
    // (20, 30), the ID 1012 and the name "choice", so changing one here changes their expected
    // values.
    RadioButtonSet* Make(const std::vector<std::string>& captions, bool withCaptions = true)
    {
        RadioButtonSet* set = WidgetTest::AddToTree<RadioButtonSet>(*host);
        std::vector<FWStr<255>> texts;
        for (const std::string& caption : captions)
            texts.emplace_back(caption.c_str());
        set->Init(host.get(), FWPoint(20, 30), static_cast<int32_t>(captions.size()),
                  withCaptions ? texts.data() : nullptr);
        set->SetID(1012);
        set->GetName()->Set("choice");
        return set;
    }

    // Measures with a default FWFont, so the expected widths follow the font actually in use
    // instead of a fixed number.
    static int32_t WidthOf(const char* text)
    {
        return WidgetTest::WidthOf(FWFont(), text);
    }
};

}  // namespace

TEST_F(RadioButtonDlgTest, TheLayoutHoldsTheTotalAndNineRowsOfCaptionAndID)
{
    RadioButtonSet* set = Make({"a"});
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    ASSERT_TRUE(dialog->HasLayout());
    // Seven fields for name and geometry, one total and 9 * 2 row fields make 26 entries; the
    // numbers 12 and 14 are not among them.
    ExpectLayoutContract(*dialog, {
        {13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"}, {9, "EditText"}, {10, "EditText"},
        {11, "EditText"}, {15, "EditText"}, {16, "EditText"}, {17, "EditText"}, {18, "EditText"}, {19, "EditText"},
        {20, "EditText"}, {21, "EditText"}, {22, "EditText"}, {23, "EditText"}, {24, "EditText"}, {25, "EditText"},
        {26, "EditText"}, {27, "EditText"}, {28, "EditText"}, {29, "EditText"}, {30, "EditText"}, {31, "EditText"},
        {32, "EditText"}, {33, "EditText"},
    });
}

TEST_F(RadioButtonDlgTest, TheTitleKeepsEveryIDWithinItsThirtyOneCharacters)
{
    RadioButtonSet* set = Make({"a"});
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "RadioButtonSet (ID:1012)");
    // INT32_MIN has the longest decimal form of a 32-bit ID, 11 characters. With 19 for
    // "RadioButtonSet (ID:" and one for the closing bracket, that makes exactly 31.
    set->SetID(INT32_MIN);
    auto longest = OpenSettings<RadioButtonDlg>(*set);
    EXPECT_STREQ(longest->GetTitle().CStr(), "RadioButtonSet (ID:-2147483648)");
    EXPECT_EQ(longest->GetTitle().Length(), 31);
}

TEST_F(RadioButtonDlgTest, ThreeButtonsShowTheirCaptionsAndIDsAndTheOtherRowsZero)
{
    RadioButtonSet* set = Make({"Small", "Medium", "Large"});
    for (int32_t i = 0; i < 3; ++i)
        set->SetLinkedID(i, 40 + i);
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    EXPECT_EQ(FieldText(*dialog, 13), "choice");
    EXPECT_EQ(FieldText(*dialog, 15), "3");
    EXPECT_EQ(FieldText(*dialog, 16), "Small");
    EXPECT_EQ(FieldText(*dialog, 18), "Medium");
    EXPECT_EQ(FieldText(*dialog, 20), "Large");
    EXPECT_EQ(FieldText(*dialog, 17), "40");
    EXPECT_EQ(FieldText(*dialog, 19), "41");
    EXPECT_EQ(FieldText(*dialog, 21), "42");
    // The odd numbers from 23 to 33 are the linked IDs of rows four to nine, which have no button
    // behind them and still show 0 instead of staying empty.
    for (int32_t id = 23; id <= 33; id += 2)
        EXPECT_EQ(FieldText(*dialog, id), "0") << id;
    WidgetTest::Shoot(*dialog, "RadioButtonDlg");
}

TEST_F(RadioButtonDlgTest, OKWithoutChangesKeepsTheButtonsAndLaysTheSetOut)
{
    RadioButtonSet* set = Make({"Small", "Medium", "Large"});
    set->SetLinkedID(1, 41);
    set->SetButton(2);
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    // Right and bottom are typed against the set's real size, so the rectangle check below can
    // tell a fresh layout from a plain write-back.
    SetField(*dialog, 8, "500");
    SetField(*dialog, 9, "7");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(set->GetCount(), 3);
    EXPECT_STREQ(set->GetCaption(1).CStr(), "Medium");
    EXPECT_EQ(set->GetRecord(1).linkedID, 41);
    EXPECT_EQ(set->GetButton(), 2);
    // Three buttons at 14 each give the height of 42, and "Medium" is the caption that decides the
    // width.
    EXPECT_EQ(set->Rect(), FWRect(20, 30, static_cast<int16_t>(20 + WidthOf("Medium") + 16), 30 + 42))
        << "the typed right and bottom give way to the set's own size";
}

TEST_F(RadioButtonDlgTest, RaisingTheTotalTakesTheNewRowsFromTheirFields)
{
    RadioButtonSet* set = Make({"One", "Two", "Three"});
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    // The set has three buttons, so rows four and five exist only as fields until OK; their
    // captions and IDs must come from 22 to 25.
    SetField(*dialog, 15, "5");
    SetField(*dialog, 22, "Four");
    SetField(*dialog, 23, "77");
    SetField(*dialog, 24, "Fifty-five");
    SetField(*dialog, 25, "78");
    // Field 19 is the linked ID of the second row; text that is no number is stored as 0.
    SetField(*dialog, 19, "letters");
    ASSERT_TRUE(HitOK(*dialog));
    ASSERT_EQ(set->GetCount(), 5);
    const char* captions[] = {"One", "Two", "Three", "Four", "Fifty-five"};
    const int32_t ids[] = {0, 0, 0, 77, 78};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(set->GetCaption(i).CStr(), captions[i]) << i;
        EXPECT_EQ(set->GetRecord(i).linkedID, ids[i]) << i;
    }
    EXPECT_EQ(set->Rect().bottom, 30 + 70);
    EXPECT_EQ(set->Rect().right, 20 + WidthOf("Fifty-five") + 16);
    // The fifth button starts at 30 + 4 * 14 = 86. Its box lies one unit inside that corner and is
    // 12 by 12, hence 21, 87, 33, 99.
    EXPECT_EQ(set->GetRecord(4).button, FWRect(21, 87, 33, 99)) << "the new rows are laid out";
}

TEST_F(RadioButtonDlgTest, TheTotalIsBoundedToNineRowsAndToNoneFromBelow)
{
    struct Case {
        const char* total;
        int32_t count;
    } const cases[] = {{"12", 9}, {"9", 9}, {"2", 2}, {"0", 0}, {"-4", 0}, {"-2147483648", 0}, {"x", 0}};
    for (const Case& c : cases) {
        RadioButtonSet* set = Make({"One", "Two", "Three", "Four", "Five"});
        set->SetButton(4);
        auto dialog = OpenSettings<RadioButtonDlg>(*set);
        // All nine rows are filled, also those past the five existing buttons, so whatever total
        // is typed, each button that remains or is added must carry its own row's text.
        for (int32_t i = 0; i < 9; ++i)
            SetField(*dialog, 16 + 2 * i, ("row " + std::to_string(i + 1)).c_str());
        SetField(*dialog, 15, c.total);
        ASSERT_TRUE(HitOK(*dialog)) << c.total;
        EXPECT_EQ(set->GetCount(), c.count) << c.total;
        for (int32_t i = 0; i < set->GetCount(); ++i)
            EXPECT_EQ(std::string(set->GetCaption(i).CStr()), "row " + std::to_string(i + 1)) << c.total;
        // With no buttons the height is 0, so the bottom edge falls on the top edge at 30.
        EXPECT_EQ(set->Rect().bottom, 30 + 14 * c.count) << c.total;
        // The selection stays inside the set: the last button, or none at all.
        EXPECT_EQ(set->GetButton(), c.count > 4 ? 4 : c.count > 0 ? c.count - 1 : 0) << c.total;
        // Nothing is asserted here: the call has to return without a drawing context, for the
        // empty set as well as for the full one.
        set->Draw(nullptr);
    }
}

TEST_F(RadioButtonDlgTest, ASetOfMoreThanNineShowsItsTotalAndKeepsNineOnOK)
{
    std::vector<std::string> captions;
    for (int i = 0; i < 12; ++i)
        captions.push_back("c" + std::to_string(i));
    RadioButtonSet* set = Make(captions);
    // Button 11 is the last of twelve. OK keeps nine, so the selection has to drop to 8, even
    // though the total was never edited.
    set->SetButton(11);
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    EXPECT_EQ(FieldText(*dialog, 15), "12");
    EXPECT_EQ(FieldText(*dialog, 32), "c8");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(set->GetCount(), 9);
    EXPECT_STREQ(set->GetCaption(8).CStr(), "c8");
    EXPECT_EQ(set->GetButton(), 8);
}

TEST_F(RadioButtonDlgTest, ASetWithoutCaptionsShowsEmptyOnesAndTakesThemOnOK)
{
    // Only the count of two matters here; "x" and "y" never reach the set.
    RadioButtonSet* set = Make({"x", "y"}, false);
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    EXPECT_EQ(FieldText(*dialog, 16), "");
    EXPECT_EQ(FieldText(*dialog, 18), "");
    SetField(*dialog, 18, "Named");
    ASSERT_TRUE(HitOK(*dialog));
    ASSERT_TRUE(set->HasCaptions());
    // Naming one row gives the whole set captions, so the untouched first row now has an empty
    // one.
    EXPECT_STREQ(set->GetCaption(0).CStr(), "");
    EXPECT_STREQ(set->GetCaption(1).CStr(), "Named");
    EXPECT_EQ(set->Rect().right, 20 + WidthOf("Named") + 16);
}

TEST_F(RadioButtonDlgTest, CancelAfterEditsLeavesTheSetAsItWas)
{
    RadioButtonSet* set = Make({"One", "Two", "Three"});
    set->SetLinkedID(0, 9);
    set->SetButton(1);
    // The record is taken after the linked ID and the selection are set up and before the dialog
    // opens, so it holds the state that Cancel must leave.
    const WidgetTest::Bytes before = WidgetTest::RecordOf(*set);
    auto dialog = OpenSettings<RadioButtonDlg>(*set);
    SetField(*dialog, 13, "other");
    SetField(*dialog, 15, "7");
    SetField(*dialog, 16, "Changed");
    SetField(*dialog, 17, "55");
    SetField(*dialog, 6, "99");
    ASSERT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(WidgetTest::RecordOf(*set), before);
    EXPECT_EQ(set->GetRecord(0).linkedID, 9) << "linked IDs are not in the record";
    EXPECT_STREQ(set->GetName()->CStr(), "choice");
}

TEST_F(RadioButtonDlgTest, EditSettingsRunsTheDialogToTheEndOfItsOK)
{
    RadioButtonSet* set = Make({"One", "Two", "Three"});
    // The backspace removes the "3" shown in the total and the 4 takes its place. The callback
    // fills field 22, the caption of the fourth row, which the raised total then brings into the
    // set.
    const RunResult run = RunEditSettings(*set, 15, "\b4", true, [](FWModalDialog& dialog) {
        SetField(dialog, 22, "Four");
    });
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "RadioButtonSet (ID:1012)");
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    ASSERT_EQ(set->GetCount(), 4);
    EXPECT_STREQ(set->GetCaption(3).CStr(), "Four");
}
