/*
 * Checks where debug text ends up: the standard streams lead to the debugger writer, another
 * stream receives the text itself, and the printf form formats into a bounded text first. A
 * DebuggerRecorder at the top of a test captures what would go to the debugger, and its lifetime
 * decides how long the capture lasts.
 */
#include "FWDebugOutput.h"
#include "MessageRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(FWDebugOutputTest, StandardStreamsGoToTheDebugger)
{
    DebuggerRecorder debugger;
    FWDebugOutput("to out", stdout);
    FWDebugOutput("to err", stderr);
    FWDebugOutput(nullptr, stderr);
    EXPECT_EQ((std::vector<std::string>{"to out", "to err", ""}), debugger.Written());
}

TEST(FWDebugOutputTest, OtherStreamsGetTheTextAsItStands)
{
    DebuggerRecorder debugger;
    const char* name = "debug_output.txt";
    // Binary mode keeps "\n" a single byte, so the file can be compared with the text exactly.
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(nullptr, file);
    FWDebugOutput("50% of %d\n", file);
    FWDebugOutput(nullptr, file);
    std::fclose(file);
    EXPECT_EQ("50% of %d\n", ReadWholeFile(name));
    EXPECT_TRUE(debugger.Written().empty());
    std::remove(name);
    FWDebugOutput("nowhere", nullptr);  // no stream: nothing, and no crash
}

TEST(FWDebugOutputTest, PrintfFormatsCutsAndCounts)
{
    DebuggerRecorder debugger;
    EXPECT_EQ(9, FWDebugPrintf("%s=%d%%", "count", 42));
    const std::string longText(400, 'x');
    // The result counts the 255 characters kept, not the 400 the format asked for.
    EXPECT_EQ(255, FWDebugPrintf("%s", longText.c_str()));
    EXPECT_EQ(0, FWDebugPrintf("%s", ""));
    ASSERT_EQ(3u, debugger.Written().size());
    EXPECT_EQ("count=42%", debugger.Written()[0]);
    EXPECT_EQ(std::string(255, 'x'), debugger.Written()[1]);
    EXPECT_EQ("", debugger.Written()[2]);
}

TEST(FWDebugOutputTest, WriterInstallationRestores)
{
    {
        DebuggerRecorder debugger;
        FWDebugOutput("captured", stderr);
        EXPECT_EQ(1u, debugger.Written().size());
    }
    // The system's writer is back: with no debugger attached the text is dropped quietly.
    FWDebugOutput("to the system", stderr);
    // The call answers the writer that was set before, so null shows the recorder took its own
    // out.
    EXPECT_EQ(nullptr, FWSetDebuggerWriter(nullptr));
}

} // namespace
