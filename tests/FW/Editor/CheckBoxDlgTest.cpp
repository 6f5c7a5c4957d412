// The check box's settings dialog: the label and the two settings only it shows (in no
// record, 0 in a new box), the box's own size after OK, Cancel, and a whole run through
// EditSettings.

#include "SettingsDialogTestSupport.h"

#include "CheckBox.h"
#include "CheckBoxDlg.h"
#include "WidgetSupport.h"

#include <gtest/gtest.h>

using namespace SettingsTest;

namespace {

class CheckBoxDlgTest : public SettingsDialogTest {
protected:
    // The base class goes first, as the box is placed in the host. Init gets only a corner and a
    // label; the box works out its own width and height.
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        box = WidgetTest::AddToTree<CheckBox>(*host);
        const FWPoint at(20, 30);
        const FWStr<255> label("Smooth");
        box->Init(host.get(), &at, &label);
        box->SetID(1007);
    }
    // Measured in the host's own font, so the expected widths hold whatever font the machine
    // gives.
    int32_t LabelWidth(const char* text) { return Widget::TextWidth(Widget::WindowFont(host.get()), FWStr<255>(text)); }

    CheckBox* box = nullptr;
};

}  // namespace

TEST_F(CheckBoxDlgTest, ANewBoxShowsItsLabelAndBothSettingsOff)
{
    EXPECT_EQ(box->GetEventHandling(), 0);
    EXPECT_EQ(box->GetAutoValue(), 0);
    auto dialog = OpenSettings<CheckBoxDlg>(*box);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "CheckBox (ID:1007)");
    EXPECT_EQ(FieldText(*dialog, 14), "Smooth");
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 16, nullptr), 0);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 17, nullptr), 0);
    // Pairs of item number and class. Item 14 is the label, 16 the event handling and 17 the
    // automatic value.
    ExpectLayoutContract(*dialog, {{13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"},
                                   {9, "EditText"}, {10, "EditText"}, {11, "EditText"}, {14, "EditText"},
                                   {16, "CheckBox"}, {17, "CheckBox"}});
    WidgetTest::Shoot(*dialog, "CheckBoxDlgTest_Dialog");

    // A value the dialog could not have stored itself, as it writes only 0 or 1.
    box->SetAutoValue(-3);
    auto again = OpenSettings<CheckBoxDlg>(*box);
    EXPECT_EQ(CheckBox::GGetState(again.get(), 17, nullptr), 1) << "any value but 0 shows checked";
}

TEST_F(CheckBoxDlgTest, OKStoresTheLabelAndSettingsAndTheBoxFitsItsLabel)
{
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*box);
    struct Case {
        const char* label;
        uint8_t eventState, autoState;
        uint8_t eventHandling;
        int32_t autoValue;
    } const cases[] = {
        {"A much longer label", 1, 5, 1, 1},
        {"", 0, 0, 0, 0},
        {"Short", 7, 0, 1, 0},
    };
    // The states 5 and 7 show that any state but 0 is stored as 1. The box keeps its changes from
    // case to case, so each case also has to undo the one before.
    for (const Case& c : cases) {
        auto dialog = OpenSettings<CheckBoxDlg>(*box);
        SetField(*dialog, 14, c.label);
        CheckBox::GSetState(dialog.get(), 16, c.eventState, nullptr);
        CheckBox::GSetState(dialog.get(), 17, c.autoState, nullptr);
        // Only left and top count. The right edge 400 and the bottom 5, which lies above the top,
        // are replaced by the box's own size: text width + 16 across and 16 down, so the bottom is
        // 12 + 16 = 28.
        SetEdges(*dialog, 6, "11", "12", "400", "5");
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_STREQ(box->GetLabel().CStr(), c.label);
        EXPECT_EQ(box->GetEventHandling(), c.eventHandling) << c.label;
        EXPECT_EQ(box->GetAutoValue(), c.autoValue) << c.label;
        EXPECT_EQ(box->Rect(), FWRect(11, 12, static_cast<int16_t>(11 + LabelWidth(c.label) + 16), 28)) << c.label;
    }
    box->SetLabel(FWStr<255>("Smooth"));
    // The zero edges are again replaced by the fitted size. Event handling is still 1 from the
    // last case, so a record equal to the first one proves that the setting is not in it.
    box->SetRect(FWRect(20, 30, 0, 0));
    EXPECT_EQ(WidgetTest::RecordOf(*box), record) << "the two settings are in no record";
}

TEST_F(CheckBoxDlgTest, CancelAfterSwitchingKeepsBothSettings)
{
    // Starts from 1 and 0 and is switched to 0 and 1, so that either setting would show if Cancel
    // stored it.
    box->SetEventHandling(1);
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*box);
    auto dialog = OpenSettings<CheckBoxDlg>(*box);
    CheckBox::GSetState(dialog.get(), 16, 0, nullptr);
    CheckBox::GSetState(dialog.get(), 17, 1, nullptr);
    SetField(*dialog, 14, "Other");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(box->GetEventHandling(), 1);
    EXPECT_EQ(box->GetAutoValue(), 0);
    EXPECT_STREQ(box->GetLabel().CStr(), "Smooth");
    EXPECT_EQ(box->Rect(), FWRect(20, 30, static_cast<int16_t>(20 + LabelWidth("Smooth") + 16), 46));
    // The record says nothing about the two settings, which is why they are checked on their own
    // above.
    EXPECT_EQ(WidgetTest::RecordOf(*box), record);
}

TEST_F(CheckBoxDlgTest, EditSettingsRunsTheDialogThroughTheModalLoop)
{
    // The typed "s" lands after the label already in field 14, giving "Smooths". The function
    // switches item 17 while the dialog is open, so one run covers both a typed and a switched
    // setting.
    const RunResult run = RunEditSettings(*box, 14, "s", true, [](FWModalDialog& dialog) {
        CheckBox::GSetState(&dialog, 17, 1, nullptr);
    });
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "CheckBox (ID:1007)");
    EXPECT_STREQ(box->GetLabel().CStr(), "Smooths");
    EXPECT_EQ(box->GetAutoValue(), 1);
}
