/*
 * Checks that start-up and clean-up of the job package are counted: two Jf_Init calls add one user
 * of the file system, and only the second Jf_CleanUp gives it up.
 */
#include "Jf_FileUtil.h"

#include "Dbg_InitCounter.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Package.h"
#include "FWStr.h"

#include <gtest/gtest.h>

namespace {

int32_t FSUsers()
{
    return Quarrix::FS_Package::GetCounter().GetCount();
}

} // namespace

TEST(Jf_Package, BalancedStartUpHoldsTheFileSystemAndRegistersTheJobTypes)
{
    // Counts are compared with this starting value, because other code in the process may already
    // hold the file system.
    const int32_t before = FSUsers();
    Jf_Init();
    Jf_Init();
    // Only the first start-up does the work.
    EXPECT_EQ(FSUsers(), before + 1);
    EXPECT_EQ(Quarrix::FS_GetTypeForExtension(FWStr<3>("ccn")), Jf_ControlFileType());
    EXPECT_EQ(Quarrix::FS_GetTypeForExtension(FWStr<3>("dvt")), Jf_DescriptorFileType());
    FWStr<31> extension;
    Quarrix::FS_GetExtensionForType(Jf_ControlFileType(), extension);
    EXPECT_STREQ(extension.CStr(), "ccn");

    Jf_CleanUp();
    EXPECT_EQ(FSUsers(), before + 1);
    Jf_CleanUp();
    EXPECT_EQ(FSUsers(), before);
}
