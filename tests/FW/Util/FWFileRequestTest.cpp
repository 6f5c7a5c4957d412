/*
 * Checks the request object behind the open and save dialogs: its size limits, its file type
 * filter, and how a choice is stored and read back. A FileDialogScript plays the dialogs, so each
 * outcome is queued before the matching Run call. Creating a request also calls a process-wide
 * hook, which one test swaps for a counter and then puts back.
 */
#include "FWFileRequest.h"
#include "FileDialogScript.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int gResets = 0;
void CountReset()
{
    ++gResets;
}

// Packs four characters into one number, the first in the highest byte: "TEXT" gives 0x54455854.
// The parameter type admits only arrays of five characters, that is four plus the terminator.
// Going through uint8_t keeps a negative char from spreading its sign over the higher bytes.
uint32_t Code(const char (&c)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(c[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(c[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(c[2])) << 8 | static_cast<uint8_t>(c[3]);
}

TEST(FWFileTypeTest, FieldsAreCutToTheirSizes)
{
    const std::string longDescription(80, 'd');
    FWFileType type(Code("FACT"), "model", longDescription.c_str());
    EXPECT_EQ(Code("FACT"), type.FileType());
    // The extension keeps four characters and the description 50; longer text is cut, not refused.
    EXPECT_STREQ("mode", type.Extension());
    EXPECT_EQ(std::string(50, 'd'), type.Description());
    FWFileType empty(0, nullptr, nullptr);
    EXPECT_STREQ("", empty.Extension());
    EXPECT_STREQ("", empty.Description());
    FWFileType blank;
    EXPECT_EQ(0u, blank.FileType());
    EXPECT_STREQ("", blank.Extension());
}

TEST(FWFileRequestTest, NewRequestDropsMouseTrackingAndStartsEmpty)
{
    FWFileRequest::ResetTrackingHook previous = FWFileRequest::SetResetTrackingHook(&CountReset);
    gResets = 0;
    FWFileRequest plain;
    FWFileRequest titled("Select files to import into the converter now");
    EXPECT_EQ(2, gResets);
    // Setting a hook answers the one in place, so this line checks the counter and restores the
    // earlier hook in one step.
    EXPECT_EQ(&CountReset, FWFileRequest::SetResetTrackingHook(previous));
    FWFileRequest unhooked;  // no hook: nothing to call
    EXPECT_EQ(2, gResets);

    EXPECT_EQ("", TextOf(plain.GetPrompt()));
    EXPECT_EQ("Select files to import into the", TextOf(titled.GetPrompt()));  // 31 characters
    EXPECT_EQ("", TextOf(plain.GetDefaultName()));
    EXPECT_FALSE(plain.AllowsAnyFileType());
    EXPECT_TRUE(plain.GetFileTypes().empty());
    EXPECT_TRUE(plain.OffersAllFiles());  // nothing to filter by
    // Starts with text in it, to show that asking before any choice was made clears the path.
    FWFilePath chosen("stale");
    plain.GetChosenPath(chosen);
    EXPECT_EQ(0, chosen.Length());
    plain.SetDefaultName("a name longer than thirty-one characters.prj");
    EXPECT_EQ(31, plain.GetDefaultName().Length());
}

// Adding a type switches the flag off, and setting the flag empties the type list. OffersAllFiles
// is still true with an empty list and no flag, as the last check shows.
TEST(FWFileRequestTest, TypesAndTheAllFilesFlagExcludeEachOther)
{
    FWFileRequest request;
    request.AllowAnyFileType();
    EXPECT_TRUE(request.AllowsAnyFileType());
    request.AddFileType(FWFileType(Code("FACT"), "fac", "Models"));
    EXPECT_FALSE(request.AllowsAnyFileType());
    ASSERT_EQ(1u, request.GetFileTypes().size());
    EXPECT_FALSE(request.OffersAllFiles());
    request.AddFileType(FWFileType(Code("TEXT"), "txt", "Text"));
    EXPECT_STREQ("txt", request.GetFileTypes()[1].Extension());  // in the order added
    request.AllowAnyFileType();
    EXPECT_TRUE(request.GetFileTypes().empty());
    EXPECT_TRUE(request.OffersAllFiles());
    request.ClearFileTypes();
    EXPECT_FALSE(request.AllowsAnyFileType());
    EXPECT_TRUE(request.OffersAllFiles());
}

TEST(FWFileRequestTest, DialogsStoreTheChoice)
{
    FileDialogScript dialogs;
    FWFileRequest request("Open");
    dialogs.Choose("C:\\models\\a.fac");
    ASSERT_TRUE(request.RunOpenDialog());
    FWFilePath chosen;
    request.GetChosenPath(chosen);
    EXPECT_EQ("C:\\models\\a.fac", TextOf(chosen));

    // A cancelled dialog leaves no earlier choice behind.
    dialogs.Cancel();
    EXPECT_FALSE(request.RunSaveDialog());
    request.GetChosenPath(chosen);
    // The choice made in the first dialog must be gone, or a caller that skipped the return value
    // would read the old path.
    EXPECT_EQ(0, chosen.Length());

    // A yes without a path is no choice.
    dialogs.SayYesWithoutChoice();
    EXPECT_FALSE(request.RunOpenDialog());

    // All three dialogs were offered, including the one whose yes was turned into a refusal.
    ASSERT_EQ(3u, dialogs.Offered().size());
    EXPECT_TRUE(dialogs.Offered()[0].open);
    EXPECT_FALSE(dialogs.Offered()[1].open);
    EXPECT_EQ("Open", dialogs.Offered()[0].prompt);
}

TEST(FWFileRequestTest, WithoutADialogNothingIsChosen)
{
    // Guards the premise: a presenter left installed by another test would answer these calls.
    ASSERT_EQ(nullptr, FWFileDialogPresenter::Installed());
    FWFileRequest request;
    EXPECT_FALSE(request.RunOpenDialog());
    EXPECT_FALSE(request.RunSaveDialog());
}

} // namespace
