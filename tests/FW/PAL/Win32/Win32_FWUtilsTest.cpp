/*
 * Runs tables of inputs through the framework's key, tick, text and temporary-folder functions and
 * compares the results with fixed values. The text functions depend on a code page shared by the
 * whole program, which CodePageScope switches to Shift-JIS for one block. Checks that expect
 * single-byte text therefore stand before such a scope or in a test without one. Lengths and
 * capacities are counted in bytes, for wide text as well, so three wide characters count as 6.
 */
#include "Win32_FWUtils.h"

#include "FWFilePath.h"
#include "FWStr.h"

#include <gtest/gtest.h>

#include "Win32_Windows.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Runs the text services on another code page for the life of the object.
class CodePageScope {
public:
    // Acts on the whole program, not just on the test that owns the object.
    explicit CodePageScope(uint32_t codePage) { FWSetTextCodePage(codePage); }
    // Goes back to 0 and not to the page set before, so scopes must not be nested: the end of an
    // inner one would also end the outer one's setting.
    ~CodePageScope() { FWSetTextCodePage(0); }
};

// Shift-JIS: 0x82 0xA0 is one character; 0x82 is a lead byte.
const char kShiftJIS[] = "\x82\xA0x";

TEST(Win32_FWUtilsTest, KeyTable)
{
    // Digits run from 1 to 9 with 0 last, on the pad and in the main row alike, hence the offset 9
    // for zero. Several entries may share one code, as Return and Enter do. An index just outside
    // the table at either end gives 0.
    const struct {
        int index;
        uint8_t code;
    } cases[] = {
        {kFWKeyA, 'A'}, {kFWKeyA + 25, 'Z'},
        {kFWKeyPad1, VK_NUMPAD1}, {kFWKeyPad1 + 8, VK_NUMPAD9}, {kFWKeyPad1 + 9, VK_NUMPAD0},
        {kFWKeyDigit1, '1'}, {kFWKeyDigit1 + 8, '9'}, {kFWKeyDigit1 + 9, '0'},
        {kFWKeyF1, VK_F1}, {kFWKeyF1 + 11, VK_F12},
        {kFWKeyShift, VK_SHIFT}, {kFWKeyTab, VK_TAB}, {kFWKeySpace, VK_SPACE},
        {kFWKeyCapsLock, VK_CAPITAL}, {kFWKeyAlt, VK_MENU}, {kFWKeyControlClick, VK_F1},
        {kFWKeyControl, VK_CONTROL}, {kFWKeyReturn, VK_RETURN}, {kFWKeyEnter, VK_RETURN},
        {kFWKeyBackspace, VK_BACK}, {kFWKeyDelete, VK_DELETE}, {kFWKeyEscape, VK_ESCAPE},
        {kFWKeyUp, VK_UP}, {kFWKeyDown, VK_DOWN}, {kFWKeyLeft, VK_LEFT}, {kFWKeyRight, VK_RIGHT},
        {-1, 0}, {kFWKeyCount, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, FWKeyCode(c.index)) << "entry " << c.index;
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ('A' + i, FWKeyCode(kFWKeyA + i));
}

TEST(Win32_FWUtilsTest, KeysAndCharacters)
{
    EXPECT_EQ('A', FWCharToKey('a'));
    EXPECT_EQ('1', FWCharToKey('1'));
    EXPECT_EQ('A', FWKeyToChar('A'));
    EXPECT_EQ('1', FWKeyToChar('1'));
}

TEST(Win32_FWUtilsTest, TicksFromMilliseconds)
{
    // A second has 60 ticks and fractions are dropped: 16 ms is 0.96 and gives 0, 17 ms is 1.02
    // and gives 1. The row for 0xFFFFFFFF expects 257698048, whereas exact integer arithmetic
    // gives 257698037, so a change of the formula shows up here. The largest input is held at
    // INT32_MAX instead of overflowing.
    const struct {
        int64_t milliseconds;
        int32_t ticks;
    } cases[] = {{1000, 60}, {999, 59}, {0, 0}, {16, 0}, {17, 1}, {60000, 3600},
                 {0xFFFFFFFFLL, 257698048}, {INT64_MAX, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(c.ticks, FWTicksFromMilliseconds(c.milliseconds)) << c.milliseconds << " ms";

    const int32_t before = FWTickCount();
    EXPECT_GE(before, 0);
    Sleep(120);
    const int32_t after = FWTickCount();
    // 120 ms are about 7 ticks; asking for 5 leaves room for a coarse clock.
    EXPECT_GE(after - before, 5);
    EXPECT_GT(FWGetDoubleClickTicks(), 0);
}

TEST(Win32_FWUtilsTest, CompareText)
{
    EXPECT_TRUE(FWCompareText("abc", 3, "abc", 3));
    EXPECT_FALSE(FWCompareText("abc", 3, "ABC", 3));
    EXPECT_TRUE(FWCompareText("abcX", 3, "abcY", 3));  // counted: the rest does not count
    EXPECT_FALSE(FWCompareText("abc", 3, "abcd", 4));
    // A null pointer with length 0 counts as empty text.
    EXPECT_TRUE(FWCompareText(nullptr, 0, "", 0));
    EXPECT_TRUE(FWCompareStringLess("abc", 3, "abd", 3));
    EXPECT_FALSE(FWCompareStringLess("abd", 3, "abc", 3));
    // The order is strict, as sorting needs it: equal texts are not less than each other.
    EXPECT_FALSE(FWCompareStringLess("abc", 3, "abc", 3));
    EXPECT_TRUE(FWCompareStringLess("a", 1, "B", 1));  // locale order, not byte order
    EXPECT_TRUE(FWCompareStringLess("", 0, "a", 1));
}

// The bytes 0x82 and 0xA0 would form one character in Shift-JIS, but here each stands alone. This
// holds only while the code page in use is a single-byte one.
TEST(Win32_FWUtilsTest, CharBoundaryOnTheSingleByteCodePage)
{
    const char text[] = "a\x82\xA0\xe9";
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(kFWCharSingle, FWCharBoundary(text, 4, i)) << i;
    EXPECT_EQ(kFWCharOutside, FWCharBoundary(text, 4, 4));
    EXPECT_EQ(kFWCharOutside, FWCharBoundary(text, 4, 9));
    EXPECT_EQ(kFWCharOutside, FWCharBoundary(text, 4, -1));
    EXPECT_EQ(kFWCharOutside, FWCharBoundary(nullptr, 4, 0));
    EXPECT_FALSE(FWHasMultiByteChars(text, 4));
    EXPECT_EQ(2, FWCharStartAt(text, 2));
    EXPECT_EQ(1, FWPrevCharStart(text, 2));
    EXPECT_EQ(3, FWNextCharStart(text, 2));
    EXPECT_EQ(4, FWNextCharStart(text, 4));  // the terminator stays put
}

TEST(Win32_FWUtilsTest, CharBoundaryOnADoubleByteCodePage)
{
    CodePageScope shiftJIS(932);
    // The same byte can be lead or trail, so its kind follows from the bytes before it: three
    // times 0x82 reads as lead, trail, lead. Each row lists four positions, and those at or past
    // its length are expected to be outside.
    const struct {
        const char* text;
        int32_t length;
        int kinds[4];
    } cases[] = {
        {kShiftJIS, 3, {kFWCharLead, kFWCharTrail, kFWCharSingle, kFWCharOutside}},
        {"x\x82\xA0", 3, {kFWCharSingle, kFWCharLead, kFWCharTrail, kFWCharOutside}},
        {"x\x82", 2, {kFWCharSingle, kFWCharLead, kFWCharOutside, kFWCharOutside}},  // cut character
        {"\x82\0y", 3, {kFWCharLead, kFWCharOther, kFWCharSingle, kFWCharOutside}},  // zero is no trail
        {"\x82\x82\x82", 3, {kFWCharLead, kFWCharTrail, kFWCharLead, kFWCharOutside}},
    };
    for (const auto& c : cases)
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(c.kinds[i], FWCharBoundary(c.text, c.length, i)) << "case " << &c - cases << " at " << i;

    EXPECT_TRUE(FWHasMultiByteChars(kShiftJIS, 3));
    // Starts behind the double-byte character, so only the "x" is looked at.
    EXPECT_FALSE(FWHasMultiByteChars(kShiftJIS + 2, 1));
    EXPECT_FALSE(FWHasMultiByteChars("plain", 5));

    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    const char text[] = "a\x82\xA0" "b";
    EXPECT_EQ(1, FWCharStartAt(text, 2));
    EXPECT_EQ(1, FWCharStartAt(text, 1));
    EXPECT_EQ(3, FWCharStartAt(text, 3));
    // Position 2 is the trail byte of the character that starts at 1, so the one before it starts
    // at 0. Stepping back from 3 gives 1, across both bytes.
    EXPECT_EQ(0, FWPrevCharStart(text, 2));
    EXPECT_EQ(1, FWPrevCharStart(text, 3));
    EXPECT_EQ(0, FWPrevCharStart(text, 0));
    EXPECT_EQ(3, FWNextCharStart(text, 1));
    EXPECT_EQ(3, FWNextCharStart(text, 2));
    EXPECT_EQ(4, FWNextCharStart(text, 3));
    EXPECT_EQ(2, FWNextCharStart("a\x82", 1));  // a lead byte before the terminator stands alone
}

// A caret that is the second byte of a double-byte character is no parameter marker.
TEST(Win32_FWUtilsTest, ParameterMarkersInDoubleByteText)
{
    CodePageScope shiftJIS(932);
    FWStr<31> text("\x81^0 ^0");
    // The caret, 0x5E, is a valid trail byte after 0x81, so the first "^0" stays and the second is
    // replaced.
    EXPECT_TRUE(text.ReplaceParam(FWStr<31>("v"), 0));
    EXPECT_STREQ("\x81^0 v", text.CStr());
}

TEST(Win32_FWUtilsTest, PrintableAndCase)
{
    EXPECT_TRUE(FWIsPrintableChar('a'));
    EXPECT_TRUE(FWIsPrintableChar(' '));
    EXPECT_FALSE(FWIsPrintableChar('\t'));
    EXPECT_FALSE(FWIsPrintableChar('\x01'));
    EXPECT_FALSE(FWIsPrintableChar('\x7f'));

    char text[] = "abc\xe9-Z";
    // The fourth byte, 0xE9, becomes 0xC9, which takes a code page where these are the two cases
    // of one letter.
    FWUpperCaseText(text, 4);  // only the counted part changes
    EXPECT_STREQ("ABC\xc9-Z", text);
    FWLowerCaseText(text, 6);
    EXPECT_STREQ("abc\xe9-z", text);
    // Null text and a count of 0 are accepted and change nothing.
    FWUpperCaseText(nullptr, 3);
    FWUpperCaseText(text, 0);
    EXPECT_STREQ("abc\xe9-z", text);
}

TEST(Win32_FWUtilsTest, MultiByteToWide)
{
    wchar_t out[8];
    int32_t length = -1;
    ASSERT_TRUE(FWMultiByteToWide("abc", 3, out, &length, sizeof out));
    EXPECT_EQ(6, length);
    EXPECT_EQ(0, std::wmemcmp(L"abc", out, 3));

    // The filler shows where writing stopped: 4 bytes hold two wide characters, the rest stays
    // untouched, and cutting the text short still counts as success.
    wmemset(out, L'#', 8);
    ASSERT_TRUE(FWMultiByteToWide("abcdef", 6, out, &length, 4));  // room for two characters
    EXPECT_EQ(4, length);
    EXPECT_EQ(0, std::wmemcmp(L"ab##", out, 4));

    ASSERT_TRUE(FWMultiByteToWide("", 0, out, &length, sizeof out));
    EXPECT_EQ(0, length);
    EXPECT_FALSE(FWMultiByteToWide("abc", -1, out, &length, sizeof out));
    EXPECT_FALSE(FWMultiByteToWide(nullptr, 3, out, &length, sizeof out));

    // Stays in force to the end of the test, so the single-byte checks have to come first.
    CodePageScope shiftJIS(932);
    ASSERT_TRUE(FWMultiByteToWide(kShiftJIS, 3, out, &length, sizeof out));
    EXPECT_EQ(4, length);
    EXPECT_EQ(0x3042, out[0]);  // HIRAGANA LETTER A
    EXPECT_EQ(L'x', out[1]);
}

TEST(Win32_FWUtilsTest, WideToMultiByte)
{
    char out[8];
    int32_t length = -1;
    ASSERT_TRUE(FWWideToMultiByte(L"abc", 6, out, &length, sizeof out));
    EXPECT_EQ(3, length);
    EXPECT_EQ(0, std::memcmp("abc", out, 3));
    ASSERT_TRUE(FWWideToMultiByte(L"abcdef", 12, out, &length, 2));
    EXPECT_EQ(2, length);
    EXPECT_FALSE(FWWideToMultiByte(L"abc", -2, out, &length, sizeof out));

    CodePageScope shiftJIS(932);
    // The calls pass 6 bytes, which leaves out the final zero. The three characters need 2, 1 and
    // 2 bytes, 5 in all.
    const wchar_t wide[] = {0x3042, L'x', 0x3042, 0};
    ASSERT_TRUE(FWWideToMultiByte(wide, 6, out, &length, sizeof out));
    EXPECT_EQ(5, length);
    EXPECT_EQ(0, std::memcmp("\x82\xA0x\x82\xA0", out, 5));
    // A cut never splits a character.
    std::memset(out, '#', sizeof out);
    // After 3 bytes one is left, but the next character needs two, so the fourth byte keeps its
    // filler.
    ASSERT_TRUE(FWWideToMultiByte(wide, 6, out, &length, 4));
    EXPECT_EQ(3, length);
    EXPECT_EQ(0, std::memcmp("\x82\xA0x#", out, 4));
    // Not even the first character fits, which gives length 0 but still success.
    ASSERT_TRUE(FWWideToMultiByte(wide, 6, out, &length, 1));
    EXPECT_EQ(0, length);
}

TEST(Win32_FWUtilsTest, TempFolderPath)
{
    // The old content has to be replaced; it would fail the check for a closing backslash.
    FWStr<255> path("old");
    FWGetTempFolderPath(path);
    ASSERT_GT(path.Length(), 0);
    EXPECT_EQ('\\', *path.CharAt(path.Length() - 1));
    EXPECT_TRUE(FWFilePath(path.CStr()).IsDirectory());
}

} // namespace
