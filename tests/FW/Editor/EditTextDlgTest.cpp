// The text field's settings dialog: its layout, the second text, label, number entry,
// flags and auto values it shows for the field's kind and stores for the kind chosen, the
// input pattern that follows from the filter, the label cut to 31 characters, the field's
// one-line height, Cancel, and one whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "CheckBox.h"
#include "EditText.h"
#include "EditTextDlg.h"
#include "FWNumberParsing.h"
#include "RadioButtonSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

using namespace SettingsTest;

namespace {

// The expected result for typed decimals that are too large for a float.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class EditTextDlgTest : public SettingsDialogTest {
protected:
    // Builds a field with the number filter on, the given kind and no operators. The id, name and
    // second text are fixed, so the tests can name them in their checks.
    EditText* Make(int32_t kind, const char* label = "Size:")
    {
        EditText* field = WidgetTest::AddToTree<EditText>(*host);
        const FWRect rect(20, 30, 220, 46);
        // A 255-character string, so that the forty letters of the label test reach the field
        // whole and any cut is the dialog's doing.
        const FWStr<255> text(label);
        field->Init(host.get(), &rect, &text);
        field->SetNumberEntry(true, kind, false);
        field->SetID(1011);
        field->GetName()->Set("size");
        field->GetSecondString()->Set("second");
        return field;
    }
    // A field keeps three whole and three decimal auto values side by side. Its kind decides which
    // set the dialog shows and stores, so tests fill both to see that the other set is left alone.
    static void SetAutoValues(EditText& field, int32_t a, int32_t b, int32_t c)
    {
        field.SetAutoValue(0, a);
        field.SetAutoValue(1, b);
        field.SetAutoValue(2, c);
    }
    static void SetDecimalAutoValues(EditText& field, float a, float b, float c)
    {
        field.SetDecimalAutoValue(0, a);
        field.SetDecimalAutoValue(1, b);
        field.SetDecimalAutoValue(2, c);
    }
    // Joins the three auto value fields with single spaces, so three empty fields read as two
    // spaces and not as an empty string.
    static std::string Shown(FWWindow& dialog)
    {
        return FieldText(dialog, 27) + " " + FieldText(dialog, 28) + " " + FieldText(dialog, 29);
    }
    static int32_t Kind(FWWindow& dialog) { return RadioButtonSet::GGetButton(&dialog, 18, nullptr); }
};

}  // namespace

TEST_F(EditTextDlgTest, TheLayoutHoldsTheTextsTheBoxesTheKindsAndTheAutoValues)
{
    EditText* field = Make(1);
    auto dialog = OpenSettings<EditTextDlg>(*field);
    ASSERT_TRUE(dialog->HasLayout());
    ExpectLayoutContract(*dialog, {
        {13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"}, {9, "EditText"}, {10, "EditText"},
        {11, "EditText"}, {23, "EditText"}, {14, "EditText"}, {16, "CheckBox"}, {20, "CheckBox"},
        {18, "RadioButtonSet"}, {25, "CheckBox"}, {26, "CheckBox"}, {27, "EditText"}, {28, "EditText"},
        {29, "EditText"},
    });
    auto* kinds = dynamic_cast<RadioButtonSet*>(dialog->ViewMngr().FindViewByID(18));
    // The index of a caption is the number of the kind: 0 and 1 are the whole kinds, 2 and 3 the
    // decimal ones, 4 is "Boolean".
    const char* captions[] = {"Unsigned Integer", "Signed Integer", "Unsigned Float", "Signed Float", "Boolean"};
    ASSERT_EQ(kinds->GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(kinds->GetCaption(i).CStr(), captions[i]);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "EditText (ID:1011)");
}

TEST_F(EditTextDlgTest, TheFieldsShowTheTextsTheEntryAndTheFlags)
{
    EditText* field = Make(3);
    // Repeats the entry settings of Make with the operators turned on, so that box 20 has
    // something to show.
    field->SetNumberEntry(true, 3, true);
    field->SetEventHandling(true);
    auto dialog = OpenSettings<EditTextDlg>(*field);
    EXPECT_EQ(FieldText(*dialog, 13), "size");
    EXPECT_EQ(FieldText(*dialog, 23), "second");
    EXPECT_EQ(FieldText(*dialog, 14), "Size:");
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 16, nullptr), 1);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 20, nullptr), 1);
    EXPECT_EQ(Kind(*dialog), 3);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 25, nullptr), 1) << "controls shown: the flag is 0";
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 26, nullptr), 1);
    WidgetTest::Shoot(*dialog, "EditTextDlg");
}

TEST_F(EditTextDlgTest, EachKindShowsAndStoresItsOwnAutoValues)
{
    struct Case {
        int32_t kind;
        const char* shown;  // empty fields: left as the layout gives them
        const char* typed[3];
        // What the whole values must be after OK; kinds from 2 up leave them at -5, 7, 0. Kind 0
        // drops the sign, so "-5" is stored as 5. "-2147483648" has no positive counterpart in 32
        // bits and ends at INT_MAX, as does "2147483648". Reading stops at the first character
        // that does not fit: "12abc" gives 12, while "x" and an empty field give 0.
        int32_t whole[3];
        // What the decimals must be after OK; only kinds 2 and 3 change them. A float ends near
        // 3.4e38, so "3.4e38" stays finite while "1e39" becomes infinity, with the sign kept by
        // kind 3 and dropped by kind 2. "1e400" is too large even for a double and still has to
        // give infinity. A lone "." or "-" counts as 0.
        float decimal[3];
    } const cases[] = {
        {0, "5 7 0", {"-5", "7", "0"}, {5, 7, 0}, {-1.5f, 2.0f, 3.0f}},
        {0, "5 7 0", {"-2147483648", "2147483648", "x"}, {INT_MAX, INT_MAX, 0}, {-1.5f, 2.0f, 3.0f}},
        {1, "-5 7 0", {"-5", "12abc", ""}, {-5, 12, 0}, {-1.5f, 2.0f, 3.0f}},
        {2, "1.5 2.0 3.0", {"-12.5", "0.25", "-0"}, {-5, 7, 0}, {12.5f, 0.25f, 0.0f}},
        {3, "-1.5 2.0 3.0", {"-12.5", ".", "-"}, {-5, 7, 0}, {-12.5f, 0.0f, 0.0f}},
        {3, "-1.5 2.0 3.0", {"1e39", "-1e39", "1e400"}, {-5, 7, 0}, {kInfinity, -kInfinity, kInfinity}},
        {2, "1.5 2.0 3.0", {"-1e39", "3.4e38", "x"}, {-5, 7, 0}, {kInfinity, 3.4e38f, 0.0f}},
        {4, "  ", {"1", "2", "3"}, {-5, 7, 0}, {-1.5f, 2.0f, 3.0f}},
        {5, "  ", {"1", "2", "3"}, {-5, 7, 0}, {-1.5f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        EditText* field = Make(c.kind);
        // Both sets are filled before the dialog opens, because its fields take their texts from
        // the field at that point. The -5 and -1.5 show whether a kind keeps or drops the sign.
        SetAutoValues(*field, -5, 7, 0);
        SetDecimalAutoValues(*field, -1.5f, 2.0f, 3.0f);
        auto dialog = OpenSettings<EditTextDlg>(*field);
        EXPECT_EQ(Shown(*dialog), c.shown) << c.kind;
        EXPECT_EQ(Kind(*dialog), c.kind < 4 ? c.kind : 4) << "a later kind opens on \"Boolean\"";
        // Fields 27 to 29 stand for auto values 0 to 2. They are typed into for kinds 4 and 5 as
        // well, where OK has to ignore them.
        for (int32_t i = 0; i < 3; ++i)
            SetField(*dialog, 27 + i, c.typed[i]);
        ASSERT_TRUE(HitOK(*dialog));
        // Kind 5 has no button, so an OK without any choice turns it into kind 4.
        EXPECT_EQ(field->GetNumberKind(), c.kind < 4 ? c.kind : 4);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(field->GetAutoValue(i), c.whole[i]) << c.kind << " " << i;
            // An exact comparison: the typed text has to give the same float as the literal in the
            // table, not merely a close one.
            EXPECT_EQ(field->GetDecimalAutoValue(i), c.decimal[i]) << c.kind << " " << i;
        }
    }
}

TEST_F(EditTextDlgTest, DecimalsShowOneDigitAfterThePointAndNoSignForNegativeZero)
{
    for (int32_t kind : {2, 3}) {
        EditText* field = Make(kind);
        SetDecimalAutoValues(*field, 2.5f, 3.0f, -0.0f);
        auto dialog = OpenSettings<EditTextDlg>(*field);
        EXPECT_EQ(Shown(*dialog), "2.5 3.0 0.0") << kind;
    }
    EditText* field = Make(3);
    // One digit is the least shown, not the most: -7.25 keeps both of its digits. The float
    // nearest to 0.1 still reads "0.1", and 1e-7 is too small to leave a digit.
    SetDecimalAutoValues(*field, 0.1f, -7.25f, 1e-7f);
    auto dialog = OpenSettings<EditTextDlg>(*field);
    EXPECT_EQ(Shown(*dialog), "0.1 -7.25 0.0");
}

TEST_F(EditTextDlgTest, TheValuesFollowTheKindChosenWhileTheFieldsFollowTheKindItHad)
{
    EditText* field = Make(1);
    SetAutoValues(*field, 4, -8, 15);
    // A value that none of the whole numbers equals, so a decimal that OK did not overwrite would
    // stand out.
    SetDecimalAutoValues(*field, 0.5f, 0.5f, 0.5f);
    auto dialog = OpenSettings<EditTextDlg>(*field);
    // Choosing another kind does not refill the fields. They still hold "4", "-8" and "15" from
    // kind 1, and OK reads these texts as decimals because kind 3 is now chosen.
    RadioButtonSet::GSetButton(dialog.get(), 18, 3, nullptr);
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(field->GetNumberKind(), 3);
    EXPECT_EQ(field->GetDecimalAutoValue(0), 4.0f);
    EXPECT_EQ(field->GetDecimalAutoValue(1), -8.0f);
    EXPECT_EQ(field->GetDecimalAutoValue(2), 15.0f);
    EXPECT_EQ(field->GetAutoValue(1), -8) << "the whole numbers keep theirs";
}

TEST_F(EditTextDlgTest, TheFilterGivesTheInputPatternOfTheKindAndTheOperator)
{
    struct Case {
        // Used as flags for the boxes. The failure message casts them to int, since a uint8_t
        // would be printed as a character.
        uint8_t filter, withOperators;
        int32_t kind;
    } const cases[] = {{1, 1, 1}, {1, 0, 1}, {0, 1, 2}, {0, 0, 0}, {1, 0, 4}};
    for (const Case& c : cases) {
        // Starts from kind 3, which no row chooses, so the kind has to change in each case.
        EditText* field = Make(3);
        auto dialog = OpenSettings<EditTextDlg>(*field);
        CheckBox::GSetState(dialog.get(), 16, c.filter, nullptr);
        CheckBox::GSetState(dialog.get(), 20, c.withOperators, nullptr);
        RadioButtonSet::GSetButton(dialog.get(), 18, c.kind, nullptr);
        ASSERT_TRUE(HitOK(*dialog));
        EXPECT_EQ(field->IsNumberEntry(), c.filter != 0);
        EXPECT_EQ(field->IsRelativeEntry(), c.withOperators != 0);
        EXPECT_EQ(field->GetNumberKind(), c.kind);
        // The patterns are compared by pointer, so the field must hold the very object that
        // FWGetNumberPattern returns for this kind and operator flag. With the filter off there is
        // none, even where the operators are on, as in the row {0, 1, 2}.
        EXPECT_EQ(field->GetInputPattern(), c.filter ? FWGetNumberPattern(static_cast<int16_t>(c.kind), c.withOperators != 0)
                                                     : nullptr)
            << int(c.filter) << int(c.withOperators) << c.kind;
        EXPECT_FALSE(field->GetSequenceMode());
    }
}

TEST_F(EditTextDlgTest, TheLabelIsCutTo31AndTheFieldStaysOneLineHigh)
{
    const std::string forty(40, 'L');
    EditText* field = Make(1, forty.c_str());
    auto dialog = OpenSettings<EditTextDlg>(*field);
    // The dialog shows all forty letters; the cut to 31 happens only when OK stores the label.
    EXPECT_EQ(FieldText(*dialog, 14), forty);
    // Field 9 is the bottom edge and field 8 the right one. With the left edge at 20, a right edge
    // of 40 leaves 20 for the label and the text area together, so OK has to move the right edge
    // further out.
    SetField(*dialog, 9, "300");
    SetField(*dialog, 8, "40");
    ASSERT_TRUE(HitOK(*dialog));
    EXPECT_EQ(std::string(field->GetLabel().CStr()), forty.substr(0, 31));
    const FWRect one = field->Rect();
    EXPECT_EQ(one.top, 30);
    EXPECT_LT(one.Height(), 40) << "one text line, whatever bottom was typed";
    EXPECT_GT(one.right, 40) << "the text area keeps its minimum width";

    // A second field with a short label and its own width, given the same bottom of 300. An equal
    // height shows that neither the label nor the width plays a part in it.
    EditText* other = Make(1, "Short:");
    auto again = OpenSettings<EditTextDlg>(*other);
    SetField(*again, 9, "300");
    ASSERT_TRUE(HitOK(*again));
    EXPECT_EQ(other->Rect().Height(), one.Height());
}

TEST_F(EditTextDlgTest, TheInvertedShowControlsBoxAndTheEventHandlingBoxAreStored)
{
    // Both boxes get the same state, yet the hide flag must come out opposite to box 25 while
    // event handling follows box 26. Going through both states rules out a flag that simply stays
    // at its default.
    for (uint8_t show : {0, 1}) {
        EditText* field = Make(1);
        auto dialog = OpenSettings<EditTextDlg>(*field);
        CheckBox::GSetState(dialog.get(), 25, show, nullptr);
        CheckBox::GSetState(dialog.get(), 26, show, nullptr);
        ASSERT_TRUE(HitOK(*dialog));
        EXPECT_EQ(field->GetHideControls(), show == 0);
        EXPECT_EQ(field->GetEventHandling(), show == 1);
    }
}

TEST_F(EditTextDlgTest, CancelAfterEditsLeavesTheFieldAsItWas)
{
    EditText* field = Make(1);
    field->SetNumberEntry(true, 1, true);
    SetAutoValues(*field, 1, 2, 3);
    // Record and pattern are taken before the dialog opens, so that a change made on opening would
    // be caught as well as one made by the edits or by Cancel.
    const WidgetTest::Bytes before = WidgetTest::RecordOf(*field);
    RETokenizer* pattern = field->GetInputPattern();
    auto dialog = OpenSettings<EditTextDlg>(*field);
    SetField(*dialog, 14, "Other:");
    SetField(*dialog, 23, "changed");
    SetField(*dialog, 27, "99");
    SetField(*dialog, 9, "300");
    CheckBox::GSetState(dialog.get(), 16, 0, nullptr);
    CheckBox::GSetState(dialog.get(), 25, 0, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 18, 2, nullptr);
    ASSERT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(WidgetTest::RecordOf(*field), before);
    EXPECT_EQ(field->GetInputPattern(), pattern);
    EXPECT_STREQ(field->GetSecondString()->CStr(), "second");
    EXPECT_EQ(field->GetAutoValue(0), 1);
    EXPECT_FALSE(field->GetHideControls());
}

TEST_F(EditTextDlgTest, EditSettingsRunsTheDialogToTheEndOfItsOK)
{
    EditText* field = Make(0);
    // The backspace removes the last character of what field 27 shows before "42" is typed, so the
    // old value does not end up in front of the new one.
    const RunResult run = RunEditSettings(*field, 27, "\b42");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "EditText (ID:1011)");
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_EQ(field->GetAutoValue(0), 42);
}
