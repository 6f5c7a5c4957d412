/*
 * Checks how numeric ids map to locators: the standard ids registered when the package comes up,
 * absolute and relative entries added by the tests, and the assertion text for misuse. Fixture
 * tests run with the package up and read entries back by value, comparing them with locators or
 * with paths built from the running program's own location. The start-up, life-cycle and
 * preferences-path tests use plain TEST, because they call FS_Package::Init and CleanUp themselves
 * and must begin with the package down.
 */
#include "AssertionTrap.h"
#include "FSTestSupport.h"
#include "FS_Exception.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "TestFiles.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "Win32_Windows.h"

using namespace Quarrix;

namespace {

using FS_LocatorRegistryTest = FSPackageTest;

// GetLocator fills an output argument; returning it by value lets a test compare two ids in one
// expression. An exception thrown while an entry is resolved passes through to the caller, which
// the EXPECT_THROW further down relies on.
FS_Locator Get(int32_t id)
{
    FS_Locator locator;
    FS_LocatorRegistry::GetLocator(id, locator);
    return locator;
}

std::string ProgramPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // GetModuleFileNameA returns the full buffer size when the path was cut short and 0 when it
    // failed. Both cases give an empty string here, so a truncated path is never compared.
    return std::string(path, length < sizeof path ? length : 0);
}

std::string ProgramFolder()
{
    const std::string program = ProgramPath();
    // Cuts before the last backslash, so "C:\Apps\t.exe" gives "C:\Apps" and callers add their own
    // separator.
    return program.substr(0, program.find_last_of('\\'));
}

// Builds an untyped locator. An empty name is stored as a component of its own; at the front of a
// relative locator each one means one level up from the base.
FS_Locator Components(std::initializer_list<const char*> names)
{
    FS_Locator locator;
    for (const char* name : names)
        locator.AppendComponent(name);
    return locator;
}

} // namespace

// The standard ids name this program, its folder and the two folders beside it, which
// exist once the package is up.
TEST_F(FS_LocatorRegistryTest, StandardLocationsLieBesideTheProgram)
{
    const std::string folder = ProgramFolder();
    EXPECT_EQ(PathOf(Get(kFS_ApplicationFileID)), ProgramPath());
    EXPECT_EQ(Get(kFS_ApplicationFileID).GetFileType(), 0u);
    EXPECT_EQ(PathOf(Get(kFS_ApplicationDirectoryID), true), folder + "\\");
    EXPECT_EQ(PathOf(Get(kFS_PreferencesDirectoryID), true), folder + "\\Preferences\\");
    EXPECT_EQ(PathOf(Get(kFS_TemporaryItemsDirectoryID), true), folder + "\\Temp\\");
    EXPECT_TRUE(Get(kFS_LocalPreferencesDirectoryID) == Get(kFS_PreferencesDirectoryID));

    // Get returned a copy, so removing the leaf does not disturb the registered entry.
    FS_Locator programFolder = Get(kFS_ApplicationFileID);
    programFolder.RemoveLastComponent();
    EXPECT_TRUE(Get(kFS_ApplicationDirectoryID) == programFolder);

    EXPECT_TRUE(PathIsFolder(folder + "\\Preferences"));
    EXPECT_TRUE(PathIsFolder(folder + "\\Temp"));

    FS_Locator standard;
    FS_GetStandardFolder(kFS_PreferencesDirectoryID, standard);
    EXPECT_TRUE(standard == Get(kFS_PreferencesDirectoryID));
}

// A missing "Preferences" folder is made at start-up; a present one is left as it is.
TEST(FS_LocatorRegistryStartTest, PreferencesFolderIsMadeWhenMissing)
{
    const std::string preferences = ProgramFolder() + "\\Preferences";
    // A folder left by an earlier test would let the first check pass without Init having made
    // anything, so it goes first, and the ASSERT stops the test if that did not work.
    RemoveTree(preferences);
    ASSERT_FALSE(PathIsFolder(preferences));
    FS_Package::Init();
    EXPECT_TRUE(PathIsFolder(preferences));
    WriteWholeFile(preferences + "\\kept.prf", "kept");
    FS_Package::CleanUp();

    FS_Package::Init();
    // The file serves as a marker: had the second Init replaced the folder, its text could not be
    // read back.
    EXPECT_EQ(ReadWholeFile(preferences + "\\kept.prf"), "kept");
    FS_Package::CleanUp();
    DeleteFileA((preferences + "\\kept.prf").c_str());
}

TEST_F(FS_LocatorRegistryTest, FirstRegistrationWins)
{
    const FS_Locator before = Get(kFS_PreferencesDirectoryID);
    FS_LocatorRegistry::RegisterLocator(kFS_PreferencesDirectoryID, Components({"C:", "Elsewhere"}));
    // The second registration of the id raises no error; it simply has no effect.
    EXPECT_TRUE(Get(kFS_PreferencesDirectoryID) == before);
    EXPECT_EQ(before.GetLastComponent(), "Preferences");

    FS_Locator typed = Components({"C:", "doc"});
    typed.SetFileType(0x54455854);
    FS_LocatorRegistry::RegisterLocator(12, typed);
    // Locator equality passes over the type, so the type needs the separate check below.
    EXPECT_TRUE(Get(12) == typed);
    EXPECT_EQ(Get(12).GetFileType(), 0x54455854u);
}

TEST_F(FS_LocatorRegistryTest, UnregisteredIdGivesAnEmptyLocator)
{
    // The output starts with two components and a type, so the test shows that both are reset
    // rather than left as they were.
    FS_Locator locator = Components({"left", "over"});
    locator.SetFileType(5);
    FS_LocatorRegistry::GetLocator(7, locator);
    EXPECT_EQ(locator.GetComponentCount(), 0u);
    EXPECT_EQ(locator.GetFileType(), 0u);
}

TEST_F(FS_LocatorRegistryTest, RelativeEntriesResolveThroughTheirBase)
{
    // The sibling "Temp" of the preferences folder, i.e. -4.
    FS_LocatorRegistry::RegisterRelativeLocator(20, kFS_PreferencesDirectoryID, Components({"", "Temp"}));
    // The empty name takes "Preferences" off the base, leaving the program's folder, and "Temp" is
    // then appended.
    EXPECT_TRUE(Get(20) == Get(kFS_TemporaryItemsDirectoryID));
    // A chain resolves down to its absolute root.
    FS_LocatorRegistry::RegisterRelativeLocator(21, 20, Components({"Frames"}));
    EXPECT_EQ(PathOf(Get(21), true), ProgramFolder() + "\\Temp\\Frames\\");
    // A base that is not registered gives nothing.
    FS_LocatorRegistry::RegisterRelativeLocator(22, 99, Components({"x"}));
    // The result is wholly empty, not just "x": without its base a relative entry yields no
    // partial path.
    EXPECT_EQ(Get(22).GetComponentCount(), 0u);
    // Going up past the base's root cannot be resolved.
    FS_LocatorRegistry::RegisterLocator(23, Components({"C:"}));
    FS_LocatorRegistry::RegisterRelativeLocator(24, 23, Components({"", ""}));
    // The base [C:] has one component and the entry goes up two. Registering it was accepted; the
    // failure only shows when the id is looked up.
    EXPECT_THROW(Get(24), FS_BadPathNameX);
}

TEST_F(FS_LocatorRegistryTest, MisuseIsReported)
{
    EXPECT_EQ(AssertionTextOf([] { FS_LocatorRegistry::RegisterLocator(0, Components({"C:"})); }),
              "Assertion failed on line 81 of file FS_LocatorRegistry: Illegal locator ID passed "
              "to FS_LocatorRegistry::RegisterLocator.");
    EXPECT_EQ(AssertionTextOf([] { FS_LocatorRegistry::Init(); }),
              "Assertion failed on line 37 of file FS_LocatorRegistry: Tried to initialize "
              "FS_LocatorRegistry twice.");

    // The rows are an id of 0, a base of 0 and an entry based on itself. Only the message is
    // searched for, so these checks do not depend on the reported line number.
    const struct {
        int32_t id;
        int32_t base;
        const char* message;
    } relative[] = {
        {0, -2, "Illegal locator ID passed to FS_LocatorRegistry::RegisterRelativeLocator."},
        {30, 0, "Illegal base ID passed to FS_LocatorRegistry::RegisterRelativeLocator."},
        {30, 30, "Illegal base ID passed to FS_LocatorRegistry::RegisterRelativeLocator."},
    };
    for (const auto& c : relative) {
        const std::string text = AssertionTextOf(
            [&] { FS_LocatorRegistry::RegisterRelativeLocator(c.id, c.base, Components({"x"})); });
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    // 31 -> 32 (not yet registered), then 32 -> 31 would close the circle.
    FS_LocatorRegistry::RegisterRelativeLocator(31, 32, Components({"x"}));
    const std::string cycle = AssertionTextOf(
        [] { FS_LocatorRegistry::RegisterRelativeLocator(32, 31, Components({"y"})); });
    EXPECT_NE(cycle.find("A call to FS_LocatorRegistry::RegisterRelativeLocator introduced a cycle."),
              std::string::npos)
        << cycle;
    // The refused entry was not stored: 32 still counts as unregistered and looks up as empty.
    EXPECT_EQ(Get(32).GetComponentCount(), 0u);
}

TEST(FS_LocatorRegistryLifecycleTest, UseOutsideThePackageIsReported)
{
    // The calls below share this tail, and only the line number in front of it tells which one
    // reported.
    const char kText[] = " of file FS_LocatorRegistry: Must initialize the FS_LocatorRegistry "
                         "before using it.";
    FS_Locator locator;
    EXPECT_EQ(AssertionTextOf([&] { FS_LocatorRegistry::GetLocator(-3, locator); }),
              std::string("Assertion failed on line 58") + kText);
    EXPECT_EQ(AssertionTextOf([&] { FS_LocatorRegistry::RegisterLocator(1, locator); }),
              std::string("Assertion failed on line 79") + kText);
    EXPECT_EQ(AssertionTextOf([] { FS_LocatorRegistry::CleanUp(); }),
              std::string("Assertion failed on line 46") + kText);

    // After a complete Init and CleanUp the registry must refuse use just as it did before the
    // first Init.
    FS_Package::Init();
    FS_Package::CleanUp();
    EXPECT_EQ(AssertionTextOf([&] { FS_LocatorRegistry::GetLocator(-3, locator); }),
              std::string("Assertion failed on line 58") + kText);
}

// The framework's preferences path is the folder form of -3, and empty while the package
// is down.
TEST(FWGetPreferencesFolderPathTest, NamesStandardFolderThree)
{
    // The old text shows that the path is emptied while the package is down, not merely left
    // untouched.
    FWDynamicString path("stale");
    FWGetPreferencesFolderPath(path);
    EXPECT_EQ(path.Length(), 0);

    FS_Package::Init();
    FWGetPreferencesFolderPath(path);
    EXPECT_EQ(std::string(path.CStr()), ProgramFolder() + "\\Preferences\\");
    FS_Package::CleanUp();
}
