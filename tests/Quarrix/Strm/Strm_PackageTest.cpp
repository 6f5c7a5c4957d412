#include "Strm_Package.h"

#include "Dbg_InitCounter.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Package.h"

#include <gtest/gtest.h>

using namespace Quarrix;

// The test program's environment holds one use of the package for the whole run.
TEST(Strm_PackageTest, FurtherUsersOnlyCount)
{
    ASSERT_EQ(1, Strm_Package::GetCounter().GetCount());
    const int32_t fsUsers = FS_Package::GetCounter().GetCount();
    EXPECT_GE(fsUsers, 1);

    Strm_Package::Init();
    EXPECT_EQ(2, Strm_Package::GetCounter().GetCount());
    EXPECT_EQ(fsUsers, FS_Package::GetCounter().GetCount());
    Strm_Package::CleanUp();
    EXPECT_EQ(1, Strm_Package::GetCounter().GetCount());
    EXPECT_EQ(fsUsers, FS_Package::GetCounter().GetCount());

    // The file-system layer it stands on is up: the standard folders can be had.
    FS_Locator folder;
    FS_LocatorRegistry::GetLocator(kFS_ApplicationDirectoryID, folder);
    EXPECT_GT(folder.GetComponentCount(), 0u);
}
