// The colour slider's settings dialog: its layout of seven channels, the channel it opens
// on (a later type on "Value"), the type and base colour every OK sets, Cancel, and one
// whole run through EditSettings.

#include "SettingsDialogTestSupport.h"

#include "CheckedAccessors.h"
#include "ColorSlider.h"
#include "ColorSliderDlg.h"
#include "FWColor.h"
#include "RadioButtonSet.h"

#include <gtest/gtest.h>

using namespace SettingsTest;

namespace {

class ColorSliderDlgTest : public SettingsDialogTest {
protected:
    // Each call adds a further slider with the same id to the host. The dialog is opened on the
    // slider object itself, so the repeated id matters only for the title.
    ColorSlider* Make(int32_t type)
    {
        ColorSlider* slider = WidgetTest::AddToTree<ColorSlider>(*host);
        slider->Init(host.get(), FWRect(20, 30, 220, 50), type);
        slider->SetID(1018);
        return slider;
    }
};

}  // namespace

TEST_F(ColorSliderDlgTest, TheLayoutOffersSevenChannels)
{
    ColorSlider* slider = Make(ColorSlider::kBlue);
    auto dialog = OpenSettings<ColorSliderDlg>(*slider);
    ASSERT_TRUE(dialog->HasLayout());
    ExpectLayoutContract(*dialog, {
        {13, "EditText"}, {6, "EditText"}, {7, "EditText"}, {8, "EditText"}, {9, "EditText"}, {10, "EditText"},
        {11, "EditText"}, {16, "RadioButtonSet"},
    });
    auto* channels = dynamic_cast<RadioButtonSet*>(dialog->ViewMngr().FindViewByID(16));
    // The order is part of the contract: a button's index is the type number that OK stores, so
    // index 3 has to be "Blue" and index 4 "Hue".
    const char* captions[] = {"Alpha", "Red", "Green", "Blue", "Hue", "Sat", "Value"};
    ASSERT_EQ(channels->GetCount(), 7);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(channels->GetCaption(i).CStr(), captions[i]);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "ColorSlider (ID:1018)");
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 16, nullptr), 3) << "a blue slider";
    WidgetTest::Shoot(*dialog, "ColorSliderDlg");
}

TEST_F(ColorSliderDlgTest, EveryOKSetsTheTypeAndItsBaseColour)
{
    struct Case {
        int32_t type;
        // The index of the button selected on opening. Cyan, magenta and blackness have no button
        // of their own and all open on 6, the last one.
        int32_t opensOn;
        int32_t chosen;  // -1: left as it opened
        // The base colour expected after OK, which follows from the type alone and not from the
        // colour the slider had before.
        FWColor base;
    } const cases[] = {
        {ColorSlider::kBlue, 3, ColorSlider::kHue, FWColor(255, 255, 255, 255)},
        {ColorSlider::kRed, 1, -1, FWColor(255, 255, 0, 0)},
        {ColorSlider::kGray, 0, ColorSlider::kGreen, FWColor(255, 0, 255, 0)},
        {ColorSlider::kCyan, 6, -1, FWColor(255, 255, 0, 0)},
        {ColorSlider::kMagenta, 6, -1, FWColor(255, 255, 0, 0)},
        {ColorSlider::kBlackness, 6, -1, FWColor(255, 255, 0, 0)},
    };
    for (const Case& c : cases) {
        ColorSlider* slider = Make(c.type);
        // This colour equals none of the expected base colours, so a base that OK failed to set
        // cannot pass by chance.
        slider->SetColor(FWColor(255, 10, 20, 30));
        auto dialog = OpenSettings<ColorSliderDlg>(*slider);
        EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 16, nullptr), c.opensOn) << c.type;
        if (c.chosen >= 0)
            RadioButtonSet::GSetButton(dialog.get(), 16, c.chosen, nullptr);
        ASSERT_TRUE(HitOK(*dialog));
        // With nothing chosen, OK stores the button the dialog opened on. A cyan slider therefore
        // comes out as type 6 with a red base, although the user changed nothing.
        EXPECT_EQ(slider->GetType(), c.chosen >= 0 ? c.chosen : c.opensOn) << c.type;
        EXPECT_EQ(slider->GetBaseColor(), c.base) << c.type;
        EXPECT_NE(slider->Painter(), nullptr);
    }
}

TEST_F(ColorSliderDlgTest, CancelLeavesTypeAndBaseColourAsTheyWere)
{
    ColorSlider* slider = Make(ColorSlider::kYellow);
    slider->SetColor(FWColor(255, 10, 20, 30));
    // Kept to compare the pointer later: after Cancel the slider must still hold the very same
    // painter, not an equal one built anew.
    CRGBSlicePainter* painter = slider->Painter();
    const WidgetTest::Bytes before = WidgetTest::RecordOf(*slider);
    auto dialog = OpenSettings<ColorSliderDlg>(*slider);
    RadioButtonSet::GSetButton(dialog.get(), 16, 1, nullptr);
    // Field 8 is the right edge, so the discarded edits include one to the position as well as one
    // to the channel.
    SetField(*dialog, 8, "900");
    ASSERT_TRUE(HitCancel(*dialog));
    EXPECT_EQ(slider->GetType(), ColorSlider::kYellow);
    EXPECT_EQ(slider->GetBaseColor(), FWColor(255, 10, 20, 30));
    EXPECT_EQ(slider->Painter(), painter);
    EXPECT_EQ(WidgetTest::RecordOf(*slider), before);
}

TEST_F(ColorSliderDlgTest, EditSettingsRunsTheDialogToTheEndOfItsOK)
{
    ColorSlider* slider = Make(ColorSlider::kRed);
    // Nothing is typed into field 13. The only change is button 4, set while the modal loop runs,
    // and the true ends the run with OK.
    const RunResult run = RunEditSettings(*slider, 13, "", true, [](FWModalDialog& dialog) {
        Checked::GSetButton(&dialog, 16, 4);
    });
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.title, "ColorSlider (ID:1018)");
    // A dialog still counted as open here would leave the modal state behind for whatever runs
    // next.
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_EQ(slider->GetType(), ColorSlider::kHue);
}
