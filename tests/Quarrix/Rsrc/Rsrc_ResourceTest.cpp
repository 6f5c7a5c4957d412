/*
 * Exercises the resource and memory wrappers on a fixture file: fetching by id and by index,
 * releasing, closing, and the error codes left by failed calls. Open files and the
 * allocation-failure switch are shared state, so the fixture resets both after each test.
 */
#include "Rsrc_Resource.h"

#include "FWBlockAllocator.h"
#include "FWResourceFile.h"
#include "FWStr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace Quarrix;

// A relative path, so the tests must run in the folder that holds "fixtures".
const char* const kFixture = "fixtures/Wrappers.rsrc";
constexpr uint32_t kCursor = FWResMakeType("crsr");
constexpr uint32_t kViews = FWResMakeType("WINT");

class RsrcResourceTest : public ::testing::Test {
protected:
    void SetUp() override { FWResInit(); }
    void TearDown() override
    {
        // Switched off first, so that an armed failure from a test that stopped early cannot hit
        // the clean-up or the next test.
        FWSetAllocationFailureAfter(-1);
        // Closes by number because tests may leave files open; the last one leaves ten.
        for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
            FWResCloseResFile(ref);
        FWResInit();
    }
};

TEST_F(RsrcResourceTest, ResourcesAreFetchedThroughTheWrappers)
{
    const int32_t ref = Rsrc_OpenResFile(FWStr<255>(kFixture), 1);
    ASSERT_EQ(ref, 1);
    FWHandle cursor = Rsrc_GetResource(kCursor, 129);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(Rsrc_GetHandleSize(cursor), 4);
    Rsrc_HLock(cursor);
    EXPECT_EQ(std::string(*cursor, 4), std::string("\x80\x01\xFF\xFF", 4));
    EXPECT_EQ(Rsrc_HUnlock(cursor), cursor);
    EXPECT_EQ(Rsrc_GetResource(kCursor, 129), cursor);

    // Indexes count from 1; id 129 is the second cursor, and the same handle comes back.
    EXPECT_EQ(Rsrc_GetIndResource(kCursor, 2), cursor);
    FWHandle first = Rsrc_GetIndResource(kCursor, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Rsrc_GetHandleSize(first), 8);
    EXPECT_EQ(Rsrc_GetIndResource(kCursor, 3), nullptr);

    FWHandle views = Rsrc_GetResource(kViews, 1000);
    ASSERT_NE(views, nullptr);
    // The explicit 11 keeps the leading zero bytes: five bytes plus the six of "FWView". The
    // literal is split because F is a hex digit and would join the \x06 escape.
    EXPECT_EQ(std::string(*views, size_t(Rsrc_GetHandleSize(views))),
              std::string("\x00\x00\x00\x07\x06" "FWView", 11));
    EXPECT_EQ(Rsrc_GetResource(kViews, 1001), nullptr);

    // After this the old handle must not be used; the resource is fetched anew.
    Rsrc_ReleaseResource(cursor);
    FWHandle again = Rsrc_GetResource(kCursor, 129);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Rsrc_GetHandleSize(again), 4);

    Rsrc_CloseResFile(int16_t(ref));
    EXPECT_EQ(Rsrc_GetResource(kCursor, 129), nullptr);
}

TEST_F(RsrcResourceTest, APathThatIsNoResourceFileGivesZero)
{
    std::FILE* f = std::fopen("plain.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("no resources in here\n", f);
    std::fclose(f);
    EXPECT_EQ(Rsrc_OpenResFile(FWStr<255>("plain.txt"), 0), 0);
    EXPECT_EQ(Rsrc_OpenResFile(FWStr<255>("no such file.rsrc"), 0), 0);
}

TEST_F(RsrcResourceTest, AFailedNewHandleLeavesMemoryFull)
{
    FWHandle fine = Rsrc_NewHandle(32);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(Rsrc_MemError(), 0);
    Rsrc_DisposeHandle(fine);

    EXPECT_EQ(Rsrc_NewHandle(-1), nullptr);
    EXPECT_EQ(Rsrc_MemError(), -108);
    // With 0 the very next allocation fails; -1 turns the failure off again.
    FWSetAllocationFailureAfter(0);
    EXPECT_EQ(Rsrc_NewHandle(32), nullptr);
    EXPECT_EQ(Rsrc_MemError(), -108);
    FWSetAllocationFailureAfter(-1);

    Rsrc_DisposeHandle(nullptr);
    EXPECT_EQ(Rsrc_MemError(), -111);  // widened with its sign
    EXPECT_EQ(Rsrc_GetHandleSize(nullptr), 0);
    EXPECT_EQ(Rsrc_MemError(), -109);
}

TEST_F(RsrcResourceTest, AnEleventhOpenGivesZeroNotTheEndOfTheProgram)
{
    // Opening the same file again gives a new number each time, so ten opens use up the numbers 1
    // to 10.
    for (int32_t n = 1; n <= 10; ++n)
        ASSERT_EQ(Rsrc_OpenResFile(FWStr<255>(kFixture), 0), n);
    EXPECT_EQ(Rsrc_OpenResFile(FWStr<255>(kFixture), 0), 0);
    EXPECT_EQ(Rsrc_MemError(), -108);
}

}  // namespace
