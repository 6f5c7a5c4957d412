/*
 * Checks the two wrappers RCWrapFork puts round finished fork bytes, and the checksum that one of
 * them carries. The forks here are plain bytes, so no source is compiled. MacBinary is checked
 * field by field at its offsets, AppleSingle as one whole byte string.
 */
#include "RCTestSupport.h"

#include "RCContainer.h"

namespace {

TEST(RCContainerTest, TheHeaderChecksumIsTheCCITTOne)
{
    const char text[] = "123456789";
    // 0x31C3 belongs to polynomial 0x1021 with a start value of 0; starting from 0xFFFF would give
    // 0x29B1.
    EXPECT_EQ(RCMacBinaryCRC(reinterpret_cast<const uint8_t*>(text), 9), 0x31C3);
    EXPECT_EQ(RCMacBinaryCRC(nullptr, 0), 0);
}

TEST(RCContainerTest, MacBinaryCarriesTheForkAfterAPaddedHeader)
{
    const Bytes fork = HexToBytes("0102030405");
    const Bytes file = RCWrapFork(fork, RCForm::kMacBinary, "App.rsrc");
    ASSERT_EQ(file.size(), 256u);  // 128 + 5, padded to a multiple of 128
    EXPECT_EQ(file[0], 0);
    EXPECT_EQ(file[1], 8);
    EXPECT_EQ(std::string(file.begin() + 2, file.begin() + 10), "App.rsrc");
    EXPECT_EQ(Be32(file, 65), 0x72737263u);  // 'rsrc'
    EXPECT_EQ(Be32(file, 83), 0u);
    EXPECT_EQ(Be32(file, 87), 5u);
    EXPECT_EQ(file[74], 0);
    EXPECT_EQ(file[82], 0);
    EXPECT_EQ(Bytes(file.begin() + 102, file.begin() + 116), Bytes(14, 0));
    EXPECT_EQ(file[122], 129);
    EXPECT_EQ(file[123], 129);
    // The checksum covers bytes 0 to 123 and is stored right behind them, so it must be computed
    // after every other field in that range is set.
    EXPECT_EQ(Be16(file, 124), RCMacBinaryCRC(file.data(), 124));
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 133), fork);
    // 128 - 5 = 123 zero bytes fill the last block.
    EXPECT_EQ(Bytes(file.begin() + 133, file.end()), Bytes(123, 0));
}

TEST(RCContainerTest, AMacBinaryNameIsCutAt63Bytes)
{
    const std::string name(70, 'n');
    const Bytes file = RCWrapFork(Bytes(128, 1), RCForm::kMacBinary, name);
    ASSERT_EQ(file.size(), 256u);  // a fork of a whole multiple gets no padding
    EXPECT_EQ(file[1], 63);
    EXPECT_EQ(file[65], 'r');  // the name did not run into the type
}

TEST(RCContainerTest, AppleSingleHasANameEntryAndAResourceForkEntry)
{
    const Bytes fork = HexToBytes("aabbcc");
    const Bytes file = RCWrapFork(fork, RCForm::kAppleSingle, "Tool.rsrc");
    const Bytes expected = HexToBytes(
        "00051600 00020000"
        "00000000 00000000 00000000 00000000"
        "0002"
        "00000003 00000032 00000009"  // real name at 50, 9 bytes
        "00000002 0000003b 00000003"  // resource fork at 59, 3 bytes
        "546f6f6c2e72737263"
        "aabbcc");
    EXPECT_EQ(file, expected);
}

}  // namespace
