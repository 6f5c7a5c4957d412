/*
 * Checks the parsers for typed lengths and angles, and the tokenizers that judge whether a text is
 * acceptable in a number field. A parse reads terms one after another, converts each to the unit
 * of the first and adds them up, reporting separately whether the whole text was understood. The
 * tokenizers are built on demand and shared, so the same pointer comes back until a cleanup
 * discards them. Tables drive most checks, followed by random and very long texts that test
 * robustness and time.
 */
#include "FWAngleUnit.h"
#include "FWDynamicString.h"
#include "FWLengthUnit.h"
#include "FWNumberParsing.h"
#include "RETokenizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>

namespace {

// Stands for a null unit pointer in the tables, so it must differ from the unit codes used there.
constexpr int16_t kNoUnit = 0;

// When complete is false, value and unit still state what was read before the parser stopped.
struct ParseCase {
    const char* text;
    bool complete;
    double value;
    int16_t unit;  // kNoUnit: none
};

// The first term fixes the unit and later terms are converted to it: "5ft 3in" is 5 + 3 / 12 =
// 5.25 feet and "2km 500m" is 2.5 kilometers. Unit words may be shortened, and one more letter can
// change the unit: "mil" is a mile but "mill" a millimeter, "dec" a decimeter but "deca" a
// decameter. Inches have two codes, one for whole or decimal numbers and one for fractions.
const ParseCase kLengthCases[] = {
    {"5ft 3in", true, 5.25, kFWFootCode},
    {"5'-3\"", true, 4.75, kFWFootCode},   // "-3"" is a signed inch value, not a separator and 3 inches
    {"5' - 3\"", true, 5.25, kFWFootCode}, // a lone hyphen is a separator
    {"5ft3in", true, 5.25, kFWFootCode},
    {"5' 3\"", true, 5.25, kFWFootCode},
    {"5ft 3 1/2\"", true, 5 + 3.5 / 12, kFWFootCode},
    {"1yd 2ft", true, 5.0 / 3, kFWYardCode},
    {"5mil", true, 5, kFWMileCode},
    {"5mile", true, 5, kFWMileCode},
    {"5mill", true, 5, kFWMillimeterCode},
    {"5mm", true, 5, kFWMillimeterCode},
    {"5m", true, 5, kFWMeterCode},
    {"5meter", true, 5, kFWMeterCode},
    {"5m.", true, 5, kFWMeterCode},
    {"5d", true, 5, kFWDecimeterCode},
    {"5dec", true, 5, kFWDecimeterCode},
    {"5deca", true, 5, kFWDecameterCode},
    {"5dk", true, 5, kFWDecameterCode},
    {"5dkm", true, 5, kFWDecameterCode},
    {"5i", true, 5, kFWFloatingInchCode},
    {"5in", true, 5, kFWFloatingInchCode},
    {"5inches", true, 5, kFWFloatingInchCode},
    {"5.5\"", true, 5.5, kFWFloatingInchCode},
    {"3/4\"", true, 0.75, kFWInchCode},
    {"5 3/4\"", true, 5.75, kFWInchCode},
    {"-5 3/4\"", true, -5.75, kFWInchCode},
    {"5 3/4in", true, 5.75, kFWInchCode},
    {"12.5cm", true, 12.5, kFWCentimeterCode},
    {"1.5e2cm", true, 150, kFWCentimeterCode},
    {".5m", true, 0.5, kFWMeterCode},
    {"5.m", true, 5, kFWMeterCode},
    {"5", true, 5, kFWMeterCode},
    {"-5'", true, -5, kFWFootCode},
    {"2km 500m", true, 2.5, kFWKilometerCode},
    {"1mi. 2640'", true, 1 + 2640 * 0.3048 / 1609, kFWMileCode},  // the mile is 1609 m here
    {"2yd.", true, 2, kFWYardCode},
    {"5FT 3IN", true, 5.25, kFWFootCode},  // any case
    {"x", false, 0, kNoUnit},
    {"5ft x", false, 5, kFWFootCode},     // the sum read before the failure stays
    {"-1/2\"", false, -1, kFWMeterCode},  // "-1" is a bare number, "/" begins no token
    {"", true, 0, kFWMeterCode},          // the empty beginning of a bare number
    {"   ", true, 0, kNoUnit},
    {"- -- ", true, 0, kNoUnit},
    // A rational inch still being typed has no fraction yet: finite, the whole number alone.
    {"5 3/", true, 5, kFWInchCode},
    {"5 3", true, 5, kFWInchCode},
    {"-5 3/", true, -5, kFWInchCode},
    {"3/", true, 0, kFWInchCode},
    {"5 ft", true, 5, kFWInchCode},       // "5 " begins the inch form; "ft" alone is 0 feet
    {"3/0\"", true, 0, kFWInchCode},      // a zero denominator is no fraction either
};

// The same summing rule applies: 10 degrees, 30 minutes and 36 seconds are 10 + 0.5 + 0.01 =
// 10.51. A bare number counts as degrees, so "5ft" yields 5 degrees before it fails on the "f".
const ParseCase kAngleCases[] = {
    {"10d 30'", true, 10.5, kFWDegreeCode},
    {"10deg 30' 36\"", true, 10.51, kFWDegreeCode},
    {"10deg 30min", true, 40, kFWDegreeCode},  // the minute word takes no number: 30 is degrees
    {"5min", true, 5, kFWDegreeCode},                  // 5 degrees and a minute word without a number
    {"90", true, 90, kFWDegreeCode},
    {"1.5rad", true, 1.5, kFWRadianCode},
    {"1.5r", true, 1.5, kFWRadianCode},
    {"30'", true, 30, kFWMinuteArcCode},
    {"30\"", true, 30, kFWSecondArcCode},
    {"1d 60'", true, 2, kFWDegreeCode},
    {"", true, 0, kFWDegreeCode},
    {"x", false, 0, kNoUnit},
    {"5ft", false, 5, kFWDegreeCode},
};

// Shared by length and angle units, which both offer GetUnitCode. The tolerance absorbs rounding
// from conversions such as 3.5 / 12.
template <class Kind>
void Check(const ParseCase& c, bool complete, double value, const Kind* unit)
{
    EXPECT_EQ(c.complete, complete) << '"' << c.text << '"';
    EXPECT_NEAR(c.value, value, 1e-12) << '"' << c.text << '"';
    EXPECT_EQ(c.unit, unit ? unit->GetUnitCode() : kNoUnit) << '"' << c.text << '"';
}

TEST(FWNumberParsingTest, Lengths)
{
    for (const ParseCase& c : kLengthCases) {
        // The odd start value shows that the parser writes its result even when it fails at the
        // first character, where the table expects 0.
        double value = -99;
        const FWLengthUnit* unit = nullptr;
        const bool complete = FWParseLength(FWDynamicString(c.text), value, unit);
        Check(c, complete, value, unit);
    }
}

TEST(FWNumberParsingTest, Angles)
{
    for (const ParseCase& c : kAngleCases) {
        double value = -99;
        const FWAngleUnit* unit = nullptr;
        const bool complete = FWParseAngle(FWDynamicString(c.text), value, unit);
        Check(c, complete, value, unit);
    }
}

TEST(FWNumberParsingTest, TokenSequenceNeedsSeparators)
{
    // IsTokenSequence is stricter than FWParseLength: "5ft3in" parses to 5.25 feet, yet it is no
    // token sequence because nothing separates its two tokens. A text accepted by one can
    // therefore be refused by the other.
    RETokenizer* t = FWGetLengthTokenizer();
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(t, FWGetLengthTokenizer()) << "built once";
    EXPECT_TRUE(t->IsTokenSequence("5ft 3in"));
    EXPECT_FALSE(t->IsTokenSequence("5ft3in"));
    EXPECT_FALSE(t->IsTokenSequence("5'-3\"")) << "two tokens, no separator between them";
    EXPECT_TRUE(t->IsTokenSequence("5' - 3\""));
    EXPECT_TRUE(t->IsTokenSequence("5 3/"));
    EXPECT_FALSE(t->IsTokenSequence("5 ft?"));
    EXPECT_TRUE(t->IsTokenSequence(""));

    RETokenizer* a = FWGetAngleTokenizer();
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(a->IsTokenSequence("10d 30'"));
    EXPECT_FALSE(a->IsTokenSequence("10d-30'")) << "angle texts have no hyphen separator";
    EXPECT_FALSE(a->IsTokenSequence("10d30'"));
}

// The kind selects the pattern, and accepted says whether the entire text is one token of it.
struct NumberCase {
    int16_t kind;
    bool withExpressions;
    const char* text;
    bool accepted;
};

// Kinds 0 and 1 take integers, 2 and 3 take decimals with exponents, and 0 and 2 refuse a minus
// sign. Kind 4 takes "on" and "off" in any case, and kind 5 takes lists of "@" expressions
// separated by semicolons. Unfinished input such as "+", "1e" or "o" is accepted, because it can
// still become valid as typing goes on. Allowing expressions adds the "@" form as an alternative
// to the whole text, not a mixture: "off@" fails.
const NumberCase kNumberCases[] = {
    {0, false, "12", true},      {0, false, "+12", true},     {0, false, "-12", false},   {0, false, "+", true},
    {0, false, "1.5", false},    {1, false, "-12", true},     {1, false, "+-12", false},  {1, false, "1e3", false},
    {2, false, "1.5e3", true},   {2, false, "-1", false},     {2, false, ".5", true},     {2, false, "1.", true},
    {2, false, "1e", true},      {2, false, "1e+", true},     {2, false, "1E-5", true},   {2, false, "1e5.5", false},
    {3, false, "-1.5e3", true},  {3, false, "1.", true},      {3, false, ".5", true},     {3, false, "1e", true},
    {3, false, "+", true},       {3, false, "-", true},       {3, false, "1.5.5", false}, {3, false, "e5", false},
    {3, false, "--1", false},    {3, false, "1 2", false},    {4, false, "o", true},      {4, false, "of", true},
    {4, false, "OFF", true},     {4, false, "On", true},      {4, false, "ox", false},    {4, false, "onoff", false},
    {5, false, "@", true},       {5, false, "@+5;@*2", true}, {5, false, "@50%", true},   {5, false, "@#", true},
    {5, false, "@!", true},      {5, false, "@$", true},      {5, false, "@;@", true},    {5, false, "@5", true},
    {5, false, "@-1.5e2%", true}, {5, false, "@+", true},     {5, false, "@^2", true},    {5, false, "5", false},
    {5, false, "@@", false},     {5, false, "@#5", false},    {5, false, "@;", true},     {5, true, "@+5;@*2", true},
    {0, true, "12", true},       {0, true, "@+5;@*2", true},  {0, true, "-12", false},    {3, true, "-1.5", true},
    {3, true, "@*2", true},      {4, true, "off", true},      {4, true, "@#", true},      {4, true, "off@", false},
};

TEST(FWNumberParsingTest, NumberKinds)
{
    for (const NumberCase& c : kNumberCases) {
        RETokenizer* t = FWGetNumberPattern(c.kind, c.withExpressions);
        ASSERT_NE(nullptr, t) << c.kind;
        EXPECT_EQ(c.accepted, t->IsSingleToken(c.text))
            << "kind " << c.kind << (c.withExpressions ? " with expressions" : "") << " on \"" << c.text << '"';
    }
    // Every number field accepts the empty text.
    for (int16_t kind = 0; kind < 6; ++kind) {
        EXPECT_TRUE(FWGetNumberPattern(kind, false)->IsSingleToken("")) << kind;
        EXPECT_TRUE(FWGetNumberPattern(kind, true)->IsSingleToken("")) << kind;
    }
}

TEST(FWNumberParsingTest, NumberTokenizerChoice)
{
    FWInitNumberPatterns();
    EXPECT_NE(FWGetNumberPattern(0, false), FWGetNumberPattern(0, true));
    EXPECT_NE(FWGetNumberPattern(4, true), FWGetNumberPattern(3, true));
    // Kind 5 consists of expressions already, so the flag makes no difference and both calls share
    // one tokenizer. Kinds outside 0 to 5 give null, which callers have to check.
    EXPECT_EQ(FWGetNumberPattern(5, false), FWGetNumberPattern(5, true)) << "the list is its own variant";
    EXPECT_EQ(nullptr, FWGetNumberPattern(6, false));
    EXPECT_EQ(nullptr, FWGetNumberPattern(-1, true));
    for (int16_t kind = 0; kind < 6; ++kind)
        EXPECT_TRUE(FWGetNumberPattern(kind, true)->IsReady()) << kind;
}

TEST(FWNumberParsingTest, InitAndCleanup)
{
    // Both calls are doubled because each must be harmless when repeated, and releasing the
    // patterns after a cleanup finds nothing left to do.
    FWInitNumberParsing();
    FWInitNumberParsing();
    EXPECT_TRUE(FWGetNumberPattern(3, false)->IsSingleToken("-2.5"));
    FWCleanupNumberParsing();
    FWCleanupNumberParsing();
    FWReleaseNumberPatterns();

    // Everything is rebuilt on the next use.
    EXPECT_TRUE(FWGetNumberPattern(3, false)->IsSingleToken("-2.5"));
    double value = 0;
    const FWLengthUnit* unit = nullptr;
    EXPECT_TRUE(FWParseLength(FWDynamicString("5ft 3in"), value, unit));
    EXPECT_DOUBLE_EQ(5.25, value);
    // Ending with a cleanup and a fresh init leaves the shared tokenizers built for whichever test
    // runs next.
    FWCleanupNumberParsing();
    FWInitNumberParsing();
}

TEST(FWNumberParsingTest, OwnTokenizerWithTheUnitPatterns)
{
    RETokenizer t;
    // The order matters: Reset, add the patterns, Compile, and only then match. The second Reset
    // drops the length patterns, so the same object can take the angle patterns without mixing the
    // two.
    t.Reset(true, false);
    FWAddLengthPatterns(t);
    ASSERT_TRUE(t.Compile());
    EXPECT_TRUE(t.IsTokenSequence("5ft 3in"));
    EXPECT_FALSE(t.IsTokenSequence("5ft3in"));
    t.SetInput("5ft");
    std::unique_ptr<RETokenAction> action;
    EXPECT_EQ(kFWFootCode, t.NextToken(&action, true));
    EXPECT_NE(nullptr, action);

    t.Reset(true, false);
    FWAddAnglePatterns(t);
    ASSERT_TRUE(t.Compile());
    t.SetInput("10");
    // The action is optional: a caller that needs just the token code passes null.
    EXPECT_EQ(kFWBareAngleCode, t.NextToken(nullptr, true));
}

// Random and long texts end in a result, never a crash or a hang.
TEST(FWNumberParsingTest, BadInput)
{
    // A fixed seed makes a failing round repeatable, as the standard defines the output of this
    // generator exactly.
    std::mt19937 random(77u);
    const char characters[] = "0123456789 .-+/'\"eEftinmdkyrasgcl?x";
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        // Odd rounds draw from characters that occur in valid input, which gets deeper into the
        // patterns. Even rounds use any byte from 1 to 255; zero is left out because it would end
        // the C string early.
        for (int i = 0; i < length; ++i)
            text += round % 2 ? characters[random() % (sizeof characters - 1)] : static_cast<char>(1 + random() % 255);
        double value = 0;
        const FWLengthUnit* lengthUnit = nullptr;
        const FWAngleUnit* angleUnit = nullptr;
        FWParseLength(FWDynamicString(text.c_str()), value, lengthUnit);
        FWParseAngle(FWDynamicString(text.c_str()), value, angleUnit);
        FWGetLengthTokenizer()->IsTokenSequence(text.c_str());
        // The kind cycles through all six. The expression flag is set on every third round, which
        // falls on kinds 0 and 3.
        FWGetNumberPattern(static_cast<int16_t>(round % 6), round % 3 == 0)->IsSingleToken(text.c_str());
    }

    // These texts strain different parts: many terms, separators alone, one huge number, a failure
    // at the first character, a fraction far away from its whole number, and an unfinished
    // exponent. Only completion is compared, since 100000 digits exceed the range of a double.
    const struct {
        std::string text;
        bool complete;
    } longTexts[] = {
        {[] { std::string s; for (int i = 0; i < 20000; ++i) s += "5ft "; return s; }(), true},
        {std::string(100000, ' '), true},
        {std::string(100000, '-'), true},
        {std::string(100000, '1'), true},
        {std::string(100000, 'x'), false},
        {"5 " + std::string(100000, ' ') + "3/4\"", true},
        {std::string(50000, '5') + "." + std::string(50000, '5') + "e", true},
    };
    for (const auto& c : longTexts) {
        double value = 0;
        const FWLengthUnit* unit = nullptr;
        EXPECT_EQ(c.complete, FWParseLength(FWDynamicString(c.text.c_str()), value, unit)) << c.text.substr(0, 12);
    }
    // The generous limit covers the whole test and is there to catch matching whose time explodes
    // with the length. A steady clock is not affected by changes to the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    // Many terms add up.
    double value = 0;
    // 20000 terms of 5 feet give 100000, so no term is lost or counted twice on the way.
    const FWLengthUnit* unit = nullptr;
    ASSERT_TRUE(FWParseLength(FWDynamicString(longTexts[0].text.c_str()), value, unit));
    EXPECT_DOUBLE_EQ(100000, value);
}

} // namespace
