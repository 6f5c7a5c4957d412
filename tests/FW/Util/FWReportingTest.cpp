/*
 * Checks the wording, length limit and once-only rule of error reports. Most tests put a
 * MessageRecorder in place first, report through the FWReport functions, then read the recorded
 * messages back. FWReportError shows its sentence on each call, while the two exception functions
 * share a flag on the FWException that silences later reports. The last test runs with no
 * presenter installed and reads the sentence from a DebuggerRecorder instead.
 */
#include "FWException.h"
#include "FWReporting.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(FWReportingTest, ErrorSentenceIsActionThenReason)
{
    MessageRecorder box;
    FWReportError("The disk is full", "save the document x.prj");
    // Stops the test here on a wrong count, so that indexing the first message below is valid.
    ASSERT_EQ(1u, box.Shown().size());
    const ShownMessage& shown = box.Shown()[0];
    EXPECT_EQ("Could not save the document x.prj because The disk is full.", shown.text);
    EXPECT_EQ(140, shown.icon);
    EXPECT_TRUE(shown.beep);
    EXPECT_EQ("OK", shown.button1);
    EXPECT_FALSE(shown.hasButton2);
    // Always shown: it knows nothing of exceptions.
    FWReportError("The disk is full", "save the document x.prj");
    EXPECT_EQ(2u, box.Shown().size());
}

TEST(FWReportingTest, SentencesAreLiteralAndCut)
{
    // Uncut, this sentence would have 321 characters. "Could not " takes 10 of the 255 kept,
    // leaving 245 letters of the action and nothing of the reason.
    const std::string longAction(300, 'a');
    const struct {
        const char* reason;
        const char* action;
        std::string expected;
    } cases[] = {
        {"the file is locked", "open \"100%s %d.prj\"", "Could not open \"100%s %d.prj\" because the file is locked."},
        {"x", nullptr, "Could not  because x."},
        {nullptr, "print", "Could not print because ."},
        // At 255 characters, without the full stop.
        {"x", longAction.c_str(), "Could not " + std::string(245, 'a')},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case keeps the expected count at one.
        MessageRecorder box;
        FWReportError(c.reason, c.action);
        ASSERT_EQ(1u, box.Shown().size());
        EXPECT_EQ(c.expected, box.Shown()[0].text);
    }
}

TEST(FWReportingTest, EachExceptionIsReportedOnce)
{
    MessageRecorder box;
    FWException e("the file was not found");
    FWReportException(e, "open the document a.prj");
    EXPECT_TRUE(e.WasReported());
    FWReportException(e, "open the document a.prj");
    // The flag set by the first report also silences the other reporting function.
    FWReportExceptionSorry(e);
    ASSERT_EQ(1u, box.Shown().size());
    EXPECT_EQ("Could not open the document a.prj because the file was not found.", box.Shown()[0].text);

    // A copy made after the report carries the flag.
    FWException copy(e);
    FWReportExceptionSorry(copy);
    FWReportException(copy, "open it");
    EXPECT_EQ(1u, box.Shown().size());
}

TEST(FWReportingTest, SorrySentence)
{
    MessageRecorder box;
    FWException e("an unexpected error occurred");
    FWReportExceptionSorry(e);
    EXPECT_TRUE(e.WasReported());
    ASSERT_EQ(1u, box.Shown().size());
    EXPECT_EQ("Sorry, an unexpected error occurred.", box.Shown()[0].text);
    EXPECT_TRUE(box.Shown()[0].beep);
    EXPECT_EQ(140, box.Shown()[0].icon);

    // "Sorry, " takes 7 of the 255 characters, so 248 letters of the reason remain.
    const std::string longReason(300, 'r');
    FWException longOne(longReason.c_str());
    FWReportExceptionSorry(longOne);
    ASSERT_EQ(2u, box.Shown().size());
    EXPECT_EQ("Sorry, " + std::string(248, 'r'), box.Shown()[1].text);
}

TEST(FWReportingTest, FailureWhileShowingLeavesTheExceptionUnreported)
{
    MessageRecorder box;
    box.ThrowWhenShown();
    FWException e("the disk is full");
    EXPECT_THROW(FWReportException(e, "save"), std::runtime_error);
    EXPECT_FALSE(e.WasReported());
    // This throws only because the failed report above left the flag clear; a reported exception
    // would be skipped without reaching the box.
    EXPECT_THROW(FWReportExceptionSorry(e), std::runtime_error);
    EXPECT_FALSE(e.WasReported());
}

TEST(FWReportingTest, WithoutABoxTheSentenceGoesToTheDebugger)
{
    // A recorder still installed from an earlier test would take the message, so none may outlive
    // its test.
    ASSERT_EQ(nullptr, FWMessagePresenter::Installed());
    DebuggerRecorder debugger;
    FWException e("the disk is full");
    FWReportException(e, "save the document x.prj");
    EXPECT_TRUE(e.WasReported());
    ASSERT_FALSE(debugger.Written().empty());
    EXPECT_EQ("Could not save the document x.prj because the disk is full.", debugger.Written()[0]);
}

} // namespace
