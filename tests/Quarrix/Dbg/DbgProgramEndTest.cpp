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
    std::string failure; // why it did not run, when it did not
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
    if (output == INVALID_HANDLE_VALUE) {
        result.failure = "the output file could not be made, error " + std::to_string(GetLastError());
        return result;
    }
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
    const DWORD startError = GetLastError();
    CloseHandle(output);
    if (!started) {
        result.failure = "the child did not start, error " + std::to_string(startError);
        return result;
    }
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) {
        result.ran = GetExitCodeProcess(process.hProcess, &result.exitCode) != 0;
        if (!result.ran)
            result.failure = "no exit code, error " + std::to_string(GetLastError());
    } else {
        result.failure = "the child did not end within 30 s";
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.output = ReadWholeFile(outputPath);
    DeleteFileA(outputPath.c_str());
    return result;
}

// How the child must end in each of its modes. The child shows its debug log on its output,
// each text between brackets.
struct ProgramEnd {
    const char* name;
    const char* mode;
    DWORD exitCode;
    std::string output;
};

// What an assertion leaves in the debug log when no message box can ask the user: the box's
// text with its line end, then the same text on its way to the debugger.
std::string LoggedAssertion(const std::string& text)
{
    return "[" + text + "][\r\n][" + text + "]";
}

const std::string kUnbalancedCounter =
    "Assertion failed on line 24 of file Dbg_InitCounter: Failed to call "
    "Dbg_InitCounter::ShouldCleanUp() enough times to balance Dbg_InitCounter::ShouldInit().";
const std::string kCleanUpTooOften =
    "Assertion failed on line 37 of file Dbg_InitCounter: Called "
    "Dbg_InitCounter::ShouldCleanUp() more times than the number of calles to "
    "Dbg_InitCounter::ShouldInit().";

const ProgramEnd kProgramEnds[] = {
    // The platform's hook shows the text through the framework's assertion box and ends the
    // program with exit code 1, whichever button ends the box; the reporter never returns
    // to its caller.
    {"DefaultHookLogsTheTextWithoutABoxAndEndsWithExitCodeOne", "assert", 1,
     LoggedAssertion("Assertion failed on line 7 of file DbgChild: the default hook ends the "
                     "program.")},
    {"DefaultHookShowsTheBoxAndAbortEndsWithExitCodeOne", "assert-abort", 1,
     "box: Assertion failed on line 9 of file DbgChild: Abort.\r\n"},
    {"DefaultHookEndsTheProgramAfterSwitchingToTheDebugger", "assert-debugger", 1,
     "box: Assertion failed on line 10 of file DbgChild: Switch to Debugger.\r\n"
     "[Assertion failed on line 10 of file DbgChild: Switch to Debugger.]"},
    // A replaced hook that returns does not let the reporter return either, and nothing
    // else reports the text again.
    {"HookThatReturnsStillEndsTheProgram", "hook-returns", 1,
     "Assertion failed on line 8 of file DbgChild.\r\n"},
    // Counters left unbalanced report when they are destroyed, which ends the program.
    {"UnbalancedCounterReportsAtItsEnd", "counter-left", 1, kUnbalancedCounter + "\r\n"},
    // The debug package's counter goes before the environment package's check, whose
    // report the assertion's end of the program then cuts off.
    {"UnbalancedPackageEndsAtItsEnd", "package-left", 1, LoggedAssertion(kUnbalancedCounter)},
    {"CleanUpTooOftenEndsTheProgram", "cleanup-too-many", 1, LoggedAssertion(kCleanUpTooOften)},
    // The environment package's reports go to the debug log and end nothing.
    {"EnvironmentReportsUsersLeftAtProgramEnd", "env-left", 0,
     "[Error: failed to call Env_Package::CleanUp() enough times.\r\n]"},
    {"EnvironmentLogsACleanUpTooMany", "env-cleanup-too-many", 0,
     "[Error: called Env_Package::CleanUp() too many times.\r\n]returned\r\n"},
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
    ASSERT_TRUE(child.ran) << child.failure;
    EXPECT_EQ(child.exitCode, end.exitCode);
    EXPECT_EQ(child.output, end.output);
}

INSTANTIATE_TEST_SUITE_P(Modes, DbgProgramEndTest, testing::ValuesIn(kProgramEnds),
                         [](const testing::TestParamInfo<ProgramEnd>& info) { return std::string(info.param.name); });
