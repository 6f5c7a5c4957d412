// The reports that end a program, checked on real processes: the default assertion hook,
// and the counters' checks at program end.

#include "Win32_Windows.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <ostream>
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

// How the child must end in each of its modes.
struct ProgramEnd {
    const char* name;
    const char* mode;
    DWORD exitCode;
    const char* output;
};

const ProgramEnd kProgramEnds[] = {
    // The platform's hook ends the program with exit code 1 and shows nothing; the reporter
    // never returns to its caller.
    {"DefaultHookEndsWithExitCodeOneSilently", "assert", 1, ""},
    // A replaced hook that returns does not let the reporter return either.
    {"HookThatReturnsStillEndsTheProgram", "hook-returns", 1,
     "Assertion failed on line 8 of file DbgChild.\r\n"},
    // Counters left unbalanced report when they are destroyed, which ends the program.
    {"UnbalancedCounterReportsAtItsEnd", "counter-left", 1,
     "Assertion failed on line 24 of file Dbg_InitCounter: Failed to call "
     "Dbg_InitCounter::ShouldCleanUp() enough times to balance "
     "Dbg_InitCounter::ShouldInit().\r\n"},
    {"UnbalancedPackageEndsAtItsEnd", "package-left", 1, ""},
    {"CleanUpTooOftenEndsTheProgram", "cleanup-too-many", 1, ""},
    // The environment package's report at program end goes to its hook and ends nothing.
    {"EnvironmentReportsUsersLeftAtProgramEnd", "env-left", 0,
     "Error: failed to call Env_Package::CleanUp() enough times.\r\n"},
    {"BalancedPackagesEndNormally", "balanced", 0, ""},
};

void PrintTo(const ProgramEnd& end, std::ostream* os)
{
    *os << end.mode;
}

class DbgProgramEndTest : public testing::TestWithParam<ProgramEnd> {};

} // namespace

TEST_P(DbgProgramEndTest, ChildEndsAsExpected)
{
    const ProgramEnd& end = GetParam();
    const ChildResult child = RunChild(end.mode);
    ASSERT_TRUE(child.ran);
    EXPECT_EQ(child.exitCode, end.exitCode);
    EXPECT_EQ(child.output, end.output);
}

INSTANTIATE_TEST_SUITE_P(Modes, DbgProgramEndTest, testing::ValuesIn(kProgramEnds),
                         [](const testing::TestParamInfo<ProgramEnd>& info) { return std::string(info.param.name); });
