// Push buttons and the OK and Cancel buttons: sizes, icons, the layout of label and icon,
// tracking a press through the scripted mouse, the flash of Activate, the accessors by ID,
// the record and the generated code.

#include "WidgetTestSupport.h"

#include "CancelButton.h"
#include "DiskImage.h"
#include "FWDrawContext.h"
#include "OKButton.h"
#include "PushButton.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace WidgetTest;

namespace {

// A button that keeps how it was drawn.
class DrawnButton : public PushButton {
public:
    void Draw(FWDrawContext* context) override
    {
        // The state is noted before the base class draws, and the tick right after it, so entry i
        // of both lists belongs to the same call. Tests read the lists as the sequence of looks
        // the user would have seen.
        drawnPressed.push_back(IsPressed());
        drawnAt.push_back(FWTickCount());
        PushButton::Draw(context);
    }
    std::vector<bool> drawnPressed;
    std::vector<int32_t> drawnAt;
};

// Collects generated code as a string by letting the view print into a temporary file. At most
// 1023 bytes are kept, so code longer than that would compare as cut off.
std::string Printed(FWView& view, int32_t index)
{
    std::FILE* file = std::tmpfile();
    view.PrintBuildCode(index, 0, file);
    // A stdio stream opened for update needs a repositioning between writing and reading. Going
    // back to the start does that and also makes the read begin at the first printed byte.
    std::rewind(file);
    char text[1024] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    return std::string(text, length);
}

// GoogleTest builds a new fixture object for each test, so each one opens its own window and
// starts with the hit list of that window, not with hits left by an earlier test.
class PushButtonTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(PushButtonTest, SizesOfPlainOKAndCancelButtons)
{
    PushButton* narrow = AddToTree<PushButton>(*window);
    narrow->Init(window.get(), FWRect(10, 10, 15, 40), nullptr, 0);
    // Only the side that is too short grows, and it grows to the right: left 10 plus 20 gives
    // right 30, while the height of 30 stays as given.
    EXPECT_EQ(narrow->Rect(), FWRect(10, 10, 30, 40)) << "5 wide becomes 20";

    struct Case {
        FWRect given;
        FWRect expected;
    };
    // Rectangles are left, top, right, bottom. The small one keeps its corner and takes the OK
    // size, 20 + 74 = 94 and 20 + 29 = 49. An empty one ends at the general minimum instead, and
    // one that is large enough is left alone.
    const Case okCases[] = {
        {FWRect(20, 20, 28, 28), FWRect(20, 20, 94, 49)},     // 8 x 8: 74 x 29
        {FWRect(20, 20, 20, 20), FWRect(20, 20, 40, 40)},     // empty: the push button's 20 x 20
        {FWRect(20, 20, 100, 44), FWRect(20, 20, 100, 44)},
    };
    for (const Case& c : okCases) {
        OKButton* ok = AddToTree<OKButton>(*window);
        ok->Init(window.get(), c.given, nullptr);
        EXPECT_EQ(ok->Rect(), c.expected);
        EXPECT_STREQ(ok->GetLabel().CStr(), "OK");
        EXPECT_TRUE(ok->IsBold());
        EXPECT_EQ(ok->GetIconID(), 131);
        ASSERT_NE(ok->GetIconImage(), nullptr);
        EXPECT_EQ(ok->GetIconImage()->GetResID(), 131) << "the OK icon of the resources";
    }
    CancelButton* cancel = AddToTree<CancelButton>(*window);
    cancel->Init(window.get(), FWRect(20, 60, 29, 69), nullptr);
    EXPECT_EQ(cancel->Rect(), FWRect(20, 60, 86, 84)) << "66 x 24";
    EXPECT_STREQ(cancel->GetLabel().CStr(), "Cancel");
    EXPECT_EQ(cancel->GetIconID(), 130);
    const FWStr<31> stop("Stop");
    // A second Init on the same button replaces the default caption with the given one. The
    // rectangle is now 100 x 30, so no default size comes into play.
    cancel->Init(window.get(), FWRect(20, 60, 120, 90), &stop);
    EXPECT_STREQ(cancel->GetLabel().CStr(), "Stop");
}

TEST_F(PushButtonTest, IconsBelowOneAreNoneAndMissingOnesThePlaceholder)
{
    for (int32_t id : {0, -3}) {
        PushButton* button = AddToTree<PushButton>(*window);
        const FWStr<31> label("Go");
        button->Init(window.get(), FWRect(10, 10, 90, 34), &label, id);
        EXPECT_EQ(button->GetIconImage(), nullptr) << id;
        EXPECT_TRUE(button->GetIconRect().IsEmpty()) << id;
    }
    PushButton* missing = AddToTree<PushButton>(*window);
    missing->Init(window.get(), FWRect(10, 10, 90, 34), nullptr, 4242);
    ASSERT_NE(missing->GetIconImage(), nullptr);
    EXPECT_EQ(missing->GetIconImage()->GetResID(), 17) << "the placeholder";
    // Centred with the place of the (empty) label beside it: a block 16 + 4 wide in the
    // 80 x 24 button.
    EXPECT_EQ(missing->GetIconRect(), FWRect(40, 14, 56, 30));

    const FWStr<63> longLabel("A label of more than thirty-one characters in all");
    PushButton* cut = AddToTree<PushButton>(*window);
    cut->Init(window.get(), FWRect(10, 40, 90, 64), &longLabel, 0);
    // The button holds its label in 31 characters, so a longer string is shortened to that length
    // rather than refused.
    EXPECT_EQ(cut->GetLabel().Length(), 31);
}

TEST_F(PushButtonTest, TheLabelAndIconAreLaidOutSideBySideAndAligned)
{
    FWFont bold;
    // The expected numbers must be measured in the same bold face the button is switched to below,
    // since bold text is usually wider. Measuring instead of writing numbers down keeps the test
    // independent of the installed fonts.
    bold.SetBold(true);
    int32_t ascent = 0, descent = 0, leading = 0;
    FWFont::GetMetrics(bold, ascent, descent, leading);
    const int32_t w = WidthOf(bold, "Apply");
    PushButton* button = AddToTree<PushButton>(*window);
    const FWStr<31> label("Apply");
    button->Init(window.get(), FWRect(10, 10, 110, 40), &label, 131);
    // Init has already laid the button out in the plain face. The checks below hold only if this
    // call lays it out again with the bold width.
    button->SetBold(true);
    // Icon left of the label: the block is 12 + 4 + w wide, centred.
    const int32_t blockWidth = 12 + 4 + w;
    const int32_t blockHeight = std::max<int32_t>(12, ascent + descent);
    const int32_t left = 10 + (100 - blockWidth) / 2;
    const int32_t top = 10 + (30 - blockHeight) / 2;
    EXPECT_EQ(button->GetIconRect().left, left);
    EXPECT_EQ(button->GetTextOrigin().h, left + 16);
    EXPECT_EQ(button->GetTextLimit(), left + 16 + w);
    const int32_t textHeight = ascent + descent;
    // Text lower than the icon is centred against its 12 pixels, and taller text starts at the top
    // of the block. With a text height of 10 the offset is 6 - 5 = 1, so the text's bottom lies 11
    // below the block's top.
    const int32_t textBottom = top + (textHeight < 12 ? 12 / 2 - textHeight / 2 : 0) + textHeight;
    EXPECT_EQ(button->GetTextOrigin().v, textBottom - 3);

    // Left alignment puts the block 4 inside the left edge; icon above centres the label
    // under it.
    button->SetAlignment(PushButton::kLeft);
    EXPECT_EQ(button->GetIconRect().left, 14);
    button->SetIconPosition(PushButton::kIconAbove);
    // The label now starts at 14 and the icon is centred over it. For a label 40 wide the icon's
    // left is 14 + 20 - 6 = 28.
    EXPECT_EQ(button->GetIconRect().left, 14 + w / 2 - 12 / 2);
    EXPECT_EQ(button->GetTextOrigin().h, 14);
}

// A label wider than the button's inside is cut 4 pixels before the right outline: there, and
// left of the label, the button shows its frame as a button without a label does.
TEST_F(PushButtonTest, ALabelTooWideForTheButtonStopsShortOfItsFrame)
{
    const FWStr<31> label("Remove the selected rows");
    PushButton* bare = AddToTree<PushButton>(*window);
    // The unlabelled twin has the same size and lies 30 pixels higher, so a pixel at row 10 + v
    // can be compared with the one at row 40 + v. Whatever differs between them comes from the
    // label.
    bare->Init(window.get(), FWRect(10, 10, 60, 30), nullptr, 0);
    PushButton* labelled = AddToTree<PushButton>(*window);
    labelled->Init(window.get(), FWRect(10, 40, 60, 60), &label, 0);
    EXPECT_EQ(labelled->GetTextOrigin().h, 14);
    EXPECT_EQ(labelled->GetTextLimit(), 56);
    const FrameworkTest::WindowPixels pixels = Shoot(*window, "PushButtonTest.ALabelTooWideForTheButton");
    int32_t margins = 0, inside = 0;
    for (int32_t v = 0; v < 20; ++v)
        for (int32_t h = 10; h < 60; ++h) {
            const bool differs = PixelAt(pixels, *window, h, 10 + v) != PixelAt(pixels, *window, h, 40 + v);
            // Columns 10 to 13 lie before the text origin and 56 to 59 after the text limit; these
            // two strips must match the twin exactly. The columns between are expected to differ,
            // which proves that the label was drawn at all.
            if (h < 14 || h >= 56)
                margins += differs;
            else
                inside += differs;
        }
    EXPECT_EQ(margins, 0) << "the label reaches into the frame's margin";
    EXPECT_GT(inside, 20) << "the label is drawn";
}

TEST_F(PushButtonTest, APressReleasedOutsideReportsNothingAndOneReleasedInsideAHit)
{
    DrawnButton* button = AddToTree<DrawnButton>(*window);
    const FWStr<31> label("Press");
    button->Init(window.get(), FWRect(20, 20, 100, 44), &label, 0);
    {
        // The block bounds the life of the script. The scope is declared after the input, so it is
        // destroyed first and never refers to a script that is already gone.
        ScriptedInputSource input;
        // The button spans 20 to 100 across and 20 to 44 down. The press starts inside, and both
        // later points are outside, so the release counts as a change of mind.
        ScriptPress(input, *window, {FWPoint(50, 30), FWPoint(150, 30), FWPoint(150, 80)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(50, 30));
        EXPECT_TRUE(button->MouseDown(press));
    }
    EXPECT_TRUE(window->hits.empty());
    EXPECT_FALSE(button->IsPressed());
    // Moving from one outside point to the next changes nothing on the button, so three points
    // give only two drawings.
    EXPECT_EQ(button->drawnPressed, (std::vector<bool>{true, false})) << "drawn at the press and on leaving";

    button->drawnPressed.clear();
    {
        // Out and in again during one press: drawn each time.
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(50, 30), FWPoint(150, 30), FWPoint(60, 32)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(50, 30));
        button->MouseDown(press);
    }
    // The four entries are the press, the leaving, the coming back and the release. The last one
    // shows the button up again before the test looks at its state.
    EXPECT_EQ(button->drawnPressed, (std::vector<bool>{true, false, true, false}));
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(window->hits[0], button);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(PushButtonTest, AToggleClickedTwiceIsUnpressedAgain)
{
    PushButton* toggle = AddToTree<PushButton>(*window);
    toggle->Init(window.get(), FWRect(20, 20, 100, 44), nullptr, 0);
    toggle->SetToggle(true);
    for (bool expected : {true, false}) {
        ScriptedInputSource input;
        ScriptPress(input, *window, {FWPoint(40, 30)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(40, 30));
        toggle->MouseDown(press);
        EXPECT_EQ(toggle->IsPressed(), expected);
    }
    // Both clicks are reported, the one that presses the toggle as well as the one that releases
    // it.
    EXPECT_EQ(window->hits.size(), 2u);
}

TEST_F(PushButtonTest, ActivateFlashesForSixTicksAndReportsNothing)
{
    DrawnButton* button = AddToTree<DrawnButton>(*window);
    button->Init(window.get(), FWRect(20, 20, 100, 44), nullptr, 0);
    ScriptedInputSource input(1000);
    FWInputSourceScope scope(&input);
    button->Activate();
    ASSERT_EQ(button->drawnPressed, (std::vector<bool>{true, false}));
    // The ticks are compared as a difference, so the test does not depend on the tick at which the
    // flash starts.
    EXPECT_EQ(button->drawnAt[1] - button->drawnAt[0], 6);
    EXPECT_TRUE(window->hits.empty());

    // A pressed toggle is left unpressed.
    button->SetToggle(true);
    button->SetPressed(true);
    button->Activate();
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(PushButtonTest, TheAccessorsByIDFindPushButtonsOnly)
{
    PushButton* button = AddToTree<PushButton>(*window);
    button->Init(window.get(), FWRect(20, 20, 100, 44), nullptr, 0);
    // This view can be found by its ID in the same window but is not a push button. Setting it
    // must report failure and asking for its state must answer false, just as for an ID that no
    // view has.
    FWView* plain = AddToTree<FWView>(*window);
    plain->SetWindow(window.get());
    FWDrawContext context(window.get());
    EXPECT_TRUE(PushButton::GSetPressed(window.get(), button->GetID(), true, &context));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(PushButton::GGetPressed(window.get(), button->GetID(), nullptr));
    // When the view itself is handed over, the window and the ID are not needed, so null and 0 do
    // here.
    EXPECT_TRUE(PushButton::GGetPressed(nullptr, 0, button));
    EXPECT_FALSE(PushButton::GSetPressed(window.get(), plain->GetID(), true, nullptr));
    EXPECT_FALSE(PushButton::GGetPressed(window.get(), plain->GetID(), nullptr));
    EXPECT_FALSE(PushButton::GGetPressed(window.get(), 99999, nullptr));
}

TEST_F(PushButtonTest, TheRecordIsTheViewBlockThenTheButtonsFields)
{
    PushButton* button = AddToTree<PushButton>(*window);
    const FWStr<31> label("Go");
    button->Init(window.get(), FWRect(10, 20, 90, 44), &label, 4242);
    button->SetStyle(1);
    button->SetToggle(true);
    button->SetPressed(true);
    button->SetBold(true);
    // The view block is taken from the button itself after its settings are made, so the test
    // spells out only the bytes that the button adds.
    const Bytes base = BaseRecordOf(*button);
    const FWRect icon = button->GetIconRect();
    const FWPoint origin = button->GetTextOrigin();
    char fields[128];
    // Rectangles are stored as top, left, bottom, right with 16 bits each. The masks keep a
    // negative coordinate at four digits: -1 would otherwise print as FFFFFFFF and shift the rest.
    // The bytes 10 92 are the icon ID 4242.
    std::snprintf(fields, sizeof fields, "01 01 00 00  00 00 10 92  %04X %04X %04X %04X  01",
                  icon.top & 0xFFFF, icon.left & 0xFFFF, icon.bottom & 0xFFFF, icon.right & 0xFFFF);
    char tail[64];
    // The text origin follows as vertical, then horizontal, 16 bits each, while the text limit
    // takes 32 bits.
    std::snprintf(tail, sizeof tail, "01 %04X %04X %08X", origin.v & 0xFFFF, origin.h & 0xFFFF,
                  static_cast<unsigned>(button->GetTextLimit()));
    const Bytes expected = Concat({Hex("01"), base, Hex(fields), Text("Go"), Hex(tail)});
    const Bytes record = RecordOf(*button);
    EXPECT_EQ(record, expected);

    std::unique_ptr<PushButton> read = ReadBack<PushButton>(record);
    EXPECT_EQ(read->GetStyle(), 1);
    EXPECT_TRUE(read->IsToggle());
    EXPECT_TRUE(read->IsPressed());
    EXPECT_TRUE(read->IsBold());
    EXPECT_STREQ(read->GetLabel().CStr(), "Go");
    EXPECT_EQ(read->GetIconID(), 4242);
    ASSERT_NE(read->GetIconImage(), nullptr) << "the icon is looked up again";

    // Another version: the view block only; the button keeps its defaults and the rectangle.
    Bytes other = record;
    // The first byte is the record's version. Changing it alone leaves a well-formed view block
    // behind it, so the rectangle can still be read while the button's own fields are passed over.
    other[0] = 2;
    std::unique_ptr<PushButton> defaults = ReadBack<PushButton>(other);
    EXPECT_EQ(defaults->Rect(), button->Rect());
    EXPECT_EQ(defaults->GetStyle(), 0);
    EXPECT_FALSE(defaults->IsToggle());
    EXPECT_EQ(defaults->GetIconID(), 0);
    EXPECT_EQ(defaults->GetLabel().Length(), 0);
}

TEST_F(PushButtonTest, DuplicatesAndGeneratedCode)
{
    OKButton* ok = AddToTree<OKButton>(*window);
    ok->Init(window.get(), FWRect(10, 20, 90, 50), nullptr);
    ok->SetStyle(1);
    // The caller owns the duplicate, hence the smart pointer. Its rectangle is moved by the
    // offset, 5 across and 7 down, so 10, 20, 90, 50 becomes 15, 27, 95, 57.
    std::unique_ptr<FWView> copy(ok->Duplicate(FWPoint(5, 7)));
    PushButton* plain = dynamic_cast<PushButton*>(copy.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<OKButton*>(copy.get()), nullptr) << "a plain push button";
    EXPECT_EQ(plain->Rect(), FWRect(15, 27, 95, 57));
    EXPECT_EQ(plain->GetStyle(), 1);
    EXPECT_TRUE(plain->IsBold());
    EXPECT_EQ(plain->GetIconID(), 131);
    // The generated code also names a plain push button: the label and icon 131 are passed
    // explicitly, so the OK look does not rest on the class. The index 3 reappears as the array
    // slot.
    EXPECT_EQ(Printed(*ok, 3),
              "\t\trect.Set(10, 20, 90, 50);\n"
              "\t\tstring.Set(\"OK\");\n"
              "\t\tviewArray[3] = new PushButton(window, rect, &string, 131);\n");
}

TEST_F(PushButtonTest, SettingsAsASettingsDialogStoresThemSurviveTheRecord)
{
    PushButton* button = AddToTree<PushButton>(*window);
    const FWStr<31> label("Go");
    button->Init(window.get(), FWRect(10, 10, 110, 40), &label, 131);
    // Remembered before the alignment changes, since the later check needs the centred position to
    // compare with.
    const FWPoint centred = button->GetTextOrigin();
    // The value is kept as given, not clamped to a known placement, and must come back from the
    // record unchanged.
    button->SetIconPosition(-1);
    button->SetAlignment(PushButton::kBottom);
    button->SetStyle(1);
    button->SetToggle(true);
    EXPECT_EQ(button->GetIconPosition(), -1) << "no placement beside the label";
    EXPECT_EQ(button->GetAlignment(), PushButton::kBottom);
    EXPECT_NE(button->GetTextOrigin().v, centred.v) << "laid out again at the bottom";

    std::unique_ptr<PushButton> read = ReadBack<PushButton>(RecordOf(*button));
    EXPECT_EQ(read->GetIconPosition(), -1);
    EXPECT_EQ(read->GetAlignment(), PushButton::kBottom);
    EXPECT_EQ(read->GetStyle(), 1);
    EXPECT_TRUE(read->IsToggle());

    button->SetIcon(0);
    EXPECT_EQ(button->GetIconImage(), nullptr) << "0 takes the icon away";
    EXPECT_EQ(button->GetIconID(), 0);
}
