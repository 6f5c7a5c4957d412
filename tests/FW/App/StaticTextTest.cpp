// Labels: the single line that sizes itself, the wrapped modes, setting the text by ID
// (the old text erased at once), the record and its damaged forms.

#include "WidgetTestSupport.h"

#include "FWDrawContext.h"
#include "FWStandardColors.h"
#include "StaticText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace WidgetTest;

namespace {

// Each test opens its own window, which collects the hits and holds the labels in its view tree.
class StaticTextTest : public ::testing::Test {
protected:
    void SetUp() override { window = OpenReportWindow(); }

    // The text passes through an FWStr<255> before Init sees it, so a longer one is already cut to
    // 255 characters. The mode is given to Init with the rectangle, since it decides whether that
    // rectangle is kept.
    StaticText* Make(const FWRect& rect, const char* text, int32_t mode)
    {
        StaticText* label = AddToTree<StaticText>(*window);
        const FWStr<255> words(text);
        label->Init(window.get(), rect, text ? &words : nullptr, mode);
        return label;
    }

    ReportWindowPtr window;
};

}  // namespace

TEST_F(StaticTextTest, ASingleLineTakesItsTextsWidthAndAWrappedLabelItsRectangle)
{
    // A text measured to be exactly 40 wide lets the expected rectangle be written as plain
    // numbers, whatever the default font is.
    const std::string forty = TextOfWidth(FWFont(), 40);
    ASSERT_FALSE(forty.empty()) << "no text 40 wide in the default font";
    // Only the left and top of the given rectangle survive for a single line. The right becomes 10
    // + 40 = 50 and the bottom 20 + 13 = 33, in place of 300 and 90. The text itself is placed 10
    // below the top.
    StaticText* line = Make(FWRect(10, 20, 300, 90), forty.c_str(), StaticText::kSingleLine);
    EXPECT_EQ(line->Rect(), FWRect(10, 20, 50, 33));   // top 20, left 10, bottom 33, right 50
    EXPECT_EQ(line->GetTextPosition(), FWPoint(10, 30));

    StaticText* wrapped = Make(FWRect(10, 40, 120, 90), "Some words that wrap in the box", StaticText::kWrapped);
    EXPECT_EQ(wrapped->Rect(), FWRect(10, 40, 120, 90));
    // New text must not resize a wrapped label either; it is wrapped again in the rectangle it was
    // given.
    const FWStr<255> longer("A much longer text than the first one was");
    wrapped->SetText(longer);
    EXPECT_EQ(wrapped->Rect(), FWRect(10, 40, 120, 90));

    const std::string tooLong(300, 'x');
    StaticText* cut = Make(FWRect(10, 100, 20, 110), tooLong.c_str(), StaticText::kWrapped);
    EXPECT_EQ(cut->GetText().Length(), 255);
}

TEST_F(StaticTextTest, SettingTheTextByIDErasesTheOldTextAndDrawsOnlyWithAContext)
{
    // The right and bottom can be 0 because a single line works out its own size.
    StaticText* label = Make(FWRect(20, 20, 0, 0), "WWWWWWWW", StaticText::kSingleLine);
    Repaint(*window);
    // Copied before the text changes: the narrow "i" shrinks the label, and the area to check is
    // the one the eight wide letters covered.
    const FWRect old = label->Rect();
    FrameworkTest::WindowPixels before(window->GetHWND(), true);
    // One pure black pixel is enough to show that the label was drawn. Without this the check for
    // an erased area could pass on a label that never appeared.
    bool inked = false;
    for (int32_t h = old.left; h < old.right; ++h)
        for (int32_t v = old.top; v < old.bottom; ++v)
            inked = inked || PixelAt(before, *window, h, v) == FrameworkTest::Rgb(0, 0, 0);
    EXPECT_TRUE(inked) << "the label was drawn";

    // Without a context the old text is still erased at once, but the new one is not drawn. That
    // is why the whole old rectangle, including the place of the "i", must show the plain face
    // colour.
    StaticText::GSetString(window.get(), label->GetID(), FWStr<255>("i"), nullptr);
    FrameworkTest::WindowPixels after(window->GetHWND(), true);
    const FWColor face = FWGetStandardColor(0);
    for (int32_t h = old.left; h < old.right; ++h)
        for (int32_t v = old.top; v < old.bottom; ++v)
            ASSERT_EQ(PixelAt(after, *window, h, v), FrameworkTest::Rgb(face.red, face.green, face.blue))
                << h << ", " << v << ": erased and left empty until a redraw";

    // The number becomes decimal text, and the label takes its new width even though no context
    // was given to draw with.
    StaticText::GSetLong(window.get(), label->GetID(), -42, nullptr);
    EXPECT_STREQ(label->GetText().CStr(), "-42");
    EXPECT_EQ(label->Rect().Width(), WidthOf(FWFont(), "-42"));

    // Another class's ID changes nothing.
    FWView* plain = AddToTree<FWView>(*window);
    plain->SetWindow(window.get());
    // The ID belongs to a view that is not a StaticText, so the call must find nothing to set, and
    // the label keeps its -42.
    StaticText::GSetString(window.get(), plain->GetID(), FWStr<255>("never"), nullptr);
    EXPECT_STREQ(label->GetText().CStr(), "-42");
}

TEST_F(StaticTextTest, TheRecordAndItsModeByte)
{
    StaticText* label = Make(FWRect(10, 20, 0, 0), "Hello", StaticText::kSingleLine);
    const Bytes base = BaseRecordOf(*label);
    // The mode byte is 00 for a single line, then v comes before h. The masks keep each coordinate
    // to four hex digits, since a negative one would otherwise print eight.
    char position[32];
    std::snprintf(position, sizeof position, "00 %04X %04X", label->GetTextPosition().v & 0xFFFF,
                  label->GetTextPosition().h & 0xFFFF);
    const Bytes record = RecordOf(*label);
    // The record is the version, the view's block, the mode byte, the text position and the text,
    // in that order.
    EXPECT_EQ(record, Concat({Hex("01"), base, Hex(position), Text("Hello")}));

    struct Case {
        uint8_t modeByte;
        int32_t mode;
    };
    // The mode byte is read as a signed number, so 255 comes back as -1. Modes are kept as stored,
    // without being limited to the ones the labels above use.
    for (const Case& c : {Case{3, 3}, Case{255, -1}, Case{2, 2}}) {
        Bytes changed = record;
        // Counted from the end: "Hello" and its closing zero take 6 bytes, the position 4, and the
        // mode byte stands just before them.
        changed[record.size() - 6 - 5] = c.modeByte;
        std::unique_ptr<StaticText> read = ReadBack<StaticText>(changed);
        EXPECT_EQ(read->GetMode(), c.mode) << int(c.modeByte);
        EXPECT_STREQ(read->GetText().CStr(), "Hello");
        EXPECT_EQ(read->Rect(), label->Rect()) << "not laid out again";
    }
    Bytes other = record;
    // An unknown version leaves the label's own fields at their defaults: mode 0, no text and the
    // position (0, 0).
    other[0] = 7;
    std::unique_ptr<StaticText> defaults = ReadBack<StaticText>(other);
    EXPECT_EQ(defaults->GetMode(), 0);
    EXPECT_EQ(defaults->GetText().Length(), 0);
    EXPECT_EQ(defaults->GetTextPosition(), FWPoint(0, 0));
}

TEST_F(StaticTextTest, AClickIsAHitAndDisabledWrappedLabelsAreNotEtched)
{
    StaticText* label = Make(FWRect(20, 20, 0, 0), "Click", StaticText::kSingleLine);
    FWEvent press = PressEvent(*window, FWPoint(25, 25));
    EXPECT_TRUE(label->MouseDown(press));
    ASSERT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(label->ConstrainHandle(3), 9);

    // A wrapped label looks the same enabled and disabled; a single line is etched.
    StaticText* wrapped = Make(FWRect(20, 60, 200, 90), "Wrapped", StaticText::kWrapped);
    StaticText* single = Make(FWRect(20, 100, 0, 0), "Single", StaticText::kSingleLine);
    Repaint(*window);
    FrameworkTest::WindowPixels enabled(window->GetHWND(), true);
    wrapped->SetDisabled(true);
    single->SetDisabled(true);
    // The second picture needs a full repaint, so that it shows the disabled look and not the
    // pixels from before.
    Repaint(*window);
    FrameworkTest::WindowPixels disabled(window->GetHWND(), true);
    // All pixels of the wrapped label's rectangle must match, while for the single line below one
    // differing pixel is enough.
    bool wrappedSame = true;
    for (int32_t v = 60; v < 90; ++v)
        for (int32_t h = 20; h < 200; ++h)
            wrappedSame = wrappedSame && PixelAt(enabled, *window, h, v) == PixelAt(disabled, *window, h, v);
    EXPECT_TRUE(wrappedSame);
    bool singleChanged = false;
    const FWRect r = single->Rect();
    for (int32_t v = r.top; v < r.bottom; ++v)
        for (int32_t h = r.left; h < r.right; ++h)
            singleChanged = singleChanged || PixelAt(enabled, *window, h, v) != PixelAt(disabled, *window, h, v);
    EXPECT_TRUE(singleChanged);
}
