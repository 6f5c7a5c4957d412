#ifndef QUARRIX_TESTS_FSTESTSUPPORT_H
#define QUARRIX_TESTS_FSTESTSUPPORT_H

// Helpers of the file-system tests: the package up for the length of a test, and a scratch
// folder of real files below the test's working folder.

#include "FS_Locator.h"
#include "FS_Package.h"
#include "FWDynamicString.h"

#include <gtest/gtest.h>

#include "TestFolders.h"

#include <string>

// Brings the file-system package up for one test, so each test starts with fresh, empty
// registries and the standard locations.
class FSPackageTest : public testing::Test {
protected:
    void SetUp() override { Quarrix::FS_Package::Init(); }
    void TearDown() override { Quarrix::FS_Package::CleanUp(); }
};

inline Quarrix::FS_Locator LocatorOf(const std::string& path)
{
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, path.c_str());
    return locator;
}

inline std::string PathOf(const Quarrix::FS_Locator& locator, bool folderForm = false)
{
    FWDynamicString path;
    Quarrix::FS_LocatorToPath(locator, path, folderForm);
    return path.CStr();
}

inline std::string ComponentsOf(const Quarrix::FS_Locator& locator)
{
    std::string text;
    for (uint32_t i = 0; i < locator.GetComponentCount(); ++i)
        text += std::string("[") + locator.GetComponent(i).CStr() + "]";
    return text;
}

// A folder of its own below the working folder, emptied and removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path with a trailing backslash.
    const std::string& Path() const { return fPath; }
    std::string Path(const std::string& relative) const { return fPath + relative; }
    Quarrix::FS_Locator Locator(const std::string& relative = std::string()) const
    {
        return LocatorOf(fPath + relative);
    }

private:
    std::string fPath;
};

bool PathIsFolder(const std::string& path);
bool PathIsFile(const std::string& path);
void MakeFolder(const std::string& path);

#endif
