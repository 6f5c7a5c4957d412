/*
 * Checks that further users of a package already held raise only its own count, leaving the
 * transport and environment counts alone.
 */
#include "RCP_Package.h"

#include "Env_Package.h"
#include "RTP_Package.h"

#include <gtest/gtest.h>

// The test program holds the package up for its whole run; further users only count.
TEST(RCPPackage, OnlyTheFirstUserBringsTheTransportUp)
{
    const int32_t users = RCP_Package::GetUserCount();
    const int32_t transportUsers = RTP_Package::GetUserCount();
    const int32_t environmentUsers = Quarrix::Env_Package::GetUserCount();
    // An earlier user is needed, or the first Init here would be the one to bring the transport
    // up.
    ASSERT_GE(users, 1);
    RCP_Package::Init();
    RCP_Package::Init();
    EXPECT_EQ(users + 2, RCP_Package::GetUserCount());
    EXPECT_EQ(transportUsers, RTP_Package::GetUserCount());
    EXPECT_EQ(environmentUsers, Quarrix::Env_Package::GetUserCount());
    RCP_Package::CleanUp();
    RCP_Package::CleanUp();
    EXPECT_EQ(users, RCP_Package::GetUserCount());
    EXPECT_EQ(transportUsers, RTP_Package::GetUserCount());
}
