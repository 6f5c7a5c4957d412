/*
 * Checks that the first Init of the threads package takes one use of the environment package, that
 * further ones only raise its own count, and that the last CleanUp gives that use back.
 */
#include "Thds_Package.h"

#include "Dbg_InitCounter.h"
#include "Env_Package.h"

#include <gtest/gtest.h>

using namespace Quarrix;

TEST(Thds_PackageTest, CountsUsersAndBringsUpTheEnvironment)
{
    // Others may already hold the environment.
    const int32_t envUsers = Env_Package::GetUserCount();
    Thds_Package::Init();
    EXPECT_EQ(1, Thds_Package::GetCounter().GetCount());
    EXPECT_EQ(envUsers + 1, Env_Package::GetUserCount());
    Thds_Package::Init();
    EXPECT_EQ(2, Thds_Package::GetCounter().GetCount());
    EXPECT_EQ(envUsers + 1, Env_Package::GetUserCount());

    Thds_Package::CleanUp();
    EXPECT_EQ(1, Thds_Package::GetCounter().GetCount());
    EXPECT_EQ(envUsers + 1, Env_Package::GetUserCount());
    Thds_Package::CleanUp();
    EXPECT_EQ(0, Thds_Package::GetCounter().GetCount());
    EXPECT_EQ(envUsers, Env_Package::GetUserCount());
}
