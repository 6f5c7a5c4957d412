/*
 * Tests the small helpers that turn numbers into length-prefixed texts and back, and those that
 * pad, trim and classify such texts. Most tests run a table of inputs and expected results, with
 * the cases chosen at the limits: halves, the ends of the 32-bit range, infinities, negative zero,
 * empty texts and the 255 characters a length byte can count. S turns a result into a std::string
 * for comparison, and P builds an argument that a helper may change in place.
 */
#include "StringHelpers.h"

#include "PString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The length comes from the first byte, not from a closing zero, so a zero within the text would
// be kept and compared too.
std::string S(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// A length-prefixed copy that outlives the scratch ring.
struct P {
    // The text may have at most 255 characters: the length must fit in one byte and the characters
    // in the 255 bytes after it.
    explicit P(const std::string& text)
    {
        bytes[0] = (unsigned char)text.size();
        text.copy(reinterpret_cast<char*>(bytes + 1), text.size());
    }
    unsigned char bytes[256] = {};
};

TEST(StringHelpersTest, RoundToIntRoundsHalvesAwayFromZero)
{
    // Results beyond the 32-bit range are held at its ends, and a NaN gives 0. 2147483647.4 still
    // rounds down to the largest value. The smallest value is written as -2147483647 - 1 because
    // 2147483648 does not fit in an int.
    const struct {
        double value;
        int32_t rounded;
    } cases[] = {
        {2.5, 3},   {-2.5, -3}, {-0.4, 0},        {0.4, 0},           {0.5, 1},
        {-0.5, -1}, {1.49, 1},  {-1.5, -2},       {2147483647.4, 2147483647},
        {-2147483648.4, int32_t(-2147483647 - 1)}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
}

TEST(StringHelpersTest, NumbersBecomeTextsPaddedToAWidth)
{
    EXPECT_EQ(S(NumToPStr(0)), "0");
    EXPECT_EQ(S(NumToPStr(-42)), "-42");
    EXPECT_EQ(S(NumToPaddedPStr(42, 5)), "   42");
    // The width is a minimum, so a longer text is kept whole.
    EXPECT_EQ(S(NumToPaddedPStr(123456, 3)), "123456");
    EXPECT_EQ(S(NumToPaddedPStr(-1, 2)), "-1");
    EXPECT_EQ(S(RealToPaddedPStr(1.5, 8, 2)), "    1.50");
    // An infinity is written as zero: "0.0" has three characters, and one blank fills the width of
    // 4.
    EXPECT_EQ(S(RealToPaddedPStr(std::numeric_limits<double>::infinity(), 4, 1)), " 0.0");
    EXPECT_EQ(S(RealToPaddedPStr(-0.0, 0, 1)), "0.0");
    // The width is capped at 255.
    EXPECT_EQ(PadLeft(PS("x"), 1000)[0], 255);
    EXPECT_EQ(PadLeft(PS("x"), 1000)[255], 'x');
    P text("abc");
    // When there is nothing to pad, the argument itself comes back, not a copy, so the addresses
    // are compared.
    EXPECT_EQ(PadLeft(text.bytes, 3), text.bytes);
    EXPECT_EQ(PadLeft(text.bytes, -5), text.bytes);
}

TEST(StringHelpersTest, FormatRealKeepsThePointOnlyForNegativePrecisions)
{
    unsigned char buffer[256];
    // The size of the precision gives the number of decimals, whichever its sign: -2 turns 3.0
    // into "3.00" and 3 turns -0.5 into "-0.500".
    const struct {
        int32_t precision;
        double value;
        const char* text;
    } cases[] = {
        {-2, 3.0, "3.00"}, {0, 3.0, "3"}, {-1, 2.0, "2.0"}, {3, -0.5, "-0.500"},
        {2, 1234.5678, "1234.57"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(FormatReal(c.precision, c.value, buffer)), c.text) << c.precision;
    EXPECT_EQ(FormatReal(0, 1.0, buffer), buffer);
    // A precision whose text would not fit is cut at 255 characters, not written past.
    EXPECT_EQ(FormatReal(400, 1.0, buffer)[0], 255);
}

TEST(StringHelpersTest, TextsThatHoldNoNumberConvertToZero)
{
    const struct {
        const char* text;
        int32_t value;
    } ints[] = {{"x12", 0}, {"42", 42}, {"  -7 apples", -7}, {"", 0}, {"+3", 3}};
    for (const auto& c : ints) {
        P text(c.text);
        EXPECT_EQ(PStrToInt(text.bytes), c.value) << c.text;
        // 99 is not among the expected values, so an output left unwritten is noticed.
        int32_t out = 99;
        EXPECT_EQ(PStrToIntOut(text.bytes, &out), c.value);
        EXPECT_EQ(out, c.value);
    }
    const struct {
        const char* text;
        double value;
    } reals[] = {{"1e999", 0.0}, {"-2.25", -2.25}, {"abc", 0.0}, {"1.5e2x", 150.0}, {"-0", 0.0}};
    for (const auto& c : reals) {
        P text(c.text);
        const double value = PStrToReal(text.bytes);
        EXPECT_EQ(value, c.value) << c.text;
        // Negative zero equals zero in a comparison, so the sign bit has to be looked at
        // separately. The text "-0" must give a plain zero.
        EXPECT_FALSE(std::signbit(value) && value == 0.0) << c.text;
    }
    // PStrToDouble passes the overflow on as an infinity, where PStrToReal gives 0 for the same
    // text.
    EXPECT_TRUE(std::isinf(PStrToDouble(P("1e999").bytes)));
}

// The conversions that bypass the C library give what it gives, bit for bit, and the forms
// they do not take are still the library's.
TEST(StringHelpersTest, NumbersConvertAsTheCLibraryConvertsThem)
{
    // 9007199254740993 is 2^53 + 1, which no double can hold, so it tests rounding. 1e22 is the
    // last power of ten that a double holds exactly, and 1e23 is the first that it does not.
    const char* const texts[] = {
        "0", "-0", "0.0", "1", "-1", "3.14159", "0.1", "0.3", "1e5", "1E-5", "2.5e+3", "1.",
        ".5", "-.5", "+7.25", "123456789012345678", "9007199254740993", "1234567890.0987654321",
        "1e22", "1e23", "4.9e-324", "1.7976931348623157e308", "1e-22", "3.4028235e38",
        "  42.5", "\t-8", "12abc", "1.5-2.0", "1.0E", "1.0E+", "7e", "0x10", "inf", "nan", "-",
        "+", ".", "", "e5", "00012.500", "0.000000000000000000001", "17.123456", "-329.000000",
        "99999999999999999999", "1.000000000000000000000001",
    };
    for (const char* text : texts) {
        double expected = 0.0;
        // A text without a number makes sscanf return 0, or EOF when it is empty. Both count as
        // zero.
        if (std::sscanf(text, "%lf", &expected) != 1)
            expected = 0.0;
        const double got = TextToDouble(text, int32_t(std::strlen(text)));
        // Comparing the bytes tells -0.0 from 0.0 and lets a NaN match itself, neither of which ==
        // would do.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
            << text << ": " << got << " against " << expected;
    }
    // Integers beyond the 32-bit range are held at its ends, so that a count read from a
    // file stays too large for every room test.
    const struct {
        const char* text;
        int32_t value;
    } ints[] = {{"353535235358", INT32_MAX}, {"-99999999999", INT32_MIN}, {"2147483647", INT32_MAX},
                {"-2147483648", INT32_MIN}, {"2147483648", INT32_MAX}, {" 12 3", 12}, {"-", 0}};
    for (const auto& c : ints)
        EXPECT_EQ(TextToInt(c.text, int32_t(std::strlen(c.text))), c.value) << c.text;
    int32_t out = 0;
    EXPECT_EQ(PStrToIntOut(P("353535235358").bytes, &out), INT32_MAX);
}

TEST(StringHelpersTest, FiniteOrZeroLetsOnlyOrdinaryValuesThrough)
{
    EXPECT_EQ(FiniteOrZero(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(FiniteOrZero(-std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_EQ(FiniteOrZero(std::numeric_limits<double>::quiet_NaN()), 0.0);
    // The sign of a negative zero is dropped, while a tiny value such as -1e-300 below passes
    // unchanged.
    EXPECT_FALSE(std::signbit(FiniteOrZero(-0.0)));
    EXPECT_EQ(FiniteOrZero(-1e-300), -1e-300);
    EXPECT_EQ(FiniteOrZero(5.0), 5.0);
}

TEST(StringHelpersTest, DigitAndNumberTextsAreRecognised)
{
    // IsNumberText looks only at which characters occur, not at their order: " 1,2\t3e" passes
    // although it is no single number. An empty text fails both tests.
    const struct {
        const char* text;
        bool digits;
        bool number;
    } cases[] = {
        {"0123", true, true},   {"", false, false},      {"12a", false, false},
        {"-1.5E+3", false, true}, {" 1,2\t3e", false, true}, {"1 2", false, true},
        {"x", false, false},    {"1/2", false, false},
    };
    for (const auto& c : cases) {
        P text(c.text);
        EXPECT_EQ(IsDigits(text.bytes), c.digits) << c.text;
        EXPECT_EQ(IsNumberText(text.bytes), c.number) << c.text;
    }
}

TEST(StringHelpersTest, TrimmingRemovesCommasAndControlCharactersAtTheEnds)
{
    const struct {
        const char* text;
        const char* leading;
        const char* trailing;
        const char* both;
    } cases[] = {
        {" ,\tab, c ,\r", "ab, c ,\r", " ,\tab, c", "ab, c"},
        {",,,", "", "", ""},
        {"", "", "", ""},
        {"word", "word", "word", "word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The trimming helpers change their argument in place, so each gets a copy of its own.
        // Separators inside the text stay, as in "ab, c".
        P a(c.text), b(c.text), both(c.text);
        TrimLeading(a.bytes);
        TrimTrailing(b.bytes);
        PStrTrimSeparators(both.bytes);
        EXPECT_EQ(S(a.bytes), c.leading);
        EXPECT_EQ(S(b.bytes), c.trailing);
        EXPECT_EQ(S(both.bytes), c.both);
        P original(c.text);
        EXPECT_EQ(S(TrimmedCopy(original.bytes)), c.both);
        // TrimmedCopy must leave its source as it was.
        EXPECT_EQ(S(original.bytes), c.text);
    }
}

TEST(StringHelpersTest, SmallNumberHelpers)
{
    EXPECT_EQ(LowWord(0x12345678u), 0x5678);
    EXPECT_EQ(LowWord(0xFFFFFFFFu), 0xFFFF);
    // The result needs more than 16 signed bits, as 32768 does not fit in a short.
    EXPECT_EQ(AbsShort(-32768), 32768);
    EXPECT_EQ(AbsShort(5), 5);
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(AbsInt(7), 7);
    EXPECT_EQ(S(CharToPStr('q')), "q");
    P upper("aZ-b~");
    PStrUpperCase(upper.bytes);
    EXPECT_EQ(S(upper.bytes), "AZ-B~");
}

}  // namespace
