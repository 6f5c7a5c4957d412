// The DDE server's command grammar and its execution: only "[Open(<path>)]" (in any case)
// queues a file; the data need not end in a zero byte.

#include "ShellTestSupport.h"

#include "Win32_DDE.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row goes through the parser on its own. Outputs are compared only when parsing succeeded,
// so what a refused command leaves in them is left open.
TEST(DdeCommandTest, OnlyAnOpenWithAnArgumentClosedByTheLastParenthesisAndABracket)
{
    struct Case {
        const char* text;
        bool parsed;
        const char* argument;
    };
    // The last closing parenthesis ends the argument and a bracket must follow it directly:
    // "[Open(a)b)]" yields "a)b", while "[Open(a)]x)" is refused because nothing comes after its
    // last one.
    const Case cases[] = {
        {"[Open(C:\\x.img)]", true, "C:\\x.img"},
        {"[open(C:\\x.img)]", true, "C:\\x.img"},
        {"[OPEN(C:\\x.img)]", true, "C:\\x.img"},
        {"[Open(C:\\x.img)] anything after", true, "C:\\x.img"},
        {"[Open(a(b)c)]", true, "a(b)c"},
        {"[Open(a)b)]", true, "a)b"},
        {"[Open(\"C:\\with quotes.img\")]", true, "\"C:\\with quotes.img\""},
        {"[Close(C:\\x.img)]", false, ""},
        {"Open(C:\\x.img)]", false, ""},
        {"[Open()]", false, ""},
        {"[Open(C:\\x.img)", false, ""},
        {"[Open(C:\\x.img]", false, ""},
        {"[Open(a)]x)", false, ""},
        {"[Ope", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // A start value other than 0 proves that a successful parse writes the index itself.
        int index = 7;
        std::string argument = "unchanged";
        const bool parsed = NTDdeParseCommand(c.text, index, argument);
        EXPECT_EQ(parsed, c.parsed) << c.text;
        if (parsed) {
            EXPECT_EQ(index, 0) << c.text;
            EXPECT_EQ(argument, c.argument) << c.text;
        }
    }
    int index = 0;
    std::string argument;
    EXPECT_FALSE(NTDdeParseCommand(nullptr, index, argument));
}

TEST(DdeCommandTest, ExecutingQueuesTheFileOfAnOpenOnly)
{
    // The queue is shared by the whole program, so leftovers of an earlier test would show up in
    // the comparison at the end.
    ShellTest::TakeOpenRequests();
    const std::string exact = "[Open(C:\\dde.img)]";   // no zero byte at its end
    EXPECT_TRUE(NTDdeExecuteBytes(exact.data(), exact.size()));
    // The size covers both zero bytes. Were the first one not the end of the command, the last
    // parenthesis would be that of "[Close(x)]" and the queued path would be wrong.
    const char embedded[] = "[Open(C:\\second.img)]\0[Close(x)]";
    EXPECT_TRUE(NTDdeExecuteBytes(embedded, sizeof embedded));
    // 17 is the length of the text without its terminator.
    EXPECT_FALSE(NTDdeExecuteBytes("[Print(C:\\x.img)]", 17));
    EXPECT_FALSE(NTDdeExecuteBytes("", 0));
    EXPECT_FALSE(NTDdeExecuteBytes(nullptr, 5));
    const std::string huge = "[Open(" + std::string(100000, 'x');
    EXPECT_FALSE(NTDdeExecuteBytes(huge.data(), huge.size()));
    EXPECT_EQ(ShellTest::TakeOpenRequests(), (std::vector<std::string>{"C:\\dde.img", "C:\\second.img"}));
}

} // namespace
