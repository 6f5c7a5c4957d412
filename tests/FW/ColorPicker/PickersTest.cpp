// The colour pickers in a shown window: the protocol (attach, move, detach, icons), the HSV,
// RGB, CMYK and before/after pickers with their texts, typed values held to their ranges,
// and the manager passing every change to the other pickers and to a colour button.

#include "WidgetTestSupport.h"

#include "ARGBPicker.h"
#include "BeforeAfterPicker.h"
#include "CMYKPicker.h"
#include "ColorSlice.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "DiskImage.h"
#include "EditText.h"
#include "FWColorPickerManager.h"
#include "HSVPicker.h"
#include "MixerPicker.h"
#include "ImageBuffer.h"
#include "RadioButtonSet.h"
#include "SlicePainters.h"

#include <gtest/gtest.h>

#include <string>

using namespace WidgetTest;

namespace {

// Each test gets a fresh fixture, so a colour, button or attached picker left by one test cannot
// reach the next. A picker works only once it is attached to the window; the manager links them
// and holds the shared colour.
class PickersTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(560, 330); }

    // P must be the class the manager keeps under P::kID, because the result of the cast is used
    // at once. The pointer is borrowed from the manager, so callers do not delete it.
    template <class P>
    P* Attached(int16_t h, int16_t v)
    {
        P* picker = dynamic_cast<P*>(manager.FindPicker(P::kID));
        picker->Attach(window.get(), h, v);
        return picker;
    }
    static std::string Text(EditText* field)
    {
        FWStr<255> text;
        field->GetString(text);
        return text.CStr();
    }
    // Only fills the field. Tests follow it with HandleViewHit on a field, which is the step that
    // makes the picker read the text and compute a new colour.
    static void Type(EditText* field, const char* text) { field->SetString(FWStr<255>(text)); }

    // Members are destroyed in reverse order, so the manager goes first, while the window that its
    // pickers were attached to still exists. Keep this order.
    ReportWindowPtr window;
    FWColorPickerManager manager;
};

// Compares with a tolerance because the components pass through float conversions between colour
// models, where an exact match would be brittle.
void ExpectColor(const FWFloatColor& color, float a, float r, float g, float b, const char* what)
{
    EXPECT_NEAR(color.alpha, a, 1e-5) << what;
    EXPECT_NEAR(color.red, r, 1e-5) << what;
    EXPECT_NEAR(color.green, g, 1e-5) << what;
    EXPECT_NEAR(color.blue, b, 1e-5) << what;
}

}  // namespace

TEST_F(PickersTest, TheProtocolAttachesMovesAndDetachesTheControls)
{
    const std::vector<FWColorPicker*>& pickers = manager.Pickers();
    // Fatal on a mismatch, because the loop below indexes both the pickers and the six-row table.
    ASSERT_EQ(pickers.size(), 6u);
    struct Case {
        int32_t id;
        const char* name;
        int16_t width, height;
        bool icon;
    } const table[] = {{20, "", 48, 24, false}, {10, "RGB", 153, 78, true}, {40, "HSV", 156, 58, true},
                       {30, "CMYK", 156, 78, true}, {50, "Mixer", 130, 90, true}, {70, "Swatch", 149, 83, true}};
    // The table follows the manager's own order (20, 10, 40, 30, 50, 70), which is not the order
    // of the ids, so this loop also pins that order.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(pickers[i]->ID(), table[i].id);
        FWStr<255> name;
        pickers[i]->Name(name);
        EXPECT_STREQ(name.CStr(), table[i].name);
        int16_t w = 0, h = 0;
        pickers[i]->PreferredSize(&w, &h);
        EXPECT_EQ(w, table[i].width) << table[i].id;
        EXPECT_EQ(h, table[i].height) << table[i].id;
        EXPECT_EQ(pickers[i]->Icon() != nullptr, table[i].icon) << table[i].id;
    }
    manager.SetAlphaEnabled(false);
    int16_t w = 0, h = 0;
    manager.FindPicker(10)->PreferredSize(&w, &h);
    // The RGB picker was 78 high in the table; without alpha it is one row of 20 shorter.
    EXPECT_EQ(h, 58) << "no alpha row";

    // The dimmed icon lies halfway to black.
    FWColorPicker* hsv = manager.FindPicker(40);
    ASSERT_NE(hsv->DimmedIcon(), nullptr);
    // One pixel stands for the whole icon. The halves below are integer divisions, so a channel of
    // 255 must dim to 127.
    const FWColor bright = hsv->Icon()->GetRow32(5)[3];
    const FWColor dim = hsv->DimmedIcon()->GetRow32(5)[3];
    EXPECT_EQ(dim.red, bright.red / 2);
    EXPECT_EQ(dim.green, bright.green / 2);

    hsv->Attach(window.get(), 20, 40);
    EXPECT_TRUE(hsv->IsAttached());
    ASSERT_EQ(hsv->Controls().size(), 9u);
    const FWRect first = hsv->Controls()[1]->Rect();
    // Attached at (20, 40), the slider starts 6 to the right of the picker's corner and is 110 by
    // 18.
    EXPECT_EQ(first, FWRect(26, 40, 136, 58)) << "the hue slider";
    // Neither a move by nothing nor a move to the present place may shift the controls.
    hsv->MoveBy(0, 0);
    hsv->MoveTo(20, 40);
    EXPECT_EQ(hsv->Controls()[1]->Rect(), first);
    hsv->MoveTo(30, 50);
    // The picker went from (20, 40) to (30, 50), so the slider's edges each grow by 10 and its
    // size stays the same.
    EXPECT_EQ(hsv->Controls()[1]->Rect(), FWRect(36, 50, 146, 68));
    EXPECT_EQ(hsv->H(), 30);
    hsv->Detach();
    EXPECT_FALSE(hsv->IsAttached());
    // Detaching must take the sliders out of the window's tree, not just mark the picker as
    // detached.
    EXPECT_EQ(ViewsOf<ColorSlider>(*window).size(), 0u);
    // A second Detach, and a move with no controls to carry along, must both be harmless.
    hsv->Detach();
    hsv->MoveTo(5, 5);
    EXPECT_EQ(hsv->H(), 5) << "a detached picker still tracks its place";
}

TEST_F(PickersTest, HSVShowsDegreesAndPercentAndTypedValuesKeepToTheirRanges)
{
    HSVPicker* hsv = Attached<HSVPicker>(20, 40);
    // Pure red is hue 0 with full saturation and value. The alpha of 0.25 has no field here, which
    // lets the checks below see whether it survives an edit.
    manager.SetColor(FWFloatColor(0.25f, 1, 0, 0));
    EXPECT_EQ(Text(hsv->FieldAt(0)), "0.0");
    EXPECT_EQ(Text(hsv->FieldAt(1)), "100.0");
    EXPECT_EQ(Text(hsv->FieldAt(2)), "100.0");
    Type(hsv->FieldAt(1), "50");
    hsv->HandleViewHit(hsv->FieldAt(1));
    FWFloatColor now;
    manager.GetColor(now);
    // At hue 0 and value 1 the green and blue channels are 1 - 0.5, so halving the saturation
    // turns red into (1, 0.5, 0.5).
    ExpectColor(now, 0.25f, 1, 0.5f, 0.5f, "saturation 50 typed; alpha passes through");
    Type(hsv->FieldAt(1), "300");
    Type(hsv->FieldAt(2), "not a number");
    // One hit on the saturation field reads the value field as well. The text without a number
    // counts as 0, and a value of 0 gives black whatever the saturation.
    hsv->HandleViewHit(hsv->FieldAt(1));
    manager.GetColor(now);
    ExpectColor(now, 0.25f, 0, 0, 0, "value read as 0, saturation held to 100 %");

    // Dragging the hue slider rewrites the hue field only.
    manager.SetColor(FWFloatColor(1, 1, 0, 0));
    // The word is a marker: had the slider's handler rewritten the saturation field, a number
    // would stand in its place.
    Type(hsv->FieldAt(1), "keep");
    hsv->SliderAt(0)->SetValue(120);
    // The test delivers the change message itself, as a drag in the window would. The hue slider
    // counts in degrees, so 120 is pure green.
    hsv->HandleViewChanged(hsv->SliderAt(0), kFWViewChanges);
    EXPECT_EQ(Text(hsv->FieldAt(0)), "120.0");
    EXPECT_EQ(Text(hsv->FieldAt(1)), "keep");
    ExpectColor(hsv->Color(), 1, 0, 1, 0, "hue 120");
}

TEST_F(PickersTest, RGBShowsPercentOrBytesAndHoldsTypedValuesToAByte)
{
    ARGBPicker* rgb = Attached<ARGBPicker>(20, 80);
    ColorButton* button = AddToTree<ColorButton>(*window);
    button->Init(window.get(), FWRect(400, 20, 440, 40), FWColor(255, 0, 0, 0));
    manager.AttachButton(button);
    manager.SetColor(FWFloatColor(1, 1, 0.5f, 0));
    EXPECT_EQ(Text(rgb->FieldAt(ARGBPicker::kRed)), "100.0");
    EXPECT_EQ(Text(rgb->FieldAt(ARGBPicker::kGreen)), "50.0");
    EXPECT_EQ(Text(rgb->FieldAt(ARGBPicker::kBlue)), "0.0");
    rgb->SetPercent(false);
    // The fields are rewritten in the new unit when the hit on the unit buttons is handled. Green
    // then shows 127, since 0.5 * 255 = 127.5 is cut, not rounded.
    rgb->HandleViewHit(rgb->UnitButtons());
    EXPECT_EQ(Text(rgb->FieldAt(ARGBPicker::kRed)), "255");
    EXPECT_EQ(Text(rgb->FieldAt(ARGBPicker::kGreen)), "127");
    EXPECT_EQ(window->changes.back().first, button);
    EXPECT_EQ(window->changes.back().second, kFWViewTrackBegins) << "the unit switch reports the colour";

    Type(rgb->FieldAt(ARGBPicker::kRed), "300");
    rgb->HandleViewHit(rgb->FieldAt(ARGBPicker::kRed));
    // The typed 300 is limited before it becomes a byte, and the picker's colour, the button and
    // the slider must all agree on the limited value.
    EXPECT_FLOAT_EQ(rgb->Color().red, 1.0f);
    EXPECT_EQ(button->GetColor().red, 255) << "not 300 wrapped to 44";
    EXPECT_FLOAT_EQ(rgb->SliderAt(ARGBPicker::kRed)->GetValue(), 1.0f);

    // Dragging red retints the green and blue ramps, not its own.
    const FWColor redBase = rgb->SliderAt(ARGBPicker::kRed)->GetBaseColor();
    rgb->SliderAt(ARGBPicker::kRed)->SetValue(0.2f);
    rgb->HandleViewChanged(rgb->SliderAt(ARGBPicker::kRed), kFWViewChanges);
    EXPECT_EQ(rgb->SliderAt(ARGBPicker::kRed)->GetBaseColor(), redBase);
    // The other ramps take the new red as a byte: 0.2 * 255 = 51.
    EXPECT_EQ(rgb->SliderAt(ARGBPicker::kGreen)->GetBaseColor().red, 51);
    EXPECT_EQ(window->changes.back().second, kFWViewChanges);

    rgb->Detach();
    EXPECT_TRUE(rgb->IsPercent()) << "the buttons' choice is gone with them: the flag answers";
    // While attached, the earlier SetPercent(false) changed the buttons and not the flag, so it
    // was lost on Detach. Made while detached, the same call sets the flag, and the next Attach
    // selects button 1 from it.
    rgb->SetPercent(false);
    EXPECT_FALSE(rgb->IsPercent());
    rgb->Attach(window.get(), 20, 80);
    EXPECT_EQ(rgb->UnitButtons()->GetButton(), 1) << "the buttons start from the flag";
}

TEST_F(PickersTest, CMYKShowsInksAndBlackRunsWhiteToBlack)
{
    CMYKPicker* cmyk = Attached<CMYKPicker>(20, 40);
    // Black is carried by the black ink alone: the other three inks stay at 0 rather than being
    // full as well.
    manager.SetColor(FWFloatColor(1, 0, 0, 0));
    EXPECT_EQ(Text(cmyk->FieldAt(0)), "0.0");
    EXPECT_EQ(Text(cmyk->FieldAt(1)), "0.0");
    EXPECT_EQ(Text(cmyk->FieldAt(2)), "0.0");
    EXPECT_EQ(Text(cmyk->FieldAt(3)), "100.0");
    const HorizontalColorSlice* black = cmyk->SliderAt(3)->Slice();
    const HorizontalColorSlice* cyan = cmyk->SliderAt(0)->Slice();
    EXPECT_EQ(black->GetRow32(2)[0], FWColor(0, 255, 255, 255));
    EXPECT_EQ(black->GetRow32(2)[black->GetWidth() - 1], FWColor(0, 0, 0, 0));
    // With black ink full, the cyan ramp begins black too, because each ramp is drawn with the
    // other inks at their present amounts.
    EXPECT_EQ(cyan->GetRow32(2)[0], FWColor(0, 0, 0, 0));

    Type(cmyk->FieldAt(3), "0");
    cmyk->HandleViewHit(cmyk->FieldAt(3));
    ExpectColor(cmyk->Color(), 1, 1, 1, 1, "no ink is white");
    Type(cmyk->FieldAt(0), "250");
    cmyk->HandleViewHit(cmyk->FieldAt(0));
    EXPECT_FLOAT_EQ(cmyk->Ink(0), 1.0f) << "held to full ink";
    // Red is (1 - cyan) * (1 - black) = 0, while green and blue have no ink against them and stay
    // at 1.
    ExpectColor(cmyk->Color(), 1, 0, 1, 1, "full cyan");
    EXPECT_EQ(cmyk->PackedInks() & 0xFF, 255u);
    manager.SetColor(FWFloatColor(1, 0.001f, 1, 1));
    // Red 0.001 with the other channels full means no black and cyan 0.999. As a byte that is
    // 0.999 * 255 = 254.7, cut to 254, in the lowest byte of the packed inks.
    EXPECT_EQ(cmyk->PackedInks() & 0xFF, 254u) << "cyan 0.999";
}

TEST_F(PickersTest, TheManagerPassesChangesOnAndTheBeforeSquareRestores)
{
    BeforeAfterPicker* squares = Attached<BeforeAfterPicker>(300, 10);
    HSVPicker* hsv = Attached<HSVPicker>(20, 40);
    ARGBPicker* rgb = Attached<ARGBPicker>(20, 120);
    squares->BuildControls(300, 10);
    EXPECT_EQ(squares->Controls().size(), 2u) << "a second build makes nothing";
    ColorButton* button = AddToTree<ColorButton>(*window);
    button->Init(window.get(), FWRect(400, 20, 440, 40), FWColor(255, 0, 0, 255));
    // Attaching a button takes its colour as the manager's current one and as the "before" colour,
    // so the squares start out blue.
    manager.AttachButton(button);
    EXPECT_EQ(squares->Before()->GetColor(), FWColor(255, 0, 0, 255));

    // A slider carries two decimals; the picker reports what it computed.
    manager.ColorChanged(hsv, FWFloatColor(1, 0.999f, 0, 0), kFWViewChanges);
    EXPECT_EQ(squares->After()->GetColor(), FWColor(255, 254, 0, 0)) << "0.999 truncates to 254";
    EXPECT_EQ(squares->Before()->GetColor(), FWColor(255, 0, 0, 255));
    // The field is written from the float, not from the truncated byte; 254 / 255 would have shown
    // 99.6.
    EXPECT_EQ(Text(rgb->FieldAt(ARGBPicker::kRed)), "99.9");
    EXPECT_EQ(button->GetColor(), FWColor(255, 254, 0, 0));
    ASSERT_FALSE(window->changes.empty());
    EXPECT_EQ(window->changes.back(), std::make_pair(static_cast<FWView*>(button), FWViewMessage(kFWViewChanges)));

    // Restoring sends the "before" colour through the manager to the button and the other pickers,
    // and ends with the chosen message, not another change message. Blue reads back as hue 240.
    squares->RestoreBefore();
    EXPECT_EQ(button->GetColor(), FWColor(255, 0, 0, 255));
    EXPECT_EQ(squares->After()->GetColor(), FWColor(255, 0, 0, 255));
    EXPECT_EQ(Text(hsv->FieldAt(0)), "240.0");
    EXPECT_EQ(window->changes.back().second, kFWViewChosen);
    // The saturation slider runs from 0 to 1 although its field shows percent. At half, red and
    // green rise to 0.5, which is 127 as a byte.
    hsv->SliderAt(1)->SetValue(0.5f);
    hsv->HandleViewChanged(hsv->SliderAt(1), kFWViewChanges);
    EXPECT_EQ(squares->After()->GetColor(), FWColor(255, 127, 127, 255)) << "half saturation of blue";

    CMYKPicker* cmyk = Attached<CMYKPicker>(200, 200);
    manager.SetColor(FWFloatColor(1, 0.2f, 0.4f, 0.6f));
    Shoot(*window, "PickersTest_TheManagerPassesChangesOnAndTheBeforeSquareRestores");
    (void)cmyk;
}

TEST_F(PickersTest, TheMixerReportsWhatIsPickedAndTheEdgeOutside)
{
    MixerPicker* mixer = Attached<MixerPicker>(300, 60);
    manager.SetColor(FWFloatColor(0.5f, 0.1f, 0.2f, 0.3f));
    ColorButton* button = AddToTree<ColorButton>(*window);
    button->Init(window.get(), FWRect(460, 20, 500, 40), FWColor(255, 0, 0, 0));
    // The button's opaque colour replaces the alpha of 0.5 set above, which is why the picked
    // colour is expected with alpha 1.
    manager.AttachButton(button);
    ASSERT_NE(mixer->Mixer(), nullptr);
    const FWRect area = mixer->Mixer()->PickArea();
    // The picker covers 130 by 90 from (300, 60), and the field lies 2 points inside it on each
    // side.
    EXPECT_EQ(area, FWRect(302, 62, 428, 148));
    // Drops what the set-up sent, so that the list below holds the messages of this one press
    // only.
    window->changes.clear();
    {
        // Pressed in the grey band at the bottom left, then dragged far beyond the right edge.
        ScriptedInputSource input;
        // MouseDown follows the drag through the scripted input, which must be in scope before the
        // call. The inner block ends the scope before the second press installs its own.
        ScriptPress(input, *window, {FWPoint(303, 146), FWPoint(540, 146)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(303, 146));
        EXPECT_TRUE(mixer->Mixer()->MouseDown(press));
    }
    std::vector<FWViewMessage> messages;
    for (const auto& change : window->changes)
        messages.push_back(change.second);
    // The exact sequence matters: a lost, doubled or misplaced message fails here.
    EXPECT_EQ(messages, (std::vector<FWViewMessage>{0, 1, 2}));
    // The right edge of the grey band is white; alpha stays the button's.
    ExpectColor(mixer->Color(), 1, 1, 1, 1, "the edge point's colour");
    // The pointer ended at 540, past the field's right side at 428, so the pick is held to the
    // last column, where the grey runs out at 255.
    EXPECT_EQ(button->GetColor(), FWColor(255, 255, 255, 255));
    EXPECT_EQ(mixer->Mixer()->Slice()->GetWidth(), area.Width()) << "picked where it is drawn";

    window->changes.clear();
    {
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(300, 60)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(300, 60));
        // The press on the outer corner is still taken by the mixer, but it reports no colour.
        EXPECT_TRUE(mixer->Mixer()->MouseDown(press));
    }
    EXPECT_TRUE(window->changes.empty()) << "the frame is not the field";
    Shoot(*window, "PickersTest_TheMixerReportsWhatIsPickedAndTheEdgeOutside");
}
