#include "AssertionTrap.h"
#include "Dbg_Imp.h"
#include "Dbg_InitCounter.h"
#include "Dbg_Package.h"
#include "Env_Package.h"

#include <gtest/gtest.h>

using namespace Quarrix;

namespace {

const char kCleanUpTooOften[] =
    "Assertion failed on line 37 of file Dbg_InitCounter: Called Dbg_InitCounter::ShouldCleanUp() "
    "more times than the number of calles to Dbg_InitCounter::ShouldInit().";

class Dbg_PackageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Dbg_Package::GetCounter().GetCount(), 0);
        ASSERT_EQ(Env_Package::GetUserCount(), 0);
        ASSERT_FALSE(Dbg_Imp::IsInitialized());
    }
    void TearDown() override
    {
        EXPECT_EQ(Dbg_Package::GetCounter().GetCount(), 0);
        EXPECT_EQ(Env_Package::GetUserCount(), 0);
        EXPECT_FALSE(Dbg_Imp::IsInitialized());
    }
};

} // namespace

TEST(Dbg_InitCounterTest, FirstInitAndLastCleanUpAnswerTrue)
{
    Dbg_InitCounter counter;
    EXPECT_TRUE(counter.ShouldInit());
    EXPECT_FALSE(counter.ShouldInit());
    EXPECT_FALSE(counter.ShouldCleanUp());
    EXPECT_TRUE(counter.ShouldCleanUp());
    EXPECT_EQ(counter.GetCount(), 0);
    // Balanced again: a new round starts with the first user.
    EXPECT_TRUE(counter.ShouldInit());
    EXPECT_TRUE(counter.ShouldCleanUp());
}

TEST(Dbg_InitCounterTest, ReportsACleanUpWithoutInit)
{
    Dbg_InitCounter counter;
    EXPECT_EQ(AssertionTextOf([&] { counter.ShouldCleanUp(); }), kCleanUpTooOften);
}

// Only the first Init brings the log stack (and one environment user) up; only the
// balancing CleanUp takes them down.
TEST_F(Dbg_PackageTest, FirstInitAndLastCleanUpDoTheWork)
{
    Dbg_Package::Init();
    EXPECT_TRUE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Env_Package::GetUserCount(), 1);
    Dbg_Package::Init();
    EXPECT_EQ(Env_Package::GetUserCount(), 1);

    Dbg_Package::CleanUp();
    EXPECT_TRUE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Env_Package::GetUserCount(), 1);
    Dbg_Package::CleanUp();
    EXPECT_FALSE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Env_Package::GetUserCount(), 0);
}

TEST_F(Dbg_PackageTest, CleanUpOnceMoreThanInitIsReported)
{
    Dbg_Package::Init();
    Dbg_Package::CleanUp();
    EXPECT_EQ(AssertionTextOf([] { Dbg_Package::CleanUp(); }), kCleanUpTooOften);
}

// The log stack's step fails (it exists already): the environment user taken by the
// steps before is given back, the call is not counted, and a later Init does the work.
TEST_F(Dbg_PackageTest, FailureHalfWayUndoesWhatWasDone)
{
    Dbg_Imp::Init();
    EXPECT_EQ(AssertionTextOf([] { Dbg_Package::Init(); }),
              "Assertion failed on line 76 of file Dbg_Imp: Dbg_Imp already intialized.");
    EXPECT_EQ(Env_Package::GetUserCount(), 0);
    EXPECT_EQ(Dbg_Package::GetCounter().GetCount(), 0);
    Dbg_Imp::CleanUp();

    Dbg_Package::Init();
    EXPECT_TRUE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Env_Package::GetUserCount(), 1);
    Dbg_Package::CleanUp();
}
