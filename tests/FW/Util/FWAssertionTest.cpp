/*
 * Checks what an assertion report shows to the user, what it writes to the debugger and how the
 * answer decides whether the program goes on. Each test queues an answer in a MessageRecorder
 * before reporting, then reads back the recorded box and the texts that a DebuggerRecorder
 * collected. The recorders stand in for the real box and debugger only while they are alive, and
 * the test without a box depends on that.
 */
#include "FWAssertion.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every case answers "Switch to Debugger": the other choice ends the program.
TEST(FWAssertionTest, BoxShowsWhereAndWhatAndOffersAbortOrDebugger)
{
    // The percent signs would show if the finished text were used as a format string again.
    const char* const composed = "Assertion failed on line 24 of file Dbg_Imp: 100% %s wrong.";
    // The two report functions take different arguments; wrapping each in a callable lets one loop
    // check both.
    const struct {
        std::function<bool()> report;
        const char* text;
        const char* written;
    } cases[] = {
        // Only the message goes to the debugger, without file and line.
        {[] { return FWAssertionFailure("the list is empty", "FWView", 212); },
         "An assertion failed in FWView on line 212.\r\rthe list is empty", "the list is empty"},
        // A report composed elsewhere (the portability library names its own file and line)
        // is shown and written as it stands.
        {[composed] { return FWAssertionReport(composed); }, composed, composed},
    };
    for (const auto& c : cases) {
        // New recorders for each case, so that the counts and lists start empty.
        MessageRecorder box;
        DebuggerRecorder debugger;
        box.Answer(kFWSecondButton);
        EXPECT_TRUE(c.report());
        ASSERT_EQ(1u, box.Shown().size());
        const ShownMessage& shown = box.Shown()[0];
        EXPECT_EQ(c.text, shown.text);
        EXPECT_EQ(141, shown.icon);
        EXPECT_TRUE(shown.beep);
        EXPECT_EQ("Abort", shown.button1);
        EXPECT_EQ("Switch to Debugger", shown.button2);
        // The default button and the cancel button differ: the default aborts, while cancelling
        // goes on to the debugger.
        EXPECT_EQ(kFWFirstButton, shown.defaultButton);
        EXPECT_EQ(kFWSecondButton, shown.cancelButton);
        EXPECT_EQ((std::vector<std::string>{c.written}), debugger.Written());
    }
}

TEST(FWAssertionTest, TextsAreTakenLiterally)
{
    // An empty message and a null one give the same result: the box text ends after the line
    // number without the two returns, and the debugger still gets one empty string. A negative
    // line is printed as it is.
    const struct {
        const char* message;
        const char* file;
        int line;
        const char* text;
        const char* written;
    } cases[] = {
        {"", "Dependancy", 7, "An assertion failed in Dependancy on line 7.", ""},
        {nullptr, "Dependancy", 7, "An assertion failed in Dependancy on line 7.", ""},
        {"100% %s %d done", "a%sb.cpp", -3, "An assertion failed in a%sb.cpp on line -3.\r\r100% %s %d done",
         "100% %s %d done"},
    };
    for (const auto& c : cases) {
        MessageRecorder box;
        DebuggerRecorder debugger;
        box.Answer(kFWSecondButton);
        EXPECT_TRUE(FWAssertionFailure(c.message, c.file, c.line));
        ASSERT_EQ(1u, box.Shown().size());
        EXPECT_EQ(c.text, box.Shown()[0].text);
        EXPECT_EQ((std::vector<std::string>{c.written}), debugger.Written());
    }
}

TEST(FWAssertionTest, LongTextsAreCut)
{
    MessageRecorder box;
    DebuggerRecorder debugger;
    const std::string file(300, 'f');
    const std::string message(600, 'm');
    // One answer for each of the two boxes below.
    box.Answer(kFWSecondButton);
    box.Answer(kFWSecondButton);
    FWAssertionFailure("", file.c_str(), 1);
    FWAssertionFailure(message.c_str(), "x", 1);
    ASSERT_EQ(2u, box.Shown().size());
    // The limits differ: the place is cut so that this text has 255 characters, the whole box text
    // ends at 499, and the debugger gets at most 255 characters of the message.
    EXPECT_EQ(255u, box.Shown()[0].text.size());
    EXPECT_EQ(0u, box.Shown()[0].text.find("An assertion failed in fff"));
    EXPECT_EQ(499u, box.Shown()[1].text.size());
    EXPECT_EQ(255u, debugger.Written()[1].size());
}

TEST(FWAssertionTest, WithoutABoxTheProgramGoesOn)
{
    // Nothing can ask the user, so the choice that backs out is taken: no abort.
    ASSERT_EQ(nullptr, FWMessagePresenter::Installed());
    DebuggerRecorder debugger;
    EXPECT_TRUE(FWAssertionFailure("unchecked", "FWApp", 5));
    ASSERT_FALSE(debugger.Written().empty());
    // With no box to show it, the full text goes to the debugger first; the bare message is
    // written last, as in the other cases.
    EXPECT_EQ("An assertion failed in FWApp on line 5.\r\runchecked", debugger.Written()[0]);
    EXPECT_EQ("unchecked", debugger.Written().back());
}

TEST(FWAssertionTest, AnyAnswerButAbortGoesOn)
{
    MessageRecorder box;
    DebuggerRecorder debugger;
    // An answer that is neither of the two buttons must not end the program.
    box.Answer(kFWNoButton);
    EXPECT_TRUE(FWAssertionFailure("closed", "FWApp", 5));
    EXPECT_EQ((std::vector<std::string>{"closed"}), debugger.Written());
}

} // namespace
