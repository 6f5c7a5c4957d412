/*
 * Checks the string helpers, most of which work on length-prefixed strings: byte 0 holds the
 * length, and at most 255 characters follow. The P helper builds such a string in its own storage
 * and converts to a pointer, so a function can edit it in place, and Text reads the result back.
 * Tables of cases drive the name edits, comparisons, line copies, line breaks and number texts,
 * while single tests cover limits such as full strings. A few functions take zero-terminated or
 * sized text instead, and their tests also pin down what happens at the terminator.
 */
#include "StringUtils.h"

#include "PString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The length comes from byte 0 alone, so no terminator is needed and zero bytes inside the text
// are kept.
std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// A length-prefixed copy of text in storage whose bytes after the text are not zero, so that
// a function reading past the length would be noticed.
struct P {
    unsigned char s[256];
    // The text may have at most 255 characters: a longer one would not fit the length byte, and
    // the copy would run past the array.
    explicit P(const std::string& text)
    {
        std::memset(s, '#', sizeof s);
        s[0] = static_cast<unsigned char>(text.size());
        std::memcpy(s + 1, text.data(), text.size());
    }
    // Lets a P stand directly in a call. A temporary P lives until the end of the full expression,
    // so a result that points into it can still be read by a surrounding Text call.
    operator unsigned char*() { return s; }
    std::string str() const { return Text(s); }
};

using Edit = void (*)(unsigned char*);

struct EditCase {
    Edit edit;
    // Kept as text for the failure message, because a function pointer would not show which edit
    // failed.
    const char* function;
    std::string in;
    std::string out;
};

class NameEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(NameEdits, GiveTheExpectedName)
{
    const EditCase& c = GetParam();
    P name(c.in);
    c.edit(name);
    EXPECT_EQ(c.out, name.str()) << c.function << " of \"" << c.in << "\"";
}

// The edits differ in small ways that the cases fix. MakeGoodParentName drops blanks, so "Box
// 1.img" loses its suffix and becomes "Box1", while CorrectPStringVariable turns a blank into an
// underscore. CorrectPStringObject also puts an underscore before a leading digit: "3D Box.plm"
// becomes "_3D_Box". PStrTrim removes blanks but not tabs, and StripStartingBlanks removes both,
// though only at the front.
INSTANTIATE_TEST_SUITE_P(
    All, NameEdits,
    ::testing::Values(
        EditCase{MakeGoodParentName, "MakeGoodParentName", "Box 1.img", "Box1"},
        EditCase{MakeGoodParentName, "MakeGoodParentName", "a.tiff", "a"},
        EditCase{MakeGoodParentName, "MakeGoodParentName", "a.tif", "a"},
        // each suffix is tried once, wherever it stands
        EditCase{MakeGoodParentName, "MakeGoodParentName", "x.jpg.jpg", "x_jpg"},
        EditCase{MakeGoodParentName, "MakeGoodParentName", "pic.bmpside", "picside"},
        // the first character is never changed, the point is punctuation here
        EditCase{MakeGoodParentName, "MakeGoodParentName", " a-b.c d", " a_b_cd"},
        EditCase{MakeGoodParentName, "MakeGoodParentName", "#x{y}", "#x_y_"},
        EditCase{MakeGoodParentName, "MakeGoodParentName", "a'?@\\`|~", "a'?@\\`|~"},
        EditCase{MakeGoodParentName, "MakeGoodParentName", "", ""},
        EditCase{ReplaceIllegalChannelChars, "ReplaceIllegalChannelChars", "pos x.X", "posx.X"},
        EditCase{ReplaceIllegalChannelChars, "ReplaceIllegalChannelChars", "a(b).shd", "a_b_"},
        EditCase{StripTrailingUnderscores, "StripTrailingUnderscores", "a_b__", "a_b"},
        EditCase{StripTrailingUnderscores, "StripTrailingUnderscores", "___", ""},
        EditCase{CorrectPStringVariable, "CorrectPStringVariable", "light.X", "light.X"},
        EditCase{CorrectPStringVariable, "CorrectPStringVariable", "my var", "my_var"},
        EditCase{CorrectPStringVariable, "CorrectPStringVariable", "(a+b)2", "_a_b_2"},
        EditCase{CorrectPStringVariable, "CorrectPStringVariable", "1st", "1st"},
        EditCase{CorrectPStringObject, "CorrectPStringObject", "3D Box.plm", "_3D_Box"},
        EditCase{CorrectPStringObject, "CorrectPStringObject", "Cube.plm Group", "Cube"},
        EditCase{CorrectPStringObject, "CorrectPStringObject", "a.b", "a_b"},
        EditCase{PStrTrim, "PStrTrim", "  a b  ", "a b"},
        EditCase{PStrTrim, "PStrTrim", "\t a \t", "\t a \t"},
        EditCase{PStrTrim, "PStrTrim", "    ", ""},
        EditCase{StripStartingBlanks, "StripStartingBlanks", " \t x ", "x "},
        EditCase{StripStartingBlanks, "StripStartingBlanks", " \t ", ""}));

TEST(CorrectPStringObject, LeadingDigitInAFullNameCutsTheTail)
{
    // The name is already full, so putting an underscore in front pushes the last character out
    // and the length stays 255 instead of wrapping to 0.
    P name(std::string(255, '7'));
    CorrectPStringObject(name);
    EXPECT_EQ(255, name.s[0]);
    EXPECT_EQ('_', name.s[1]);
    EXPECT_EQ('7', name.s[255]);
}

TEST(removesuffix, DeletesTheFirstOccurrenceOnly)
{
    P name("a.plmb.plm");
    // Taking out the first ".plm" joins "a" to "b.plm"; the later one stays. A suffix that does
    // not occur leaves the name as it is.
    removesuffix(name, PS(".plm"));
    EXPECT_EQ("ab.plm", name.str());
    removesuffix(name, PS("zz"));
    EXPECT_EQ("ab.plm", name.str());
}

struct CompareCase {
    std::string a;
    std::string b;
    int32_t expected;
};

class NoCaseCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(NoCaseCompare, FoldsOnlyAsciiLetters)
{
    const CompareCase& c = GetParam();
    P a(c.a), b(c.b);
    EXPECT_EQ(c.expected, PStrCompareNoCase(a, b)) << c.a << " / " << c.b;
}

// The "[" case fixes the direction of the folding: 'a' becomes 'A' (0x41), which is below '['
// (0x5B), so the answer is 1. Folding to small letters would give -1. The last pair differs by
// 0x20, just as letter cases do, but lies outside ASCII and so stays unequal.
INSTANTIATE_TEST_SUITE_P(All, NoCaseCompare,
                         ::testing::Values(CompareCase{"abc", "ABC", 0},
                                           CompareCase{"abc", "ABD", -1},
                                           CompareCase{"b", "Abc", 1},
                                           CompareCase{"ab", "ABC", -1},
                                           CompareCase{"abc", "ab", 1},
                                           // '[' lies between 'Z' and 'a'
                                           CompareCase{"[", "a", 1},
                                           CompareCase{"\xe4", "\xc4", 1}));

TEST(BlockCompare, AnswersTheUnsignedDifference)
{
    EXPECT_EQ(0, BlockCompare("abc", "abd", 2));
    EXPECT_EQ(-1, BlockCompare("abc", "abd", 3));
    // The bytes count as unsigned: 240 - 97 = 143. As signed characters the difference would be
    // negative.
    EXPECT_EQ(0xF0 - 'a', BlockCompare("\xF0", "a", 1));
    EXPECT_EQ(0, BlockCompare("x", "y", 0));
}

TEST(StringsSorted, OrdersByBytesWithPrefixesFirst)
{
    EXPECT_TRUE(StringsSorted(P("ab"), P("abc")));
    EXPECT_FALSE(StringsSorted(P("abc"), P("ab")));
    // Equal strings count as sorted, so the test is "not after" rather than "before".
    EXPECT_TRUE(StringsSorted(P("same"), P("same")));
    EXPECT_TRUE(StringsSorted(P("B"), P("a")));
    // 0x80 is 128 and 'z' is 122, so the order holds only for unsigned bytes.
    EXPECT_FALSE(StringsSorted(P("\x80"), P("z")));
}

TEST(CStrEq, ComparesWholeStrings)
{
    EXPECT_TRUE(CStrEq("abc", "abc"));
    EXPECT_FALSE(CStrEq("abc", "ab"));
    EXPECT_TRUE(CStrEq("", ""));
}

TEST(PStrCompareObject, ComparesCorrectedNames)
{
    EXPECT_EQ(0, PStrCompareObject(P("3D Box.plm"), P("_3D_Box")));
    EXPECT_NE(0, PStrCompareObject(P("Box"), P("Box2")));
}

TEST(PStrCompareParent, ComparesGoodParentNames)
{
    // MakeGoodParentName keeps trailing underscores, as "#x_y_" in the table above shows, so the
    // comparison has to disregard them itself.
    EXPECT_EQ(0, PStrCompareParent(P("Box 1.img"), P("Box1__")));
    EXPECT_NE(0, PStrCompareParent(P("Box 1"), P("Box 2")));
}

TEST(GoodParentName, RefusesGroupNamesAndPartsOfTheChannel)
{
    // "Bone" is refused whatever the channel in both tries, while "Arm" is refused only because it
    // occurs in the channel name. The last case shows that "bone" in small letters is not a group
    // name.
    EXPECT_FALSE(GoodParentName(P("Bone"), P("Rotation")));
    EXPECT_FALSE(GoodParentName(P("Bone"), P("anything")));
    EXPECT_FALSE(GoodParentName(P("Geometry"), P("Size")));
    EXPECT_FALSE(GoodParentName(P("Arm"), P("Arm_Rotation")));
    EXPECT_TRUE(GoodParentName(P("Arm"), P("Leg_Rotation")));
    EXPECT_TRUE(GoodParentName(P("bone"), P("Rotation")));
}

TEST(CStrAppend, AppendsACString)
{
    // The buffer must have room for both texts and the terminator, since the function is not told
    // its size.
    char buffer[16] = "ab";
    CStrAppend(buffer, "cd");
    EXPECT_STREQ("abcd", buffer);
}

TEST(FindSubstring, AnswersTheOffsetOrZero)
{
    EXPECT_EQ(2, FindSubstring("abcdef", "cd"));
    // 0 stands both for a match at the start and for no match, so a caller cannot tell the two
    // apart from the answer.
    EXPECT_EQ(0, FindSubstring("abcdef", "ab"));
    EXPECT_EQ(0, FindSubstring("abcdef", "xy"));
}

TEST(GetLineNum, CountsCarriageReturnsBeforeTheOffset)
{
    const char* text = "a\rb\rc";
    EXPECT_EQ(1u, GetLineNum(text, 0));
    EXPECT_EQ(1u, GetLineNum(text, 1));
    EXPECT_EQ(2u, GetLineNum(text, 2));
    EXPECT_EQ(3u, GetLineNum(text, 5));
    // A line feed is not a line end here, and nothing past the terminator counts.
    EXPECT_EQ(1u, GetLineNum("a\nb", 3));
    // Two carriage returns lie within the offset but after the zero byte, so the count stays at 1.
    const char stored[] = {'a', 0, '\r', '\r'};
    EXPECT_EQ(1u, GetLineNum(stored, 4));
}

// The first expected text runs from the start of the line up to and including the character at
// ofs, without leading blanks. The second runs from ofs to the end of the line. In the first case
// offset 13 is the '2' of the second line, which gives "y = 2" and "2;".
struct LineCase {
    std::string text;
    uint32_t ofs;
    std::string untilStart;
    std::string untilEnd;
};

class LineCopies : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCopies, CutTheLineAroundTheOffset)
{
    const LineCase& c = GetParam();
    // Starting with other content shows that the copy replaces the string and does not append to
    // it.
    P out("junk");
    CopyLineUntilStart(out, c.text.c_str(), c.ofs);
    EXPECT_EQ(c.untilStart, out.str()) << "until start at " << c.ofs;
    CopyLineUntilEnd(out, c.text.c_str(), c.ofs);
    EXPECT_EQ(c.untilEnd, out.str()) << "until end at " << c.ofs;
}

// An offset on the carriage return gives two empty texts. An offset at or past the end gives the
// whole last line for the first text and nothing for the second.
INSTANTIATE_TEST_SUITE_P(All, LineCopies,
                         ::testing::Values(LineCase{"x = 1;\r  y = 2;\rz", 13, "y = 2", "2;"},
                                           LineCase{"x = 1;\ry", 0, "x", "x = 1;"},
                                           LineCase{"x = 1;\ry", 6, "", ""},
                                           LineCase{"x = 1;\ry", 7, "y", "y"},
                                           LineCase{"\t a", 2, "a", "a"},
                                           LineCase{"ab", 2, "ab", ""},
                                           LineCase{"ab", 50, "ab", ""},
                                           LineCase{"", 0, "", ""}));

TEST(CopyLineUntilStart, KeepsTheLast255Characters)
{
    // The text has 308 characters and the offset is its last one, so the 255 kept are 252 times
    // 'a' and "end"; the front is cut.
    std::string text = "start" + std::string(300, 'a') + "end";
    P out("");
    CopyLineUntilStart(out, text.c_str(), static_cast<uint32_t>(text.size() - 1));
    EXPECT_EQ(255, out.s[0]);
    EXPECT_EQ(std::string(252, 'a') + "end", out.str());
}

TEST(CopyLineUntilEnd, StopsAt255Characters)
{
    std::string text(300, 'b');
    P out("");
    // From offset 10 there are 290 characters left, so here the tail is cut.
    CopyLineUntilEnd(out, text.c_str(), 10);
    EXPECT_EQ(std::string(255, 'b'), out.str());
}

struct BreakCase {
    std::string in;
    std::string out;
};

class LineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, BecomeCarriageReturnLineFeed)
{
    const BreakCase& c = GetParam();
    uint32_t size = static_cast<uint32_t>(c.in.size());
    // The size goes in as the input length and comes back as the output length. It does not count
    // the zero byte that follows the result.
    char* result = PCLineBreaks(c.in.data(), &size);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(c.out.size(), size);
    EXPECT_EQ(c.out, std::string(result, size));
    EXPECT_EQ(0, result[size]);
    // The result belongs to the caller and is released with free.
    std::free(result);
}

// A carriage return and a line feed side by side make one break in either order, so "\r\n\n\r"
// holds two. Two equal characters are two breaks. A zero byte is copied like any other, as the
// size sets the end.
INSTANTIATE_TEST_SUITE_P(All, LineBreaks,
                         ::testing::Values(BreakCase{"\r\n\n\r", "\r\n\r\n"},
                                           BreakCase{"a\rb\nc", "a\r\nb\r\nc"},
                                           BreakCase{"\r\r", "\r\n\r\n"},
                                           BreakCase{"\n\n", "\r\n\r\n"},
                                           BreakCase{"x\r", "x\r\n"},
                                           BreakCase{"", ""},
                                           BreakCase{std::string("a\0b", 3),
                                                     std::string("a\0b", 3)}));

TEST(ValidateExpression, CleansLineFeedsAndControlBytes)
{
    // The literal is split because the 'd' and 'e' after the hexadecimal escapes would otherwise
    // be read as more hexadecimal digits.
    char text[] = "a\n\rb\nc\x03" "d\x7f" "e#";
    const uint32_t size = static_cast<uint32_t>(std::strlen(text) - 1);  // '#' is outside
    EXPECT_TRUE(ValidateExpression(text, size));
    // The line feed before a carriage return becomes a blank, the lone one becomes a carriage
    // return, and the control bytes become blanks. The '#' at text[size] is overwritten by the
    // terminator, so the buffer needs one byte more than size.
    EXPECT_STREQ("a \rb\rc d e", text);
}

TEST(ValidateExpression, ReportsWhetherAnyByteBecameABlank)
{
    char text[] = "a\nb#";
    // Turning a line feed into a carriage return does not count as a change to report; only a
    // blank does.
    EXPECT_FALSE(ValidateExpression(text, 3));
    EXPECT_STREQ("a\rb", text);

    char last[] = "x\n";
    EXPECT_FALSE(ValidateExpression(last, 2));
    EXPECT_STREQ("x\r", last);
}

TEST(ValidateExpression, EmptyTextIsLeftAlone)
{
    char text[] = "#";
    EXPECT_FALSE(ValidateExpression(text, 0));
    // With size 0 not even the terminator is written.
    EXPECT_EQ('#', text[0]);
}

struct NumberCase {
    double value;
    const char* text;
};

class NumberTexts : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTexts, AreBrief)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(c.text, Text(PStrFloatStrBetter(c.value))) << c.value;
    EXPECT_STREQ(c.text, CStrFloatStrBetter(c.value)) << c.value;
}

// Numbers are rounded to ten decimals and trailing zeros are dropped, along with the point if
// nothing follows it. Small values such as -1e-11 therefore become "0", without the sign. Infinity
// keeps its sign and NaN does not.
INSTANTIATE_TEST_SUITE_P(
    All, NumberTexts,
    ::testing::Values(NumberCase{3, "3"}, NumberCase{12, "12"}, NumberCase{100, "100"},
                      NumberCase{2.5, "2.5"}, NumberCase{-2.5, "-2.5"},
                      NumberCase{1.5, "1.5"}, NumberCase{2.0, "2"},
                      NumberCase{1.0 / 3, "0.3333333333"}, NumberCase{2.0 / 3, "0.6666666667"},
                      NumberCase{1e-11, "0"}, NumberCase{-1e-11, "0"}, NumberCase{-0.0, "0"},
                      NumberCase{-1e-12, "0"}, NumberCase{0.00001, "0.00001"},
                      NumberCase{1e15, "1000000000000000"},
                      NumberCase{-123456.25, "-123456.25"},
                      NumberCase{std::numeric_limits<double>::infinity(), "inf"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "-inf"},
                      NumberCase{std::numeric_limits<double>::quiet_NaN(), "nan"},
                      NumberCase{-std::numeric_limits<double>::quiet_NaN(), "nan"}));

TEST(PStrFloatStrBetter, LongIntegersStayInFixedNotationWhileTheyFit)
{
    // 1e254 has 255 digits before the point: the ten decimals are dropped as zeros, so the
    // text still fits although the printed form is longer.
    for (double value : {1e244, 1e250, 1e254, -1e253}) {
        const std::string text = Text(PStrFloatStrBetter(value));
        EXPECT_LE(text.size(), 255u) << value;
        EXPECT_EQ(std::string::npos, text.find_first_not_of("-0123456789")) << value;
        // Reading the text back must give the same double, so the digits cannot have been cut to
        // make the text fit.
        EXPECT_EQ(value, std::strtod(text.c_str(), nullptr)) << value;
    }
}

TEST(PStrFloatStrBetter, HugeNumbersFallBackToExponentNotation)
{
    EXPECT_EQ("1e+300", Text(PStrFloatStrBetter(1e300)));
    EXPECT_EQ("-1e+300", Text(PStrFloatStrBetter(-1e300)));
    // 1e256 would need 257 digits, more than the 255 that a length byte can count, so the exponent
    // form with ten significant digits takes over.
    EXPECT_EQ("1e+256", Text(PStrFloatStrBetter(1e256)));
    EXPECT_STREQ("1.797693135e+308",
                 CStrFloatStrBetter(std::numeric_limits<double>::max()));
    EXPECT_STREQ("-1.797693135e+308",
                 CStrFloatStrBetter(-std::numeric_limits<double>::max()));
}

TEST(PStrFloatStrBetter, UsesTheScratchRing)
{
    unsigned char* first = PStrFloatStrBetter(1);
    unsigned char* second = PStrFloatStrBetter(2);
    EXPECT_NE(first, second);
    // The first text must survive the second call, so two results can be used in one expression.
    // They lie in shared scratch storage, not in memory the caller owns.
    EXPECT_EQ("1", Text(first));
}

TEST(ExtractFilename, TakesThePartAfterTheLastBackslash)
{
    EXPECT_EQ("file.txt", Text(ExtractFilename(P("C:\\dir\\sub\\file.txt"))));
    EXPECT_EQ("plain", Text(ExtractFilename(P("plain"))));
    EXPECT_EQ("", Text(ExtractFilename(P("C:\\dir\\"))));
    EXPECT_EQ("", Text(ExtractFilename(P(""))));
}

TEST(RemoveMember, CutsAPointAndOneLetter)
{
    P pos("pos.X");
    EXPECT_TRUE(RemoveMember(pos));
    EXPECT_EQ("pos", pos.str());

    P noMember("posX");
    EXPECT_FALSE(RemoveMember(noMember));
    EXPECT_EQ("posX", noMember.str());

    P shortName("X");
    EXPECT_FALSE(RemoveMember(shortName));
    EXPECT_EQ("X", shortName.str());

    // The rule needs a point as the last character but one and nothing before it, so the remaining
    // name may be empty.
    P onlyMember(".X");
    EXPECT_TRUE(RemoveMember(onlyMember));
    EXPECT_EQ("", onlyMember.str());
}

TEST(RemoveMember, WorksOnCStringsToo)
{
    // A char array selects the overload for zero-terminated text, while P converts to the
    // length-prefixed one.
    char pos[] = "light.Y";
    EXPECT_TRUE(RemoveMember(pos));
    EXPECT_STREQ("light", pos);

    char longer[] = "a.XY";
    EXPECT_FALSE(RemoveMember(longer));
    EXPECT_STREQ("a.XY", longer);

    char empty[] = "";
    EXPECT_FALSE(RemoveMember(empty));
    char one[] = ".";
    EXPECT_FALSE(RemoveMember(one));
    EXPECT_STREQ(".", one);
}

}  // namespace
