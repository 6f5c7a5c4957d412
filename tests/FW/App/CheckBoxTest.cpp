// Check boxes: the size from the label, the linked views both ways, tracking a click
// through the scripted mouse, the dimmed face, the accessors by ID and the record.

#include "WidgetTestSupport.h"

#include "CheckBox.h"
#include "FWDrawContext.h"
#include "FWStandardColors.h"
#include "PushButton.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WidgetTest;

namespace {

// Builds check boxes in a fresh report window for each test and checks their size, state, links,
// painting and stored record. Make and Plain put views into that window's tree and hand back bare
// pointers, which the tests never delete. Mouse tests install a scripted input source for one
// block, call MouseDown directly, then compare the state and the window's list of hits. Painting
// is judged by reading pixels back from the window, and the record by comparing bytes and reading
// altered copies.
class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    CheckBox* Make(FWPoint point, const char* label)
    {
        CheckBox* box = AddToTree<CheckBox>(*window);
        // The text needs characters to be built from, so a null label becomes "" here; Init is
        // still handed a null pointer, which tests a box with no label at all.
        const FWStr<255> text(label ? label : "");
        box->Init(window.get(), &point, label ? &text : nullptr);
        return box;
    }
    FWView* Plain()
    {
        FWView* view = AddToTree<FWView>(*window);
        view->SetWindow(window.get());
        return view;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(CheckBoxTest, TheBoxIsItsLabelsWidthAndSixteenWhateverIsAsked)
{
    CheckBox* empty = Make(FWPoint(10, 20), nullptr);
    EXPECT_EQ(empty->Rect(), FWRect(10, 20, 26, 36));
    EXPECT_EQ(empty->GetState(), 1) << "a new box is ticked";
    CheckBox* labelled = Make(FWPoint(10, 40), "Wrap lines");
    const int32_t width = WidthOf(FWFont(), "Wrap lines");
    // Right edge is left + 16 + label width, here 10 + 16 = 26 plus the width. SetRect below keeps
    // only the corner it is given: left 5 yields 21 plus the width, top 50 yields bottom 66, and
    // the 300s are dropped.
    EXPECT_EQ(labelled->Rect(), FWRect(10, 40, static_cast<int16_t>(26 + width), 56));
    labelled->SetRect(FWRect(5, 50, 300, 300));
    EXPECT_EQ(labelled->Rect(), FWRect(5, 50, static_cast<int16_t>(21 + width), 66));
    labelled->ResetValue();
    EXPECT_EQ(labelled->GetState(), 0);
}

TEST_F(CheckBoxTest, LinkedViewsFollowTheStateAndInvertedLinksTheOpposite)
{
    FWView* ten = Plain();
    ten->SetID(10);
    FWView* eleven = Plain();
    eleven->SetID(11);
    CheckBox* box = Make(FWPoint(10, 10), "Options");
    box->SetLinkedID(0, 10);
    // Slots need not be filled in order: 1, 2 and 4 stay unset between the used ones, and 5 is the
    // last of the six the record holds.
    box->SetLinkedID(3, 11);
    box->SetLinkedID(5, 4242);   // names no view: ignored
    box->SetState(0);
    EXPECT_TRUE(ten->IsDisabled());
    EXPECT_TRUE(eleven->IsDisabled());
    box->SetState(1);
    EXPECT_FALSE(ten->IsDisabled());
    EXPECT_FALSE(eleven->IsDisabled());
    box->SetInvertLinks(true);
    // The state is set again, although it is already 1, so that the links are applied under the
    // inverted rule; ticked now disables both views.
    box->SetState(1);
    EXPECT_TRUE(ten->IsDisabled());
    EXPECT_TRUE(eleven->IsDisabled());
    CheckBox::GSetState(window.get(), box->GetID(), 0, nullptr);
    EXPECT_FALSE(ten->IsDisabled());
    EXPECT_FALSE(eleven->IsDisabled());
    EXPECT_EQ(CheckBox::GGetState(window.get(), box->GetID(), nullptr), 0);

    // A push button is a view of the wrong kind: reading its state by ID gives 0, and setting it
    // only has to return without harm.
    PushButton* button = AddToTree<PushButton>(*window);
    button->Init(window.get(), FWRect(100, 100, 150, 120), nullptr, 0);
    EXPECT_EQ(CheckBox::GGetState(window.get(), button->GetID(), nullptr), 0);
    CheckBox::GSetState(window.get(), button->GetID(), 1, nullptr);
    EXPECT_EQ(CheckBox::GGetState(nullptr, 0, box), 0);
}

TEST_F(CheckBoxTest, AClickTogglesAndAPressReleasedOutsideChangesNothing)
{
    CheckBox* box = Make(FWPoint(20, 20), "Check");
    box->SetState(0);
    {
        ScriptedInputSource input;
        // The press starts inside the box and the pointer then moves to (200, 150), well outside,
        // before the button is let go. MouseDown still returns true, but neither the state nor the
        // hits may change.
        ScriptPress(input, *window, {FWPoint(25, 27), FWPoint(200, 150)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(25, 27));
        EXPECT_TRUE(box->MouseDown(press));
    }
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_TRUE(window->hits.empty());
    // The box's frame is black again once it is left.
    FrameworkTest::WindowPixels pixels(window->GetHWND(), true);
    EXPECT_EQ(PixelAt(pixels, *window, 20, 28), FrameworkTest::Rgb(0, 0, 0));

    // The state is 0 on entry, so the first click must give 1 and the second 0. Each round gets
    // its own script, and each click adds one hit.
    for (uint8_t expected : {1, 0}) {
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(25, 27)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(25, 27));
        box->MouseDown(press);
        EXPECT_EQ(box->GetState(), expected);
    }
    EXPECT_EQ(window->hits.size(), 2u);
}

TEST_F(CheckBoxTest, ADisabledBoxShowsTheDimmedFaceTickedOrNot)
{
    CheckBox* ticked = Make(FWPoint(20, 20), "On");
    CheckBox* clear = Make(FWPoint(20, 50), "Off");
    clear->SetState(0);
    Repaint(*window);
    FrameworkTest::WindowPixels enabled(window->GetHWND(), true);
    // The faces must differ while enabled, or the equality checked below would prove nothing about
    // dimming.
    EXPECT_NE(PixelAt(enabled, *window, 22 + 3, 24 + 6), PixelAt(enabled, *window, 22 + 3, 54 + 6))
        << "ticked and clear faces differ";
    ticked->SetDisabled(true);
    clear->SetDisabled(true);
    Repaint(*window);
    FrameworkTest::WindowPixels disabled(window->GetHWND(), true);
    // The face is 8 by 8 pixels, starting 2 right of and 4 below the box's corner. The second box
    // sits 30 lower, so row 24 + v is compared with row 54 + v.
    for (int32_t h = 22; h < 30; ++h)
        for (int32_t v = 0; v < 8; ++v)
            ASSERT_EQ(PixelAt(disabled, *window, h, 24 + v), PixelAt(disabled, *window, h, 54 + v)) << h << ", " << v;
}

TEST_F(CheckBoxTest, TheRecordHoldsTheLabelLinksAndFlags)
{
    CheckBox* box = Make(FWPoint(10, 20), "Go");
    box->SetLinkedID(1, 0x1234);
    box->SetShadowedLabel(true);
    const Bytes base = BaseRecordOf(*box);
    const Bytes record = RecordOf(*box);
    // After the leading byte, the base record and the label come six four-byte link IDs, with
    // 0x1234 in slot 1, then three flag bytes.
    EXPECT_EQ(record, Concat({Hex("01"), base, Text("Go"),
                              Hex("00000000 00001234 00000000 00000000 00000000 00000000  00 01 01")}));
    Bytes state = record;
    // The state is the last byte but one; 0x80 shows that the reader tests for non-zero, not for
    // 1.
    state[state.size() - 2] = 0x80;
    std::unique_ptr<CheckBox> read = ReadBack<CheckBox>(state);
    EXPECT_EQ(read->GetState(), 1) << "any other value is ticked";
    EXPECT_EQ(read->GetLinkedID(1), 0x1234);
    EXPECT_TRUE(read->GetShadowedLabel());
    EXPECT_STREQ(read->GetLabel().CStr(), "Go");
    // With a leading byte of 3 in place of 1 the label is not taken from the record and stays
    // empty.
    state[0] = 3;
    EXPECT_EQ(ReadBack<CheckBox>(state)->GetLabel().Length(), 0);
}
