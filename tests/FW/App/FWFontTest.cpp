// Font records as Windows fonts, text measurement, and text drawn into images: the forms
// that truncate, shadow, emboss, centre and wrap.

#include "DrawingTestSupport.h"

#include "FWDrawContext.h"
#include "FWFont.h"
#include "FWForeColorSaver.h"
#include "FWStandardColors.h"
#include "FWStr.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace DrawingTest;

namespace {

// Checks how font records become Windows font descriptions, how text is measured, and where and in
// which colours it is drawn. The drawing tests render into images in memory and mostly compare
// them, pixel by pixel, with a second image made by a simpler call, so no stored pictures are
// needed and the results follow the fonts of the machine. Expected positions are computed from
// measured widths. The display scale and the large-font switch outlast a single call: the scale is
// changed through a scope object, the switch is set back by hand.
TEST(FWFontLogFontTest, RecordsBecomeTheirDescriptions)
{
    struct Case {
        FWFont font;
        LONG height;
        LONG weight;
        BYTE italic;
        BYTE underline;
        const char* face;
    };
    // In each row the height is the size plus 3: 12 gives 15, 9 gives 12, 20 gives 23. The default
    // record is family 1 at size 9. The last row shows that an unlisted family gets an empty face,
    // and that outline and shadow change none of the fields compared.
    const Case cases[] = {
        {FWFont(), 12, 400, 0, 0, "Arial"},
        {FWFont(2, 12, FWFont::kBold), 15, 700, 0, 0, "Times New Roman"},
        {FWFont(0, 9, 0), 12, 400, 0, 0, "System"},
        {FWFont(1, 10, FWFont::kItalic | FWFont::kUnderline), 13, 400, 1, 1, "Arial"},
        {FWFont(7, 20, FWFont::kOutline | FWFont::kShadow), 23, 400, 0, 0, ""},
    };
    for (const Case& c : cases) {
        LOGFONTA description;
        // Fills the record with a value that none of the checks expects, so a field that
        // GetLogFont forgets to set is noticed instead of passing as zero.
        std::memset(&description, 0x5A, sizeof description);
        FWFont::GetLogFont(c.font, description);
        const std::string name = "family " + std::to_string(c.font.GetFamily());
        EXPECT_EQ(c.height, description.lfHeight) << name;
        EXPECT_EQ(c.weight, description.lfWeight) << name;
        EXPECT_EQ(c.italic, description.lfItalic) << name;
        EXPECT_EQ(c.underline, description.lfUnderline) << name;
        EXPECT_STREQ(c.face, description.lfFaceName) << name;
        EXPECT_EQ(0, description.lfWidth) << name;
        EXPECT_EQ(0, description.lfEscapement) << name;
        EXPECT_EQ(0, description.lfStrikeOut) << name;
        EXPECT_EQ(0, description.lfCharSet) << name;
        EXPECT_EQ(7, description.lfOutPrecision) << name;
        EXPECT_EQ(0, description.lfQuality) << name;
        EXPECT_EQ(0, description.lfPitchAndFamily) << name;
    }
}

TEST(FWFontLogFontTest, HeightFollowsTheDisplayScale)
{
    LOGFONTA description;
    {
        // The whole height is scaled, the added 3 included: (9 + 3) x 2 = 24, not 9 x 2 + 3 = 21.
        ScaleScope scale(2.0f);
        FWFont::GetLogFont(FWFont(), description);
        EXPECT_EQ(24, description.lfHeight);
    }
    {
        ScaleScope scale(1.5f);
        FWFont::GetLogFont(FWFont(1, 10, 0), description);
        EXPECT_EQ(19, description.lfHeight) << "1.5 x 13, truncated";
    }
    // Both scopes have ended, so the height must be back to its unscaled value.
    FWFont::GetLogFont(FWFont(), description);
    EXPECT_EQ(12, description.lfHeight);
}

TEST(FWFontLogFontTest, SystemFamilyFollowsTheSystemsCharacterSet)
{
    FWStr<31> face;
    // A marker that the call has to overwrite; the check below would fail if it were left alone.
    uint8_t characterSet = 0xEE;
    FWFont::GetSystemFontFace(face, characterSet);
    EXPECT_GT(face.Length(), 0);
    EXPECT_NE(0xEE, characterSet);

    LOGFONTA description;
    FWFont::GetLogFont(FWFont(-1, 12, FWFont::kBold), description);
    EXPECT_EQ(700, description.lfWeight);
    // The result depends on the machine's system font, so either outcome is accepted, each with
    // its own rules. Character set 0 gives the ordinary record, with 12 + 3 = 15 for the height.
    if (characterSet == 0) {
        EXPECT_STREQ("Arial", description.lfFaceName);
        EXPECT_EQ(15, description.lfHeight);
        EXPECT_EQ(0, description.lfCharSet);
    } else {
        // An information context is enough for reading the resolution, since nothing is drawn. It
        // is released as soon as the value is read.
        HDC display = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        const int pixelsPerInch = GetDeviceCaps(display, LOGPIXELSY);
        DeleteDC(display);
        EXPECT_STREQ("MS UI Gothic", description.lfFaceName);
        // A negative height asks Windows for a character height instead of a cell height. At 96
        // pixels per inch this is -MulDiv(10, 96, 72) = -13.
        EXPECT_EQ(-MulDiv(10, pixelsPerInch, 72), description.lfHeight) << "12 points less 2";
        EXPECT_EQ(characterSet, description.lfCharSet);
    }
}

TEST(FWFontMeasureTest, Widths)
{
    const FWFont font;
    EXPECT_EQ(0, FWFont::StringWidth(font, "abc", 0));
    // A negative length and a null text both count as nothing to measure, with a width of 0 like
    // an empty run.
    EXPECT_EQ(0, FWFont::StringWidth(font, "abc", -3));
    EXPECT_EQ(0, FWFont::StringWidth(font, nullptr, 3));
    const int32_t one = FWFont::StringWidth(font, "W", 1);
    const int32_t three = FWFont::StringWidth(font, "WWW", 3);
    EXPECT_GT(one, 0);
    // Compared with twice the width and not with exactly three times, which leaves room for
    // rounding in the conversion to units.
    EXPECT_GT(three, 2 * one);
    EXPECT_EQ(one, FWFont::StringWidth(font, "WWW", 1)) << "only length bytes count";
    EXPECT_EQ(three, font.TextWidth(FWStr<15>("WWW")));
    EXPECT_EQ(three, font.StringWidth("WWW", 3));
    EXPECT_GE(FWFont(1, 24, 0).TextWidth(FWStr<15>("WWW")), 2 * three);
}

TEST(FWFontMeasureTest, TheDaggerByteIsMeasuredAsUWithDiaeresis)
{
    const FWFont font(2, 14, 0);
    // The literals are split because a hex escape takes in all the hex digits that follow, and B
    // is one of them. Each string is three bytes long: A, the special byte, B.
    EXPECT_EQ(FWFont::StringWidth(font, "A\xDC" "B", 3), FWFont::StringWidth(font, "A\x86" "B", 3));
}

TEST(FWFontMeasureTest, UnitsDoNotGrowWithTheScale)
{
    const FWFont font(1, 12, 0);
    const char text[] = "Measured in units";
    const int32_t atOne = FWFont::StringWidth(font, text, int32_t(std::strlen(text)));
    int32_t atTwo = 0;
    {
        ScaleScope scale(2.0f);
        atTwo = FWFont::StringWidth(font, text, int32_t(std::strlen(text)));
    }
    // Widths at the two scales may round differently, so a fifth either way is allowed: for 100
    // units, anything from 80 to 121. A width that grew with the scale would be near 200 and fail.
    EXPECT_GE(atTwo, atOne - atOne / 5);
    EXPECT_LE(atTwo, atOne + atOne / 5 + 1);
}

TEST(FWFontMeasureTest, Metrics)
{
    // The start value of -1 fails each of the checks below, so all three results must really be
    // written.
    int32_t ascent = -1, descent = -1, leading = -1;
    FWFont::GetMetrics(FWFont(), ascent, descent, leading);
    EXPECT_GT(ascent, 0);
    EXPECT_GE(descent, 0);
    EXPECT_GE(leading, 0);
    EXPECT_LE(ascent + descent, 14);
    int32_t bigAscent = 0, bigDescent = 0, bigLeading = 0;
    FWFont::GetMetrics(FWFont(1, 36, 0), bigAscent, bigDescent, bigLeading);
    EXPECT_GT(bigAscent, 2 * ascent);
}

TEST(FWFontRecordTest, StyleBitsAreIndependent)
{
    FWFont font;
    EXPECT_EQ(FWFont(1, 9, 0), font);
    font.SetItalic(true);
    font.SetBold(true);
    font.SetUnderline(true);
    // Cleared last, after the others are set, to show that only the bold bit goes and italic and
    // underline stay.
    font.SetBold(false);
    EXPECT_EQ(FWFont::kItalic | FWFont::kUnderline, font.GetStyle());
    EXPECT_FALSE(font.IsBold());
    font.SetSize(14);
    font.SetFamily(2);
    EXPECT_EQ(FWFont(2, 14, FWFont::kItalic | FWFont::kUnderline), font);
    EXPECT_NE(FWFont(), font);
}

TEST(FWFontRecordTest, LargeFontSwitch)
{
    EXPECT_FALSE(UseLargeFont());
    FWSetLargeFont(true);
    EXPECT_TRUE(UseLargeFont());
    // The switch keeps its value after the test, so it is set back for the tests that follow.
    FWSetLargeFont(false);
    EXPECT_FALSE(UseLargeFont());
}

// Text drawn into white images, where every pixel can be compared.
class TextDrawingTest : public ::testing::Test {
protected:
    static constexpr int16_t kWidth = 200;
    static constexpr int16_t kHeight = 60;
    // Halfway down the image, which leaves room for ink both above and below the line.
    static constexpr int32_t kBaseline = 30;

    std::unique_ptr<ImageBuffer> White() { return SolidImage(kWidth, kHeight, gFWWhite); }

    // The image with the text drawn by DrawStringAt at (4, baseline).
    std::unique_ptr<ImageBuffer> Drawn(const char* text)
    {
        std::unique_ptr<ImageBuffer> image = White();
        // The context works on a raw pointer; the image stays owned here and is passed to the
        // caller.
        FWDrawContext context(image.get());
        context.DrawStringAt(4, kBaseline, text);
        return image;
    }

    // Walks the size of the first image only, so the second must be at least as large. The images
    // compared here share one size.
    static bool SamePixels(const ImageBuffer& a, const ImageBuffer& b)
    {
        for (int32_t y = 0; y < a.GetHeight(); ++y)
            for (int32_t x = 0; x < a.GetWidth(); ++x)
                if (ImagePixel(a, x, y) != ImagePixel(b, x, y))
                    return false;
        return true;
    }

    // Counts whatever is not pure white, so it is of use only for images that started white.
    static int32_t Inked(const ImageBuffer& image) { return image.GetWidth() * image.GetHeight() -
                                                         CountImagePixels(image, kWhite); }

    // Measures with the default record, so it matches drawing only while a context keeps its
    // default font.
    static int32_t Width(const char* text)
    {
        return FWFont::StringWidth(FWFont(), text, int32_t(std::strlen(text)));
    }
};

TEST_F(TextDrawingTest, StringSitsOnItsBaselineAndAdvancesThePen)
{
    std::unique_ptr<ImageBuffer> image = White();
    FWDrawContext context(image.get());
    context.DrawStringAt(4, kBaseline, "Hxg");
    EXPECT_EQ(4 + Width("Hxg"), context.GetPenPosition().h);
    EXPECT_EQ(kBaseline, context.GetPenPosition().v);
    // The baseline row itself is counted as below, because letters that stand on the line have
    // their last ink in the row above it.
    int32_t above = 0, below = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (ImagePixel(*image, x, y) != kWhite)
                ++(y < kBaseline ? above : below);
    EXPECT_GT(above, below) << "the letters stand on the baseline; only the g's tail hangs";
    EXPECT_GT(below, 0);
}

TEST_F(TextDrawingTest, StringsInImagesAreNotScaled)
{
    std::unique_ptr<ImageBuffer> plain = Drawn("Scale");
    std::unique_ptr<ImageBuffer> scaled;
    {
        ScaleScope scale(2.0f);
        // Drawn again inside the scope, since the scale in force at the time of drawing is what
        // could make a difference.
        scaled = Drawn("Scale");
    }
    EXPECT_TRUE(SamePixels(*plain, *scaled));
}

TEST_F(TextDrawingTest, TheDaggerByteIsDrawnAsUWithDiaeresis)
{
    EXPECT_TRUE(SamePixels(*Drawn("\xDC" "ber"), *Drawn("\x86" "ber")));
    // The counter-check: a plain U gives different pixels, so the match above is not just a
    // comparison that cannot fail.
    EXPECT_FALSE(SamePixels(*Drawn("Uber"), *Drawn("\x86" "ber")));
}

TEST_F(TextDrawingTest, FWStringFormDrawsItsCharacters)
{
    std::unique_ptr<ImageBuffer> image = White();
    FWDrawContext context(image.get());
    context.DrawStringAt(4, kBaseline, FWStr<31>("Counted"));
    EXPECT_TRUE(SamePixels(*image, *Drawn("Counted")));
}

TEST_F(TextDrawingTest, TruncationKeepsTheLongestPrefixThatFitsWithDots)
{
    const char text[] = "Truncated label";
    struct Case {
        int32_t width;
        const char* expected;  // null: nothing drawn
    };
    // Prefix and dots must fit together, and one unit to spare changes nothing. At least one
    // letter has to remain: a width just short of "T..." draws nothing, even though the dots alone
    // would fit.
    const Case cases[] = {
        {Width(text), text},
        {Width(text) + 50, text},
        {Width("Trunc..."), "Trunc..."},
        {Width("Trunc...") + 1, "Trunc..."},
        {Width("T..."), "T..."},
        {Width("T...") - 1, nullptr},
        {Width("...") + 1, nullptr},
        {0, nullptr},
    };
    // If one more letter took no more than one unit, the row with the spare unit would rightly
    // show "Trunca..." and the table would be wrong.
    ASSERT_GT(Width("Trunca..."), Width("Trunc...") + 1) << "the table needs distinct widths";
    for (const Case& c : cases) {
        std::unique_ptr<ImageBuffer> image = White();
        FWDrawContext context(image.get());
        context.DrawStringTruncatedAt(4, kBaseline, text, c.width, false);
        if (c.expected)
            EXPECT_TRUE(SamePixels(*image, *Drawn(c.expected)))
                << "width " << c.width << " should show \"" << c.expected << "\"";
        else
            EXPECT_EQ(0, Inked(*image)) << "width " << c.width << " should show nothing";
    }
}

TEST_F(TextDrawingTest, ShadowedStringDrawsTheShadowUnderTheText)
{
    std::unique_ptr<ImageBuffer> image = White();
    FWDrawContext context(image.get());
    // A colour that is in neither the text nor the shadow. It must be in force again after the
    // call, and no pixel may have been drawn with it.
    context.SetForeColor(gFWGreen);
    context.DrawShadowedString(4, kBaseline, "Shadow", gFWBlack, gFWRed, 0, false);
    EXPECT_EQ(FWColor(0, 0, 255, 0), context.GetForeColor());
    EXPECT_GT(CountImagePixels(*image, Rgb(gFWRed)), 0);
    EXPECT_GT(CountImagePixels(*image, kBlack), 0);
    EXPECT_EQ(0, CountImagePixels(*image, Rgb(gFWGreen)));
    // The text's own pixels are black where it covers its shadow.
    std::unique_ptr<ImageBuffer> alone = Drawn("Shadow");
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (ImagePixel(*alone, x, y) == kBlack) {
                // An ASSERT stops at the first wrong pixel instead of reporting each one. It
                // checks that the text lies on top, so the shadow has to be drawn first.
                ASSERT_EQ(kBlack, ImagePixel(*image, x, y)) << x << "," << y;
            }
}

TEST_F(TextDrawingTest, ShadowedStringWithAWidthTruncatesBoth)
{
    std::unique_ptr<ImageBuffer> image = White();
    FWDrawContext context(image.get());
    context.DrawShadowedString(4, kBaseline, "Shadowed text", gFWBlack, gFWRed, Width("Sha..."),
                               false);
    std::unique_ptr<ImageBuffer> expected = White();
    FWDrawContext reference(expected.get());
    // Here a width of 0 means no limit, so the ready-made "Sha..." is drawn whole.
    // DrawStringTruncatedAt differs: there 0 leaves no room and nothing is drawn.
    reference.DrawShadowedString(4, kBaseline, "Sha...", gFWBlack, gFWRed, 0, false);
    EXPECT_TRUE(SamePixels(*image, *expected));
}

TEST_F(TextDrawingTest, EmbossedStringColours)
{
    const FWColor grey = FWGetStandardColor(0);
    for (bool disabled : {false, true}) {
        // The background is grey and not white, so that the light edge of the embossing can be
        // told from it.
        std::unique_ptr<ImageBuffer> image = SolidImage(kWidth, kHeight, grey);
        FWDrawContext context(image.get());
        context.DrawEmbossedString(4, kBaseline, "Label", disabled, 0, false);
        const uint32_t text = disabled ? Rgb(FWGetStandardColor(10)) : kBlack;
        EXPECT_GT(CountImagePixels(*image, text), 0) << "disabled " << disabled;
        EXPECT_GT(CountImagePixels(*image, Rgb(FWGetStandardColor(1))), 0) << "disabled " << disabled;
        // The text colour of the other state must be absent, so the two states cannot both be
        // drawn at once.
        EXPECT_EQ(0, CountImagePixels(*image, disabled ? kBlack : Rgb(FWGetStandardColor(10))));
    }
}

TEST_F(TextDrawingTest, CenteredStringIsCentredInItsRectangle)
{
    const FWRect box(10, 5, 190, 45);
    std::unique_ptr<ImageBuffer> image = White();
    FWDrawContext context(image.get());
    context.DrawStringCentered(box, "Centre", false);
    // Starting values that are the wrong way round: if nothing is drawn, left stays above right
    // and the assertion below stops the test.
    int32_t left = kWidth, right = -1;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (ImagePixel(*image, x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LE(left, right);
    // The 1 is added because the last column is itself covered by ink. The middle of the box is
    // (10 + 190) / 2 = 100, and 3 pixels are allowed for the blank margins of the glyphs.
    EXPECT_NEAR((left + right + 1) / 2.0, (box.left + box.right) / 2.0, 3.0);

    // h = left + (width - text width) / 2; v = bottom - (height - size) / 2 - 2.
    const int32_t width = Width("Centre");
    std::unique_ptr<ImageBuffer> expected = White();
    FWDrawContext reference(expected.get());
    // With the default size of 9 the baseline is 45 - 31 / 2 - 2 = 28, as the halving drops the
    // fraction.
    reference.DrawStringAt(10 + (180 - width) / 2, 45 - (40 - 9) / 2 - 2, "Centre");
    EXPECT_TRUE(SamePixels(*image, *expected));

    std::unique_ptr<ImageBuffer> given = White();
    FWDrawContext withWidth(given.get());
    // Claiming 40 more than the real width moves the text 20 to the left, which shows that the
    // call does not measure again.
    withWidth.DrawStringCentered(box, "Centre", width + 40, false);
    std::unique_ptr<ImageBuffer> moved = White();
    FWDrawContext movedReference(moved.get());
    movedReference.DrawStringAt(10 + (180 - width - 40) / 2, 45 - (40 - 9) / 2 - 2, "Centre");
    EXPECT_TRUE(SamePixels(*given, *moved)) << "a given width is used as it is";
}

TEST_F(TextDrawingTest, TextBoxWrapsItsWordsAndLeavesThePenAtTheCorner)
{
    const char text[] = "several words that wrap";
    std::unique_ptr<ImageBuffer> wide = White();
    std::unique_ptr<ImageBuffer> narrow = White();
    {
        FWDrawContext context(wide.get());
        context.DrawTextBox(FWRect(0, 0, 200, 20), text);
        // The pen ends at the right and bottom of the rectangle, wherever the last word was drawn.
        EXPECT_EQ(FWPoint(200, 20), context.GetPenPosition());
    }
    {
        FWDrawContext context(narrow.get());
        context.DrawTextBox(FWRect(0, 0, 60, 20), text);
    }
    // Finds the last row that holds any ink, as later rows overwrite earlier ones; -1 means a
    // blank image.
    auto lowest = [](const ImageBuffer& image) {
        int32_t row = -1;
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x)
                if (ImagePixel(image, x, y) != kWhite)
                    row = y;
        return row;
    };
    // A single line at the default size ends above row 16, so the wide box did not wrap.
    EXPECT_LT(lowest(*wide), 16);
    EXPECT_GT(lowest(*narrow), 20) << "wrapped lines run past the rectangle: no clipping";
}

} // namespace
