#include "AssertionTrap.h"
#include "FSTestSupport.h"
#include "FS_ErrorCodeUtil.h"
#include "FS_Exception.h"
#include "FS_Util.h"
#include "FS_UtilPAC.h"
#include "MessageRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Win32_Windows.h"

using namespace Quarrix;

namespace {

const struct {
    int code;
    const char* name;
    const char* description;
} kCodes[] = {
    {1, "FS_Exception", "an I/O error occurred"},
    {2, "FS_InvalidPrivilegeX", "you don't have access privileges"},
    {3, "FS_InvalidAccessX", "the file could not be opened because of an access violation"},
    {4, "FS_BadPathNameX", "an illegal file name was used"},
    {5, "FS_FileNotFoundX", "the file was not found"},
    {6, "FS_FileAlreadyOpenX", "the file was already open"},
    {7, "FS_NotAFileX", "the specified object was not a file"},
    {8, "FS_DuplicateFileX", "there were two files with the same name"},
    {9, "FS_ReadErrorX", "there was an error while reading"},
    {10, "FS_WriteErrorX", "there was an error while writing"},
    {11, "FS_EndOfDataX", "there was no more data"},
    {12, "FS_DiskFullX", "the disk was full"},
    {13, "FS_DirectoryNotFoundX", "the directory was not found"},
    {14, "FS_DuplicateDirectoryX", "there were two directories with the same name"},
    {15, "FS_NotADirectoryX", "the specified object was not a directory"},
    {16, "FS_DirectoryNotEmptyX", "the directory was not empty"},
    {17, "FS_VolumeNotFoundX", "the drive/network-node/volume was not found"},
};

// The name of the class that the code throws, "" when it throws nothing.
std::string NameThrownFor(int code)
{
    try {
        FS_ErrorCodeUtil::Throw(code);
    } catch (const FS_Exception& caught) {
        return caught.GetName();
    }
    return std::string();
}

template <class Call>
std::string NameThrownBy(Call call)
{
    try {
        call();
    } catch (const Env_ExceptionX& caught) {
        return caught.GetName();
    }
    return std::string();
}

} // namespace

// Each code throws its own class, caught as FS_Exception (and as the library's root), and
// the code's description is its class's.
TEST(FS_ExceptionTest, CodesThrowTheirClasses)
{
    for (const auto& c : kCodes) {
        EXPECT_EQ(NameThrownFor(c.code), c.name) << c.code;
        ASSERT_NE(FS_ErrorCodeUtil::Describe(c.code), nullptr) << c.code;
        EXPECT_STREQ(FS_ErrorCodeUtil::Describe(c.code), c.description) << c.code;
    }
    EXPECT_EQ(NameThrownFor(0), "");
    EXPECT_EQ(FS_ErrorCodeUtil::Describe(0), nullptr);
    EXPECT_EQ(FS_ErrorCodeUtil::Describe(18), nullptr);
}

TEST(FS_ExceptionTest, DiskFullIsCaughtAsTheFamilyAndTheRoot)
{
    try {
        FS_ErrorCodeUtil::Throw(12);
        FAIL() << "code 12 did not throw";
    } catch (const Env_ExceptionX& caught) {
        EXPECT_STREQ(caught.GetName(), "FS_DiskFullX");
        EXPECT_NE(dynamic_cast<const FS_Exception*>(&caught), nullptr);
        EXPECT_NE(dynamic_cast<const FS_DiskFullX*>(&caught), nullptr);
    }
    EXPECT_STREQ(FS_FileNotOpenX().GetName(), "FS_FileNotOpenX");
    EXPECT_STREQ(FS_FileNotOpenX::Description(), "the file was not open");
    // A thrower's own description leaves the object as bare as any other of the family.
    EXPECT_STREQ(FS_Exception("An error occurred while setting a file position").GetName(),
                 "FS_Exception");
}

// A code that no class stands for is a programming error of the platform layer: it is
// shown in the framework's assertion box, and the call returns without throwing. The trap
// turns a library assertion, which would end this program, into an exception.
TEST(FS_ExceptionTest, UnknownCodeIsReportedAndReturns)
{
    for (int code : {18, -1, 1000, INT_MIN, INT_MAX}) {
        MessageRecorder box;
        DebuggerRecorder debugger;
        box.Answer(kFWSecondButton);
        AssertionTrap trap;
        EXPECT_NO_THROW(FS_ErrorCodeUtil::Throw(code)) << code;
        ASSERT_EQ(box.Shown().size(), 1u) << code;
        const std::string& text = box.Shown()[0].text;
        EXPECT_EQ(text.rfind("An assertion failed in FS_ErrorCodeUtil on line ", 0), 0u) << text;
        EXPECT_NE(text.find(".\r\rAn unknown error code was passed to FS_ErrorCodeUtil::Throw."),
                  std::string::npos)
            << text;
    }
}

TEST(FS_ExceptionTest, SystemErrorsMapToCodes)
{
    const struct {
        uint32_t systemError;
        int code;
    } cases[] = {
        {2, 5}, {3, 13}, {19, 10}, {29, 10}, {30, 9}, {32, 3}, {33, 3},
        {39, 12}, {112, 12}, {80, 8}, {145, 16},
        // Everything else is a plain I/O error, "already exists" and "access denied" too.
        {0, 1}, {5, 1}, {183, 1}, {123, 1}, {0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FS_UtilPAC::ErrorFromSystemError(c.systemError), c.code) << c.systemError;
}

using FS_ExceptionFileTest = FSPackageTest;

// What the file system really answers reaches the caller as the mapped class.
TEST_F(FS_ExceptionFileTest, RealFailuresThrowTheMappedClass)
{
    ScratchFolder scratch("FS_ExceptionTest");
    WriteWholeFile(scratch.Path("present.txt"), "x");
    MakeFolder(scratch.Path("full"));
    WriteWholeFile(scratch.Path("full\\inside.txt"), "x");

    EXPECT_EQ(NameThrownBy([&] { FS_DeleteFile(scratch.Locator("missing.txt")); }),
              "FS_FileNotFoundX");
    EXPECT_EQ(NameThrownBy([&] { FS_DeleteFile(scratch.Locator("nowhere\\missing.txt")); }),
              "FS_DirectoryNotFoundX");
    EXPECT_EQ(NameThrownBy([&] { FS_CreateFile(scratch.Locator("present.txt")); }),
              "FS_DuplicateFileX");
    EXPECT_EQ(NameThrownBy([&] { FS_RemoveFolder(scratch.Locator("full")); }),
              "FS_DirectoryNotEmptyX");

    // A file held open without sharing cannot be deleted: a sharing violation.
    HANDLE held = CreateFileA(scratch.Path("present.txt").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(NameThrownBy([&] { FS_DeleteFile(scratch.Locator("present.txt")); }),
              "FS_InvalidAccessX");
    CloseHandle(held);
}
