/*
 * Checks the life of a handle, from allocation through length changes and resizing to disposal,
 * and the error code each step leaves behind. Two settings outlast a single call: the last memory
 * error, and a switch that makes allocations fail on demand. The tests set the error to a known
 * value before a call whose effect on it matters, and turn the switch off again before they need
 * memory.
 */
#include "FWBlockAllocator.h"
#include "FWHandle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class HandleTest : public ::testing::Test {
protected:
    void SetUp() override { FWSetMemError(0); }
    // Also runs after a failed ASSERT, so a forced failure cannot leak into the next test.
    void TearDown() override { FWSetAllocationFailureAfter(-1); }
};

TEST_F(HandleTest, AHandleHoldsItsDataBehindOnePointer)
{
    // A stale error, so the 0 read below proves that a successful allocation clears it.
    FWSetMemError(-1);
    FWHandle handle = FWNewHandle(10);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(FWMemError(), 0);
    EXPECT_EQ(FWGetHandleSize(handle), 10);
    std::memcpy(*handle, "0123456789", 10);
    EXPECT_EQ(FWRecoverHandle(*handle), handle);
    EXPECT_EQ(FWRecoverHandle(nullptr), nullptr);
    FWHLock(handle);
    FWHUnlock(handle);
    EXPECT_EQ(std::memcmp(*handle, "0123456789", 10), 0);

    FWSetHandleLength(handle, 4);
    EXPECT_EQ(FWGetHandleSize(handle), 4);
    FWSetHandleLength(nullptr, 4);

    // A successful resize may answer another handle, so only grown is used from here on. The
    // length was cut to 4, hence just "0123" is compared.
    FWHandle grown = FWResizeHandle(handle, 100000);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(FWGetHandleSize(grown), 100000);
    EXPECT_EQ(std::memcmp(*grown, "0123", 4), 0);
    EXPECT_EQ(FWRecoverHandle(*grown), grown);
    FWSetMemError(0);
    FWDisposeHandle(grown);
    EXPECT_EQ(FWMemError(), 0);

    FWHandle empty = FWNewHandle(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(FWGetHandleSize(empty), 0);
    FWDisposeHandle(empty);
}

TEST_F(HandleTest, FailuresAnswerNullAndAnErrorCode)
{
    EXPECT_EQ(FWNewHandle(-1), nullptr);
    EXPECT_EQ(FWMemError(), kFWMemFullErr);

    // With 0 the very next allocation fails.
    FWSetAllocationFailureAfter(0);
    EXPECT_EQ(FWNewHandle(16), nullptr);
    EXPECT_EQ(FWMemError(), kFWMemFullErr);
    FWSetAllocationFailureAfter(-1);

    FWHandle handle = FWNewHandle(8);
    std::memcpy(*handle, "kept!!!!", 8);
    FWSetAllocationFailureAfter(0);
    FWSetMemError(0);
    EXPECT_EQ(FWResizeHandle(handle, 64), nullptr);
    EXPECT_EQ(FWMemError(), kFWMemFullErr);
    FWSetAllocationFailureAfter(-1);
    EXPECT_EQ(FWGetHandleSize(handle), 8);  // the old handle is untouched
    EXPECT_EQ(std::memcmp(*handle, "kept!!!!", 8), 0);
    EXPECT_EQ(FWResizeHandle(handle, -5), nullptr);
    EXPECT_EQ(FWMemError(), kFWMemFullErr);
    FWDisposeHandle(handle);

    EXPECT_EQ(FWResizeHandle(nullptr, 4), nullptr);
    EXPECT_EQ(FWMemError(), kFWNilHandleErr);
    // Cleared so that the same code, read again below, must come from FWGetHandleSize.
    FWSetMemError(0);
    EXPECT_EQ(FWGetHandleSize(nullptr), 0);
    EXPECT_EQ(FWMemError(), kFWNilHandleErr);
    FWDisposeHandle(nullptr);
    EXPECT_EQ(FWMemError(), kFWMemWZErr);
}

TEST_F(HandleTest, TheFailureSwitchCountsSuccessesFirst)
{
    // Two allocations succeed, then c and d both fail: the switch stays in force until -1 turns it
    // off.
    FWSetAllocationFailureAfter(2);
    FWHandle a = FWNewHandle(1);
    FWHandle b = FWNewHandle(1);
    FWHandle c = FWNewHandle(1);
    FWHandle d = FWNewHandle(1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(d, nullptr);
    FWSetAllocationFailureAfter(-1);
    FWHandle e = FWNewHandle(1);
    EXPECT_NE(e, nullptr);
    FWDisposeHandle(a);
    FWDisposeHandle(b);
    FWDisposeHandle(e);
}

}  // namespace
