// Colour buttons: the smallest size, the label's contrast, a click that opens the picker,
// a press that moves out dragging the colour onto another button (or onto itself), drops
// without a colour, the accessors by ID and the record.

#include "WidgetTestSupport.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "FWDrag.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace WidgetTest;

namespace {

// Drives colour buttons with clicks, drags and stored records, and watches what they report. A
// hook set for each test collects the buttons that ask for the picker in a list shared by the
// file, while the window collects hits, so a test can tell a click from a drop. Drags need two
// pointers at once: a scripted one that leaves the source button, and the real cursor, which is
// placed on the target beforehand. Label colours are judged from window pixels, and records are
// read back whole, cut short and altered.
std::vector<ColorButton*> gPicked;
void RecordPick(ColorButton* button) { gPicked.push_back(button); }

// The pointer at a first screen point, then at a second; the left button down for the
// first few looks. The system's drag loop finds its target under the real cursor.
class PressAndLeave : public FWInputSource {
public:
    PressAndLeave(POINT inside, POINT outside, int looks) : fInside(inside), fOutside(outside), fLooks(looks) {}
    int16_t AsyncKeyState(int32_t key) override
    {
        // Each look at the left button uses one up, whether it comes through AsyncKeyState or
        // KeyState. With 8 looks the first eight answer 0x8000, the high bit that means down, and
        // later ones answer 0. Other keys are asked of the system.
        if (key == VK_LBUTTON)
            return fLooks-- > 0 ? static_cast<int16_t>(0x8000) : 0;
        return System().AsyncKeyState(key);
    }
    int16_t KeyState(int32_t key) override { return AsyncKeyState(key); }
    void GetMousePosition(int32_t& x, int32_t& y) override
    {
        // Only the very first read gives the inside point; every later one gives the outside
        // point, so the pointer leaves the button at the second read.
        const POINT& at = fReads++ == 0 ? fInside : fOutside;
        x = at.x;
        y = at.y;
    }
    void SetMousePosition(int32_t x, int32_t y) override { System().SetMousePosition(x, y); }
    int64_t Milliseconds() override { return System().Milliseconds(); }
    void Wait() override { System().Wait(); }

private:
    POINT fInside, fOutside;
    int fLooks;
    int fReads = 0;
};

class ColorButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = OpenReportWindow();
        // The list outlives each test, so picks from an earlier one must be dropped before the
        // hook is set again.
        gPicked.clear();
        FWSetPickButtonColorHook(RecordPick);
    }
    void TearDown() override { FWSetPickButtonColorHook(nullptr); }

    ColorButton* Make(FWRect rect, FWColor color)
    {
        ColorButton* button = AddToTree<ColorButton>(*window);
        button->Init(window.get(), rect, color);
        return button;
    }

    POINT Screen(FWPoint content)
    {
        // LocalToGlobal changes the point in place, which is harmless as it is a copy. The result
        // is in the frame window's client coordinates, so ClientToScreen takes the frame's handle,
        // not the report window's.
        window->LocalToGlobal(content);
        POINT where = {content.h, content.v};
        ClientToScreen(FrameworkTest::FrameWindow(), &where);
        return where;
    }

    // Presses at from, moves out of the button and lets go with the real cursor (where the
    // system's drag loop looks for its target) resting on over.
    bool DragFrom(ColorButton* button, FWPoint from, FWPoint over)
    {
        const POINT target = Screen(over);
        // The real cursor is moved, and the messages that causes are handled, before the scripted
        // press begins.
        SetCursorPos(target.x, target.y);
        FrameworkTest::PumpPending();
        // The scripted pointer leaves for (300, 250), which lies outside every button these tests
        // make, even when the real cursor rests on the source itself.
        PressAndLeave input(Screen(from), Screen(FWPoint(300, 250)), 8);
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, from);
        return button->MouseDown(press);
    }

    // How much brighter than the face the label's text is (negative: darker). The top row
    // that differs from the face holds only text: the shadow lies one pixel lower; the
    // pixel that differs most there is the text's colour (others are smoothed edges).
    int LabelBrightness(const FrameworkTest::WindowPixels& pixels, ColorButton* button)
    {
        // Adds the three channels, so the level runs from 0 for black to 765 for white.
        auto level = [](uint32_t rgb) { return int((rgb >> 16) & 255) + int((rgb >> 8) & 255) + int(rgb & 255); };
        const FWRect r = button->Rect();
        // The face is sampled 4 pixels in from the corner, past the button's edge; the scan below
        // stays 3 pixels inside for the same reason.
        const int face = level(PixelAt(pixels, *window, r.left + 4, r.top + 4));
        for (int v = r.top + 3; v < r.bottom - 3; ++v) {
            int most = 0;
            for (int h = r.left + 3; h < r.right - 3; ++h) {
                const int d = level(PixelAt(pixels, *window, h, v)) - face;
                if (std::abs(d) > std::abs(most))
                    most = d;
            }
            if (most != 0)
                return most;
        }
        // No pixel differed from the face, so no text was found; 0 fails both the bright and the
        // dark expectation.
        return 0;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(ColorButtonTest, ASmallRectangleBecomesFifteenSquare)
{
    ColorButton* button = Make(FWRect(10, 10, 15, 15), FWColor(255, 1, 2, 3));
    // The 5 by 5 request grows to 15 by 15 from its top left corner. Each side is raised on its
    // own: the later 50 by 2 request keeps its width and gets only a height of 15.
    EXPECT_EQ(button->Rect(), FWRect(10, 10, 25, 25));
    EXPECT_EQ(button->GetColor(), FWColor(255, 1, 2, 3));
    button->SetRect(FWRect(10, 10, 60, 12));
    EXPECT_EQ(button->Rect(), FWRect(10, 10, 60, 25));
    button->ResetValue();
    EXPECT_EQ(button->GetColor(), FWGetStandardColor(0));
    EXPECT_TRUE(button->GetEditAlpha());
}

TEST_F(ColorButtonTest, TheLabelIsWhiteOnDarkColoursAndBlackOnLightOnes)
{
    // Greys 127 and 128 sit on either side of the switch, so a limit moved by one step fails one
    // of the two buttons.
    ColorButton* dark = Make(FWRect(20, 20, 120, 50), FWColor(255, 127, 127, 127));
    dark->SetLabel(FWStr<31>("Dark"));
    ColorButton* light = Make(FWRect(20, 70, 120, 100), FWColor(255, 128, 128, 128));
    light->SetLabel(FWStr<31>("Light"));
    const FrameworkTest::WindowPixels pixels = Shoot(*window, "ColorButtonTest_TheLabelIsWhiteOnDarkColoursAndBlackOnLightOnes");
    // Grey 127 has level 381, so white text stands 384 above it; grey 128 has level 384, so black
    // stands 384 below. The limit of 200 leaves room for smoothed edges that never reach the full
    // colour.
    EXPECT_GT(LabelBrightness(pixels, dark), 200) << "white on grey 127";
    EXPECT_LT(LabelBrightness(pixels, light), -200) << "black on grey 128";
    EXPECT_EQ(PixelAt(pixels, *window, 25, 25), FrameworkTest::Rgb(127, 127, 127));
}

TEST_F(ColorButtonTest, AClickReleasedInsideOpensThePickerAndHits)
{
    ColorButton* button = Make(FWRect(20, 20, 60, 40), FWColor(255, 10, 20, 30));
    {
        ScriptedInputSource input;
        // Both points lie inside the button, so the small move between them must still count as a
        // click and not start a drag.
        ScriptPress(input, *window, {FWPoint(30, 30), FWPoint(35, 32)});
        FWInputSourceScope scope(&input);
        FWEvent press = PressEvent(*window, FWPoint(30, 30));
        EXPECT_TRUE(button->MouseDown(press));
    }
    ASSERT_EQ(gPicked.size(), 1u);
    EXPECT_EQ(gPicked[0], button);
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(window->hits[0], button);
}

TEST_F(ColorButtonTest, MovingOutDragsTheColourToAnotherButtonButNotOntoItself)
{
    ColorButton* source = Make(FWRect(20, 20, 60, 40), FWColor(255, 200, 30, 90));
    ColorButton* target = Make(FWRect(120, 20, 160, 40), FWColor(255, 0, 0, 0));
    Repaint(*window);
    EXPECT_TRUE(DragFrom(source, FWPoint(30, 30), FWPoint(140, 30)));
    EXPECT_EQ(ColorButton::DragSource(), nullptr);
    EXPECT_EQ(target->GetColor(), FWColor(255, 200, 30, 90));
    EXPECT_TRUE(gPicked.empty()) << "a drag that was dropped opens no picker";
    // Only the button that received the colour reports a hit; the one the drag came from stays
    // silent.
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(window->hits[0], target);

    // Its own colour dropped on itself does nothing to it.
    window->hits.clear();
    // A new colour is given first, so the check covers the source's present colour and not one
    // left from the first drag.
    source->SetColor(FWColor(255, 1, 2, 3));
    DragFrom(source, FWPoint(30, 30), FWPoint(50, 35));
    EXPECT_EQ(source->GetColor(), FWColor(255, 1, 2, 3));
    // Hits from other views are allowed here; only one from the source would mean it had accepted
    // its own colour.
    for (FWView* hit : window->hits)
        EXPECT_NE(hit, source);
}

TEST_F(ColorButtonTest, ADragWithoutAColourIsRefusedAndTheScrapCarriesARGB)
{
    ColorButton* button = Make(FWRect(20, 20, 60, 40), FWColor(255, 9, 9, 9));
    // This drag carries no scrap at all, so entering and dropping must leave both the colour and
    // the hits alone.
    FWDrag plain;
    button->DragEnter(FWPoint(30, 30), &plain);
    button->Drop(&plain);
    EXPECT_EQ(button->GetColor(), FWColor(255, 9, 9, 9));
    EXPECT_TRUE(window->hits.empty());

    FWDrag coloured;
    // The number is read as alpha, red, green, blue from the top byte down: 0x80102030 gives alpha
    // 0x80 and red 0x10.
    coloured.AddScrap(FWNewColorScrap(0x80102030u));
    button->Drop(&coloured);
    EXPECT_EQ(button->GetColor(), FWColor(0x80, 0x10, 0x20, 0x30));
    EXPECT_EQ(window->hits.size(), 1u);

    // This scrap is never added to a drag, so the test holds it and frees it itself.
    const std::unique_ptr<ColorScrap> scrap(FWNewColorScrap(FWColor(1, 2, 3, 4)));
    const void* bytes = nullptr;
    int32_t count = 0;
    scrap->Data(bytes, count);
    // The count must be right before memcmp reads four bytes through the pointer.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::memcmp(bytes, "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(scrap->Type(), FWResMakeType("ARGB"));
}

TEST_F(ColorButtonTest, AccessorsByIDAnswerBlackForOtherViews)
{
    ColorButton* button = Make(FWRect(20, 20, 60, 40), FWColor(255, 9, 9, 9));
    button->SetID(5);
    CheckBox* box = AddToTree<CheckBox>(*window);
    const FWPoint at(100, 100);
    box->Init(window.get(), &at, nullptr);
    box->SetID(6);
    ColorButton::GSetColor(window.get(), 5, FWColor(255, 50, 60, 70), nullptr);
    EXPECT_EQ(ColorButton::GGetColor(window.get(), 5), FWColor(255, 50, 60, 70));
    // ID 6 is a check box and 99 names no view; both answer opaque black, not an error.
    EXPECT_EQ(ColorButton::GGetColor(window.get(), 6), FWColor(255, 0, 0, 0));
    EXPECT_EQ(ColorButton::GGetColor(window.get(), 99), FWColor(255, 0, 0, 0));
    // Setting a colour on the check box has no result to compare; the call only has to return.
    ColorButton::GSetColor(window.get(), 6, FWColor(1, 1, 1, 1), nullptr);
}

TEST_F(ColorButtonTest, TheRecordKeepsColourAlphaFlagAndPrompt)
{
    ColorButton* button = Make(FWRect(20, 20, 60, 40), FWColor(0x11, 0x22, 0x33, 0x44));
    button->SetEditAlpha(false);
    button->SetPrompt(FWStr<255>("Pick a colour"));
    const Bytes record = RecordOf(*button);
    // After the push button's record: alpha, red, green, blue, the flag, the prompt.
    ASSERT_GT(record.size(), 19u);
    // The tail is four colour bytes, one flag byte and 14 for the prompt: its 13 characters and
    // one more. That makes 19, and the size check above keeps end() - 19 within the record.
    EXPECT_EQ(Bytes(record.end() - 19, record.end()), Concat({Hex("11223344 00"), Text("Pick a colour")}));
    std::unique_ptr<ColorButton> read = ReadBack<ColorButton>(record);
    EXPECT_EQ(read->GetColor(), FWColor(0x11, 0x22, 0x33, 0x44));
    EXPECT_FALSE(read->GetEditAlpha());
    EXPECT_STREQ(read->GetPrompt().CStr(), "Pick a colour");

    Bytes other = record;
    other[0] = 3;
    // A leading byte of 3 leaves the colour as a default FWColor, so the stored one is not used.
    EXPECT_EQ(ReadBack<ColorButton>(other)->GetColor(), FWColor());
    // Tries every shorter length, from the empty record to one byte missing. A cut may read
    // without complaint or throw FWReadFailedException; any other exception escapes the catch and
    // fails the test.
    for (size_t size = 0; size < record.size(); ++size) {
        const Bytes cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            ReadBack<ColorButton>(cut);
        } catch (const FWReadFailedException&) {
        }
    }
    for (size_t i = 0; i < record.size(); ++i) {
        Bytes flipped = record;
        // Inverts all eight bits of one byte at a time in a fresh copy, so 0x11 becomes 0xEE while
        // the rest stays intact. The same two outcomes are accepted as for the cuts.
        flipped[i] = static_cast<unsigned char>(flipped[i] ^ 0xFF);
        try {
            ReadBack<ColorButton>(flipped);
        } catch (const FWReadFailedException&) {
        }
    }
}
