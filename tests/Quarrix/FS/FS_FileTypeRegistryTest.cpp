#include "AssertionTrap.h"
#include "FS_FileTypeRegistry.h"
#include "FWStr.h"

#include <gtest/gtest.h>

#include <string>

using namespace Quarrix;

namespace {

const uint32_t kFact = 0x46414354;  // 'FACT'
const uint32_t kText = 0x54455854;  // 'TEXT'
const uint32_t kTtxt = 0x74747874;  // 'ttxt'
const uint32_t kTypeA = 0x41414141;
const uint32_t kTypeB = 0x42424242;

// The registry on its own, without the rest of the file-system package.
class FS_FileTypeRegistryTest : public testing::Test {
protected:
    void SetUp() override { FS_FileTypeRegistry::Init(); }
    void TearDown() override { FS_FileTypeRegistry::CleanUp(); }
};

std::string Joined(const FS_ExtensionList& list)
{
    std::string text;
    for (const auto& extension : list)
        text += std::string(text.empty() ? "" : ",") + extension.CStr();
    return text;
}

} // namespace

// The converter's case: nothing registered, only 0 counts as a type, and every answer is
// empty (earlier contents of the outputs included).
TEST_F(FS_FileTypeRegistryTest, EmptyRegistryAnswersNothing)
{
    EXPECT_TRUE(FS_FileTypeRegistry::IsRegisteredType(0));
    EXPECT_FALSE(FS_FileTypeRegistry::IsRegisteredType(kFact));
    FWStr<31> extension("old text");
    FS_FileTypeRegistry::GetExtension(kFact, extension);
    EXPECT_EQ(extension.Length(), 0);
    FS_ExtensionList list = {FWStr<31>("a"), FWStr<31>("b")};
    FS_FileTypeRegistry::GetExtensions(kFact, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(FS_FileTypeRegistry::FindTypeByExtension(FWStr<31>("fac")), 0u);
    FS_GetExtensionForType(0, extension);
    EXPECT_EQ(extension.Length(), 0);
}

TEST_F(FS_FileTypeRegistryTest, ExtensionsAreLowerCasedAndKeptInOrder)
{
    FS_RegisterFileType(kText, FWStr<31>("TXT"), kTtxt);
    FS_RegisterFileType(kText, FWStr<31>("text"), kTtxt);
    EXPECT_TRUE(FS_FileTypeRegistry::IsRegisteredType(kText));

    FWStr<31> extension;
    FS_FileTypeRegistry::GetExtension(kText, extension);
    EXPECT_STREQ(extension.CStr(), "txt");
    FS_ExtensionList list;
    FS_GetExtensionsForType(kText, list);
    EXPECT_EQ(Joined(list), "txt,text");
    for (const char* spelling : {"txt", "TXT", "TxT", "text", "TEXT"})
        EXPECT_EQ(FS_GetTypeForExtension(FWStr<31>(spelling)), kText) << spelling;
    EXPECT_EQ(FS_GetTypeForExtension(FWStr<31>("tx")), 0u);
}

// A later registration of an extension takes it over; the lists of both types keep it, and
// registering it twice for one type lists it twice.
TEST_F(FS_FileTypeRegistryTest, LaterRegistrationOfAnExtensionWins)
{
    FS_RegisterFileType(kTypeA, FWStr<31>("img"), 0);
    FS_RegisterFileType(kTypeB, FWStr<31>("img"), 0);
    FS_RegisterFileType(kTypeB, FWStr<31>("IMG"), 0);
    EXPECT_EQ(FS_GetTypeForExtension(FWStr<31>("img")), kTypeB);
    FS_ExtensionList list;
    FS_GetExtensionsForType(kTypeA, list);
    EXPECT_EQ(Joined(list), "img");
    FS_GetExtensionsForType(kTypeB, list);
    EXPECT_EQ(Joined(list), "img,img");
    // Neighbouring type codes do not see each other's extensions.
    FWStr<31> extension;
    FS_GetExtensionForType(kTypeA + 1, extension);
    EXPECT_EQ(extension.Length(), 0);
}

TEST_F(FS_FileTypeRegistryTest, LongExtensionsCountByTheirFirst31Characters)
{
    const std::string forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    FS_RegisterFileType(kTypeA, FWStr<63>(forty.c_str()), 0);
    FWStr<63> extension;
    FS_GetExtensionForType(kTypeA, extension);
    EXPECT_EQ(std::string(extension.CStr()), "abcdefghijklmnopqrstuvwxyzabcde");
    EXPECT_EQ(FS_GetTypeForExtension(FWStr<63>(forty.c_str())), kTypeA);
    EXPECT_EQ(FS_GetTypeForExtension(FWStr<63>((forty.substr(0, 31) + "zzz").c_str())), kTypeA);
    EXPECT_EQ(FS_GetTypeForExtension(FWStr<63>(forty.substr(0, 30).c_str())), 0u);
}

// Outside Init..CleanUp the registry reports misuse with the file name and the line of the
// first table at fault.
TEST(FS_FileTypeRegistryLifecycleTest, MisuseIsReported)
{
    ASSERT_FALSE(FS_FileTypeRegistry::Exists());
    EXPECT_EQ(AssertionTextOf([] { FS_FileTypeRegistry::FindTypeByExtension(FWStr<31>("x")); }),
              "Assertion failed on line 187 of file FS_FileTypeRegistry.");
    EXPECT_EQ(AssertionTextOf([] { FS_FileTypeRegistry::IsRegisteredType(0); }),
              "Assertion failed on line 138 of file FS_FileTypeRegistry.");
    EXPECT_EQ(AssertionTextOf([] {
                  FWStr<31> extension;
                  FS_FileTypeRegistry::GetExtension(1, extension);
              }),
              "Assertion failed on line 152 of file FS_FileTypeRegistry.");
    EXPECT_EQ(AssertionTextOf([] { FS_FileTypeRegistry::CleanUp(); }),
              "Assertion failed on line 38 of file FS_FileTypeRegistry.");

    FS_FileTypeRegistry::Init();
    EXPECT_EQ(AssertionTextOf([] { FS_FileTypeRegistry::Init(); }),
              "Assertion failed on line 24 of file FS_FileTypeRegistry.");
    FS_FileTypeRegistry::CleanUp();
    EXPECT_FALSE(FS_FileTypeRegistry::Exists());
    // The list look-up answers empty rather than failing.
    FS_ExtensionList list = {FWStr<31>("a")};
    FS_FileTypeRegistry::GetExtensions(1, list);
    EXPECT_TRUE(list.empty());
}
