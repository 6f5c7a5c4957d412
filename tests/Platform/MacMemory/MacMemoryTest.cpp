#include "MacMemory.h"

#include "FWBlockAllocator.h"
#include "FWResourceFile.h"
#include "HandMadeResources.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

class MacMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWResInit();
        FWSetMemError(0);
    }
    void TearDown() override { FWSetAllocationFailureAfter(-1); }
};

TEST_F(MacMemoryTest, ANewBlockHasItsSizeAndLeavesTheLastErrorAlone)
{
    FWSetMemError(-34);
    FWHandle block = MacMemory_NewBlock(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MacMemory_BlockSize(block), 1000);
    EXPECT_EQ(MacMemory_LastError(), -34);
    MacMemory_LockBlock(block);
    std::memset(*block, 0x5A, 1000);
    MacMemory_UnlockBlock(block);
    MacMemory_DisposeBlock(block);
}

TEST_F(MacMemoryTest, ABlockThatCannotBeHadIsNullWithMemoryFull)
{
    EXPECT_EQ(MacMemory_NewBlock(-1), nullptr);
    EXPECT_EQ(MacMemory_LastError(), kMacMemoryFull);

    FWSetMemError(0);
    FWSetAllocationFailureAfter(0);
    EXPECT_EQ(MacMemory_NewBlock(16), nullptr);
    EXPECT_EQ(MacMemory_LastError(), -108);
}

TEST_F(MacMemoryTest, DisposingOfNoBlockIsError111)
{
    MacMemory_DisposeBlock(nullptr);
    EXPECT_EQ(MacMemory_LastError(), kMacMemoryNoBlock);
    EXPECT_EQ(kMacMemoryNoBlock, -111);
    EXPECT_EQ(MacMemory_BlockSize(nullptr), 0);
}

TEST_F(MacMemoryTest, ABlockThatShrinksKeepsItsPlaceAndItsData)
{
    // Large enough to live in its own pages, as the model memory does.
    const int32_t sizes[] = {64, 4096, 8 * 1024 * 1024};
    for (int32_t size : sizes) {
        SCOPED_TRACE(size);
        FWHandle block = MacMemory_NewBlock(size);
        ASSERT_NE(block, nullptr);
        char* data = *block;
        for (int32_t i = 0; i < size; ++i)
            data[i] = char(i * 7);
        const int32_t smaller = size / 3;
        ASSERT_TRUE(MacMemory_ResizeInPlace(block, smaller));
        EXPECT_EQ(*block, data);
        EXPECT_EQ(MacMemory_BlockSize(block), smaller);
        bool same = true;
        for (int32_t i = 0; i < smaller; ++i)
            same = same && data[i] == char(i * 7);
        EXPECT_TRUE(same);
        // Down to nothing and back to a little is still the same place.
        ASSERT_TRUE(MacMemory_ResizeInPlace(block, 0));
        EXPECT_EQ(*block, data);
        EXPECT_EQ(MacMemory_BlockSize(block), 0);
        MacMemory_DisposeBlock(block);
    }
}

TEST_F(MacMemoryTest, GrowingEitherStaysInPlaceOrFailsWithTheBlockUntouched)
{
    FWHandle block = MacMemory_NewBlock(256);
    ASSERT_NE(block, nullptr);
    char* data = *block;
    std::memset(data, 'k', 256);
    FWSetMemError(0);
    if (MacMemory_ResizeInPlace(block, 512)) {
        EXPECT_EQ(MacMemory_BlockSize(block), 512);
    } else {
        EXPECT_EQ(MacMemory_LastError(), kMacMemoryFull);
        EXPECT_EQ(MacMemory_BlockSize(block), 256);
    }
    EXPECT_EQ(*block, data);
    EXPECT_EQ(data[255], 'k');
    MacMemory_DisposeBlock(block);
}

// The trial form: a block shrunk and taken back to its first size either is that size in the
// same place with the bytes it kept, or is left as it was; a size that cannot be had leaves
// the error code alone.
TEST_F(MacMemoryTest, ATrialResizeLeavesTheErrorCodeAlone)
{
    const int32_t size = 8 * 1024 * 1024;
    FWHandle block = MacMemory_NewBlock(size);
    ASSERT_NE(block, nullptr);
    char* data = *block;
    std::memset(data, 'q', 4096);
    ASSERT_TRUE(MacMemory_ResizeInPlace(block, 4096));
    FWSetMemError(7);
    if (MacMemory_TryResizeInPlace(block, size))
        EXPECT_EQ(MacMemory_BlockSize(block), size);
    else
        EXPECT_EQ(MacMemory_BlockSize(block), 4096);
    EXPECT_EQ(*block, data);
    EXPECT_EQ(data[4095], 'q');
    EXPECT_EQ(MacMemory_LastError(), 7);
    MacMemory_DisposeBlock(block);

    FWHandle small = MacMemory_NewBlock(256);
    ASSERT_NE(small, nullptr);
    FWSetMemError(7);
    EXPECT_FALSE(MacMemory_TryResizeInPlace(small, 0x7FFFFF00));
    EXPECT_FALSE(MacMemory_TryResizeInPlace(small, -1));
    EXPECT_FALSE(MacMemory_TryResizeInPlace(nullptr, 10));
    EXPECT_EQ(MacMemory_BlockSize(small), 256);
    EXPECT_EQ(MacMemory_LastError(), 7);
    MacMemory_DisposeBlock(small);
}

TEST_F(MacMemoryTest, ResizingNoBlockOrToANegativeSizeFails)
{
    EXPECT_FALSE(MacMemory_ResizeInPlace(nullptr, 10));
    FWHandle block = MacMemory_NewBlock(10);
    EXPECT_FALSE(MacMemory_ResizeInPlace(block, -1));
    EXPECT_EQ(MacMemory_BlockSize(block), 10);
    MacMemory_DisposeBlock(block);
}

// Bytes outside the whole pages of the range keep their values; the discarded pages can be
// written and read again; a range past the end, or no block, changes nothing.
TEST_F(MacMemoryTest, DiscardedBytesLeaveTheRestOfTheBlockAsItWas)
{
    const int32_t size = 1 << 20;
    FWHandle block = MacMemory_NewBlock(size);
    ASSERT_NE(block, nullptr);
    char* data = *block;
    for (int32_t i = 0; i < size; ++i)
        data[i] = char(i * 7 + 1);
    struct Range {
        size_t offset, length;
    };
    const Range ranges[] = {{100, 3 * 4096 + 50}, {200000, 300000}, {0, 10}, {size - 7, 100},
                            {size_t(size) + 4096, 8192}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.offset);
        MacMemory_DiscardBytes(block, r.offset, r.length);
        const uintptr_t base = reinterpret_cast<uintptr_t>(data);
        const uintptr_t from = (base + r.offset + 4095) & ~uintptr_t(4095);
        const uintptr_t to = (base + std::min(r.offset + r.length, size_t(size))) & ~uintptr_t(4095);
        bool kept = true;
        for (int32_t i = 0; i < size; ++i) {
            const uintptr_t at = base + uintptr_t(i);
            if (!(at >= from && at < to) && data[i] != char(i * 7 + 1))
                kept = false;
        }
        EXPECT_TRUE(kept);
        for (int32_t i = 0; i < size; ++i)
            data[i] = char(i * 7 + 1);
    }
    bool same = true;
    for (int32_t i = 0; i < size; ++i)
        same = same && data[i] == char(i * 7 + 1);
    EXPECT_TRUE(same);
    EXPECT_EQ(MacMemory_BlockSize(block), size);
    MacMemory_DiscardBytes(nullptr, 0, 4096);
    MacMemory_DisposeBlock(block);
}

// Pages made resident, asked of the system or touched, keep every byte of the block: ranges
// of part pages, of whole pages, across the bulk calls' chunks, to the end and past it.
TEST_F(MacMemoryTest, PagesMadeResidentKeepEveryByte)
{
    const int32_t size = 9 << 20;
    struct Range {
        size_t offset, length;
    };
    const Range ranges[] = {{100, 3 * 4096 + 50}, {4096, 8192}, {0, 10},
                            {12345, size_t(size) - 20000}, {size_t(size) - 7, 100},
                            {0, size_t(size)}, {size_t(size) + 4096, 8192}, {5000, 0}};
    for (bool bulk : {true, false}) {
        SCOPED_TRACE(bulk);
        MacMemory_SetBulkResidency(bulk);
        FWHandle block = MacMemory_NewBlock(size);
        ASSERT_NE(block, nullptr);
        char* data = *block;
        // Half the block is written before, half left fresh until the call.
        for (int32_t i = 0; i < size / 2; ++i)
            data[i] = char(i * 7 + 1);
        for (const Range& r : ranges) {
            SCOPED_TRACE(r.offset);
            MacMemory_MakeResident(block, r.offset, r.length);
            bool kept = true;
            for (int32_t i = 0; i < size / 2; ++i)
                kept = kept && data[i] == char(i * 7 + 1);
            EXPECT_TRUE(kept);
        }
        for (int32_t i = size / 2; i < size; ++i)
            data[i] = char(i * 3 + 5);
        MacMemory_MakeResident(block, 0, size_t(size));
        bool kept = true;
        for (int32_t i = 0; i < size; ++i)
            kept = kept && data[i] == char(i < size / 2 ? i * 7 + 1 : i * 3 + 5);
        EXPECT_TRUE(kept);
        EXPECT_EQ(MacMemory_BlockSize(block), size);
        MacMemory_DisposeBlock(block);
    }
    MacMemory_SetBulkResidency(true);
    MacMemory_MakeResident(nullptr, 0, 4096);
}

// A written page is resident, at either end of a block; nothing past the block's end or of
// no block is.
TEST_F(MacMemoryTest, WrittenPagesAreResident)
{
    const int32_t size = 1 << 20;
    FWHandle block = MacMemory_NewBlock(size);
    ASSERT_NE(block, nullptr);
    (*block)[10] = 1;
    (*block)[size - 1] = 1;
    EXPECT_TRUE(MacMemory_PageResident(block, 10));
    EXPECT_TRUE(MacMemory_PageResident(block, size_t(size) - 1));
    EXPECT_FALSE(MacMemory_PageResident(block, size_t(size)));
    EXPECT_FALSE(MacMemory_PageResident(nullptr, 0));
    MacMemory_DisposeBlock(block);
}

TEST_F(MacMemoryTest, ADetachedResourceIsTheCallersWithItsSize)
{
    const uint32_t type = FWResMakeType("ZDAT");
    const std::string file =
        HandMade::MacBinary(HandMade::Fork({HandMade::Unnamed(type, 128, "model data")}));
    WriteWholeFile("detach.rsrc", file);
    const int16_t ref = FWResOpenResFileCPath("detach.rsrc");
    ASSERT_NE(ref, 0);
    FWHandle resource = FWResGetResource(type, 128);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(MacMemory_DetachResource(resource), 10);
    FWResCloseResFile(ref);  // no longer disposes of the detached block
    EXPECT_EQ(std::string(*resource, 10), "model data");
    MacMemory_DisposeBlock(resource);
    EXPECT_EQ(MacMemory_DetachResource(nullptr), 0);
}

}  // namespace
