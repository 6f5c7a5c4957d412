#include "Env_Package.h"
#include "Env_PackagePAC.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarrix;

namespace {

std::vector<std::string> gReports;

void RecordReport(const char* text)
{
    gReports.push_back(text);
}

// Each test starts and must end with no user of the package; the reports go to gReports.
class Env_PackageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Env_Package::GetUserCount(), 0);
        gReports.clear();
        fPrevious = Env_PackagePAC::SetReportHook(RecordReport);
    }
    void TearDown() override
    {
        Env_PackagePAC::SetReportHook(fPrevious);
        EXPECT_EQ(Env_Package::GetUserCount(), 0);
    }

private:
    Env_ReportHook fPrevious = nullptr;
};

} // namespace

// Only the last of several clean-ups takes the package down; none of the balanced calls
// reports anything.
TEST_F(Env_PackageTest, CountsItsUsers)
{
    Env_Package::Init();
    Env_Package::Init();
    EXPECT_EQ(Env_Package::GetUserCount(), 2);
    Env_Package::CleanUp();
    EXPECT_EQ(Env_Package::GetUserCount(), 1);
    Env_Package::CleanUp();
    EXPECT_EQ(Env_Package::GetUserCount(), 0);
    EXPECT_TRUE(gReports.empty());
}

// A clean-up without a user is reported and does not push the count below zero, so the
// next Init is again the first.
TEST_F(Env_PackageTest, ReportsACleanUpWithoutUser)
{
    Env_Package::CleanUp();
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "Error: called Env_Package::CleanUp() too many times.");
    EXPECT_EQ(Env_Package::GetUserCount(), 0);

    Env_Package::Init();
    EXPECT_EQ(Env_Package::GetUserCount(), 1);
    Env_Package::CleanUp();
    EXPECT_EQ(gReports.size(), 1u);
}

// The platform's own report hook writes each text as a line of the debug log, so that a
// stray clean-up reaches someone; it changes nothing and ends nothing.
TEST_F(Env_PackageTest, DefaultReportHookWritesTheDebugLog)
{
    Env_ReportHook mine = Env_PackagePAC::SetReportHook(nullptr);
    EXPECT_EQ(mine, &RecordReport);
    {
        DebuggerRecorder debugger;
        Env_Package::CleanUp();
        EXPECT_EQ(debugger.Written(),
                  std::vector<std::string>{"Error: called Env_Package::CleanUp() too many times.\n"});
    }
    EXPECT_EQ(Env_Package::GetUserCount(), 0);
    Env_PackagePAC::SetReportHook(mine);
    EXPECT_TRUE(gReports.empty());
}
