/*
 * Checks in-place editing of char buffers: replacing the first match of a pattern and reversing a
 * text. The replacement cases come from a table and run on a freshly filled buffer, comparing the
 * returned flag, the updated length and the bytes. The double-byte reversal first selects a code
 * page, a setting that outlasts the call and so is put back to 0.
 */
#include "FWTextBuffer.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    bool replaced;
    const char* expected;
};

const ReplaceCase kReplaceCases[] = {
    {"abcdef", "ef", "XYZ", true, "abcdXYZ"},
    {"abcdef", "g", "XYZ", false, "abcdef"},
    {"abcdef", "ab", "", true, "cdef"},
    {"abcdef", "cd", "1", true, "ab1ef"},
    {"abab", "ab", "X", true, "Xab"},    // the first occurrence only
    {"abcde", "def", "X", false, "abcde"},  // a pattern running off the end does not match
    {"abc", "abc", "", true, ""},
    {"", "a", "X", false, ""},
};

TEST(FWTextBufferTest, ReplaceFirst)
{
    for (const ReplaceCase& c : kReplaceCases) {
        char buffer[32];
        // The filler exposes a missing terminator: "abcdef" becomes "abcdXYZ" with length 7, and
        // buffer[7] is still '#' unless the replacement writes a zero there.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.text);
        // Passed in as the current length and changed by the call, so a case without a match must
        // leave it as it was.
        int32_t length = static_cast<int32_t>(std::strlen(c.text));
        bool replaced = FWTextReplaceFirst(buffer, length, c.replacement,
                                           static_cast<int32_t>(std::strlen(c.replacement)), c.pattern,
                                           static_cast<int32_t>(std::strlen(c.pattern)));
        EXPECT_EQ(c.replaced, replaced) << c.text << " / " << c.pattern;
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.expected)), length) << c.text << " / " << c.pattern;
        EXPECT_EQ(c.expected, std::string(buffer, static_cast<size_t>(length))) << c.text;
        EXPECT_EQ(0, buffer[length]) << "no terminator after " << c.expected;
    }
}

TEST(FWTextBufferTest, ReplaceFirstRefusesBadArguments)
{
    char buffer[16] = "abc";
    int32_t length = 3;
    // An empty pattern is refused instead of matching at position 0.
    EXPECT_FALSE(FWTextReplaceFirst(buffer, length, "X", 1, "", 0));
    EXPECT_FALSE(FWTextReplaceFirst(buffer, length, "X", 1, nullptr, 1));
    EXPECT_FALSE(FWTextReplaceFirst(buffer, length, nullptr, 1, "a", 1));
    EXPECT_FALSE(FWTextReplaceFirst(buffer, length, "X", -1, "a", 1));
    EXPECT_FALSE(FWTextReplaceFirst(nullptr, length, "X", 1, "a", 1));
    int32_t negative = -1;
    EXPECT_FALSE(FWTextReplaceFirst(buffer, negative, "X", 1, "a", 1));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(3, length);
}

TEST(FWTextBufferTest, ReverseSingleByteText)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"abc", "cba"}, {"ab", "ba"}, {"a", "a"}, {"", ""}, {"\xe9t\xe9!", "!\xe9t\xe9"}};
    for (const auto& c : cases) {
        std::string text(c.text);
        FWTextReverse(&text[0], static_cast<int32_t>(text.size()));
        EXPECT_EQ(c.expected, text);
    }
}

// Shift-JIS: 0x82 0xA0 is one character whose second byte must stay behind its first.
TEST(FWTextBufferTest, ReverseKeepsDoubleByteCharacters)
{
    FWSetTextCodePage(932);
    std::string text("\x82\xA0x");
    FWTextReverse(&text[0], 3);
    // The literal is split after \xA0 because the hex escape would otherwise take the following b
    // as another digit. Bytes 61 82 A0 62 83 40 must become 83 40 62 82 A0 61.
    std::string mixed("a\x82\xA0" "b\x83\x40");
    FWTextReverse(&mixed[0], static_cast<int32_t>(mixed.size()));
    FWSetTextCodePage(0);
    EXPECT_EQ("x\x82\xA0", text);
    EXPECT_EQ("\x83\x40" "b\x82\xA0" "a", mixed);
}

} // namespace
