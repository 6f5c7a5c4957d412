/*
 * Checks how failures reach the user and how progress reaches the sink. A report passes through
 * two shared flags, abort and quiet, which decide whether it is shown, while the last text and
 * number are recorded in either case; the session fixture clears both flags around each test. The
 * progress tests replace the clock with one moved by hand, so the intervals between updates are
 * exact and need no waiting.
 */
#include "TranslationSession.h"

#include "PString.h"
#include "QuietReporting.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns a Pascal string into a std::string: the first byte gives the length, and a length of zero
// gives an empty string.
std::string Text(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

using Reporting = TranslationSession;

struct OSErrorCase {
    int32_t code;
    const char* text;
};

TEST(OSErrorText, ExactCodesRangesAndTheRest)
{
    // The codes sit on the edges of the ranges. Thus -8 is still a general error, -9 opens the
    // Color Manager's range, -17 the I/O system's, and -30 closes that one, leaving -31 in no
    // range. Codes with a text of their own win over their range, as -199 and -5000 show beside
    // -200 and -5001.
    const OSErrorCase cases[] = {
        {-31, "System function result error"},  // between the ranges
        {-100, "Scrap Manager error"},
        {-1100, "AppleTalk ATP error"},
        {5, "Fatal system error"},
        {1, "Fatal system error"},
        {0, "No error"},
        {-108, "Not enough room in heap zone"},
        {-111, "WhichZone failed (applied to free block)"},
        {-43, "File not found"},
        {-5000, "Incorrect access for this file or folder"},  // exact before its range
        {-5001, "File Manager extensions error"},
        {-1, "General system error"},
        {-8, "General system error"},  // lower bounds belong to their range
        {-9, "Color Manager error"},    // upper bounds do not
        {-16, "Color Manager error"},
        {-17, "I/O system error"},
        {-30, "I/O system error"},
        {-63, "System function result error"},
        {-64, "Disk, serial port or clock specific error"},
        {-200, "Sound Manager error"},
        {-199, "Map inconsistent with operations"},
        {-3100, "System function result error"},
        {-3101, "AppleTalk ATP error"},
        {-4100, "Print Mangager w/LaserWriter error"},
        {-13000, "Power Manager error"},
        {-20000, "System function result error"},
    };
    for (const OSErrorCase& c : cases)
        EXPECT_EQ(Text(OSErrorText(c.code)), c.text) << c.code;
}

// Three reports in a row: the first sets the abort flag and is shown, and the flag keeps the
// others from the screen. The record is overwritten each time, and the last report brings no
// number, so the code ends as 0.
TEST_F(Reporting, OnlyTheFirstReportIsShownAndTheLastOneIsRecorded)
{
    ReportError(PS("Out of memory making group"), 3);
    ReportError(PS("Vertex out of range"), 17);
    ReportMessage(PS("Not enough memory to import file"));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Out of memory making group: 3");
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(LastErrorCode(), 0);
    EXPECT_EQ(Text(LastErrorText()), "Not enough memory to import file");
}

TEST_F(Reporting, TwoErrorsInARowKeepTheSecondTextAndNumber)
{
    ReportError(PS("first"), 1);
    // Not shown, as the first error has already aborted, but it still replaces the recorded text
    // and number.
    ReportError(PS("second"), -2);
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(LastErrorCode(), -2);
    EXPECT_EQ(Text(LastErrorText()), "second");
}

TEST_F(Reporting, EmptyMessageShowsNothingButAborts)
{
    // Leaves a text and the number 9 behind, so the checks below can tell a record that was
    // overwritten from one that was never set.
    ReportError(PS("stale"), 9);
    // With the flag cleared, an ordinary message would be shown again, so the silence that follows
    // comes from the empty text alone.
    ClearAborted();
    ReportMessage(PS(""));
    EXPECT_EQ(sink.messages.size(), 1u);  // only the first report
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(LastErrorCode(), 0);
    EXPECT_EQ(Text(LastErrorText()), "");
}

TEST_F(Reporting, OSErrorShowsTheSystemTextAndRecordsTheCallersText)
{
    // The two texts part ways: the user sees the text belonging to code -108, while the caller's
    // sentence is only recorded.
    ReportOSError(PS("Please increase this application's memory size."), -108);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Not enough room in heap zone");
    EXPECT_EQ(LastErrorCode(), -108);
    EXPECT_EQ(Text(LastErrorText()), "Please increase this application's memory size.");
}

TEST_F(Reporting, QuietFlagShowsNothingButStillAbortsAndRecords)
{
    // SetQuiet returns the previous setting, which is false here and true at the end of the test.
    const bool was = SetQuiet(true);
    EXPECT_FALSE(was);
    EXPECT_TRUE(IsQuiet());
    ReportError(PS("Wrong IFF file type"), 42);
    ReportOSError(PS("x"), -43);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(IsAborted());
    EXPECT_EQ(LastErrorCode(), -43);
    EXPECT_TRUE(SetQuiet(false));
}

TEST_F(Reporting, QuietScopeRestoresTheFlagEvenWhenLeftByAnException)
{
    try {
        // The destructor restores the flag while the exception unwinds the block, so no explicit
        // reset is needed on that path.
        QuietReporting quiet;
        EXPECT_TRUE(IsQuiet());
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(IsQuiet());
    // The flag is already on when the nested scope starts. Leaving the scope must bring back that
    // value and not simply switch the flag off.
    SetQuiet(true);
    {
        QuietReporting nested;
    }
    EXPECT_TRUE(IsQuiet());  // a nested scope keeps the outer setting
}

TEST_F(Reporting, ShowMessageIgnoresTheFlagsAndLeavesThemAlone)
{
    ReportError(PS("failure"), 1);
    SetQuiet(true);
    // Shown although the earlier error has aborted and quiet is on, two conditions that each
    // silence a report. The recorded error stays that of the earlier failure.
    ShowMessage(PS("A problem was detected"));
    EXPECT_EQ(sink.messages.back(), "A problem was detected");
    EXPECT_EQ(Text(LastErrorText()), "failure");
    EXPECT_EQ(LastErrorCode(), 1);
}

TEST_F(Reporting, AJoinedReportIsCutAt255Characters)
{
    // 250 characters, the separator ": " and three digits make 255, the most a length byte can
    // hold, so the last three digits of 123456 are lost.
    const std::string longText(250, 'x');
    ReportError(PS(longText.c_str()), 123456);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], longText + ": 123");
    EXPECT_EQ(sink.messages[0].size(), 255u);
}

TEST_F(Reporting, MessageTextIsNotAFormat)
{
    // The percent signs must come out unchanged, so the text may not be passed on as a printf
    // format.
    ReportMessage(PS("100% done %s"));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "100% done %s");
}

// The progress bridge, on a clock the test moves by hand.
int32_t gTicks = 0;
// Has the signature the progress code expects of a clock, and returns whatever the test last
// stored.
int32_t TestClock()
{
    return gTicks;
}

// Installs the hand-moved clock after the session is set up and restores the earlier one before
// the session is taken down. Time stands still unless a test changes gTicks.
class Progress : public TranslationSession {
protected:
    void SetUp() override
    {
        TranslationSession::SetUp();
        gTicks = 1000;
        previousClock = SetProgressClock(TestClock);
    }
    void TearDown() override
    {
        SetProgressClock(previousClock);
        TranslationSession::TearDown();
    }
    ProgressClock previousClock = nullptr;
};

TEST_F(Progress, ThePatternOfAReaderReachesTheSink)
{
    BeginProgress(PS("Reading FACT"), PS("File Position"), 1, 500);
    RefreshProgress();
    StepProgress(250);
    ChangeProgress(PS("Compiling model"), PS("Group"), 1, 3);
    EndProgress();
    // The sink records each call as one line, with title, unit, first and last value joined by
    // bars, so order and arguments are compared together.
    const std::vector<std::string> expected = {
        "begin Reading FACT|File Position|1|500", "refresh", "value 250",
        "change Compiling model|Group|1|3", "end"};
    EXPECT_EQ(sink.calls, expected);
}

TEST_F(Progress, UpdatesFallDueEvery30Ticks)
{
    BeginProgress(PS("Reading MPS"), PS("Line"), 0, 10);
    EXPECT_FALSE(ProgressUpdateDue());
    EXPECT_EQ(ProgressTickCount(), 1000);
    // The item began at tick 1000: at 1029 nothing is due, at 1030 an update is. The step taken at
    // 1030 restarts the interval, so the next falls due at 1060.
    gTicks += 29;
    EXPECT_FALSE(ProgressUpdateDue());
    gTicks += 1;
    EXPECT_TRUE(ProgressUpdateDue());
    StepProgress(4);
    EXPECT_FALSE(ProgressUpdateDue());
    gTicks += 30;
    EXPECT_TRUE(ProgressUpdateDue());
}

TEST_F(Progress, ASecondPhaseIsDueAtOnce)
{
    BeginProgress(PS("Reading"), PS("Byte"), 0, 10);
    EXPECT_FALSE(ProgressUpdateDue());
    // The clock has not moved, yet an update is due: a change of phase does not wait out the
    // interval as a newly begun item does.
    ChangeProgress(PS("Smoothing"), PS("Polygon"), 0, 10);
    EXPECT_TRUE(ProgressUpdateDue());
}

TEST_F(Progress, TheTimingSurvivesTheTickCountWrapping)
{
    gTicks = INT32_MAX - 10;
    BeginProgress(PS("Reading"), PS("Byte"), 0, 10);
    EXPECT_FALSE(ProgressUpdateDue());
    // Eleven ticks lead from INT32_MAX - 10 to INT32_MIN, and 25 more make 36. Comparing the two
    // tick values directly would see time running backwards, so the elapsed time has to be taken
    // modulo 2^32.
    gTicks = INT32_MIN + 25;  // 36 ticks later
    EXPECT_TRUE(ProgressUpdateDue());
}

TEST_F(Progress, AnItemLeftOpenIsEndedBeforeTheNextBegins)
{
    BeginProgress(PS("first"), PS("u"), 0, 1);
    // Beginning a second item first ends the open one, so the sink sees its begin and end calls in
    // pairs.
    BeginProgress(PS("second"), PS("u"), 0, 1);
    EndProgress();
    EndProgress();  // nothing left to end
    const std::vector<std::string> expected = {"begin first|u|0|1", "end", "begin second|u|0|1",
                                               "end"};
    EXPECT_EQ(sink.calls, expected);
}

TEST_F(Progress, WithoutASinkNothingIsShownAndTheTimingGoesOn)
{
    // From here on neither progress nor the error can reach the sink, but the abort flag is still
    // set and the interval is still kept.
    AttachProgressSink(nullptr);
    BeginProgress(PS("Reading"), PS("Byte"), 0, 10);
    StepProgress(3);
    ReportError(PS("lost"), 1);
    EndProgress();
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_TRUE(IsAborted());
    EXPECT_FALSE(ProgressUpdateDue());
    AttachProgressSink(&sink);
}

} // namespace
