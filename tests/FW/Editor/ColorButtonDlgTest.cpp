// The colour button's settings dialog: its text, edit-alpha flag, prompt and colour, the
// colour reaching the button only on OK, the button's size rule, a layout whose control 20
// is no colour button, Cancel, and a whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorButtonDlg.h"

#include <gtest/gtest.h>

using namespace SettingsTest;

namespace {

class ColorButtonDlgTest : public SettingsDialogTest {
protected:
    // The base class's SetUp has to run first: the button is built into host, which this class
    // uses but does not create.
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        button = WidgetTest::AddToTree<ColorButton>(*host);
        // FWColor takes the alpha first, so this is an opaque colour with red 10, green 20 and
        // blue 30.
        button->Init(host.get(), FWRect(20, 30, 80, 60), FWColor(255, 10, 20, 30));
        button->SetID(1031);
        button->SetLabel(FWStr<31>("Tint"));
        button->SetPrompt(FWStr<255>("Pick the tint"));
    }

    ColorButton* button = nullptr;
};

}  // namespace

TEST_F(ColorButtonDlgTest, TheDialogShowsTheButtonsSettingsAndChangesNothing)
{
    EXPECT_TRUE(button->GetEditAlpha()) << "a new button lets the alpha be edited";
    auto dialog = OpenSettings<ColorButtonDlg>(*button);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "ColorButton (ID:1031)");
    EXPECT_EQ(FieldText(*dialog, 14), "Tint");
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), 16, nullptr), 1);
    EXPECT_EQ(FieldText(*dialog, 17), "Pick the tint");
    EXPECT_EQ(ColorButton::GGetColor(dialog.get(), 20), FWColor(255, 10, 20, 30));
    // Pairs each control id with the class expected under it. The other tests here address the
    // controls by these bare numbers, so a renumbered layout shows up in this check first.
    ExpectLayoutContract(*dialog, {{13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"},
                                   {9, "EditText"}, {10, "EditText"}, {11, "EditText"}, {14, "EditText"},
                                   {16, "CheckBox"}, {17, "EditText"}, {20, "ColorButton"}});
    WidgetTest::Shoot(*dialog, "ColorButtonDlgTest_Dialog");
    // OK with nothing edited writes the shown values back, so each setting has to survive the way
    // into the dialog and out again unchanged.
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(button->GetColor(), FWColor(255, 10, 20, 30));
    EXPECT_STREQ(button->GetLabel().CStr(), "Tint");
    EXPECT_STREQ(button->GetPrompt().CStr(), "Pick the tint");
    EXPECT_TRUE(button->GetEditAlpha());
    EXPECT_EQ(button->Rect(), FWRect(20, 30, 80, 60));
}

TEST_F(ColorButtonDlgTest, ThePickedColourReachesTheButtonOnlyOnOK)
{
    // Comparing the record's bytes catches a change to any setting the record holds, even one
    // without a check of its own below.
    const WidgetTest::Bytes record = WidgetTest::RecordOf(*button);
    {
        // The block destroys this first dialog before the second one opens on the same button.
        auto dialog = OpenSettings<ColorButtonDlg>(*button);
        // An alpha of 128 instead of 255 shows that the alpha travels with the colour and is not
        // replaced by full opacity.
        ColorButton::GSetColor(dialog.get(), 20, FWColor(128, 200, 100, 0), nullptr);
        EXPECT_EQ(button->GetColor(), FWColor(255, 10, 20, 30)) << "not while the dialog runs";
        EXPECT_TRUE(HitCancel(*dialog));
    }
    EXPECT_EQ(button->GetColor(), FWColor(255, 10, 20, 30));
    EXPECT_EQ(WidgetTest::RecordOf(*button), record);
    auto dialog = OpenSettings<ColorButtonDlg>(*button);
    ColorButton::GSetColor(dialog.get(), 20, FWColor(128, 200, 100, 0), nullptr);
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_EQ(button->GetColor(), FWColor(128, 200, 100, 0));
}

TEST_F(ColorButtonDlgTest, OKStoresEmptiedTextsTheFlagAndTheSizeRule)
{
    // The left and top edges stay as typed and the far edge moves out. In the second row 25 - 20
    // gives a height of 5, which is raised to 15, so the bottom becomes 20 + 15 = 35. The third
    // row, 50 x 30, is large enough to be stored as typed.
    const TypedEdges cases[] = {
        {"10", "20", "18", "50", FWRect(10, 20, 25, 50)},  // 8 x 30 becomes 15 x 30
        {"10", "20", "60", "25", FWRect(10, 20, 60, 35)},
        {"10", "20", "60", "50", FWRect(10, 20, 60, 50)},
    };
    // The rows share one button, so each dialog opens on what the row before stored. That does no
    // harm, since all four edges are typed anew each time.
    for (const TypedEdges& c : cases) {
        auto dialog = OpenSettings<ColorButtonDlg>(*button);
        SetField(*dialog, 14, "");
        SetField(*dialog, 17, "");
        CheckBox::GSetState(dialog.get(), 16, 0, nullptr);
        SetEdges(*dialog, 6, c);
        EXPECT_TRUE(HitOK(*dialog));
        EXPECT_EQ(button->Rect(), c.stored) << c.right << " " << c.bottom;
    }
    EXPECT_STREQ(button->GetLabel().CStr(), "");
    EXPECT_STREQ(button->GetPrompt().CStr(), "");
    EXPECT_FALSE(button->GetEditAlpha());
}

TEST_F(ColorButtonDlgTest, AControlTwentyOfAnotherClassIsReportedAndStoresOpaqueBlack)
{
    auto dialog = OpenSettings<ColorButtonDlg>(*button);
    // The layout's colour button under another id, a text field under 20.
    dialog->ViewMngr().FindViewByID(20)->SetID(99);
    EditText* field = WidgetTest::AddToTree<EditText>(*dialog);
    const FWRect rect(10, 10, 60, 26);
    field->Init(dialog.get(), &rect, nullptr);
    field->SetID(20);
    // Created after the dialog has opened, so it hears only what the edit and the OK report.
    AssertionRecorder assertions;
    SetField(*dialog, 14, "Still stored");
    EXPECT_TRUE(HitOK(*dialog));
    EXPECT_TRUE(assertions.Saw("Called 'GGetColor' on a non-ColorButton object."));
    // The colour that the failed accessor returns is stored like a picked one, so the button's
    // former 10, 20, 30 is lost.
    EXPECT_EQ(button->GetColor(), FWColor(255, 0, 0, 0));
    EXPECT_STREQ(button->GetLabel().CStr(), "Still stored") << "the dialog goes on";
}

TEST_F(ColorButtonDlgTest, EditSettingsRunsTheDialogThroughTheModalLoopAndCancelChangesNothing)
{
    // The false ends this run with Cancel, so neither the typed "x" nor the colour set while the
    // dialog runs may reach the button.
    RunResult run = RunEditSettings(*button, 17, "x", false, [](FWModalDialog& dialog) {
        ColorButton::GSetColor(&dialog, 20, FWColor(255, 1, 2, 3), nullptr);
    });
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(button->GetColor(), FWColor(255, 10, 20, 30));
    EXPECT_STREQ(button->GetPrompt().CStr(), "Pick the tint");
    // The same field, now ended with OK. The typed "s" lands behind the existing prompt and turns
    // "tint" into "tints", which also shows that the "x" of the cancelled run left no trace.
    run = RunEditSettings(*button, 17, "s");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "ColorButton (ID:1031)");
    EXPECT_STREQ(button->GetPrompt().CStr(), "Pick the tints");
}
