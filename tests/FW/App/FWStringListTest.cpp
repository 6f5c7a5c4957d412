/*
 * Opens string-list resources and copies single entries into fixed-size strings by list number and
 * one-based index. The fixture opens a sample file before each test, and some tests then open a
 * second, hand-built file whose lists hide or extend the sample's. A lookup that fails answers
 * false and leaves the target's text as it was, which the tests detect by filling the target
 * beforehand.
 */
#include "ResourceFileFixture.h"

#include "FWStr.h"
#include "HandMadeResources.h"

namespace {

class StringListTest : public ResourceFileTest {
protected:
    void SetUp() override
    {
        ResourceFileTest::SetUp();
        // The sample file gets reference number 1, so a test that opens one more file expects 2.
        ASSERT_EQ(FWResOpenResFileCPath(kSampleFile), 1);
    }
};

TEST_F(StringListTest, AnEntryIsTakenByItsIndexFromOne)
{
    const char* const expected[] = {"First", "Second", "Third"};
    for (int16_t i = 1; i <= 3; ++i) {
        FWStr<255> text("old");
        EXPECT_TRUE(text.SetFromStringList(128, i)) << i;
        EXPECT_EQ(text, expected[i - 1]);
    }
}

TEST_F(StringListTest, MissingEntriesLeaveTheStringAlone)
{
    struct Case {
        int16_t list;
        int16_t index;
        const char* what;
    };
    const Case cases[] = {
        {128, 0, "index 0"},
        {128, -1, "a negative index"},
        {128, 4, "an index past the count"},
        {127, 1, "a missing list"},
        // The count says five; the resource ends after two strings.
        {129, 3, "an index past the strings the resource holds"},
        {129, 5, "the last index the count claims"},
        // The one string claims ten characters and three follow.
        {130, 1, "a string running past the resource"},
    };
    for (const Case& c : cases) {
        FWStr<255> text("unchanged");
        EXPECT_FALSE(text.SetFromStringList(c.list, c.index)) << c.what;
        EXPECT_EQ(text, "unchanged") << c.what;
    }
    FWStr<255> text;
    // The same damaged list still serves the entries it really holds: index 2 lies before the
    // point where the data ends.
    EXPECT_TRUE(text.SetFromStringList(129, 2));
    EXPECT_EQ(text, "Two");
}

TEST_F(StringListTest, TheLastOpenFileWithTheListServes)
{
    // Two bytes of count (1), one length byte (4), then "Over": 7 bytes. The explicit length is
    // needed because the data starts with a zero byte, which would otherwise end the string at
    // once.
    std::string path = Put("override.rsrc", HandMade::MacBinary(HandMade::Fork({
        HandMade::Unnamed(kSTRList, 128, std::string("\x00\x01\x04Over", 7)),
        HandMade::Unnamed(kSTRList, 300, std::string("\x00\x01", 2)),  // no string at all
        HandMade::Unnamed(kSTRList, 301, std::string("\x01", 1)),      // not even a count
    })));
    ASSERT_EQ(FWResOpenResFileCPath(path.c_str()), 2);
    FWStr<255> text;
    EXPECT_TRUE(text.SetFromStringList(128, 1));
    EXPECT_EQ(text, "Over");
    EXPECT_FALSE(text.SetFromStringList(300, 1));
    EXPECT_FALSE(text.SetFromStringList(301, 1));
    EXPECT_EQ(text, "Over");
}

TEST_F(StringListTest, AShortStringCutsALongEntry)
{
    std::string entry(200, 'e');
    std::string path = Put("long.rsrc", HandMade::MacBinary(HandMade::Fork({
        HandMade::Unnamed(kSTRList, 400, std::string("\x00\x01", 2) + char(200) + entry)})));
    ASSERT_EQ(FWResOpenResFileCPath(path.c_str()), 2);
    FWStr<31> shortText;
    EXPECT_TRUE(shortText.SetFromStringList(400, 1));
    EXPECT_EQ(shortText.Length(), 31);
}

}  // namespace
