/*
 * Checks reference counting: one more RTP_PackageGuard adds a single user to RTP_Package and gives
 * it back when its scope ends.
 */
#include "Net_Package.h"
#include "RTP_Package.h"
#include "RTP_PackageGuard.h"
#include "Thds_Package.h"
#include "Dbg_InitCounter.h"

#include <gtest/gtest.h>

TEST(RTP_PackageTest, BringsTheTCPAndThreadPackagesUpOnceAndBalancesThem)
{
    // The test program holds the package up (RTPTestMain): the packages below count it.
    const int32_t users = RTP_Package::GetUserCount();
    const int32_t netUsers = Net_Package::GetUserCount();
    const int32_t threadUsers = Quarrix::Thds_Package::GetCounter().GetCount();
    ASSERT_GE(users, 1);
    ASSERT_GE(netUsers, 1);
    {
        RTP_PackageGuard guard;
        EXPECT_EQ(users + 1, RTP_Package::GetUserCount());
        // The net and thread packages gain no user here, as RTP_Package was already up before the
        // guard.
        EXPECT_EQ(netUsers, Net_Package::GetUserCount());
        EXPECT_EQ(threadUsers, Quarrix::Thds_Package::GetCounter().GetCount());
    }
    EXPECT_EQ(users, RTP_Package::GetUserCount());
}
