#include "Env_ExceptionX.h"
#include "Env_InitX.h"
#include "IPC_Exception.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Quarrix;

// The library's exceptions are told apart by class; the name answers the class.
TEST(Env_ExceptionXTest, InitFailureIsCaughtAsTheLibraryRoot)
{
    try {
        throw Env_InitX();
    } catch (const Env_ExceptionX& caught) {
        EXPECT_STREQ(caught.GetName(), "Env_InitX");
        EXPECT_NE(dynamic_cast<const Env_InitX*>(&caught), nullptr);
        return;
    }
    FAIL() << "Env_InitX was not caught as Env_ExceptionX";
}

// Each process code throws its class, caught as the framework's exception with its reason
// text; 0 and codes outside 1..3 return.
TEST(IPC_ExceptionTest, CodesThrowTheirClassesWithTheirTexts)
{
    const struct {
        int code;
        const char* message;
        bool outOfMemory;
        bool notFound;
    } cases[] = {
        {1, "an I/O error occurred", false, false},
        {2, "there was not enough memory", true, false},
        {3, "the application was not found", false, true},
    };
    for (const auto& c : cases) {
        try {
            IPC_ThrowError(c.code);
            ADD_FAILURE() << "code " << c.code << " did not throw";
        } catch (const FWException& caught) {
            EXPECT_STREQ(caught.GetMessage(), c.message) << c.code;
            EXPECT_FALSE(caught.WasReported());
            const auto* family = dynamic_cast<const IPC_Exception*>(&caught);
            ASSERT_NE(family, nullptr) << c.code;
            EXPECT_EQ(dynamic_cast<const IPC_OutOfMemoryX*>(family) != nullptr, c.outOfMemory);
            EXPECT_EQ(dynamic_cast<const IPC_ApplicationNotFoundX*>(family) != nullptr, c.notFound);
        }
    }
    for (int code : {0, 4, -1, 100})
        EXPECT_NO_THROW(IPC_ThrowError(code)) << code;
}

// A copy keeps the text and the reported flag, so a rethrown failure is not shown twice.
TEST(IPC_ExceptionTest, CopyKeepsTextAndReportedFlag)
{
    IPC_ApplicationNotFoundX original;
    original.SetReported();
    IPC_ApplicationNotFoundX copy(original);
    EXPECT_TRUE(copy.WasReported());
    EXPECT_STREQ(copy.GetMessage(), "the application was not found");
}
