// The master's package: counted, undone in reverse on a failure, and its file types.
#include "Rm_Package.h"

#include "Comm_Package.h"
#include "Env_Package.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Package.h"
#include "FWStr.h"
#include "FWString.h"
#include "Dbg_InitCounter.h"
#include "Net_ExceptionX.h"
#include "Net_Package.h"
#include "Strm_Package.h"

#include <gtest/gtest.h>

namespace {

struct Counts {
    int32_t env, strm, fs, net, comm;
    static Counts Now()
    {
        return {Quarrix::Env_Package::GetUserCount(),
                Quarrix::Strm_Package::GetCounter().GetCount(),
                Quarrix::FS_Package::GetCounter().GetCount(), Net_Package::GetUserCount(),
                Comm_Package::GetUserCount()};
    }
    bool operator==(const Counts& o) const
    {
        return env == o.env && strm == o.strm && fs == o.fs && net == o.net && comm == o.comm;
    }
};

void FailingNetwork()
{
    throw Net_InitX();
}

TEST(RmPackage, TwoInitsAndTwoCleanUpsDoTheWorkOnce)
{
    Counts before = Counts::Now();
    Rm_Package::Init();
    Counts up = Counts::Now();
    Rm_Package::Init();
    EXPECT_TRUE(Counts::Now() == up);
    EXPECT_EQ(Rm_Package::GetUserCount(), 2);
    EXPECT_EQ(Quarrix::FS_GetTypeForExtension(FWStr<3>("img")), 0x48564449u);
    FWStr<3> extension;
    Quarrix::FS_GetExtensionForType(0x4D6F6F56, extension);  // 'MooV'
    EXPECT_STREQ(extension.CStr(), "mov");
    Quarrix::FS_GetExtensionForType(0x50494354, extension);  // 'PICT'
    EXPECT_STREQ(extension.CStr(), "pct");
    Rm_Package::CleanUp();
    EXPECT_TRUE(Counts::Now() == up);
    Rm_Package::CleanUp();
    EXPECT_TRUE(Counts::Now() == before);
    EXPECT_EQ(Rm_RCPTexts::GetUserCount(), 0);
}

TEST(RmPackage, ANetworkFailureUndoesWhatCameUpBeforeIt)
{
    Counts before = Counts::Now();
    Rm_Package::SetNetworkInitForTest(&FailingNetwork);
    EXPECT_THROW(Rm_Package::Init(), Net_InitX);
    Rm_Package::SetNetworkInitForTest(nullptr);
    EXPECT_TRUE(Counts::Now() == before);
    EXPECT_EQ(Rm_Package::GetUserCount(), 0);
    // And the next Init tries again.
    Rm_Package::Init();
    EXPECT_EQ(Rm_Package::GetUserCount(), 1);
    Rm_Package::CleanUp();
}

} // namespace
