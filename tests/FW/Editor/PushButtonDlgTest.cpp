// The push button's settings dialog: what it shows (title, rectangle, name and label, icon,
// bold flag, the four choices with the icon position one higher), what OK writes back (the
// icon only when its number changed, the icon position button 0 as -1, 16-bit edges, the
// 31-character label, a narrow button widened by its own SetRect), OK and Cancel buttons
// opening it too, Cancel, its layout, a layout that no button ends, and one whole run
// through EditSettings and the modal loop.

#include "DialogFixtures.h"

#include "CheckBox.h"
#include "DiskImage.h"
#include "PushButton.h"
#include "PushButtonDlg.h"
#include "RadioButtonSet.h"

#include <gtest/gtest.h>

#include <string>

using namespace SettingsTest;

namespace {

// Checks a push button's settings in both directions: the state set on the button against the
// controls, and the edited controls against the button after OK or Cancel. The fixture supplies a
// button with the label Apply and icon 131, and Select and Selected reach the radio sets by
// control ID. Tests that look at stored values often open a second dialog, to read them back or to
// set the opposite values. The last test, and the one for the OK and Cancel buttons, go through
// EditSettings, where a driver callback types and clicks while the modal loop runs.
class PushButtonDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWClearSettingsDialogs();
        FWInstallSettingsDialogs();
        host = WidgetTest::OpenReportWindow(400, 300);
        button = WidgetTest::AddToTree<PushButton>(*host);
        const FWStr<31> label("Apply");
        button->Init(host.get(), FWRect(10, 20, 90, 45), &label, 131);
        button->SetID(1003);
        button->GetName()->Set("applyButton");
    }

    int32_t Selected(FWWindow& dialog, int32_t id) { return RadioButtonSet::GGetButton(&dialog, id, nullptr); }
    void Select(FWWindow& dialog, int32_t id, int32_t index) { RadioButtonSet::GSetButton(&dialog, id, index, nullptr); }

    WidgetTest::ReportWindowPtr host;
    PushButton* button = nullptr;
};

}  // namespace

TEST_F(PushButtonDlgTest, TheLayoutHoldsEveryControlTheDialogNames)
{
    auto dialog = OpenSettings<PushButtonDlg>(*button);
    ExpectLayoutContract(*dialog, {{6, "EditText"}, {7, "EditText"}, {8, "EditText"}, {9, "EditText"},
                                   {10, "EditText"}, {11, "EditText"}, {13, "EditText"}, {14, "EditText"},
                                   {16, "EditText"}, {17, "CheckBox"}, {19, "RadioButtonSet"},
                                   {21, "RadioButtonSet"}, {23, "RadioButtonSet"}, {25, "RadioButtonSet"}});
    // Each set has a button for every value of its member.
    const struct {
        int32_t id;
        int32_t count;
    } sets[] = {{19, 2}, {21, 2}, {23, 5}, {25, 5}};
    // The cast gives null for an absent control as well as for one of another class, and the
    // assertion stops the test before the count is read.
    for (const auto& set : sets) {
        auto* radio = dynamic_cast<RadioButtonSet*>(dialog->ViewMngr().FindViewByID(set.id));
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->GetCount(), set.count) << "set " << set.id;
    }
    // Left, Top, Right and Bottom occur twice without a colon. InOrder only moves forward, so the
    // second four must be found after Contents and cannot be met by the icon position's captions.
    EXPECT_TRUE(InOrder(CaptionsOf(*dialog),
                        {"Rectangle", "Left:", "Top:", "Right:", "Bott:", "Width:", "Height:", "Event Handling", "Name:",
                         "Push Button Settings", "Bold Text", "Label:", "Icon:", "Behavior", "Push", "Toggle", "Border",
                         "Thick", "Thin", "Icon Position", "Left", "Top", "Right", "Bottom", "Contents", "Center",
                         "Left", "Top", "Right", "Bottom"}));
}

TEST_F(PushButtonDlgTest, ItShowsTheButton)
{
    // The settings are moved to values whose buttons are not button 0, so a set that was left
    // unfilled would not pass for a correct one.
    button->SetStyle(1);
    button->SetToggle(true);
    button->SetAlignment(PushButton::kRight);
    button->SetIconPosition(PushButton::kIconLeft);
    button->SetBold(true);
    auto dialog = OpenSettings<PushButtonDlg>(*button);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "Button (ID:1003)");
    EXPECT_TRUE(dialog->IsShown());
    // Left, top, right and bottom, followed by width 90 - 10 = 80 and height 45 - 20 = 25.
    const char* edges[] = {"10", "20", "90", "45", "80", "25"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(FieldText(*dialog, 6 + i), edges[i]) << "field " << 6 + i;
    EXPECT_EQ(FieldText(*dialog, 13), "applyButton");
    EXPECT_EQ(FieldText(*dialog, 14), "Apply");
    // Each field's caption says what the field holds.
    EXPECT_EQ(CaptionOfField(*dialog, 13), "Name:") << "beside the name";
    EXPECT_EQ(CaptionOfField(*dialog, 14), "Label:") << "beside the label text";
    EXPECT_EQ(FieldText(*dialog, 16), "131");
    EXPECT_NE(CheckBox::GGetState(dialog.get(), 17, nullptr), 0);
    EXPECT_EQ(Selected(*dialog, 19), 1) << "toggle";
    EXPECT_EQ(Selected(*dialog, 21), 1) << "thin";
    EXPECT_EQ(Selected(*dialog, 23), 1) << "icon left of the label: button 1";
    EXPECT_EQ(Selected(*dialog, 25), 3) << "right";
    WidgetTest::Shoot(*dialog, "PushButtonDlgTest_ItShowsTheButton");
}

TEST_F(PushButtonDlgTest, OKWritesEverySettingBack)
{
    auto dialog = OpenSettings<PushButtonDlg>(*button);
    SetField(*dialog, 13, "renamed");
    SetField(*dialog, 14, "A label of forty characters, all in all!");
    // Both vertical edges lose 65536, giving 4464 and 4564, so the height stays at 100. Left and
    // right are not edited, and the 1 typed as the width must not move them.
    SetField(*dialog, 7, "70000");
    SetField(*dialog, 9, "70100");
    SetField(*dialog, 10, "1");
    CheckBox::GSetState(dialog.get(), 17, 1, nullptr);
    Select(*dialog, 19, 1);
    Select(*dialog, 21, 1);
    Select(*dialog, 23, 0);
    Select(*dialog, 25, 4);
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_STREQ(button->GetName()->CStr(), "renamed");
    EXPECT_STREQ(button->GetLabel().CStr(), "A label of forty characters, al");
    EXPECT_EQ(button->Rect(), FWRect(10, 4464, 90, 4564)) << "the low 16 bits; the width is not read";
    EXPECT_TRUE(button->IsBold());
    EXPECT_TRUE(button->IsToggle());
    EXPECT_EQ(button->GetStyle(), 1);
    EXPECT_EQ(button->GetIconPosition(), -1) << "button 0 places the icon nowhere";
    EXPECT_EQ(button->GetAlignment(), PushButton::kBottom);

    // Opened on the stored values, this dialog first shows that -1 comes back as button 0. It then
    // moves the choices the other way, so that switching off is covered too.
    auto back = OpenSettings<PushButtonDlg>(*button);
    EXPECT_EQ(Selected(*back, 23), 0) << "-1 shows as button 0";
    CheckBox::GSetState(back.get(), 17, 0, nullptr);
    Select(*back, 19, 0);
    Select(*back, 21, 0);
    // The stored position is one lower than the button, so button 4 gives 3, the value of
    // kIconBelow.
    Select(*back, 23, 4);
    Select(*back, 25, 0);
    EXPECT_TRUE(HitOK(*back));
    EXPECT_FALSE(button->IsBold());
    EXPECT_FALSE(button->IsToggle());
    EXPECT_EQ(button->GetStyle(), 0);
    EXPECT_EQ(button->GetIconPosition(), PushButton::kIconBelow);
    EXPECT_EQ(button->GetAlignment(), PushButton::kCentred);
}

TEST_F(PushButtonDlgTest, ANarrowOrLowButtonIsWidenedByItsOwnSetRect)
{
    // A side of 6 or less, negative ones included, is replaced by 20, while 7 is kept. With left
    // 10, a right edge of 14 or of 2 becomes 10 + 20 = 30; with top 20, a bottom of 26 becomes 40.
    const TypedEdges cases[] = {
        {"10", "20", "14", "45", FWRect(10, 20, 30, 45)},   // 4 wide
        {"10", "20", "2", "45", FWRect(10, 20, 30, 45)},    // right of left
        {"10", "20", "90", "26", FWRect(10, 20, 90, 40)},   // 6 high
        {"10", "20", "17", "27", FWRect(10, 20, 17, 27)},   // 7 x 7 stays
    };
    for (const TypedEdges& c : cases) {
        auto dialog = OpenSettings<PushButtonDlg>(*button);
        // All four edges are typed in each round, so the rectangle left by the round before does
        // not matter.
        SetEdges(*dialog, 6, c);
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(button->Rect(), c.stored) << c;
    }
}

TEST_F(PushButtonDlgTest, TheIconIsLoadedAgainOnlyForAnotherNumber)
{
    // Icon 4000 exists only while the fixture is open: a button that keeps it afterwards
    // was not given its icon again.
    {
        OpenFixture fixture("SwappedIcon.rsrc");
        ASSERT_TRUE(fixture.IsOpen());
        // The icon has to be set inside this block, while the file that holds it is open.
        button->SetIcon(4000);
    }
    ASSERT_NE(button->GetIconImage(), nullptr);
    ASSERT_EQ(button->GetIconImage()->GetResID(), 4000);
    {
        auto dialog = OpenSettings<PushButtonDlg>(*button);
        EXPECT_EQ(FieldText(*dialog, 16), "4000");
        // Loading 4000 again could not succeed now that the fixture is closed, so finding the same
        // image afterwards shows that OK skipped the load.
        EXPECT_TRUE(HitOK(*dialog));
    }
    ASSERT_NE(button->GetIconImage(), nullptr);
    EXPECT_EQ(button->GetIconImage()->GetResID(), 4000) << "an unchanged number keeps the image";

    // The number is compared, not the text: a trailing letter, a plus sign and a leading space
    // still read as 4000.
    for (const char* typed : {"4000x", "+4000", " 4000"}) {
        auto dialog = OpenSettings<PushButtonDlg>(*button);
        SetField(*dialog, 16, typed);
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(button->GetIconImage()->GetResID(), 4000) << typed << " is the same number";
    }

    auto other = OpenSettings<PushButtonDlg>(*button);
    SetField(*other, 16, "130");
    EXPECT_TRUE(HitOK(*other));
    EXPECT_EQ(button->GetIconID(), 130);
    ASSERT_NE(button->GetIconImage(), nullptr);
    EXPECT_EQ(button->GetIconImage()->GetResID(), 130) << "the Cancel icon";

    auto none = OpenSettings<PushButtonDlg>(*button);
    SetField(*none, 16, "0");
    EXPECT_TRUE(HitOK(*none));
    EXPECT_EQ(button->GetIconID(), 0);
    EXPECT_EQ(button->GetIconImage(), nullptr) << "0 takes the icon away";
}

TEST_F(PushButtonDlgTest, OKAndCancelButtonsOpenItToo)
{
    // Both buttons are made without a label, and the dialog is expected to find OK and Cancel
    // there.
    OKButton* ok = WidgetTest::AddToTree<OKButton>(*host);
    ok->Init(host.get(), FWRect(200, 200, 274, 229), nullptr);
    ok->SetID(7);
    CancelButton* cancel = WidgetTest::AddToTree<CancelButton>(*host);
    cancel->Init(host.get(), FWRect(100, 200, 176, 224), nullptr);
    cancel->SetID(8);
    // The casts give the braced list one element type; the two derived pointer types could not be
    // deduced together.
    for (PushButton* which : {static_cast<PushButton*>(ok), static_cast<PushButton*>(cancel)}) {
        PostedClicks clicks;
        std::string label;
        // One pass is enough here, because the callback sets the text directly and has no posted
        // keys to wait for. Clicks, label and driver are made anew for each button.
        RunDriver driver([&](FWModalDialog& dialog, int32_t) {
            label = FieldText(dialog, 14);
            SetField(dialog, 14, "Done");
            clicks.ClickOn<OKButton>(dialog);
            return true;
        });
        which->EditSettings();
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.Title(), which == ok ? "Button (ID:7)" : "Button (ID:8)");
        EXPECT_EQ(label, which == ok ? "OK" : "Cancel");
        EXPECT_STREQ(which->GetLabel().CStr(), "Done");
    }
}

TEST_F(PushButtonDlgTest, CancelAfterEditsLeavesTheButtonExactlyAsItWas)
{
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*button);
    // The pointer is compared later, since loading the icon again could give an equal record with
    // another image.
    DiskImage* image = button->GetIconImage();
    auto dialog = OpenSettings<PushButtonDlg>(*button);
    SetField(*dialog, 13, "other");
    SetField(*dialog, 14, "Other");
    SetField(*dialog, 16, "130");
    CheckBox::GSetState(dialog.get(), 17, 1, nullptr);
    Select(*dialog, 19, 1);
    Select(*dialog, 21, 1);
    Select(*dialog, 23, 0);
    Select(*dialog, 25, 2);
    // Typed as keys, so the dialog also recomputes its dependent fields before Cancel drops
    // everything.
    TypeFresh(*dialog, 6, "3");
    TypeFresh(*dialog, 11, "2");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(WidgetTest::RecordOf(*button), record);
    EXPECT_EQ(button->GetIconImage(), image);
    EXPECT_STREQ(button->GetName()->CStr(), "applyButton");
}

TEST_F(PushButtonDlgTest, ALayoutThatNoButtonEndsIsRefusedAtOnce)
{
    // The fixture shadows the editor's layout with one that has neither OK nor Cancel.
    ExpectRefusedOverAnUnendableLayout<PushButtonDlg>(*button);
    EXPECT_EQ(button->Rect(), FWRect(10, 20, 90, 45));
}

TEST_F(PushButtonDlgTest, ControlsTheLayoutLacksLeaveTheirStepsUndoneAndTheDialogGoesOn)
{
    // Style 1 makes the fallback visible: the absent radio set reads as button 0 and OK stores 0.
    button->SetStyle(1);
    {
        OpenFixture fixture("MismatchedLayouts.rsrc");
        ASSERT_TRUE(fixture.IsOpen());
        // Recording starts before the dialog is built, because filling the absent controls raises
        // messages at once. The one about GGetButton follows when OK reads them.
        AssertionRecorder assertions;
        auto dialog = OpenSettings<PushButtonDlg>(*button);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(assertions.Saw("Called 'GSetButton' on a non-RadioButtonSet object."));
        EXPECT_TRUE(assertions.Saw("Called 'GSetState' on a non-CheckBox object."));
        EXPECT_TRUE(HitOK(*dialog)) << "OK still ends it";
        EXPECT_TRUE(assertions.Saw("Called 'GGetButton' on a non-RadioButtonSet object."));
    }
    EXPECT_STREQ(button->GetLabel().CStr(), "Apply") << "a missing label field leaves the label";
    EXPECT_STREQ(button->GetName()->CStr(), "applyButton");
    EXPECT_EQ(button->GetStyle(), 0) << "a missing set reads as button 0";
    // The absent set reads as button 0, and one lower is -1.
    EXPECT_EQ(button->GetIconPosition(), -1);
    // 0 differs from the button's 131, so this counts as a changed icon and is written.
    EXPECT_EQ(button->GetIconID(), 0) << "a missing icon field reads as 0, another number";
}

TEST_F(PushButtonDlgTest, EditSettingsRunsTheDialogThroughTheModalLoop)
{
    PostedClicks clicks;
    std::vector<std::string> widths;
    bool openAfterKeys = false;
    // Runs once for each pass of the modal loop and returns true when it is finished. Keys posted
    // in one pass are handled before a later one, which is why typing and reading are spread over
    // four passes.
    RunDriver driver([&](FWModalDialog& dialog, int32_t pass) {
        switch (pass) {
        case 0:
            FocusAtEnd(dialog, 6);
            // The two backspaces empty the left edge, which holds 20, and the 3 makes the width
            // 100 - 3 = 97.
            PostKeys(dialog, "\b\b3");
            return false;
        case 1:
            widths.push_back(FieldText(dialog, 10));
            // The second digit turns the 3 into 30, so the width becomes 100 - 30 = 70.
            PostKeys(dialog, "0");
            PostVirtualKey(dialog, VK_RETURN);
            PostVirtualKey(dialog, VK_ESCAPE);
            return false;
        // Nothing is done here, so that the loop can handle the digit, Return and Escape before
        // the next pass reads the result.
        case 2:
            return false;
        case 3:
            Key(dialog, '.', 0x100);
            widths.push_back(FieldText(dialog, 10));
            openAfterKeys = !dialog.IsDone();
            SetField(dialog, 14, "Go");
            WidgetTest::Shoot(dialog, "PushButtonDlgTest_EditedInTheModalLoop");
            clicks.ClickOn<OKButton>(dialog);
            return true;
        }
        return false;
    });
    // The widths expected from the callback start from this rectangle, so its left edge 20 and
    // right edge 100 must change together with them.
    button->SetRect(FWRect(20, 20, 100, 45));
    button->EditSettings();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.Title(), "Button (ID:1003)");
    EXPECT_EQ(widths, (std::vector<std::string>{"97", "70"}));
    EXPECT_TRUE(openAfterKeys) << "Return, Escape and Ctrl+period do not end it";
    // Only the left edge was typed; the others stay as SetRect put them.
    EXPECT_EQ(button->Rect(), FWRect(30, 20, 100, 45));
    EXPECT_STREQ(button->GetLabel().CStr(), "Go");
    // Checks that the run left no modal dialog counted as open.
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
}
