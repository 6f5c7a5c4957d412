/*
 * Checks routines for strings that hold their length in the first byte and up to 255 characters
 * behind it, mostly by running tables of inputs against expected texts. Set prepares such a string
 * with known bytes behind its end, and Text turns a result into a std::string for comparison. Many
 * results lie in a ring of scratch buffers shared by all calls, so they must be read before the
 * ring comes round again. The date tests build their times from local calendar fields, which keeps
 * the expected texts independent of the time zone.
 */
#include "PString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
#include <string>

namespace {

// Goes by the length byte and not by a terminator, so zero bytes inside the text survive. The
// result is a copy and stays valid when a scratch buffer is used again.
std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Fills p with text (at most 255 characters); the bytes after it are set to fill so that a
// function reading past the length would be noticed.
void Set(unsigned char* p, const std::string& text, unsigned char fill = '#')
{
    // The length byte cannot hold more than 255. A failure leaves Set before it writes anything,
    // but the calling test goes on.
    ASSERT_LE(text.size(), 255u);
    // Writes all 256 bytes, however short the text, so p must have that much room.
    std::memset(p, fill, 256);
    p[0] = static_cast<unsigned char>(text.size());
    std::memcpy(p + 1, text.data(), text.size());
}

// Local time from calendar fields, so that the expected texts hold in every time zone.
int64_t Local(int year, int month, int day, int hour, int minute, int second)
{
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so December 2001 is stored as 101 and 11.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime find out whether summer time applies; a fixed 0 would shift
    // summer times by an hour in zones that have it.
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The sizes are compared first because the unsigned subtraction would wrap round for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ---------------------------------------------------------------------------------------
// C strings

TEST(PStringCStrings, LengthCountsBytesBeforeTheTerminator)
{
    EXPECT_EQ(0u, CStrLength(""));
    EXPECT_EQ(5u, CStrLength("hello"));
    EXPECT_EQ(3u, CStrLength("ab\xff"));
    // The array holds five characters, but counting stops at the first zero byte, after two.
    EXPECT_EQ(2u, CStrLength("ab\0cd"));
}

TEST(PStringCStrings, InGivesZeroBasedIndexOfFirstOccurrence)
{
    const struct {
        char ch;
        const char* s;
        int32_t expected;
    } cases[] = {
        {'a', "abca", 0}, {'c', "abca", 2}, {'z', "abca", -1}, {'x', "", -1},
        {'\0', "abc", -1},  // the terminator is never found
        {'\xe9', "caf\xe9", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.expected, CStrIn(c.ch, c.s));
    }
}

TEST(PStringCStrings, CpyCopiesTerminatorAndToleratesOverlap)
{
    // "abc" and its terminator take bytes 0 to 3, so byte 4 must still hold the filler.
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    CStrCpy(buffer, "abc");
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ('x', buffer[4]);

    char shift[16] = "abcdef";
    // A plain copy from front to back would overwrite source bytes, the terminator among them,
    // before reading them.
    CStrCpy(shift + 2, shift);  // forwards over itself
    EXPECT_STREQ("ababcdef", shift);
    // From index 3 the buffer reads "bcdef"; here the destination lies before the source.
    CStrCpy(shift, shift + 3);  // backwards over itself
    EXPECT_STREQ("bcdef", shift);
}

// ---------------------------------------------------------------------------------------
// Scratch ring

TEST(PStringScratch, TwentyFirstBufferIsTheFirst)
{
    // The ring may stand anywhere when the test starts, so the first address obtained serves as
    // the reference. A full round must give distinct buffers and then this one again.
    unsigned char* first = PStrNext();
    std::set<unsigned char*> seen{first};
    for (int i = 1; i < kPStrScratchCount; ++i)
        seen.insert(PStrNext());
    EXPECT_EQ(static_cast<size_t>(kPStrScratchCount), seen.size());
    EXPECT_EQ(first, PStrNext());
}

TEST(PStringScratch, ResultSurvivesNineteenFurtherScratchResults)
{
    const unsigned char* kept = PStrLongStr(4711);
    // One call fewer than the ring has buffers, the most a result can outlast. It also shows that
    // PStrLongStr uses up a single buffer per call, as two would overwrite the kept text.
    for (int i = 0; i < kPStrScratchCount - 1; ++i)
        PStrLongStr(i);
    EXPECT_EQ("4711", Text(kept));
}

TEST(PStringScratch, NestedCallsInOneStatement)
{
    // C++ leaves open in which order the arguments are evaluated, so each nested result needs a
    // buffer of its own. The null pointer ends the list.
    PStr255 dash;
    Set(dash, "-");
    EXPECT_EQ("12-ab-1,000",
              Text(PStrConcat(PStrLongStr(12), dash, PS("ab"), dash, PStrGroupedLongStr(1000),
                              nullptr)));
}

// ---------------------------------------------------------------------------------------
// Conversions

TEST(PStringConversion, C2PInPlace)
{
    // The string needs as many bytes in both forms: the six of "hello" with its terminator become
    // a length byte and five characters.
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "hello");
    unsigned char* p = PStrC2P(buffer);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(buffer), p);
    EXPECT_EQ("hello", Text(p));
    EXPECT_EQ('#', buffer[6]);  // nothing written past the old terminator

    // With a single byte of storage, the length byte simply takes the terminator's place.
    char empty[1] = {0};
    EXPECT_EQ(0, PStrC2P(empty)[0]);
}

TEST(PStringConversion, C2POfThreeHundredCharactersClipsTo255)
{
    char buffer[301];
    for (int i = 0; i < 300; ++i)
        buffer[i] = static_cast<char>('a' + i % 26);
    buffer[300] = 0;
    // Saved beforehand, because the conversion moves the text within the same buffer.
    const std::string original(buffer, 255);
    unsigned char* p = PStrC2P(buffer);
    EXPECT_EQ(255, p[0]);
    EXPECT_EQ(original, Text(p));
}

TEST(PStringConversion, P2CInPlace)
{
    PStr255 p;
    Set(p, "hello");
    EXPECT_STREQ("hello", PStrP2C(p));

    Set(p, std::string(255, 'z'));
    const char* c = PStrP2C(p);
    EXPECT_EQ(255u, std::strlen(c));  // the terminator lands on the last byte of the buffer

    Set(p, "");
    EXPECT_STREQ("", PStrP2C(p));
}

TEST(PStringConversion, CToPStringIntoDestinationOrScratch)
{
    PStr255 dst;
    Set(dst, "old");
    // A given destination is filled and returned; a null one makes the function take a scratch
    // buffer.
    EXPECT_EQ(dst, CToPString("abc", dst));
    EXPECT_EQ("abc", Text(dst));

    unsigned char* scratch = CToPString("xyz", nullptr);
    EXPECT_NE(dst, scratch);
    EXPECT_EQ("xyz", Text(scratch));

    // Both entries, with a destination and without, cut 300 characters to the first 255.
    const std::string longText(300, 'q');
    EXPECT_EQ(std::string(255, 'q'), Text(CToPString(longText.c_str(), dst)));
    EXPECT_EQ(std::string(255, 'q'), Text(PS(longText.c_str())));
    EXPECT_EQ("", Text(PS("")));
}

TEST(PStringConversion, PToCStringBothEntries)
{
    PStr255 p;
    Set(p, "name");
    char dst[256];
    std::memset(dst, 'x', sizeof dst);
    EXPECT_EQ(dst, PToCString(p, dst));
    EXPECT_STREQ("name", dst);

    char* scratch = PToCString(p, nullptr);
    EXPECT_STREQ("name", scratch);
    EXPECT_NE(dst, scratch);

    // The form with one argument takes a fresh scratch buffer, so the earlier result is not
    // overwritten.
    char* onlyScratch = PToCString(p);
    EXPECT_STREQ("name", onlyScratch);
    EXPECT_NE(scratch, onlyScratch);

    EXPECT_STREQ("name", CS(p));

    // The string's own storage may be the destination.
    EXPECT_STREQ("name", PToCString(p, reinterpret_cast<char*>(p)));

    // The conversion in place has just turned p into a C string, so it must be set anew before it
    // is read as a counted one.
    Set(p, std::string(255, 'k'));
    EXPECT_EQ(std::string(255, 'k'), std::string(CS(p)));
}

TEST(PStringConversion, TypeCodeHighByteFirst)
{
    // The characters follow from the highest byte down: 54, 45, 58, 54 in hexadecimal are T, E, X,
    // T. Zero bytes count as characters, hence the expected text built with an explicit length.
    EXPECT_EQ("TEXT", Text(PStrType(0x54455854u)));
    EXPECT_EQ(std::string("A\0\0B", 4), Text(PStrType(0x41000042u)));
    EXPECT_EQ(std::string("\xff\x01\x80\x7f", 4), Text(PStrType(0xff01807fu)));
}

TEST(PStringConversion, CharToPStrAndBoolDigit)
{
    EXPECT_EQ("x", Text(CharToPStr('x')));
    // A zero character still gives a string of length 1, not an empty one.
    EXPECT_EQ(std::string(1, '\0'), Text(CharToPStr(0)));
    EXPECT_STREQ("1", BoolDigit(true));
    EXPECT_STREQ("0", BoolDigit(false));
}

// ---------------------------------------------------------------------------------------
// Integer texts

TEST(PStringNumbers, SignedDecimalTexts)
{
    // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from simply
    // negating it. The values around a billion check that inner zeros are kept.
    const struct {
        int32_t n;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {10, "10"},
        {-100, "-100"},
        {1000000000, "1000000000"},
        {1000000001, "1000000001"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, Text(PStrLongStr(c.n)));
        EXPECT_EQ(c.expected, Text(PStrIntToStr(c.n)));
    }
}

TEST(PStringNumbers, UnsignedDecimalTexts)
{
    EXPECT_EQ("0", Text(PStrULongStr(0)));
    EXPECT_EQ("90", Text(PStrULongStr(90)));
    EXPECT_EQ("1000000000", Text(PStrULongStr(1000000000u)));
    // The first value past INT32_MAX; taken as signed it would come out negative.
    EXPECT_EQ("2147483648", Text(PStrULongStr(2147483648u)));
    EXPECT_EQ("4294967295", Text(PStrULongStr(UINT32_MAX)));
}

TEST(PStringNumbers, GroupedTexts)
{
    // A comma stands only between digits: 100000 gets none in front, and the minus sign of -999
    // does not count as a digit.
    const struct {
        int32_t n;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-5, "-5"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {INT32_MAX, "2,147,483,647"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, Text(PStrGroupedLongStr(c.n)));
    }
}

TEST(PStringNumbers, KiloByteTexts)
{
    // The remainder is dropped, so 1023 bytes are 0K, and UINT32_MAX divided by 1024 gives
    // 4194303.
    EXPECT_EQ("0K", Text(PStrKBytes(0)));
    EXPECT_EQ("0K", Text(PStrKBytes(1023)));
    EXPECT_EQ("1K", Text(PStrKBytes(1024)));
    EXPECT_EQ("1,024K", Text(PStrKBytes(1048576)));
    EXPECT_EQ("4,194,303K", Text(PStrKBytes(UINT32_MAX)));

    EXPECT_EQ("2K", Text(PStrKBytesSigned(2048)));
    EXPECT_EQ("0K", Text(PStrKBytesSigned(-1023)));  // truncated toward zero
    EXPECT_EQ("-1K", Text(PStrKBytesSigned(-1024)));
    // Division gives -1 here, where an arithmetic shift by ten bits would round down to -2.
    EXPECT_EQ("-1K", Text(PStrKBytesSigned(-2047)));
    EXPECT_EQ("2,097,151K", Text(PStrKBytesSigned(INT32_MAX)));
    EXPECT_EQ("-2,097,152K", Text(PStrKBytesSigned(INT32_MIN)));
}

// ---------------------------------------------------------------------------------------
// Real numbers

TEST(PStringReal, TextsWithAndWithoutTrailingZeros)
{
    // The sign of the precision picks the form. Zero or more strips trailing zeros, and then the
    // point; a negative value keeps all its digits, so 2.5 with -3 is "2.500". When stripping
    // leaves only a negative zero, the sign goes too: -0.0001 with 2 prints as -0.00 and ends as
    // "0". The value 1234567.25 is an exact tie at one digit and rounds to the even 2.
    const struct {
        double value;
        int32_t precision;
        const char* expected;
    } cases[] = {
        {2.5, 3, "2.5"},
        {2.5, -3, "2.500"},
        {-0.0001, 2, "0"},
        {12.0, 3, "12"},
        {12.5, 3, "12.5"},
        {10.0, 0, "10"},  // no point: the zero stays
        {100.0, 2, "100"},  // stripping stops at the point
        {3.14159, 2, "3.14"},
        {-3.14159, 4, "-3.1416"},
        {0.0, 0, "0"},
        {-0.0, 2, "0"},
        {-0.4, 0, "0"},
        {-0.0, -2, "-0.00"},  // the kept form is left as printed
        {1.0, -1, "1.0"},
        {7.0, 0, "7"},
        {-7.0, -0, "-7"},
        {1234567.25, 1, "1234567.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, Text(PStrRealStr(c.value, c.precision)));
    }
}

TEST(PStringReal, HugeValuesAndPrecisionsStayWithin255)
{
    // The exact decimal expansion of the double nearest 1e300, clipped.
    const std::string expansion =
        "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863"
        "71375080447864043704443832883878176942523235360430575644792184786706982848387200926575"
        "803737830233794788090059368953234970799945081119038967640880074652742780142494579258";
    // The number has 301 digits before the point, so the cut at 255 falls inside its integer part.
    const std::string huge = Text(PStrRealStr(1e300, 2));
    EXPECT_EQ(expansion.substr(0, 255), huge);

    EXPECT_EQ(255u, Text(PStrRealStr(1e300, 100000)).size());
    EXPECT_EQ(255u, Text(PStrRealStr(-1e300, -100000)).size());
    EXPECT_EQ(255u, Text(PStrRealStr(1e300, INT32_MAX)).size());
    // INT32_MIN as a precision cannot be negated in 32 bits, yet the result must keep to the
    // limit.
    EXPECT_EQ(255u, Text(PStrRealStr(1e300, INT32_MIN)).size());

    // The kept form would need 302 characters, and the cut takes only zeros from its end.
    const std::string kept = Text(PStrRealStr(1.5, -300));
    EXPECT_EQ(255u, kept.size());
    EXPECT_EQ("1.5000", kept.substr(0, 6));

    // Only zeros after the point: stripped down to the integer even when clipped later.
    EXPECT_EQ("2", Text(PStrRealStr(2.0, 200)));
}

TEST(PStringReal, NonFiniteValuesLookTheSameInEveryBuild)
{
    // Some C libraries print the sign of a NaN and some do not, so the sign must vanish here,
    // whereas that of an infinity stays.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ("inf", Text(PStrRealStr(inf, 2)));
    EXPECT_EQ("-inf", Text(PStrRealStr(-inf, -2)));
    EXPECT_EQ("nan", Text(PStrRealStr(nan, 2)));
    EXPECT_EQ("nan", Text(PStrRealStr(-nan, 0)));
    EXPECT_EQ("nan", Text(PStrRealStr(-nan, -3)));
}

// ---------------------------------------------------------------------------------------
// Durations

TEST(PStringDuration, Texts)
{
    // The largest unit that fits picks the form: days from 86400 seconds, hours from 3600, minutes
    // from 60. For example, 93784 is 86400 + 2 * 3600 + 3 * 60 + 4. The sign appears once in front
    // and the rest shows the magnitude, which for INT32_MIN is 2147483648, one second more than
    // for INT32_MAX. The singular goes by magnitude as well, so -1 is "-1 Second".
    const struct {
        int32_t seconds;
        const char* expected;
    } cases[] = {
        {93784, "1D 2H 3M 4S"},
        {-93784, "-1D 2H 3M 4S"},
        {86400, "1D 0H 0M 0S"},
        {7503, "2Hr 5Min 3Sec"},
        {3600, "1Hr 0Min 0Sec"},
        {-3600, "-1Hr 0Min 0Sec"},
        {303, "5 Min.  3 Sec."},
        {60, "1 Min.  0 Sec."},
        {-61, "-1 Min.  1 Sec."},
        {59, "59 Seconds"},
        {2, "2 Seconds"},
        {1, "1 Second"},
        {0, "0 Seconds"},
        {-1, "-1 Second"},
        {-2, "-2 Seconds"},
        {INT32_MAX, "24855D 3H 14M 7S"},
        {INT32_MIN, "-24855D 3H 14M 8S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, Text(PStrDuration(c.seconds)));
    }
}

// ---------------------------------------------------------------------------------------
// Clock times and day words

TEST(PStringDateTime, DateFormFarFromTheReference)
{
    // No case lies within a day of this reference, so each one gets a date instead of a day word.
    const int64_t farAway = Local(2005, 6, 15, 12, 0, 0);
    const struct {
        int64_t time;
        const char* expected;
    } cases[] = {
        {Local(2001, 12, 24, 15, 7, 9), "3:07:09PM 12/24/01"},
        {Local(2010, 3, 5, 9, 4, 3), "9:04:03AM 3/5/10"},
        {Local(2000, 1, 1, 0, 0, 0), "12:00:00AM 1/1/00"},
        {Local(1999, 11, 30, 12, 30, 0), "12:30:00PM 11/30/99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // mktime reports failure as -1, which would otherwise be formatted as if it were a time.
        ASSERT_NE(-1, c.time);
        EXPECT_EQ(c.expected, Text(PStrDateTime(c.time, farAway)));
    }
}

TEST(PStringDateTime, HourTexts)
{
    // Hours 0 and 12 both show as 12, with AM and PM telling them apart, and 13 becomes 1. Minutes
    // and seconds always have two digits, the hour does not.
    const struct {
        int hour;
        int minute;
        int second;
        const char* expected;
    } cases[] = {
        {0, 0, 0, "12:00:00AM Today"},
        {0, 59, 1, "12:59:01AM Today"},
        {1, 5, 0, "1:05:00AM Today"},
        {11, 59, 59, "11:59:59AM Today"},
        {12, 0, 0, "12:00:00PM Today"},
        {13, 0, 0, "1:00:00PM Today"},
        {23, 59, 59, "11:59:59PM Today"},
    };
    // The reference is noon, so times up to twelve hours before and after it must all count as the
    // same day.
    const int64_t reference = Local(2002, 1, 10, 12, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected,
                  Text(PStrDateTime(Local(2002, 1, 10, c.hour, c.minute, c.second), reference)));
    }
}

TEST(PStringDateTime, DayWordsAroundTheReferenceDay)
{
    // With midnight as reference, a single hour back already falls on another calendar day. Steps
    // of 86400 seconds hit the same hour of the next day only as long as the clocks do not change
    // in these January days.
    const int64_t midnight = Local(2002, 1, 10, 0, 0, 0);
    const int64_t hour = 3600;
    const int64_t day = 86400;
    EXPECT_EQ("11:00:00PM Today", Text(PStrDateTime(midnight + 23 * hour, midnight)));
    EXPECT_EQ("11:00:00PM Tomorrow", Text(PStrDateTime(midnight + 23 * hour + day, midnight)));
    EXPECT_EQ("12:00:00AM Tomorrow", Text(PStrDateTime(midnight + day, midnight)));
    EXPECT_EQ("11:00:00PM Yesterday", Text(PStrDateTime(midnight - hour, midnight)));
    EXPECT_EQ("12:00:00AM Yesterday", Text(PStrDateTime(midnight - day, midnight)));
    // Two calendar days away in either direction, the day words end and the date takes over.
    EXPECT_EQ("11:00:00PM 1/12/02", Text(PStrDateTime(midnight + 23 * hour + 2 * day, midnight)));
    EXPECT_EQ("11:00:00PM 1/8/02", Text(PStrDateTime(midnight - hour - day, midnight)));

    const int64_t t = Local(2001, 12, 24, 15, 7, 9);
    EXPECT_EQ("3:07:09PM Today", Text(PStrDateTime(t, Local(2001, 12, 24, 8, 0, 0))));
    // The calendar day counts, not the distance: this time is some 27 hours after the reference
    // and still tomorrow.
    EXPECT_EQ("3:07:09PM Tomorrow", Text(PStrDateTime(t, Local(2001, 12, 23, 12, 0, 0))));
    EXPECT_EQ("3:07:09PM Yesterday", Text(PStrDateTime(t, Local(2001, 12, 25, 12, 0, 0))));
}

TEST(PStringDateTime, TimeZeroTakesTheReference)
{
    // A time of 0 is replaced by the reference, so the text shows the reference's own clock time
    // and always Today.
    const int64_t reference = Local(2002, 1, 10, 15, 7, 9);
    EXPECT_EQ("3:07:09PM Today", Text(PStrDateTime(0, reference)));
}

TEST(PStringDateTime, ReferenceOneMeansNow)
{
    // Retried once in case the day changes between the two clock readings.
    bool today = false;
    for (int attempt = 0; attempt < 2 && !today; ++attempt) {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        // The second call passes 0 as the time and 1 as the reference, so both have to resolve to
        // the present.
        today = EndsWith(Text(PStrDateTime(now, 1)), " Today") &&
                EndsWith(Text(PStrDateTime(0, 1)), " Today");
    }
    EXPECT_TRUE(today);

    // A fixed day long past must come out dated when the reference is the present.
    const std::string longAgo = Text(PStrDateTime(Local(2001, 12, 24, 15, 7, 9), 1));
    EXPECT_EQ("3:07:09PM 12/24/01", longAgo);
}

TEST(PStringDateTime, BothZeroShowsNowAgainstTheEpoch)
{
    // The time becomes now, but the reference stays at 1970: a dated text, no day word.
    const std::string text = Text(PStrDateTime(0, 0));
    EXPECT_FALSE(EndsWith(text, " Today"));
    EXPECT_FALSE(EndsWith(text, "Tomorrow"));
    EXPECT_FALSE(EndsWith(text, "Yesterday"));
    // Two slashes, as in 12/24/01, show that the date form was used; the clock part has none.
    EXPECT_EQ(2u, static_cast<size_t>(std::count(text.begin(), text.end(), '/')));
}

TEST(PStringDateTime, TimesThatCannotBeBrokenDownGiveEmptyText)
{
    const int64_t reference = Local(2002, 1, 10, 12, 0, 0);
    // This count of seconds lies in a year too large for std::tm, so there are no calendar fields
    // to print. Negative times give an empty text as well, even one as close to 1970 as -5.
    EXPECT_EQ("", Text(PStrDateTime(INT64_MAX, reference)));
    EXPECT_EQ("", Text(PStrDateTime(-5, reference)));
    EXPECT_EQ("", Text(PStrDateTime(INT64_MIN, 0)));
    // An unusable reference leaves only the date form.
    EXPECT_EQ("12:00:00PM 1/10/02", Text(PStrDateTime(reference, INT64_MAX)));
    // At the two ends of the range, adding or subtracting a day to find the neighbouring days
    // would overflow.
    EXPECT_EQ("12:00:00PM 1/10/02", Text(PStrDateTime(reference, INT64_MIN)));
}

// ---------------------------------------------------------------------------------------
// Comparison and search

TEST(PStringCompare, Table)
{
    // The first differing character decides and gives only -1 or 1, so "b" is above the longer
    // "abc". If one string begins with the other, the result is the difference in length: ""
    // against "abc" is -3. Characters compare as unsigned bytes, which puts \xe9 above z.
    const struct {
        const char* a;
        const char* b;
        int32_t expected;
    } cases[] = {
        {"abc", "abd", -1},  {"abd", "abc", 1},    {"ab", "abc", -1},   {"b", "abc", 1},
        {"abc", "abc", 0},   {"", "", 0},          {"", "abc", -3},     {"abcde", "ab", 3},
        {"A", "a", -1},      {"\xe9", "z", 1},     {"a\xff", "a\x01", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        PStr255 a, b;
        Set(a, c.a);
        Set(b, c.b);
        EXPECT_EQ(c.expected, PStrCompare(a, b));
    }
}

TEST(PStringSearch, InGivesPositionFromOne)
{
    PStr255 p;
    Set(p, "hello", 'z');
    // Positions count from 1 and 0 means not found, unlike CStrIn with its index from 0 and its
    // -1.
    EXPECT_EQ(1u, PStrIn('h', p));
    EXPECT_EQ(3u, PStrIn('l', p));
    EXPECT_EQ(5u, PStrIn('o', p));
    EXPECT_EQ(0u, PStrIn('z', p));  // only in the storage after the string
    Set(p, "", 'a');
    EXPECT_EQ(0u, PStrIn('a', p));
}

TEST(PStringSearch, PosTable)
{
    // An empty pattern is found at 1, except in an empty text. For "aab" in "aaab" the attempt at
    // position 1 fails on its third character, and the search must go on at 2 and not behind the
    // characters already compared. Of several matches the first counts.
    const struct {
        const char* pattern;
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"cd", "abc", 0},  // the 'd' after the string's end does not count
        {"", "x", 1},
        {"", "", 0},
        {"a", "", 0},
        {"abcd", "abc", 0},
        {"abc", "abc", 1},
        {"bc", "abc", 2},
        {"c", "abc", 3},
        {"aab", "aaab", 2},
        {"lo", "hello hello", 4},
        {"x", "abc", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
        PStr255 pattern, text;
        Set(pattern, c.pattern);
        Set(text, c.text, 'd');
        EXPECT_EQ(c.expected, PStrPos(pattern, text));
    }
}

// ---------------------------------------------------------------------------------------
// Copying and appending

TEST(PStringCopy, CopiesIntoDestinationOrScratch)
{
    PStr255 src, dst;
    Set(src, "source");
    Set(dst, "something longer");
    EXPECT_EQ(dst, PStrCpy(dst, src));
    EXPECT_EQ("source", Text(dst));

    unsigned char* scratch = PStrCpy(nullptr, src);
    EXPECT_NE(src, scratch);
    EXPECT_EQ("source", Text(scratch));

    // Source and destination may be the same string.
    EXPECT_EQ("source", Text(PStrCpy(src, src)));
}

TEST(PStringCopy, OverlappingStorage)
{
    // Set writes 256 bytes from buffer + 2 further down, so 258 are needed, more than a PStr255
    // has.
    unsigned char buffer[300];
    Set(buffer, "hello");
    // The new length byte falls on the source's 'e', so copying from the front would lose that
    // character.
    PStrCpy(buffer + 2, buffer);  // the copy starts inside the source
    EXPECT_EQ("hello", Text(buffer + 2));

    Set(buffer + 2, "world");
    PStrCpy(buffer, buffer + 2);
    EXPECT_EQ("world", Text(buffer));
}

TEST(PStringAppend, ClipsAt255)
{
    // Of the 200 characters, 155 fit behind the first 100; the rest is dropped without an error.
    PStr255 dst, src;
    Set(dst, std::string(100, 'a'));
    Set(src, std::string(200, 'b'));
    PStrAppend(dst, src);
    EXPECT_EQ(std::string(100, 'a') + std::string(155, 'b'), Text(dst));

    Set(dst, std::string(255, 'a'));
    Set(src, "b");
    EXPECT_EQ(std::string(255, 'a'), Text(PStrAppend(dst, src)));
}

TEST(PStringAppend, PlainNullAndSelf)
{
    PStr255 dst, src;
    Set(dst, "abc");
    Set(src, "def");
    EXPECT_EQ(dst, PStrAppend(dst, src));
    EXPECT_EQ("abcdef", Text(dst));

    // A null destination acts as an empty string in a scratch buffer.
    unsigned char* scratch = PStrAppend(nullptr, src);
    EXPECT_NE(src, scratch);
    EXPECT_EQ("def", Text(scratch));

    // The source grows while it is being read here, so the number of characters to copy must be
    // fixed beforehand.
    PStrAppend(dst, dst);
    EXPECT_EQ("abcdefabcdef", Text(dst));

    Set(dst, std::string(200, 'x'));
    PStrAppend(dst, dst);
    EXPECT_EQ(std::string(255, 'x'), Text(dst));
}

TEST(PStringAppend, AppendCharStopsAt255)
{
    PStr255 p;
    Set(p, "ab");
    EXPECT_EQ(p, PStrAppendChar(p, 'c'));
    EXPECT_EQ("abc", Text(p));

    Set(p, std::string(254, 'a'));
    PStrAppendChar(p, 'z');
    EXPECT_EQ(std::string(254, 'a') + "z", Text(p));
    // The string is full. Counting one more would wrap the length byte to 0, so the character is
    // dropped and the text stays.
    PStrAppendChar(p, 'y');
    EXPECT_EQ(std::string(254, 'a') + "z", Text(p));

    EXPECT_EQ("q", Text(PStrAppendChar(nullptr, 'q')));
}

TEST(PStringAppend, ConcatJoinsUntilNull)
{
    PStr255 a, b, c;
    Set(a, "a");
    Set(b, "bc");
    Set(c, "def");
    EXPECT_EQ("abcdef", Text(PStrConcat(a, b, c, nullptr)));
    EXPECT_EQ("a", Text(PStrConcat(a, nullptr)));
    // The same string may appear twice, as the result is built in a scratch buffer and the
    // arguments stay untouched.
    EXPECT_EQ("aa", Text(PStrConcat(a, a, nullptr)));
    EXPECT_EQ("a", Text(a));

    PStr255 big;
    Set(big, std::string(200, 'x'));
    // The first string gives 200 characters and the second 55; the third then finds no room.
    EXPECT_EQ(std::string(255, 'x'), Text(PStrConcat(big, big, c, nullptr)));
}

// ---------------------------------------------------------------------------------------
// Substrings, deletion and insertion

TEST(PStringEdit, SubTable)
{
    // A start below 1 is taken as 1 with the count unchanged, so {-4, 2} gives "he" and not an
    // empty text. A count past the end takes what is there. With INT32_MAX, adding start and count
    // would overflow 32 bits.
    const struct {
        int32_t start;
        int32_t count;
        const char* expected;
    } cases[] = {
        {4, 10, "lo"}, {6, 1, ""},   {1, 5, "hello"}, {2, 3, "ell"}, {5, 1, "o"},
        {1, 0, ""},    {1, -3, ""},  {0, 2, "he"},    {-4, 2, "he"}, {300, 5, ""},
        {1, INT32_MAX, "hello"},     {5, INT32_MAX, "o"},
    };
    PStr255 p;
    Set(p, "hello", 'x');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
        EXPECT_EQ(c.expected, Text(PStrSub(p, c.start, c.count)));
    }
    EXPECT_EQ("hello", Text(p));
}

TEST(PStringEdit, DeleteTable)
{
    // The limits are those of PStrSub: a start below 1 means 1, a count past the end deletes up to
    // the end, and a start behind the text or a count below 1 changes nothing.
    const struct {
        int32_t start;
        int32_t count;
        const char* expected;
    } cases[] = {
        {2, 2, "hlo"},   {9, 1, "hello"}, {6, 1, "hello"}, {2, 0, "hello"}, {2, -1, "hello"},
        {4, 10, "hel"},  {1, 5, ""},      {5, 1, "hell"},  {1, 1, "ello"},  {0, 1, "ello"},
        {3, INT32_MAX, "he"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.count));
        PStr255 p;
        Set(p, "hello");
        PStrDelete(p, c.start, c.count);
        EXPECT_EQ(c.expected, Text(p));

        Set(p, "hello");
        // The copying form must give the same text but leave its argument alone.
        EXPECT_EQ(c.expected, Text(PStrDeleteCopy(p, c.start, c.count)));
        EXPECT_EQ("hello", Text(p));
    }
}

TEST(PStringEdit, InsertTable)
{
    // The source goes in front of the character at this position, counted from 1. Anything below 1
    // means the front, and anything past the end appends.
    const struct {
        int32_t position;
        const char* expected;
    } cases[] = {
        {2, "aXYbc"}, {0, "XYabc"}, {1, "XYabc"}, {-7, "XYabc"}, {3, "abXYc"},
        {4, "abcXY"}, {9, "abcXY"}, {INT32_MAX, "abcXY"},
    };
    PStr255 src;
    Set(src, "XY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        PStr255 dst;
        Set(dst, "abc");
        PStrInsert(src, dst, c.position);
        EXPECT_EQ(c.expected, Text(dst));

        Set(dst, "abc");
        EXPECT_EQ(c.expected, Text(PStrInsertCopy(src, dst, c.position)));
        EXPECT_EQ("abc", Text(dst));
    }
}

TEST(PStringEdit, InsertCutsTheDestinationsTailSoSourceFitsWhole)
{
    PStr255 src, dst;
    Set(src, std::string(10, 'b'));

    Set(dst, std::string(250, 'a'));
    // Together they have 260 characters, so the destination loses its last five.
    PStrInsert(src, dst, 1);
    EXPECT_EQ(std::string(10, 'b') + std::string(245, 'a'), Text(dst));

    Set(dst, std::string(250, 'a'));
    // Position 251 appends. The five characters are cut from the destination before the insertion,
    // so the source still ends up whole and moves forward to 246.
    PStrInsert(src, dst, 251);
    EXPECT_EQ(std::string(245, 'a') + std::string(10, 'b'), Text(dst));

    Set(dst, std::string(200, 'a') + std::string(50, 'c'));
    PStrInsert(src, dst, 201);
    EXPECT_EQ(std::string(200, 'a') + std::string(10, 'b') + std::string(45, 'c'), Text(dst));

    Set(src, std::string(255, 's'));
    Set(dst, "abc");
    // A source of 255 characters fills the string alone, and even the 'a' in front of the
    // insertion point is lost.
    PStrInsert(src, dst, 2);
    EXPECT_EQ(std::string(255, 's'), Text(dst));
}

TEST(PStringEdit, InsertIntoItself)
{
    PStr255 p;
    Set(p, "abc");
    // The source has to be read as it was before the tail moved: "a", then "abc", then "bc".
    PStrInsert(p, p, 2);
    EXPECT_EQ("aabcbc", Text(p));
}

TEST(PStringEdit, StripRemovesOnlyBlanks)
{
    PStr255 p;
    // Blanks go everywhere, not just at the ends, while the tab stays.
    Set(p, " a b\tc  d ");
    PStrStrip(p);
    EXPECT_EQ("ab\tcd", Text(p));

    Set(p, "    ");
    PStrStrip(p);
    EXPECT_EQ("", Text(p));

    Set(p, "");
    PStrStrip(p);
    EXPECT_EQ("", Text(p));
}

TEST(PStringEdit, UpperCaseTouchesOnlyAsciiLetters)
{
    PStr255 p;
    // The characters @, [, ` and { stand directly beside the ranges A to Z and a to z in ASCII, so
    // a limit that is off by one would change them. Bytes above 127 stay as they are.
    Set(p, "abz AZ@[`{\xe9\xff");
    EXPECT_EQ("ABZ AZ@[`{\xe9\xff", Text(PStrUpperCopy(p)));
    EXPECT_EQ("abz AZ@[`{\xe9\xff", Text(p));
    PStrUpperCase(p);
    EXPECT_EQ("ABZ AZ@[`{\xe9\xff", Text(p));
    // The first byte behind the text still holds the filler, so nothing was written past the
    // length.
    EXPECT_EQ('#', p[p[0] + 1]);
}

}  // namespace
