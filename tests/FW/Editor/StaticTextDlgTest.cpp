// The label's settings dialog: its geometry fields 5 to 10 and name field 12, the text and
// its style, the label's own size for style 0, the 255-character text, Cancel, and a whole
// run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "RadioButtonSet.h"
#include "StaticText.h"
#include "StaticTextDlg.h"
#include "WidgetSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace SettingsTest;

namespace {

// Each test starts from one label with known values: left 10, top 20, right 120, bottom 60, bold
// wrapped style (mode 1), text "Scale". The expected numbers below are worked out from these.
class StaticTextDlgTest : public SettingsDialogTest {
protected:
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        label = WidgetTest::AddToTree<StaticText>(*host);
        const FWStr<255> text("Scale");
        label->Init(host.get(), FWRect(10, 20, 120, 60), &text, StaticText::kBoldWrapped);
        label->SetID(-12);
        label->GetName()->Set("scaleLabel");
    }
    // Measures with the host window's own font, so the expected widths follow the font in use and
    // are not fixed numbers.
    int32_t TextWidth(const char* text) { return Widget::TextWidth(Widget::WindowFont(host.get()), FWStr<255>(text)); }
    // Opens a new dialog for each call, so a later call starts from what the earlier OK stored in
    // the label. The edges are the same every time, which leaves the style and the text to explain
    // a different rectangle.
    void Confirm(int32_t style, const char* text)
    {
        auto dialog = OpenSettings<StaticTextDlg>(*label);
        RadioButtonSet::GSetButton(dialog.get(), 15, style, nullptr);
        SetField(*dialog, 13, text);
        SetEdges(*dialog, 5, "30", "40", "230", "90");
        EXPECT_TRUE(HitOK(*dialog));
    }

    StaticText* label = nullptr;
};

}  // namespace

TEST_F(StaticTextDlgTest, TheFieldsAreFiveToTenAndTheNameIsTwelve)
{
    auto dialog = OpenSettings<StaticTextDlg>(*label);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "StaticText (ID:-12)");
    EXPECT_EQ(FieldText(*dialog, 12), "scaleLabel");
    EXPECT_EQ(FieldText(*dialog, 13), "Scale");
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 15, nullptr), 1);
    // Fields 9 and 10 are derived from the edges: 120 - 10 = 110 wide and 60 - 20 = 40 high.
    EXPECT_EQ(FieldText(*dialog, 9), "110");
    EXPECT_EQ(FieldText(*dialog, 10), "40");
    ExpectLayoutContract(*dialog, {{12, "EditText"}, {5, "EditText"}, {6, "EditText"}, {7, "EditText"},
                                   {8, "EditText"}, {9, "EditText"}, {10, "EditText"}, {13, "EditText"},
                                   {15, "RadioButtonSet"}});
    // The three edits build on each other. With left 20 the width is 120 - 20 = 100; width 7 then
    // moves the right edge to 20 + 7 = 27; height 5 moves the bottom to 20 + 5 = 25.
    TypeFresh(*dialog, 5, "20");
    EXPECT_EQ(FieldText(*dialog, 9), "100") << "typing into 5 recomputes 9";
    TypeFresh(*dialog, 9, "7");
    EXPECT_EQ(FieldText(*dialog, 7), "27") << "typing into 9 recomputes 7";
    TypeFresh(*dialog, 10, "5");
    EXPECT_EQ(FieldText(*dialog, 8), "25") << "typing into 10 recomputes 8";
    Type(*dialog, 12, "1");
    EXPECT_EQ(FieldText(*dialog, 11), "") << "11 is no field of this dialog";
    WidgetTest::Shoot(*dialog, "StaticTextDlgTest_Dialog");
}

TEST_F(StaticTextDlgTest, StyleZeroSizesTheLabelToItsTextTheOthersTakeTheRectangle)
{
    Confirm(0, "One line");
    EXPECT_EQ(label->GetMode(), 0);
    // Only the left and top edges of the request survive in style 0: the right edge is 30 plus the
    // text's width, and the bottom is 40 + 13 = 53 in place of 90.
    EXPECT_EQ(label->Rect(), FWRect(30, 40, static_cast<int16_t>(30 + TextWidth("One line")), 53));
    for (int32_t style : {1, 2}) {
        Confirm(style, "Wrapped");
        EXPECT_EQ(label->GetMode(), style);
        EXPECT_EQ(label->Rect(), FWRect(30, 40, 230, 90)) << style;
    }
    // The label is 200 wide and 50 high from the loop's last pass, so this shows that style 0 also
    // shrinks a larger label.
    Confirm(0, "Wrapped");
    EXPECT_EQ(label->Rect(), FWRect(30, 40, static_cast<int16_t>(30 + TextWidth("Wrapped")), 53)) << "1 to 0 shrinks";
    EXPECT_STREQ(label->GetText().CStr(), "Wrapped");
}

TEST_F(StaticTextDlgTest, ALongTextIsStoredAsItsFirst255Characters)
{
    const std::string text(300, 'w');
    Confirm(2, text.c_str());
    EXPECT_EQ(std::string(label->GetText().CStr()), text.substr(0, 255));
}

TEST_F(StaticTextDlgTest, CancelLeavesTheLabel)
{
    // Taken before the dialog opens, so that comparing the whole record at the end also catches
    // changes that the single checks do not look at.
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*label);
    auto dialog = OpenSettings<StaticTextDlg>(*label);
    RadioButtonSet::GSetButton(dialog.get(), 15, 0, nullptr);
    SetField(*dialog, 13, "Other");
    TypeFresh(*dialog, 9, "3");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(label->GetMode(), 1);
    EXPECT_STREQ(label->GetText().CStr(), "Scale");
    EXPECT_EQ(label->Rect(), FWRect(10, 20, 120, 60));
    EXPECT_EQ(WidgetTest::RecordOf(*label), record);
}

TEST_F(StaticTextDlgTest, EditSettingsRunsTheDialogThroughTheModalLoop)
{
    // Three backspaces clear the "110" in the width field and 50 takes its place, so the right
    // edge becomes 10 + 50 = 60.
    const RunResult run = RunEditSettings(*label, 9, "\b\b\b50");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "StaticText (ID:-12)");
    EXPECT_EQ(label->Rect(), FWRect(10, 20, 60, 60));
}
