/*
 * Checks guards that start a package when constructed and clean it up when destroyed, unless they
 * were released before. Made-up packages log each start and clean-up in gLog, so one string shows
 * the order; the file-system guard is checked by the package's user count instead. Tests that
 * release a guard leave the package up, and where it is counted they clean up by hand.
 */
#include "FS_PackageGuard.h"
#include "NullPackageGuard.h"
#include "PackageGuard.h"

#include "Dbg_InitCounter.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Package.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string gLog;

void InitA() { gLog += "+A"; }
void CleanUpA() { gLog += "-A"; }
void InitB() { gLog += "+B"; }
void CleanUpB() { gLog += "-B"; }
void InitFailing()
{
    // Logged before the throw, so the attempt is visible although the start fails.
    gLog += "!C";
    throw std::runtime_error("no such package");
}
void CleanUpFailing() { gLog += "-C"; }

using GuardA = PackageGuard<&InitA, &CleanUpA>;
using GuardB = PackageGuard<&InitB, &CleanUpB>;
using GuardFailing = PackageGuard<&InitFailing, &CleanUpFailing>;

// A package start-up in the pattern the render-farm packages follow.
void StartUpThroughGuards(bool failLast)
{
    GuardA a;
    GuardB b;
    if (failLast) {
        // Here the constructor throws, so c has no destructor call; b and a are still armed and
        // clean up in reverse order.
        GuardFailing c;
        c.Release();
    }
    // Released only once all packages are up, so that a failure before this point undoes them.
    a.Release();
    b.Release();
}

int32_t FSUsers()
{
    return Quarrix::FS_Package::GetCounter().GetCount();
}

} // namespace

TEST(PackageGuard, CleansUpOnlyWhileArmed)
{
    gLog.clear();
    {
        GuardA armed;
        EXPECT_TRUE(armed.IsArmed());
    }
    EXPECT_EQ(gLog, "+A-A");

    gLog.clear();
    {
        GuardA released;
        released.Release();
        EXPECT_FALSE(released.IsArmed());
    }
    EXPECT_EQ(gLog, "+A");
}

TEST(PackageGuard, FailureHalfWayUndoesWhatCameUpInReverse)
{
    gLog.clear();
    EXPECT_THROW(StartUpThroughGuards(true), std::runtime_error);
    // The failed package owes no clean-up; the two before it go down, last first.
    EXPECT_EQ(gLog, "+A+B!C-B-A");

    gLog.clear();
    StartUpThroughGuards(false);
    EXPECT_EQ(gLog, "+A+B");
}

TEST(PackageGuard, FileSystemGuardHoldsThePackageForItsScope)
{
    // Counts are compared with this value because others may already hold the package.
    const int32_t before = FSUsers();
    {
        FS_PackageGuard guard;
        EXPECT_EQ(FSUsers(), before + 1);
        Quarrix::FS_Locator program;
        Quarrix::FS_GetStandardFolder(Quarrix::kFS_ApplicationDirectoryID, program);
        EXPECT_GT(program.GetComponentCount(), 0u);
    }
    EXPECT_EQ(FSUsers(), before);
}

TEST(PackageGuard, ReleasedFileSystemGuardLeavesThePackageUp)
{
    const int32_t before = FSUsers();
    {
        FS_PackageGuard guard;
        guard.Release();
    }
    EXPECT_EQ(FSUsers(), before + 1);
    // The released guard no longer does this, so the test gives its use back itself.
    Quarrix::FS_Package::CleanUp();
    EXPECT_EQ(FSUsers(), before);
}

TEST(PackageGuard, NullGuardComesAndGoesEitherWay)
{
    {
        NullPackageGuard guard;
        EXPECT_TRUE(guard.IsArmed());
    }
    NullPackageGuard released;
    released.Release();
    NullPackage::CleanUp();
    SUCCEED();
}
