/*
 * Checks three things about Dbg_Imp and its reporter: how the text of an assertion is composed,
 * that the hook gets exactly that text, and how the log stack behaves from its start to its
 * clean-up. The first test calls the composer directly, while the others run a failing call inside
 * AssertionTextOf and compare the text that comes back. The stack is static state of Dbg_Imp, so
 * the steps of the last test build on each other and must end with the stack down.
 */
#include "AssertionTrap.h"
#include "Dbg_AssertionFailure.h"
#include "Dbg_Imp.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Quarrix;

// The composed text: prefix, line and file, then the message with a full stop unless it
// ends a sentence of its own.
TEST(Dbg_ImpTest, ComposesTheAssertionText)
{
    // A null and an empty message both end the sentence after the file name. The row with per cent
    // signs shows that the message is copied as it is and not read as a format.
    const struct {
        const char* file;
        int line;
        const char* message;
        const char* text;
    } cases[] = {
        {"FS_FileTypeRegistry", 24, nullptr,
         "Assertion failed on line 24 of file FS_FileTypeRegistry."},
        {"FS_LocatorRegistry", 81, "Illegal locator ID passed to FS_LocatorRegistry::RegisterLocator",
         "Assertion failed on line 81 of file FS_LocatorRegistry: Illegal locator ID passed to "
         "FS_LocatorRegistry::RegisterLocator."},
        {"A", 1, "Done.", "Assertion failed on line 1 of file A: Done."},
        {"A", 2, "Really?", "Assertion failed on line 2 of file A: Really?"},
        {"A", 3, "Stop!", "Assertion failed on line 3 of file A: Stop!"},
        {"A", -4, "100% sure %s %d", "Assertion failed on line -4 of file A: 100% sure %s %d."},
        {"A", 5, "", "Assertion failed on line 5 of file A."},
    };
    for (const auto& c : cases) {
        // The old content must be replaced: a composer that appended would leave "old" in front of
        // the text.
        std::string text = "old";
        Dbg_Imp::ComposeMessage("Assertion failed", c.file, c.line, c.message, text);
        EXPECT_EQ(text, c.text);
    }
    std::string breakText;
    Dbg_Imp::ComposeMessage("Break point", "B", 9, "here", breakText);
    EXPECT_EQ(breakText, "Break point on line 9 of file B: here.");
}

// The reporter hands exactly the composed text to the hook.
TEST(Dbg_ImpTest, AssertionFailureHandsTheTextToTheHook)
{
    EXPECT_EQ(AssertionTextOf([] { Dbg_AssertionFailure("Dbg_Imp", 96, "Log stack has not been popped."); }),
              "Assertion failed on line 96 of file Dbg_Imp: Log stack has not been popped.");
}

// The log stack exists from Init to CleanUp; misuse is reported with the texts as they
// stand.
TEST(Dbg_ImpTest, LogStackLifecycleAndMisuse)
{
    ASSERT_FALSE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(AssertionTextOf([] { Dbg_Imp::CleanUp(); }),
              "Assertion failed on line 92 of file Dbg_Imp: Dbg_Imp not intialized.");

    Dbg_Imp::Init();
    EXPECT_TRUE(Dbg_Imp::IsInitialized());
    EXPECT_EQ(Dbg_Imp::GetLogDepth(), 0);
    EXPECT_EQ(AssertionTextOf([] { Dbg_Imp::Init(); }),
              "Assertion failed on line 76 of file Dbg_Imp: Dbg_Imp already intialized.");

    std::ostringstream first, second;
    Dbg_Imp::PushLog(first);
    Dbg_Imp::PushLog(second);
    EXPECT_EQ(Dbg_Imp::GetTopLog(), &second);
    // The refused clean-up must leave both logs in place, since the pops below still expect second
    // and then first.
    EXPECT_EQ(AssertionTextOf([] { Dbg_Imp::CleanUp(); }),
              "Assertion failed on line 96 of file Dbg_Imp: Log stack has not been popped.");
    Dbg_Imp::PopLog();
    EXPECT_EQ(Dbg_Imp::GetTopLog(), &first);
    Dbg_Imp::PopLog();
    EXPECT_EQ(Dbg_Imp::GetTopLog(), nullptr);
    const std::string popEmpty = AssertionTextOf([] { Dbg_Imp::PopLog(); });
    EXPECT_NE(popEmpty.find(": Log stack is empty."), std::string::npos) << popEmpty;

    Dbg_Imp::CleanUp();
    EXPECT_FALSE(Dbg_Imp::IsInitialized());
}
