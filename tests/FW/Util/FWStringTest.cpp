/*
 * Checks the string classes through their common FWString interface: number formatting and
 * parsing, storage, editing and comparison. FWStr<n> stands for strings that cut their text at n
 * characters, FWDynamicString for strings whose buffer is reallocated as the length changes.
 * Results are mostly turned into a std::string by Text, while ExpectTerminated guards the zero
 * byte behind the text. The table-driven tests build a new string for each row, so rows do not
 * depend on one another. The aliasing test is different: each step works on the text that the step
 * before it left.
 */
#include "FWDynamicString.h"
#include "FWStr.h"
#include "FWString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds the result from the stored length and not from the terminator, so zero bytes inside the
// text take part in the comparisons.
std::string Text(const FWString& s)
{
    return std::string(s.CStr(), static_cast<size_t>(s.Length()));
}

// The terminator sits at the length after every operation.
void ExpectTerminated(const FWString& s)
{
    // Reading the character at index Length() is allowed, because that is the terminator's place.
    // Code that passes CStr() to C functions depends on it.
    EXPECT_EQ(0, *s.CharAt(s.Length())) << "no terminator after \"" << Text(s) << "\"";
}

// ---- Formatting setters

struct FloatCase {
    double value;
    // The minimum field width, applied before any zeros are trimmed. With width 8 and precision 2,
    // 2.5 is first "    2.50"; trimming then leaves seven characters, not eight.
    int16_t width;
    int16_t precision;
    // If false, zeros at the end of the fraction are removed, but one digit after the point stays:
    // "2.000" becomes "2.0". If true, the text keeps its full precision.
    bool keepZeros;
    const char* expected;
};

// The row with -0.01 rounds to "-0.0" at one decimal and then loses its sign, while the row that
// keeps its zeros also keeps the sign. With precision 0 there is no point, so the zeros of 100 are
// digits of the number and must not be trimmed.
const FloatCase kFloatCases[] = {
    {2.5, 0, 3, false, "2.5"},
    {2.0, 0, 3, false, "2.0"},
    {2.0, 0, 3, true, "2.000"},
    {100.0, 0, 0, false, "100"},
    {-0.01, 0, 1, false, "0.0"},   // "-0.0" loses its sign
    {-0.0001, 0, 3, true, "-0.000"},
    {1.23, 0, 3, false, "1.23"},
    {7.0, 0, 0, false, "7"},
    {2.5, 8, 2, false, "    2.5"},
    {-2.5, 0, 2, false, "-2.5"},
    {10.0, 0, 2, false, "10.0"},   // zeros before the point stay
};

TEST(FWStringFormat, SetFloat)
{
    for (const FloatCase& c : kFloatCases) {
        FWStr<255> s;
        s.SetFloat(c.value, c.width, c.precision, c.keepZeros);
        EXPECT_EQ(c.expected, Text(s)) << c.value << " width " << c.width << " precision " << c.precision;
    }
}

// Texts that the 256-byte formatting buffer cannot hold are cut at 255 characters; the
// zero rule then applies to what was kept.
TEST(FWStringFormat, SetFloatNeverOverflowsItsBuffer)
{
    FWDynamicString huge;
    // In full, 1e300 has 301 digits before the point, so the cut at 255 falls inside the whole
    // part and the point is lost.
    huge.SetFloat(1e300, 0, 3, false);
    ASSERT_EQ(255, huge.Length());
    EXPECT_EQ(0, std::strncmp(huge.CStr(), "1000", 4));
    EXPECT_EQ(nullptr, std::strchr(huge.CStr(), '.'));  // cut before the point: every digit stays
    ExpectTerminated(huge);

    FWDynamicString precise;
    // The cut text is "1." followed by 253 zeros. Trimming reduces it to "1.0"; with keepZeros, as
    // below, all 255 characters remain.
    precise.SetFloat(1.0, 0, 30000, false);
    EXPECT_EQ("1.0", Text(precise));
    precise.SetFloat(1.0, 0, 30000, true);
    ASSERT_EQ(255, precise.Length());
    EXPECT_EQ("1.000", Text(precise).substr(0, 5));

    // A wide field is narrowed to 255, so the number itself stays visible.
    FWDynamicString wide;
    wide.SetFloat(2.5, 30000, 3, false);
    // "2.500" is right-aligned in 255 characters, behind 250 spaces. Trimming two zeros leaves
    // 253, and the number still starts at index 250.
    EXPECT_EQ(253, wide.Length());
    EXPECT_EQ("2.5", Text(wide).substr(250));
    wide.SetFloat(2.5, -30000, 3, false);  // left-justified: the padding follows, nothing is trimmed
    ASSERT_EQ(255, wide.Length());
    EXPECT_EQ("2.500 ", Text(wide).substr(0, 6));

    FWStr<31> small;
    // Two limits apply in turn: formatting cuts at 255 characters, then the string itself keeps
    // the first 31.
    small.SetFloat(1e300, 0, 3, true);
    EXPECT_EQ(31, small.Length());
    ExpectTerminated(small);
}

struct PaddedCase {
    int32_t value;
    // The smallest total length, counting the sign. Longer numbers are not cut, and a width of 0
    // or less adds nothing.
    int32_t width;
    const char* expected;
};

// "-5" is two characters, so width 4 puts two zeros in front of it. INT32_MIN is included because
// its magnitude does not fit an int32_t, so code that negated it would overflow.
const PaddedCase kPaddedCases[] = {
    {5, 3, "005"},
    {-5, 4, "00-5"},  // the zeros go before the sign
    {12345, 3, "12345"},
    {7, 0, "7"},
    {7, -3, "7"},
    {INT32_MIN, 0, "-2147483648"},
};

TEST(FWStringFormat, SetLongPadded)
{
    for (const PaddedCase& c : kPaddedCases) {
        FWStr<63> s;
        s.SetLongPadded(c.value, c.width);
        EXPECT_EQ(c.expected, Text(s)) << c.value << " in " << c.width;
    }
}

TEST(FWStringFormat, SetLongPaddedNarrowsHugeWidths)
{
    FWDynamicString s;
    s.SetLongPadded(42, 100000);
    ASSERT_EQ(255, s.Length());
    // The width is reduced to 255, which leaves room for 253 zeros and the two digits. The number
    // is at the end and is not cut off.
    EXPECT_EQ(std::string(253, '0') + "42", Text(s));
}

TEST(FWStringFormat, SetLong)
{
    FWStr<31> s;
    s.SetLong(-123);
    EXPECT_EQ("-123", Text(s));
    s.SetLong(INT32_MAX);
    EXPECT_EQ("2147483647", Text(s));
}

struct TicksCase {
    // A duration in sixtieths of a second in the first table. The byte size table uses the same
    // struct, and there the field holds a number of bytes.
    int32_t ticks;
    const char* expected;
};

// Parts that are zero are left out, except that a duration below one second still gives "0 sec".
// Half a second, 30 ticks, is cut and not rounded up. Hours are the largest unit, so 26 hours are
// not split into a day and a rest.
const TicksCase kDurationCases[] = {
    {(3600 + 120 + 30) * 60, "1 hr, 2 min, 30 sec"},
    {3600 * 60, "1 hr"},
    {3600 * 60 + 30 * 60, "1 hr, 30 sec"},
    {3600 * 60 + 60 * 60, "1 hr, 1 min"},
    {3600, "1 min"},
    {30, "0 sec"},
    {0, "0 sec"},
    {59 * 60, "59 sec"},
    {26 * 3600 * 60, "26 hr"},
};

TEST(FWStringFormat, SetDuration)
{
    for (const TicksCase& c : kDurationCases) {
        FWStr<63> s;
        s.SetDuration(c.ticks);
        EXPECT_EQ(c.expected, Text(s)) << c.ticks << " ticks";
    }
}

// The unit is chosen from the exact size, before rounding. 1048575 is one byte short of a
// megabyte, so it stays in KB and its 1023.999 rounds to "1024.0 KB".
const TicksCase kByteSizeCases[] = {
    {0, "0 bytes"},
    {1, "1 byte"},
    {2, "2 bytes"},
    {1023, "1023 bytes"},
    {1024, "1.0 KB"},
    {1536, "1.5 KB"},
    {1048575, "1024.0 KB"},
    {1048576, "1.0 MB"},
    {5 * 1048576 + 524288, "5.5 MB"},
};

TEST(FWStringFormat, SetByteSize)
{
    for (const TicksCase& c : kByteSizeCases) {
        FWStr<63> s;
        s.SetByteSize(c.ticks);
        EXPECT_EQ(c.expected, Text(s)) << c.ticks << " bytes";
    }
}

TEST(FWStringFormat, ToFloatAndToLong)
{
    // The number at the start of the text is used and the rest is ignored. Text without a number
    // gives 0, so a caller cannot tell it from a real zero.
    const struct {
        const char* text;
        double value;
    } floats[] = {{"", 0.0}, {".", 0.0}, {"-", 0.0}, {"-.5", -0.5}, {"2.5x", 2.5}, {"1e3", 1000.0}};
    for (const auto& c : floats)
        EXPECT_DOUBLE_EQ(c.value, FWStr<31>(c.text).ToFloat()) << '"' << c.text << '"';

    // A value that does not fit is held at the limit and does not wrap: 99999999999 gives
    // INT32_MAX.
    const struct {
        const char* text;
        int32_t value;
    } longs[] = {{"42", 42}, {"-7", -7}, {"", 0}, {"12abc", 12}, {"99999999999", INT32_MAX}};
    for (const auto& c : longs)
        EXPECT_EQ(c.value, FWStr<31>(c.text).ToLong()) << '"' << c.text << '"';
}

// ---- Storage: fixed and dynamic

TEST(FWStrTest, CutsAtCapacity)
{
    const char* forty = "0123456789012345678901234567890123456789";
    FWStr<31> s(forty);
    EXPECT_EQ(std::string(forty, 31), Text(s));
    ExpectTerminated(s);

    // The string is already full, so both forms of Append must leave it as it is and not write
    // behind its buffer.
    s.Append("more");
    s.Append('x');
    EXPECT_EQ(std::string(forty, 31), Text(s));

    FWStr<31> partial("0123456789012345678901234567");  // 28 characters
    // 28 characters are there and 31 fit, so only "abc" of the six is taken.
    partial.Append("abcdef");
    EXPECT_EQ("0123456789012345678901234567abc", Text(partial));

    FWDynamicString dynamic(forty);
    FWStr<31> fromString(dynamic);
    EXPECT_EQ(31, fromString.Length());
}

TEST(FWStrTest, CopyAndAssignment)
{
    FWStr<31> a("first");
    FWStr<31> b(a);
    EXPECT_EQ("first", Text(b));
    FWStr<31> c("a much longer text here");
    // The new text is shorter than the old one. The length and terminator must move with it, or
    // the end of the longer text would still show.
    c = a;
    EXPECT_EQ("first", Text(c));
    ExpectTerminated(c);
    FWStr<63> wide("from a wider string");
    // The source is a different instantiation with a larger capacity. Its 19 characters fit, so
    // nothing is cut.
    c = wide;
    EXPECT_EQ("from a wider string", Text(c));
}

TEST(FWDynamicStringTest, BufferGrowsAndShrinksIn32ByteSteps)
{
    FWDynamicString s;
    EXPECT_EQ(32, s.Capacity());
    EXPECT_EQ(0, s.Length());
    ExpectTerminated(s);

    s.Set(std::string(31, 'a').c_str());
    EXPECT_EQ(32, s.Capacity());
    // Capacity counts the terminator. 31 characters and a zero byte fill 32 bytes exactly, and one
    // more character needs the next step, 64.
    s.SetLength(32);
    EXPECT_EQ(64, s.Capacity());
    // Only the first 31 characters are compared, since SetLength is not expected to give the added
    // character any particular value.
    EXPECT_EQ(std::string(31, 'a'), Text(s).substr(0, 31));  // the old text survives the move
    ExpectTerminated(s);
    s.SetLength(31);
    EXPECT_EQ(32, s.Capacity());
    EXPECT_EQ(std::string(31, 'a'), Text(s));
    ExpectTerminated(s);
}

TEST(FWDynamicStringTest, RoundCapacity)
{
    // Rounds up to the next multiple of 32 and gives at least 32. Exact multiples stay the same,
    // so 64 gives 64 and 65 gives 96.
    const struct {
        int32_t n;
        int32_t capacity;
    } cases[] = {{0, 32}, {1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 96}};
    for (const auto& c : cases)
        EXPECT_EQ(c.capacity, FWDynamicString::RoundCapacity(c.n)) << c.n;
}

TEST(FWDynamicStringTest, ReserveKeepsTextAndLength)
{
    FWDynamicString s("abc");
    // 100 characters and the terminator need 101 bytes, which rounds up to 128. Only the room
    // grows; the length stays 3.
    s.Reserve(100);
    EXPECT_EQ(128, s.Capacity());
    EXPECT_EQ("abc", Text(s));
    s.Reserve(3);  // its own length: nothing to do
    EXPECT_EQ(128, s.Capacity());

    FWStr<31> fixed("abc");
    // A fixed string cannot grow, so the request has no effect on its text.
    fixed.Reserve(100);
    EXPECT_EQ("abc", Text(fixed));
}

TEST(FWDynamicStringTest, CountedBytesKeepZeroBytes)
{
    // A C string would end after "a". The count of 3 carries the zero byte and the "b" along, and
    // copies between the two kinds of string must go by the length too.
    FWDynamicString s(3, "a\0b");
    EXPECT_EQ(3, s.Length());
    EXPECT_EQ(std::string("a\0b", 3), Text(s));
    FWDynamicString copy(s);
    EXPECT_EQ(std::string("a\0b", 3), Text(copy));
    FWStr<31> fixed;
    fixed.SetBytes(3, "x\0y");
    FWDynamicString fromFixed(fixed);
    EXPECT_EQ(std::string("x\0y", 3), Text(fromFixed));
}

TEST(FWStringNull, NullCStringsAreEmptyOrIgnored)
{
    EXPECT_EQ(0, FWDynamicString(static_cast<const char*>(nullptr)).Length());
    EXPECT_EQ(0, FWStr<31>(static_cast<const char*>(nullptr)).Length());

    FWDynamicString s("keep");
    // The IfNotNull forms leave the text alone when given null, whereas plain Set, further down,
    // treats null as an empty text and clears the string.
    s.SetIfNotNull(nullptr);
    s.AppendIfNotNull(nullptr);
    EXPECT_EQ("keep", Text(s));
    s.SetIfNotNull("new");
    s.AppendIfNotNull("er");
    EXPECT_EQ("newer", Text(s));
    s.Set(static_cast<const char*>(nullptr));
    EXPECT_EQ(0, s.Length());
    // A null source adds nothing even with a positive count, and a negative count is treated as no
    // bytes.
    s.AppendBytes(5, nullptr);
    s.SetBytes(-1, "x");
    EXPECT_EQ(0, s.Length());
    ExpectTerminated(s);
}

// Sources inside the string itself must survive the string's own reallocation.
TEST(FWStringAliasing, OwnTextAsSource)
{
    FWDynamicString s("0123456789012345678901234");  // 25 characters: doubling crosses 32
    // The result has 50 characters and needs a larger buffer, while the source is the buffer being
    // replaced. The old text must remain readable until it has been copied.
    s.Append(s);
    EXPECT_EQ("01234567890123456789012340123456789012345678901234", Text(s));
    // Offset 40 points at the last ten characters of the string's own buffer, so the source
    // overlaps the place where the new text goes.
    s.Set(s.CStr() + 40);
    EXPECT_EQ("5678901234", Text(s));
    s.AppendBytes(4, s.CStr() + 2);
    EXPECT_EQ("56789012347890", Text(s));
    // Index 1 is replaced by the whole 14-character text as it was before the call: one character,
    // then those 14, then the remaining 12, 27 in all.
    s.Insert(&s, 1, 2);
    EXPECT_EQ("556789012347890789012347890", Text(s));
    // The destination is the source itself. Indices 2 to 4 are "678", and they must be taken
    // before the text is overwritten.
    s.SubString(2, 4, s);
    EXPECT_EQ("678", Text(s));
}

// ---- Editing

TEST(FWStringEdit, SubString)
{
    FWStr<31> abc("abcdef");
    FWStr<31> out;
    // Both bounds are inclusive here, so 2 to 4 is three characters. Delete and Insert, in
    // contrast, leave out the character at their upper bound.
    abc.SubString(2, 4, out);
    EXPECT_EQ("cde", Text(out));
    abc.SubString(4, 100, out);  // clamped to the text
    EXPECT_EQ("ef", Text(out));
    // The negative start is raised to 0, and the inclusive end 0 then selects exactly one
    // character.
    abc.SubString(-3, 0, out);
    EXPECT_EQ("a", Text(out));
    abc.SubString(3, 2, out);
    EXPECT_EQ("", Text(out));
    FWStr<2> narrow;
    abc.SubString(1, 4, narrow);  // a fixed destination takes what fits
    EXPECT_EQ("bc", Text(narrow));
}

TEST(FWStringEdit, Delete)
{
    // The range is half-open: {2, 2} removes nothing and {0, 6} removes everything. Bounds outside
    // the text are clamped, and a reversed or wholly outside range leaves the text alone.
    const struct {
        int32_t from, to;
        const char* expected;
    } cases[] = {
        {1, 3, "adef"}, {2, 2, "abcdef"}, {0, 6, ""}, {5, 6, "abcde"},
        {-5, 2, "cdef"}, {4, 100, "abcd"}, {4, 2, "abcdef"}, {10, 20, "abcdef"},
    };
    for (const auto& c : cases) {
        FWDynamicString s("abcdef");
        s.Delete(c.from, c.to);
        EXPECT_EQ(c.expected, Text(s)) << "[" << c.from << ", " << c.to << ")";
        ExpectTerminated(s);
    }
}

TEST(FWStringEdit, Insert)
{
    const FWStr<31> xy("XY");
    // The text replaces the half-open range, so equal bounds insert without removing. A start past
    // the end appends. In {3, 1} the upper bound lies below the start and is treated as equal to
    // it, which gives an insertion at 3.
    const struct {
        int32_t from, to;
        const char* expected;
    } cases[] = {
        {1, 3, "aXYdef"}, {0, 0, "XYabcdef"}, {6, 6, "abcdefXY"}, {0, 6, "XY"},
        {2, 3, "abXYdef"}, {-4, 1, "XYbcdef"}, {10, 20, "abcdefXY"}, {3, 1, "abcXYdef"},
    };
    for (const auto& c : cases) {
        FWDynamicString s("abcdef");
        s.Insert(&xy, c.from, c.to);
        EXPECT_EQ(c.expected, Text(s)) << "[" << c.from << ", " << c.to << ")";
        ExpectTerminated(s);
    }
    FWDynamicString s("abcdef");
    // With a null source the whole call is ignored; the range 1 to 3 is not deleted either.
    s.Insert(nullptr, 1, 3);
    EXPECT_EQ("abcdef", Text(s));
}

// A full fixed string loses its old tail first, then the end of the inserted text.
TEST(FWStringEdit, InsertIntoFixedCapacityKeepsTheFirstN)
{
    const FWStr<31> xyz("XYZ");
    FWStr<8> s("abcdefgh");
    // The full result would be "abXYZcdefgh", 11 characters. The first eight are kept, so "fgh"
    // drops off the end.
    s.Insert(&xyz, 2, 2);
    EXPECT_EQ("abXYZcde", Text(s));

    const FWStr<31> digits("123456");
    FWStr<5> t("abcde");
    // Here even the inserted text does not fit. After "a" there is room for four of its
    // characters, and the old "bcde" is lost entirely.
    t.Insert(&digits, 1, 1);
    EXPECT_EQ("a1234", Text(t));

    FWStr<8> u("abcdef");
    u.Insert(&xyz, 1, 2);  // 8 characters exactly
    EXPECT_EQ("aXYZcdef", Text(u));
    ExpectTerminated(u);
}

TEST(FWStringEdit, ReplaceParam)
{
    const FWStr<31> x("x");
    // Only the first matching marker is replaced, so text with two needs two calls. Digits outside
    // 0 to 9 match nothing, and a lone "^" at the end must not make the search look past the text.
    const struct {
        const char* text;
        int digit;
        bool found;
        const char* expected;
    } cases[] = {
        {"^0 and ^0", 0, true, "x and ^0"},
        {"^0 and ^0", 1, false, "^0 and ^0"},
        {"a ^1 b ^0", 0, true, "a ^1 b x"},
        {"end^9", 9, true, "endx"},
        {"^", 0, false, "^"},
        {"0^", 0, false, "0^"},
        {"^0", 10, false, "^0"},
        {"^0", -1, false, "^0"},
        {"", 0, false, ""},
    };
    for (const auto& c : cases) {
        FWDynamicString s(c.text);
        EXPECT_EQ(c.found, s.ReplaceParam(x, c.digit)) << c.text << " digit " << c.digit;
        EXPECT_EQ(c.expected, Text(s)) << c.text << " digit " << c.digit;
    }

    FWStr<31> message("Please locate the file \"^0\".");
    // 24 characters precede the marker, which leaves room for seven of the name. The result is
    // still true, since it reports that the marker was found and not that everything fitted.
    EXPECT_TRUE(message.ReplaceParam(FWStr<31>("Model.fact"), 0));
    EXPECT_EQ("Please locate the file \"Model.f", Text(message));  // cut at 31

    FWDynamicString self("[^0]");
    // The string is its own replacement. The marker that comes in with the inserted text is not
    // expanded again, otherwise this would not end.
    EXPECT_TRUE(self.ReplaceParam(self, 0));
    EXPECT_EQ("[[^0]]", Text(self));
}

// ---- Comparison

TEST(FWStringCompare, CaseSensitiveAndCounted)
{
    FWStr<31> lower("abc");
    FWDynamicString upper("ABC");
    EXPECT_FALSE(lower == upper);
    EXPECT_TRUE(lower != upper);
    EXPECT_TRUE(lower == FWDynamicString("abc"));
    EXPECT_TRUE(lower == "abc");
    EXPECT_FALSE(lower == "abcd");
    EXPECT_TRUE(lower != "ab");
    // A null pointer compares like an empty text: unequal to "abc", equal to an empty string.
    EXPECT_FALSE(lower == static_cast<const char*>(nullptr));
    EXPECT_TRUE(FWStr<31>() == static_cast<const char*>(nullptr));

    EXPECT_TRUE(lower < "abd");
    EXPECT_FALSE(FWStr<31>("abd") < lower);
    // A string must not be less than itself, as sorting and ordered containers require.
    EXPECT_FALSE(lower < lower);
    // Locale order, not byte order: 'a' sorts before 'B' although its code is higher.
    EXPECT_TRUE(FWStr<31>("a") < "B");
    // The order between two string objects must agree with the order against a C string checked
    // just above.
    EXPECT_TRUE(FWStr<31>("a") < FWStr<31>("B"));

    // Counted texts: bytes after a zero byte take part.
    EXPECT_FALSE(FWDynamicString(3, "a\0b") == FWDynamicString(3, "a\0c"));
}

} // namespace
