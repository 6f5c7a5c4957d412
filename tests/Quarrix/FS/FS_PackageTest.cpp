#include "AssertionTrap.h"
#include "Dbg_Imp.h"
#include "Dbg_InitCounter.h"
#include "Dbg_Package.h"
#include "Env_Package.h"
#include "FS_FileTypeRegistry.h"
#include "FS_LocatorRegistry.h"
#include "FS_Package.h"

#include <gtest/gtest.h>

using namespace Quarrix;

namespace {

// Every test starts and ends with every package down.
class FS_PackageTest : public testing::Test {
protected:
    void SetUp() override { ExpectAllDown(); }
    void TearDown() override { ExpectAllDown(); }

    static void ExpectAllDown()
    {
        EXPECT_EQ(FS_Package::GetCounter().GetCount(), 0);
        EXPECT_EQ(Dbg_Package::GetCounter().GetCount(), 0);
        EXPECT_EQ(Env_Package::GetUserCount(), 0);
        EXPECT_FALSE(FS_LocatorRegistry::Exists());
        EXPECT_FALSE(FS_FileTypeRegistry::Exists());
        EXPECT_FALSE(Dbg_Imp::IsInitialized());
    }
};

} // namespace

// The package brings the environment and debug packages up with it (one user each), and
// only the clean-up that balances the first Init takes everything down.
TEST_F(FS_PackageTest, FirstInitAndLastCleanUpDoTheWork)
{
    FS_Package::Init();
    EXPECT_TRUE(FS_LocatorRegistry::Exists());
    EXPECT_TRUE(FS_FileTypeRegistry::Exists());
    EXPECT_TRUE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Dbg_Package::GetCounter().GetCount(), 1);
    EXPECT_EQ(Env_Package::GetUserCount(), 2);  // its own and the debug package's

    FS_Package::Init();
    EXPECT_EQ(FS_Package::GetCounter().GetCount(), 2);
    EXPECT_EQ(Env_Package::GetUserCount(), 2);

    FS_Package::CleanUp();
    EXPECT_TRUE(FS_LocatorRegistry::Exists());
    EXPECT_TRUE(FS_FileTypeRegistry::Exists());
    FS_Package::CleanUp();
}

// A framework start-up brings the debug package up first: the file-system package then
// only counts it, and the debug package outlives it.
TEST_F(FS_PackageTest, DebugPackageStartedFirstOutlivesIt)
{
    Dbg_Package::Init();
    FS_Package::Init();
    EXPECT_EQ(Dbg_Package::GetCounter().GetCount(), 2);
    FS_Package::CleanUp();
    EXPECT_TRUE(Dbg_Imp::IsInitialized());
    EXPECT_FALSE(FS_LocatorRegistry::Exists());
    Dbg_Package::CleanUp();
}

// The file-type registry's step fails (the registry exists already): the locator registry,
// the debug and the environment package are undone, the call is not counted, and the next
// Init does the whole work.
TEST_F(FS_PackageTest, FailureHalfWayUndoesExactlyWhatWasDone)
{
    FS_FileTypeRegistry::Init();
    EXPECT_EQ(AssertionTextOf([] { FS_Package::Init(); }),
              "Assertion failed on line 24 of file FS_FileTypeRegistry.");
    EXPECT_FALSE(FS_LocatorRegistry::Exists());
    EXPECT_TRUE(FS_FileTypeRegistry::Exists());  // not this call's to undo
    EXPECT_FALSE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Dbg_Package::GetCounter().GetCount(), 0);
    EXPECT_EQ(Env_Package::GetUserCount(), 0);
    EXPECT_EQ(FS_Package::GetCounter().GetCount(), 0);
    FS_FileTypeRegistry::CleanUp();

    FS_Package::Init();
    EXPECT_TRUE(FS_LocatorRegistry::Exists());
    EXPECT_TRUE(FS_FileTypeRegistry::Exists());
    FS_Package::CleanUp();
}

// An earlier step's failure undoes less: here the locator registry exists already.
TEST_F(FS_PackageTest, FailureAtTheLocatorRegistryUndoesTheDebugPackage)
{
    FS_LocatorRegistry::Init();
    EXPECT_EQ(AssertionTextOf([] { FS_Package::Init(); }),
              "Assertion failed on line 37 of file FS_LocatorRegistry: Tried to initialize "
              "FS_LocatorRegistry twice.");
    EXPECT_FALSE(FS_FileTypeRegistry::Exists());
    EXPECT_FALSE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Env_Package::GetUserCount(), 0);
    EXPECT_EQ(FS_Package::GetCounter().GetCount(), 0);
    FS_LocatorRegistry::CleanUp();
}

TEST_F(FS_PackageTest, CleanUpWithoutInitIsReported)
{
    EXPECT_EQ(AssertionTextOf([] { FS_Package::CleanUp(); }),
              "Assertion failed on line 37 of file Dbg_InitCounter: Called "
              "Dbg_InitCounter::ShouldCleanUp() more times than the number of calles to "
              "Dbg_InitCounter::ShouldInit().");
}
