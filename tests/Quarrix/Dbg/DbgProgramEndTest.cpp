// The reports that end a program, checked on real processes: the default assertion hook,
// and the counters' checks at program end.

#include "Win32_Windows.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ChildResult {
    bool ran = false;
    DWORD exitCode = 0;
    std::string output;  // stdout and stderr together
};

std::string ChildPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string text(path, length < sizeof path ? length : 0);
    const size_t slash = text.find_last_of('\\');
    return text.substr(0, slash + 1) + "QuarrixDbgChild.exe";
}

ChildResult RunChild(const char* mode)
{
    ChildResult result;
    const std::string outputPath = std::string("child-") + mode + ".txt";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return result;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    std::string commandLine = "\"" + ChildPath() + "\" " + mode;
    const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(output);
    if (!started)
        return result;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        result.ran = GetExitCodeProcess(process.hProcess, &result.exitCode) != 0;
    } else {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.output = ReadWholeFile(outputPath);
    DeleteFileA(outputPath.c_str());
    return result;
}

} // namespace

// The platform's hook ends the program with exit code 1 and shows nothing; the reporter
// never returns to its caller.
TEST(DbgProgramEndTest, DefaultHookEndsWithExitCodeOneSilently)
{
    const ChildResult child = RunChild("assert");
    ASSERT_TRUE(child.ran);
    EXPECT_EQ(child.exitCode, 1u);
    EXPECT_EQ(child.output, "");
}

// A replaced hook that returns does not let the reporter return either.
TEST(DbgProgramEndTest, HookThatReturnsStillEndsTheProgram)
{
    const ChildResult child = RunChild("hook-returns");
    ASSERT_TRUE(child.ran);
    EXPECT_EQ(child.exitCode, 1u);
    EXPECT_EQ(child.output, "Assertion failed on line 8 of file DbgChild.\r\n");
}

// Counters left unbalanced report when they are destroyed, which ends the program.
TEST(DbgProgramEndTest, UnbalancedCounterReportsAtItsEnd)
{
    const ChildResult counter = RunChild("counter-left");
    ASSERT_TRUE(counter.ran);
    EXPECT_EQ(counter.exitCode, 1u);
    EXPECT_EQ(counter.output,
              "Assertion failed on line 24 of file Dbg_InitCounter: Failed to call "
              "Dbg_InitCounter::ShouldCleanUp() enough times to balance "
              "Dbg_InitCounter::ShouldInit().\r\n");

    const ChildResult package = RunChild("package-left");
    ASSERT_TRUE(package.ran);
    EXPECT_EQ(package.exitCode, 1u);
    EXPECT_EQ(package.output, "");

    const ChildResult extra = RunChild("cleanup-too-many");
    ASSERT_TRUE(extra.ran);
    EXPECT_EQ(extra.exitCode, 1u);
    EXPECT_EQ(extra.output, "");
}

// The environment package's report at program end goes to its hook and ends nothing.
TEST(DbgProgramEndTest, EnvironmentReportsUsersLeftAtProgramEnd)
{
    const ChildResult child = RunChild("env-left");
    ASSERT_TRUE(child.ran);
    EXPECT_EQ(child.exitCode, 0u);
    EXPECT_EQ(child.output, "Error: failed to call Env_Package::CleanUp() enough times.\r\n");
}

TEST(DbgProgramEndTest, BalancedPackagesEndNormally)
{
    const ChildResult child = RunChild("balanced");
    ASSERT_TRUE(child.ran);
    EXPECT_EQ(child.exitCode, 0u);
    EXPECT_EQ(child.output, "");
}
