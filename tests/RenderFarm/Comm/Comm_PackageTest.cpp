/*
 * Checks the package's use counting by comparing counts before and after each step, not with fixed
 * numbers, because other holders already exist.
 */
#include "Comm_Package.h"
#include "Comm_PackageGuard.h"
#include "Dbg_InitCounter.h"
#include "Thds_Package.h"

#include <gtest/gtest.h>

TEST(Comm_PackageTest, OnlyTheFirstInitAndTheLastCleanUpWork)
{
    // The test program holds the package up already (see CommTestMain).
    const int32_t users = Comm_Package::GetUserCount();
    const int32_t threadUsers = Quarrix::Thds_Package::GetCounter().GetCount();
    ASSERT_GE(users, 1);
    Comm_Package::Init();
    EXPECT_EQ(users + 1, Comm_Package::GetUserCount());
    // A nested Init raises the module's own count only; the thread package beneath it is not
    // initialized a second time.
    EXPECT_EQ(threadUsers, Quarrix::Thds_Package::GetCounter().GetCount());
    Comm_Package::CleanUp();
    EXPECT_EQ(users, Comm_Package::GetUserCount());
}

TEST(Comm_PackageTest, AGuardHoldsThePackageUntilItEndsUnlessReleased)
{
    const int32_t users = Comm_Package::GetUserCount();
    {
        Comm_PackageGuard guard;
        EXPECT_EQ(users + 1, Comm_Package::GetUserCount());
    }
    EXPECT_EQ(users, Comm_Package::GetUserCount());
    {
        Comm_PackageGuard guard;
        guard.Release();
    }
    EXPECT_EQ(users + 1, Comm_Package::GetUserCount());
    // The released guard left its use standing, so it is given back by hand to keep the balance.
    Comm_Package::CleanUp();
    EXPECT_EQ(users, Comm_Package::GetUserCount());
}
