// Deferred deletion: entries run in the order queued at the next idle pass (or flush), an
// entry queued during a pass runs in it, and the deleter stops when it has nothing to do.

#include "DeleteEntry.h"
#include "DeletePtr.h"
#include "FWIdleProcess.h"
#include "IdleDeleter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class LoggingEntry : public DeleteEntry {
public:
    LoggingEntry(std::string name, std::vector<std::string>& log, std::function<void()> then = nullptr)
        : fName(std::move(name)), fLog(log), fThen(std::move(then))
    {
    }
    void RunDeletion() override
    {
        fLog.push_back(fName);
        if (fThen)
            fThen();
    }

private:
    std::string fName;
    std::vector<std::string>& fLog;
    std::function<void()> fThen;
};

struct Counted {
    explicit Counted(int& deleted) : fDeleted(deleted) {}
    virtual ~Counted() { ++fDeleted; }
    int& fDeleted;
};

TEST(IdleDeleterTest, EntriesRunInOrderAtTheNextPassAndTheDeleterStops)
{
    std::vector<std::string> log;
    IdleDeleter& deleter = IdleDeleter::Instance();
    EXPECT_FALSE(deleter.IsRunning());
    new LoggingEntry("first", log);
    new LoggingEntry("second", log, [&log] { new LoggingEntry("queued by second", log); });
    EXPECT_TRUE(deleter.IsRunning());
    EXPECT_TRUE(log.empty());
    FWRunIdleProcesses();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "queued by second"}));
    EXPECT_FALSE(deleter.IsRunning());
    EXPECT_FALSE(deleter.HasEntries());
}

TEST(IdleDeleterTest, APointerEntryDeletesItsObjectAndAFlushWithNothingStops)
{
    int deleted = 0;
    new DeletePtr<Counted>(new Counted(deleted));
    new DeletePtr<Counted>(nullptr);
    FlushDeletions();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IdleDeleter::Instance().IsRunning());
    FlushDeletions();
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IdleDeleter::Instance().IsRunning());
}

} // namespace
