// The files named on a command line: quotes group, spaces separate, the program's own path
// (spaces and all) is not a file, and nothing empty is a file.

#include "ShellTestSupport.h"

#include "Win32_CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineTest, FilesAfterTheProgramsPath)
{
    struct Case {
        const char* line;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"C:\\Tools\\Farm.exe a.img b.img", {"a.img", "b.img"}},
        {"C:\\Tools\\Farm.exe", {}},
        {"\"C:\\Program Files\\Farm.exe\"", {}},
        {"\"C:\\Program Files\\Farm.exe\" a.img \"b c.img\"", {"a.img", "b c.img"}},
        {"Farm.exe  a.img   b.img  ", {"a.img", "b.img"}},
        {"Farm.exe\ta.img\t\"C:\\x y\\z.img\"", {"a.img", "C:\\x y\\z.img"}},
        {"Farm.exe \"\" a.img", {"a.img"}},
        {"Farm.exe a\"b c\"d", {"ab cd"}},
        {"Farm.exe \"an open quote", {"an open quote"}},
        {"\"C:\\an open quote\\Farm.exe a.img", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> files = {"left over"};
        Win32_SplitCommandLine(c.line, files);
        EXPECT_EQ(files, c.files) << c.line;
    }
    std::vector<std::string> files;
    Win32_SplitCommandLine(nullptr, files);
    EXPECT_TRUE(files.empty());
}

TEST(CommandLineTest, ThisProgramsOwnLineQueuesItsFilesInOrder)
{
    ShellTest::TakeOpenRequests();
    std::vector<std::string> expected;
    Win32_SplitCommandLine(GetCommandLineA(), expected);
    // Relative names are taken from the current folder.
    for (std::string& name : expected) {
        char full[MAX_PATH] = {};
        GetFullPathNameA(name.c_str(), MAX_PATH, full, nullptr);
        name = full;
    }
    Win32_QueueCommandLineFiles();
    EXPECT_EQ(ShellTest::TakeOpenRequests(), expected);
}

} // namespace
