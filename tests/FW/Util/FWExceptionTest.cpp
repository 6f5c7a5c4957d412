/*
 * Checks the exception classes as handlers see them: by concrete class, as a stream exception and
 * as a framework exception. A table drives the stream failures, each entry throwing one class and
 * naming the text it must carry. The remaining tests follow the reported flag, which starts out
 * false and must survive both copying and rethrowing.
 */
#include "FWException.h"
#include "FWStreamExceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// One stream failure to try. The entry holds a function that throws instead of an exception
// object, because keeping the objects by a common base class would cut them down to that base. The
// name only labels a failed check.
struct StreamFailure {
    const char* name;
    std::function<void()> raise;
    const char* reason;
};

const StreamFailure kStreamFailures[] = {
    {"FWReadAccessException", [] { throw FWReadAccessException(); },
     "there was an attempt to read from a write-only stream"},
    {"FWWriteAccessException", [] { throw FWWriteAccessException(); },
     "there was an attempt to write to a read-only stream"},
    {"FWOpenFailedException", [] { throw FWOpenFailedException(); }, "an error occurred opening a stream"},
    {"FWReadFailedException", [] { throw FWReadFailedException(); }, "an error occurred reading from a stream"},
    {"FWWriteFailedException", [] { throw FWWriteFailedException(); }, "an error occurred writing to a stream"},
    {"FWDiskFullException", [] { throw FWDiskFullException(); }, "The disk is full"},
    {"FWGetPositionFailedException", [] { throw FWGetPositionFailedException(); },
     "an error occurred while trying to get a stream's position"},
    {"FWSetPositionFailedException", [] { throw FWSetPositionFailedException(); },
     "an error occurred while trying to set a stream's position"},
    {"FWGetSizeFailedException", [] { throw FWGetSizeFailedException(); },
     "an error occurred during a \"GetStreamSize\" operation"},
};

// Every stream failure is caught as a stream exception and as a framework exception, with
// its own reason text, unreported.
TEST(FWExceptionTest, StreamFailuresCarryTheirReasons)
{
    for (const StreamFailure& failure : kStreamFailures) {
        // Without this flag a function that threw nothing would skip the handler and its checks,
        // and the test would pass.
        bool caught = false;
        try {
            failure.raise();
        } catch (const FWStreamException& e) {
            caught = true;
            EXPECT_STREQ(failure.reason, e.GetMessage()) << failure.name;
            EXPECT_FALSE(e.WasReported()) << failure.name;
            // The same object seen through the base class must give the same text.
            const FWException& base = e;
            EXPECT_STREQ(failure.reason, base.GetMessage()) << failure.name;
        }
        EXPECT_TRUE(caught) << failure.name;
    }
}

TEST(FWExceptionTest, CopyKeepsTheReportedFlag)
{
    FWDiskFullException fresh;
    FWDiskFullException freshCopy(fresh);
    EXPECT_FALSE(freshCopy.WasReported());

    // The flag is set on the original after the first copy was made, so the two copies show both
    // states.
    fresh.SetReported();
    FWDiskFullException reportedCopy(fresh);
    EXPECT_TRUE(reportedCopy.WasReported());
    EXPECT_STREQ("The disk is full", reportedCopy.GetMessage());

    FWException plain("the model has no polygons");
    plain.SetReported();
    // Copy construction of the base class itself, which has to carry over the text as well as the
    // flag.
    FWException plainCopy = plain;
    EXPECT_TRUE(plainCopy.WasReported());
    EXPECT_STREQ("the model has no polygons", plainCopy.GetMessage());
}

// A handler that reports and rethrows hands the same object on, so it is shown once.
TEST(FWExceptionTest, RethrowKeepsTheSameObject)
{
    try {
        try {
            throw FWReadFailedException();
        } catch (FWException& e) {
            e.SetReported();
            // A bare throw passes on the current object with its concrete class; "throw e" would
            // copy it as a plain FWException, and the outer handler would not match.
            throw;
        }
    } catch (const FWReadFailedException& e) {
        EXPECT_TRUE(e.WasReported());
        // Leaving here makes the failure below reachable only when the outer handler did not run.
        return;
    }
    ADD_FAILURE() << "the rethrown exception was not caught as its own class";
}

} // namespace
