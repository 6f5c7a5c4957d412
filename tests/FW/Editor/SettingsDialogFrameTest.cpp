// The frame all settings dialogs share, through the scroller's dialog (which has nothing
// else) and a dialog of the frame over test layouts: the title, the fields, the geometry
// handler keystroke by keystroke, the keys that do not end it, the write-back with its
// 16-bit edges, Cancel, a missing or unendable layout, controls of other classes, and the
// table that the widgets' EditSettings reach.

#include "SettingsDialogTestSupport.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "FWSettingsDialogInstaller.h"
#include "Group.h"
#include "PictureBox.h"
#include "Popup.h"
#include "PushButton.h"
#include "RadioButtonSet.h"
#include "Scroller.h"
#include "ScrollerDlg.h"
#include "SettingsDialogFrame.h"
#include "StaticText.h"
#include "TabControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace SettingsTest;

namespace {

// The frame alone over a layout of the test's resource file.
class FrameDlg : public SettingsDialogFrame {
public:
    // Shows the dialog only if its layout was loaded, so a refused layout leaves an object that
    // was never on screen and can still be asked for DoModal.
    FrameDlg(FWDocument* owner, FWView* widget, int16_t layout)
        : SettingsDialogFrame(owner, widget, Kind(layout))
    {
        if (HasLayout())
            Show();
    }
    // Static, because the constructor calls it for the base class argument, before this object's
    // own part exists. 13 is the name field and 6 the first of the geometry fields, the same
    // numbers as in the scroller's dialog.
    static SettingsDialogKind Kind(int16_t layout) { return {layout, "Frame (ID:", 13, 6, 255}; }
};

// The tests over this fixture construct their dialogs directly, so the dialog table is not filled
// here. The rectangle gives the expected field values: 20, 30, 36, 130 for the edges, 16 for the
// width and 100 for the height.
class SettingsFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = WidgetTest::OpenReportWindow(400, 300);
        scroller = WidgetTest::AddToTree<Scroller>(*host);
        const FWRect rect(20, 30, 36, 130);
        scroller->Init(host.get(), &rect);
        scroller->SetID(1003);
        scroller->GetName()->Set("vertical");
    }

    WidgetTest::ReportWindowPtr host;
    Scroller* scroller = nullptr;
};

}  // namespace

TEST_F(SettingsFrameTest, TheTitleNamesTheClassAndTheIDAndTheFieldsShowTheWidget)
{
    struct Case {
        int32_t id;
        const char* title;
    } const cases[] = {
        {1003, "Scroller (ID:1003)"}, {-7, "Scroller (ID:-7)"}, {0, "Scroller (ID:0)"},
        {INT32_MIN, "Scroller (ID:-2147483648)"},
    };
    for (const Case& c : cases) {
        scroller->SetID(c.id);
        // Each ID gets a new dialog, which is destroyed at the end of the round before the next ID
        // is set.
        auto dialog = OpenSettings<ScrollerDlg>(*scroller);
        EXPECT_STREQ(dialog->GetTitle().CStr(), c.title);
        EXPECT_TRUE(dialog->IsShown()) << "on screen when the constructor returns";
    }
    scroller->SetID(1003);
    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    EXPECT_EQ(FieldText(*dialog, 13), "vertical");
    // In field order from 6: left, top, right, bottom, then the derived width 36 - 20 and height
    // 130 - 30.
    const char* expected[] = {"20", "30", "36", "130", "16", "100"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(FieldText(*dialog, 6 + i), expected[i]) << "field " << 6 + i;
    ExpectLayoutContract(*dialog, {{13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"},
                                   {9, "EditText"}, {10, "EditText"}, {11, "EditText"}});
    WidgetTest::Shoot(*dialog, "SettingsFrameTest_ScrollerDialog");
}

TEST_F(SettingsFrameTest, TheDependentFieldFollowsEachKeystroke)
{
    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    // SetField puts text in without a keystroke, so nothing is recomputed; only typed keys reach
    // the geometry handler.
    SetField(*dialog, 8, "200");
    std::vector<std::string> widths;
    // With the right edge at 200, the left edge reads 1, 15 and 150 in turn, so the width runs
    // through 199, 185 and 50.
    TypeFresh(*dialog, 6, "150", [&](size_t) { widths.push_back(FieldText(*dialog, 10)); });
    EXPECT_EQ(widths, (std::vector<std::string>{"199", "185", "50"}));

    SetField(*dialog, 6, "10");
    std::vector<std::string> rights;
    // A width moves the right edge and leaves the left one alone: 10 + 3 = 13, then 10 + 30 = 40.
    TypeFresh(*dialog, 10, "30", [&](size_t) { rights.push_back(FieldText(*dialog, 8)); });
    EXPECT_EQ(rights, (std::vector<std::string>{"13", "40"}));

    SetField(*dialog, 7, "10");
    SetField(*dialog, 9, "110");
    // The space changes the text but not its number, so any key in the field is enough to
    // recompute: 110 - 10 = 100.
    Type(*dialog, 7, " ");
    EXPECT_EQ(FieldText(*dialog, 11), "100") << "a key in top sets the height";
    SetField(*dialog, 11, "5");
    // The field holds "5" and the 0 is appended, so the bottom becomes 10 + 50 = 60.
    Type(*dialog, 11, "0");
    EXPECT_EQ(FieldText(*dialog, 9), "60") << "the height moves the bottom";

    SetField(*dialog, 6, "100");
    SetField(*dialog, 8, "40");
    // The right edge now holds "40x", which reads as 40, and 40 - 100 = -60 is shown as a negative
    // width.
    Type(*dialog, 8, "x");
    EXPECT_EQ(FieldText(*dialog, 10), "-60") << "nothing is corrected; letters after digits count as the digits";
    SetField(*dialog, 6, "abc");
    Type(*dialog, 6, "");
    // The q goes to the left field, which the line above addressed without typing. The right field
    // still holds "40x", so the width is 40 - 0.
    Key(*dialog, 'q');
    EXPECT_EQ(FieldText(*dialog, 10), "40") << "a field of letters counts as 0";
}

TEST_F(SettingsFrameTest, ThirtyTwoBitArithmeticWrapsAroundAndNumbersPastTheRangeSaturate)
{
    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    // Left 2147483647 plus width 1 is one past the largest 32-bit value, so the right edge comes
    // round to the smallest.
    SetField(*dialog, 6, "2147483647");
    TypeFresh(*dialog, 10, "1");
    EXPECT_EQ(FieldText(*dialog, 8), "-2147483648");
    SetField(*dialog, 8, "-2147483648");
    SetField(*dialog, 6, "1");
    Type(*dialog, 6, " ");
    EXPECT_EQ(FieldText(*dialog, 10), "2147483647") << "-2147483648 - 1 wraps";
    // Saturation applies when the text is read and wrapping when the numbers are combined:
    // 99999999999 reads as 2147483647, and 0 minus that still fits.
    SetField(*dialog, 6, "99999999999");
    SetField(*dialog, 8, "0");
    Type(*dialog, 8, " ");
    EXPECT_EQ(FieldText(*dialog, 10), "-2147483647") << "the left edge reads as 2147483647";
    // Plain signed overflow is undefined behaviour in C++, so the geometry needs helpers with a
    // defined result; these two lines pin their edges.
    EXPECT_EQ(SettingsWrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(SettingsWrapSubtract(INT32_MIN, 1), INT32_MAX);
}

TEST_F(SettingsFrameTest, AKeyOutsideTheGeometryRecomputesNothingButRedraws)
{
    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    // This leaves the width at a stale 16 on purpose: a recomputation would turn it into 500 - 20
    // = 480, so the 16 below proves that none took place.
    SetField(*dialog, 8, "500");
    Type(*dialog, 13, "s");
    EXPECT_EQ(FieldText(*dialog, 10), "16") << "the name field is no geometry field";
    EXPECT_EQ(FieldText(*dialog, 13), "verticals");
    // Without a focused view the key is given to the dialog's handler directly, and the stale
    // width must survive that too.
    dialog->ViewMngr().SetFocus(nullptr);
    FWEvent key(FWEvent::kKeyDown, dialog.get(), 0);
    key.key = '1';
    EXPECT_FALSE(dialog->HandleKey(key)) << "the handler never takes a key";
    EXPECT_EQ(FieldText(*dialog, 10), "16");
}

TEST_F(SettingsFrameTest, ReturnEscapeAndCtrlPeriodKeepTheDialogOpen)
{
    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    // One text field, one edge and one derived field are tried, as the keys pass through the
    // focused field first. The 13 here is the name field, while the 13 sent below is the code of
    // Return.
    for (int32_t field : {13, 6, 10}) {
        dialog->ViewMngr().SetFocus(dialog->ViewMngr().FindViewByID(field));
        Key(*dialog, 13);
        Key(*dialog, 27);
        Key(*dialog, '.', 0x100);
        EXPECT_FALSE(dialog->IsDone()) << "field " << field;
    }
    EXPECT_EQ(scroller->Rect(), FWRect(20, 30, 36, 130));
}

TEST_F(SettingsFrameTest, OKStoresNameAndTheLowSixteenBitsOfEachEdge)
{
    struct Case {
        const char* left;
        const char* top;
        const char* right;
        const char* bottom;
        FWRect stored;
    } const cases[] = {
        {"40000", "65536", "70000", "-40000", FWRect(-25536, 0, 4464, 25536)},
        {"100", "10", "40", "5", FWRect(100, 10, 40, 5)},
        {"12abc", "", "x", "-1", FWRect(12, 0, 0, -1)},
    };
    for (const Case& c : cases) {
        auto dialog = OpenSettings<ScrollerDlg>(*scroller);
        SetField(*dialog, 13, "renamed");
        SetField(*dialog, 6, c.left);
        SetField(*dialog, 7, c.top);
        SetField(*dialog, 8, c.right);
        SetField(*dialog, 9, c.bottom);
        // Width and height contradict the edges here, which shows that OK stores the four edges
        // and ignores these two fields.
        SetField(*dialog, 10, "999");
        SetField(*dialog, 11, "999");
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(scroller->Rect(), c.stored) << c.left << " " << c.top << " " << c.right << " " << c.bottom;
        EXPECT_STREQ(scroller->GetName()->CStr(), "renamed");
    }
}

TEST_F(SettingsFrameTest, CancelAfterEditsLeavesTheWidgetAsItWas)
{
    auto dialog = OpenSettings<ScrollerDlg>(*scroller);
    SetField(*dialog, 13, "other");
    // Typing also changes the dependent width and, on the next line, the bottom, so Cancel has to
    // discard computed fields as well as typed ones.
    TypeFresh(*dialog, 6, "77");
    TypeFresh(*dialog, 11, "3");
    EXPECT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(scroller->Rect(), FWRect(20, 30, 36, 130));
    EXPECT_STREQ(scroller->GetName()->CStr(), "vertical");
}

TEST_F(SettingsFrameTest, AMissingOrUnendableLayoutIsRefusedAtOnce)
{
    for (int16_t layout : {int16_t(9999), int16_t(9001)}) {
        FrameDlg dialog(nullptr, scroller, layout);
        EXPECT_FALSE(dialog.IsShown()) << layout;
        // DoModal must come back with false by itself, since no driver is there to end a loop that
        // had started.
        EXPECT_FALSE(dialog.DoModal()) << layout;
        EXPECT_EQ(FWModalDialog::GetOpenCount(), 0) << "nothing modal is left open";
    }
    EXPECT_EQ(scroller->Rect(), FWRect(20, 30, 36, 130));
}

TEST_F(SettingsFrameTest, AControlOfAnotherClassLeavesItsStepUndoneAndTheDialogGoesOn)
{
    // The recorder has to exist before the dialog, because filling the fields in the constructor
    // already raises the first two assertions.
    AssertionRecorder assertions;
    FrameDlg dialog(nullptr, scroller, 9002);
    EXPECT_TRUE(assertions.Saw("Called 'GSetString' on a non-EditText object."));
    EXPECT_TRUE(assertions.Saw("Called 'GSetLong' on a non-EditText object."));
    EXPECT_EQ(FieldText(dialog, 8), "36") << "the other fields are filled";
    // The right field is an ordinary EditText, so its new value must be stored although the name
    // and the left edge cannot be read.
    SetField(dialog, 8, "50");
    EXPECT_TRUE(HitOK(dialog));
    EXPECT_TRUE(assertions.Saw("Called 'GGetString' on a non-EditText object."));
    EXPECT_TRUE(assertions.Saw("Called 'GGetLong' on a non-EditText object."));
    EXPECT_STREQ(scroller->GetName()->CStr(), "vertical") << "the name is left";
    EXPECT_EQ(scroller->Rect(), FWRect(0, 30, 50, 130)) << "the left edge reads as 0";
}

// The dialog table is shared by the whole process, so this test empties it at the start, puts
// recorders in, and restores the real dialogs at the end.
TEST(SettingsTableTest, EveryWidgetClassReachesTheTableAndWithoutTheEditorNothingOpens)
{
    FWClearSettingsDialogs();
    Scroller scroller;
    scroller.EditSettings();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);

    // Static, so that the lambda below can reach it without a capture.
    static std::vector<std::string> asked;
    const char* classes[] = {"PictureBox", "RadioButtonSet", "EditText", "Group", "ColorButton", "CheckBox",
                             "ColorSlider", "TabControl", "StaticText", "Scroller", "Popup", "PushButton"};
    for (const char* name : classes)
        FWRegisterSettingsDialog(name, [](FWView& view) {
            FWStr<255> className;
            view.ClassName(&className);
            asked.push_back(className.CStr());
            return false;
        });
    PictureBox().EditSettings();
    RadioButtonSet().EditSettings();
    EditText().EditSettings();
    Group().EditSettings();
    ColorButton().EditSettings();
    CheckBox().EditSettings();
    ColorSlider().EditSettings();
    TabControl().EditSettings();
    StaticText().EditSettings();
    Scroller().EditSettings();
    Popup().EditSettings();
    PushButton().EditSettings();
    // Neither of these two classes was registered above, so they can be recorded only through
    // another class's entry.
    OKButton().EditSettings();
    CancelButton().EditSettings();
    EXPECT_EQ(asked, (std::vector<std::string>{"PictureBox", "RadioButtonSet", "EditText", "Group", "ColorButton",
                                               "CheckBox", "ColorSlider", "TabControl", "StaticText", "Scroller",
                                               "Popup", "PushButton", "OKButton", "CancelButton"}))
        << "OK and Cancel buttons open the push button's dialog";
    EXPECT_FALSE(FWRunSettingsDialog("HV_GLView", scroller)) << "a class without a dialog";
    // Clearing first removes the recorders; the lookup after it checks that the installer has
    // filled the table again.
    FWClearSettingsDialogs();
    FWInstallSettingsDialogs();
    EXPECT_NE(FWFindSettingsDialog("Scroller"), nullptr);
}
