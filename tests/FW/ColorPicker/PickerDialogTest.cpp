// The "Color Picker" dialog in its real modal loop, a driver in the loop's idle passes acting
// as the user: the first opening's panels, what the next opening takes over, the place kept
// on the display, and Cancel on a colour button after the button saw every change.
// Screenshots: the panels in a column and in a row.

#include "WidgetTestSupport.h"

#include "BeforeAfterPicker.h"
#include "CMYKPicker.h"
#include "CancelButton.h"
#include "ColorButton.h"
#include "FWColorPickerDialog.h"
#include "FWDisplay.h"
#include "FWIdleProcess.h"
#include "Group.h"
#include "HSVPicker.h"
#include "MixerPicker.h"
#include "SwatchPicker.h"
#include "OKButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace WidgetTest;

namespace {

// Acts once the dialog is shown on top, then ends it with the key.
class Driver : public FWIdleProcess {
public:
    // Starts at once, so a driver has to be made before the call that opens the dialog, because
    // that call does not return until the dialog is closed.
    Driver(std::function<void(FWColorPickerDialog&)> action, int32_t key) : fAction(std::move(action)), fKey(key)
    {
        Start();
    }
    // Stops here as well, so that no idle pass can reach the object after it is gone, even when no
    // dialog ever came up.
    ~Driver() override { Stop(); }
    void Idle() override
    {
        // The cast gives null both when no dialog is open and when the top one is of another
        // class; in either case the pass does nothing and a later one looks again.
        FWColorPickerDialog* dialog = dynamic_cast<FWColorPickerDialog*>(FWModalDialog::GetTopDialog());
        if (fDone || !dialog || !dialog->IsShown())
            return;
        // Set before the action runs, so that an idle pass reached from inside the action cannot
        // start it a second time.
        fDone = true;
        fAction(*dialog);
        // The key is posted even when an ASSERT ends the action early, because that returns from
        // the lambda alone. Without it the modal loop would go on and the test would hang.
        PostKey(*dialog, fKey);
        Stop();
    }
    bool Acted() const { return fDone; }

private:
    std::function<void(FWColorPickerDialog&)> fAction;
    int32_t fKey;
    bool fDone = false;
};

// Gives the picker ids in the order of the handles, which is also the order of the panels, so one
// index serves for both lists.
std::vector<int32_t> ShownIDs(FWColorPickerDialog& dialog)
{
    std::vector<int32_t> ids;
    for (ColorPickerHandle* handle : dialog.Handles())
        ids.push_back(handle->Picker()->ID());
    return ids;
}

class PickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWRegisterFrameworkViews();
        // What the dialog remembers outlives the single dialog. Without this call the panels and
        // place left by one test would change the first opening of the next.
        FWColorPickerDialog::ForgetRemembered();
        window = OpenReportWindow(300, 200);
    }
    ReportWindowPtr window;
};

}  // namespace

TEST_F(PickerDialogTest, TheFirstOpeningShowsAColumnAndTheNextTakesOverWhatTheLastShowed)
{
    FWFloatColor colour(1, 0.2f, 0.4f, 0.6f);
    // The driver fills these from inside the loop. They are copies, since the dialog and its views
    // are gone by the time the checks below run.
    std::vector<int32_t> first;
    FWRect hsvPanel, ok, cancel;
    Driver column([&](FWColorPickerDialog& dialog) {
        EXPECT_STREQ(dialog.GetTitle().CStr(), "Color Picker");
        first = ShownIDs(dialog);
        ASSERT_EQ(dialog.Panels().size(), 3u);
        hsvPanel = dialog.Panels()[0]->Rect();
        ok = dialog.OK()->Rect();
        cancel = dialog.Cancel()->Rect();
        EXPECT_EQ(dialog.Bin()->Rect().Width(), 24 * 5) << "five pickers have icons";
        Shoot(dialog, "PickerDialogTest_PanelsInAColumn");
        // The user turns the panels into a row and moves the mixer first.
        dialog.SetRow(true);
    }, VK_RETURN);
    EXPECT_TRUE(FWPickColor(colour, nullptr, true));
    ASSERT_TRUE(column.Acted());
    EXPECT_EQ(first, (std::vector<int32_t>{HSVPicker::kID, MixerPicker::kID, SwatchPicker::kID}));
    // A column: 7 from the left, as wide as the widest picker and 14 more.
    EXPECT_EQ(hsvPanel.left, 7);
    // 7 for the left margin, 156 for the widest picker and 14 more make 177.
    EXPECT_EQ(hsvPanel.right, 156 + 21);
    EXPECT_EQ(ok.Width(), 78);
    EXPECT_EQ(cancel.Width(), 70);
    // Cancel stands to the left of OK with a gap of 6. OK is 8 wider and starts 4 higher.
    EXPECT_EQ(ok.left - cancel.right, 6);
    EXPECT_EQ(cancel.top - ok.top, 4);
    // Return ends the focused field's entry first, which reads its one-decimal text back.
    EXPECT_NEAR(colour.red, 0.2f, 1e-3) << "OK gives back the dialog's colour";

    int32_t h = 0, v = 0;
    // Read after the first dialog has closed and before the second opens, so that h and v are the
    // place the second one should start from.
    FWColorPickerDialog::RememberedPosition(h, v);
    bool row = false;
    std::vector<int32_t> second;
    int32_t h2 = 0, v2 = 0, rightRoom = 0;
    Driver again([&](FWColorPickerDialog& dialog) {
        row = dialog.IsRow();
        second = ShownIDs(dialog);
        dialog.GetPosition(h2, v2);
        RECT frame;
        GetWindowRect(dialog.GetHWND(), &frame);
        // Combines the dialog's position with the size of the whole window frame. The casts are
        // there because the rectangle's edges are 16-bit.
        FWRect where(static_cast<int16_t>(h2), static_cast<int16_t>(v2), static_cast<int16_t>(h2 + frame.right - frame.left),
                     static_cast<int16_t>(v2 + frame.bottom - frame.top));
        // Pixels left between the frame and the right edge of the display that holds the largest
        // part of it.
        rightRoom = FWDisplay::FindLargestOverlap(where)->Bounds().right - where.right;
        ASSERT_EQ(dialog.Panels().size(), 3u);
        EXPECT_EQ(dialog.Panels()[1]->Rect().left, dialog.Panels()[0]->Rect().right + 2) << "side by side";
        Shoot(dialog, "PickerDialogTest_PanelsInARow");
    }, VK_ESCAPE);
    EXPECT_FALSE(FWPickColor(colour, nullptr, false));
    EXPECT_TRUE(row);
    EXPECT_EQ(second, first);
    // The row is wider than the column was: the remembered place, unless that would take
    // it nearer than 5 pixels to the display's right edge.
    EXPECT_TRUE(h2 == h || (h2 < h && rightRoom >= 0 && rightRoom <= 5)) << h2 << " from " << h << ", " << rightRoom << " px to the right";
    EXPECT_EQ(v2, v);
}

TEST_F(PickerDialogTest, TheDialogIsKeptOnItsDisplay)
{
    const FWRect display = FWDisplay::GetMain()->Bounds();
    // A place beyond the bottom right corner, as if the dialog had last stood on a display that is
    // no longer there.
    FWColorPickerDialog::RememberPosition(display.right + 500, display.bottom + 500);
    int32_t placedH = 0;
    Driver late([&](FWColorPickerDialog& dialog) {
        int32_t v = 0;
        dialog.GetPosition(placedH, v);
    }, VK_ESCAPE);
    FWFloatColor colour;
    FWPickColor(colour, nullptr, true);
    int32_t h = 0, v = 0;
    FWColorPickerDialog::RememberedPosition(h, v);
    EXPECT_LT(h, display.right - 5);
    EXPECT_LT(v, display.bottom - 5);
    // The place was corrected as the dialog opened, and the corrected one is what is remembered,
    // although the dialog was cancelled.
    EXPECT_EQ(h, placedH);

    // Now 300 pixels off the left side. The dialog comes in to 5 from the left edge and 45 from
    // the top, so a top that lies on the display is corrected as well.
    FWColorPickerDialog::RememberPosition(display.left - 300, display.top);
    Driver early([](FWColorPickerDialog&) {}, VK_ESCAPE);
    FWPickColor(colour, nullptr, true);
    // The earlier driver stopped itself once it had acted, so it does not interfere with this
    // opening.
    ASSERT_TRUE(early.Acted());
    FWColorPickerDialog::RememberedPosition(h, v);
    EXPECT_EQ(h, display.left + 5);
    EXPECT_EQ(v, display.top + 45);
}

TEST_F(PickerDialogTest, CancelOnAButtonGivesItsColourBackAfterEveryChangeAndHits)
{
    ColorButton* button = AddToTree<ColorButton>(*window);
    button->Init(window.get(), FWRect(20, 20, 60, 40), FWColor(255, 10, 20, 30));
    button->SetPrompt(FWStr<255>("Pick the tint"));
    // Makes a press on a colour button open this dialog. The hook is set to null again further
    // down, so that later tests do not get it.
    FWInstallColorPicker();
    FWColor during;
    Driver user([&](FWColorPickerDialog& dialog) {
        FWColorPicker* hsv = dialog.Manager().FindPicker(HSVPicker::kID);
        // Plays one whole drag in the HSV picker: begin, change, end. These are the messages 0, 1
        // and 2 expected from the button below.
        dialog.Manager().ColorChanged(hsv, FWFloatColor(1, 1, 0, 0), kFWViewTrackBegins);
        dialog.Manager().ColorChanged(hsv, FWFloatColor(1, 0, 1, 0), kFWViewChanges);
        dialog.Manager().ColorChanged(hsv, FWFloatColor(1, 0, 0, 1), kFWViewChosen);
        // Taken while the dialog is still open, to show that the button already follows the last
        // change, blue, before OK or Cancel.
        during = button->GetColor();
    }, VK_ESCAPE);
    {
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(30, 30)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(30, 30));
        // The press opens the dialog and returns after the driver has closed it with Escape. The
        // scripted input covers just this block.
        button->MouseDown(press);
    }
    FWSetPickButtonColorHook(nullptr);
    ASSERT_TRUE(user.Acted());
    EXPECT_EQ(during, FWColor(255, 0, 0, 255));
    std::vector<FWViewMessage> messages;
    // The window records changes from its other views too, so the button's own are picked out in
    // the order they came.
    for (const auto& change : window->changes)
        if (change.first == button)
            messages.push_back(change.second);
    // Then the focused field's entry ends with the dialog, one more single change.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(std::vector<FWViewMessage>(messages.begin(), messages.begin() + 3), (std::vector<FWViewMessage>{0, 1, 2}));
    EXPECT_EQ(button->GetColor(), FWColor(255, 10, 20, 30)) << "Cancel gives the colour back";
    // Even after Cancel the button reports a hit, and it is the last one the window gets.
    ASSERT_FALSE(window->hits.empty());
    EXPECT_EQ(window->hits.back(), button);
}

TEST_F(PickerDialogTest, DraggingIconsShowsMovesAndRemovesPanelsAndSwitchesTheirStacking)
{
    FWFloatColor colour(1, 0.2f, 0.4f, 0.6f);
    // Collects what the driver sees at each step. The drags build on one another, so the order of
    // the steps matters, and the comparisons wait until the dialog has closed.
    struct Seen {
        FWPickerDropTarget leftBand, topHalf, above, rowTopBand;
        bool smallMove = true, ownPlace = true;
        std::vector<int32_t> afterSmall, afterOwn, afterAdd, afterRemove, afterRow;
        bool row = false, column = true;
    } seen;
    Driver user([&](FWColorPickerDialog& dialog) {
        ASSERT_EQ(dialog.Panels().size(), 3u);
        const FWRect first = dialog.Panels()[0]->Rect(), second = dialog.Panels()[1]->Rect();
        const int16_t midV = static_cast<int16_t>((first.top + first.bottom) / 2);
        // 2 pixels inside the left edge at half height lies in the side band. The next point is 3
        // below the top of the second panel, clear of its sides, and the third is above the
        // panels.
        seen.leftBand = dialog.FindDropTarget(FWPoint(static_cast<int16_t>(first.left + 2), midV));
        seen.topHalf = dialog.FindDropTarget(FWPoint(static_cast<int16_t>((second.left + second.right) / 2),
                                                     static_cast<int16_t>(second.top + 3)));
        seen.above = dialog.FindDropTarget(FWPoint(20, 10));

        // A drag of an icon through the real mouse loop.
        // The press is the first point of the path.
        auto drag = [&](FWView* from, std::initializer_list<FWPoint> path) {
            ScriptedInputSource input;
            ScriptPress(input, dialog, path);
            FWInputSourceScope scope(&input);
            FWEvent event = PressEvent(dialog, *path.begin());
            from->MouseDown(event);
        };
        ColorPickerHandle* hsv = dialog.Handles()[0];
        const FWPoint hsvIcon(static_cast<int16_t>(hsv->Rect().left + 10), static_cast<int16_t>(hsv->Rect().top + 10));
        // Moves 3 pixels each way, too little to count as a drag.
        drag(hsv, {hsvIcon, FWPoint(static_cast<int16_t>(hsvIcon.h + 3), static_cast<int16_t>(hsvIcon.v + 3))});
        seen.afterSmall = ShownIDs(dialog);
        seen.column = !dialog.IsRow();
        // Its own place: the top half of its own panel.
        const FWRect hsvPanel = dialog.Panels()[0]->Rect();
        // The icon point can be used again, as the small move left the layout alone.
        drag(hsv, {hsvIcon, FWPoint(static_cast<int16_t>(hsvPanel.left + 40), static_cast<int16_t>(hsvPanel.top + 20))});
        seen.afterOwn = ShownIDs(dialog);
        // The CMYK icon from the bin to below the last panel.
        const FWRect bin = dialog.Bin()->Rect();
        const FWRect last = dialog.Panels().back()->Rect();
        // Icons in the bin are 24 wide, so 2 x 24 + 10 falls inside the third one. The drop point,
        // 10 above the bottom of the last panel, is in its lower half and so means the place after
        // it.
        drag(dialog.Bin(), {FWPoint(static_cast<int16_t>(bin.left + 24 * 2 + 10), static_cast<int16_t>(bin.top + 10)),
             FWPoint(static_cast<int16_t>(last.left + 40), static_cast<int16_t>(last.bottom - 10))});
        seen.afterAdd = ShownIDs(dialog);
        // The mixer's icon above the panels: its panel goes.
        ColorPickerHandle* mixer = dialog.Handles()[1];
        // The handles are asked for again after each change of the panels. CMYK was added at the
        // end, so index 1 is still the mixer; once that is removed, index 1 is the swatch.
        const FWPoint mixerIcon(static_cast<int16_t>(mixer->Rect().left + 10), static_cast<int16_t>(mixer->Rect().top + 10));
        drag(mixer, {mixerIcon, FWPoint(static_cast<int16_t>(mixerIcon.h + 20), 8)});
        seen.afterRemove = ShownIDs(dialog);
        // The swatch icon dropped on the left band of the first panel: a row, swatch first.
        ColorPickerHandle* swatch = dialog.Handles()[1];
        const FWRect top = dialog.Panels()[0]->Rect();
        drag(swatch, {FWPoint(static_cast<int16_t>(swatch->Rect().left + 10), static_cast<int16_t>(swatch->Rect().top + 10)),
             FWPoint(static_cast<int16_t>(top.left + 2), static_cast<int16_t>((top.top + top.bottom) / 2))});
        seen.afterRow = ShownIDs(dialog);
        seen.row = dialog.IsRow();
        // Measured anew, because the last drop turned the column into a row and moved the panels.
        const FWRect rowFirst = dialog.Panels()[0]->Rect();
        seen.rowTopBand = dialog.FindDropTarget(FWPoint(static_cast<int16_t>(rowFirst.left + rowFirst.Width() / 2),
                                                        static_cast<int16_t>(rowFirst.top + 1)));
        Shoot(dialog, "PickerDialogTest_AfterDragging");
    }, VK_ESCAPE);
    EXPECT_FALSE(FWPickColor(colour, nullptr, true));
    ASSERT_TRUE(user.Acted());
    // A target's index is the place where the panel would be put in, with kColumnMark added when
    // the result is a column. A bare 0 therefore means first place in a row.
    EXPECT_EQ(seen.leftBand.index, 0) << "the left band of a panel in a column: a row";
    EXPECT_EQ(seen.leftBand.marker.Width(), 12);
    // The upper half of the second panel means in front of it, place 1 in a column. The marker is
    // 12 high here, lying between panels, where the one for a row is 12 wide.
    EXPECT_EQ(seen.topHalf.index, 1 | FWPickerDropTarget::kColumnMark);
    EXPECT_EQ(seen.topHalf.marker.Height(), 12);
    EXPECT_EQ(seen.above.index, -1);
    const std::vector<int32_t> start{HSVPicker::kID, MixerPicker::kID, SwatchPicker::kID};
    EXPECT_EQ(seen.afterSmall, start) << "3 pixels start no drag";
    EXPECT_TRUE(seen.column);
    EXPECT_EQ(seen.afterOwn, start) << "its own place changes nothing";
    EXPECT_EQ(seen.afterAdd, (std::vector<int32_t>{HSVPicker::kID, MixerPicker::kID, SwatchPicker::kID, CMYKPicker::kID}));
    EXPECT_EQ(seen.afterRemove, (std::vector<int32_t>{HSVPicker::kID, SwatchPicker::kID, CMYKPicker::kID}));
    EXPECT_TRUE(seen.row);
    EXPECT_EQ(seen.afterRow, (std::vector<int32_t>{SwatchPicker::kID, HSVPicker::kID, CMYKPicker::kID}));
    EXPECT_EQ(seen.rowTopBand.index, 0 | FWPickerDropTarget::kColumnMark) << "the top band of a panel in a row: a column";
    // The arrangement is kept although Escape closed the dialog: Cancel gives up the colour, not
    // the choice of panels.
    EXPECT_EQ(FWColorPickerDialog::RememberedPickers(), seen.afterRow) << "the next opening shows them";
}
