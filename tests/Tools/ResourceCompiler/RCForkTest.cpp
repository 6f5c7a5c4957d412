#include "RCTestSupport.h"

#include "RCFork.h"

namespace {

class RCForkTest : public RCTestFolder {};

// Two types, three resources, one name, written out by hand from the layout of a Mac
// resource fork.
TEST_F(RCForkTest, TheForkHasTheMacLayout)
{
    Bytes fork = ForkOf(Compile("resource 'STR#' 128 \"Msgs\" preload { u16 0 }\n"
                                "resource 'WINT' 1000 purgeable locked { u8 7 }\n"
                                "resource 'STR#' -5 attributes 0x08 { }\n"));
    const Bytes header = HexToBytes("00000100 0000010f 0000000f 00000057");
    ASSERT_EQ(fork.size(), 0x10Fu + 0x57u);
    EXPECT_EQ(Bytes(fork.begin(), fork.begin() + 16), header);
    EXPECT_EQ(Bytes(fork.begin() + 16, fork.begin() + 256), Bytes(240, 0));
    // The data: each resource's length and bytes, in source order.
    EXPECT_EQ(Bytes(fork.begin() + 256, fork.begin() + 256 + 15),
              HexToBytes("00000002 0000  00000001 07  00000000"));
    const Bytes map(fork.begin() + 0x10F, fork.end());
    const Bytes expectedMap = HexToBytes(
        "00000100 0000010f 0000000f 00000057"  // copy of the fork header
        "00000000 0000 0000"                    // next map, file reference, attributes
        "001c 0052"                             // type list and name list offsets
        "0001"                                  // two types
        "53545223 0001 0012"                    // 'STR#', two resources, references at 18
        "57494e54 0000 002a"                    // 'WINT', one resource, references at 42
        "0080 0000 04 000000 00000000"          // STR# 128, name at 0, preload, data at 0
        "fffb ffff 08 00000b 00000000"          // STR# -5, no name, protected, data at 11
        "03e8 ffff 30 000006 00000000"          // WINT 1000, purgeable + locked, data at 6
        "04 4d736773");                         // "Msgs"
    EXPECT_EQ(map, expectedMap);
}

TEST_F(RCForkTest, AnEmptySourceGivesAnEmptyMap)
{
    Bytes fork = ForkOf(Compile("# nothing here\n"));
    EXPECT_EQ(Be32(fork, 0), 256u);
    EXPECT_EQ(Be32(fork, 4), 256u);
    EXPECT_EQ(Be32(fork, 8), 0u);
    EXPECT_EQ(Be32(fork, 12), 30u);
    EXPECT_EQ(Be16(fork, 256 + 24), 28u);
    EXPECT_EQ(Be16(fork, 256 + 26), 30u);
    EXPECT_EQ(Be16(fork, 256 + 28), 0xFFFFu);
}

TEST_F(RCForkTest, NamesFollowOneAnotherInTheNameList)
{
    Bytes fork = ForkOf(Compile("resource 'TEST' 1 \"one\" { }\n"
                                "resource 'TEST' 2 { }\n"
                                "resource 'TEST' 3 \"\" { }\n"
                                "resource 'TEST' 4 \"four\" { }\n"));
    const size_t map = Be32(fork, 4);
    const size_t types = map + Be16(fork, map + 24);
    const size_t names = map + Be16(fork, map + 26);
    const size_t refs = types + Be16(fork, types + 2 + 6);
    const uint16_t expected[] = {0, 0xFFFF, 4, 5};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Be16(fork, refs + 12 * i + 2), expected[i]) << i;
    EXPECT_EQ(Bytes(fork.begin() + long(names), fork.end()), HexToBytes("036f6e65 00 04666f7572"));
}

TEST_F(RCForkTest, TheMapsOffsetsBoundTheNumberOfResources)
{
    // 28 + 2 + 8 + 12 * n must stay within 16 bits: 5458 resources fit, 5459 do not.
    auto source = [](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += "resource 'TEST' " + std::to_string(i - 16000) + " { }\n";
        return s;
    };
    EXPECT_NO_THROW(Compile(source(5458)));
    RCError error = ErrorOf(source(5459));
    EXPECT_EQ(error.Line(), 5459);
    EXPECT_NE(error.Message().find("too many resources for one map"), std::string::npos);
}

TEST_F(RCForkTest, ResourcesPastSixteenMegabytesOfDataAreRefused)
{
    // The second starts at 0xFFFFFF, the last offset three bytes hold; the third cannot.
    RCError error = ErrorOf("resource 'BIGR' 1 { fill 0xFFFFFB }\n"
                            "resource 'BIGR' 2 { }\n"
                            "resource 'BIGR' 3 { }\n");
    EXPECT_EQ(error.Line(), 3);
    EXPECT_NE(error.Message().find("past 16 MB of resource data"), std::string::npos)
        << error.what();
}

}  // namespace
