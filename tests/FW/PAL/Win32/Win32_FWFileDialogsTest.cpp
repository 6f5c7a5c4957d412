// The system's open and save dialogs for file requests: the filters and default extension,
// the record the system is given (seen from the dialog's hook), and whole dialogs driven
// from a second thread as a user would answer them.

#include "ShellTestSupport.h"

#include "FWFileDialogPresenter.h"
#include "FWFileRequest.h"
#include "FWFileType.h"
#include "TestFiles.h"
#include "Win32_FWFileDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// The first value is the same for all types, so within these tests only extension and description
// tell them apart.
FWFileType Type(const char* extension, const char* description)
{
    return FWFileType(0x3F3F3F3F, extension, description);
}

// Each type adds a description and a pattern, both closed by a bar, and one more bar ends the
// filter. A default extension exists only when there is exactly one type, since two leave the
// choice open.
TEST(FileDialogFilterTest, OneFilterPerTypeAndAllFilesWhenOffered)
{
    FWFileRequest two;
    two.AddFileType(Type("img", "Image"));
    two.AddFileType(Type("mov", "Movie"));
    EXPECT_EQ(FWFileDialogFilter(two), "Image (*.img)|*.img|Movie (*.mov)|*.mov||");
    EXPECT_EQ(FWFileDialogDefaultExtension(two), "");

    FWFileRequest none;
    EXPECT_EQ(FWFileDialogFilter(none), "All Files (*.*)|*.*||");
    EXPECT_EQ(FWFileDialogDefaultExtension(none), "");

    FWFileRequest four;
    four.AddFileType(Type("jpeg", "Picture"));
    EXPECT_EQ(FWFileDialogFilter(four), "Picture (*.jpeg)|*.jpeg||");
    // The extension is cut to three letters here, while the filter above keeps all four.
    EXPECT_EQ(FWFileDialogDefaultExtension(four), ".jpe");
}

// What the hook saw of the record when the dialog came up.
struct SeenRecord {
    DWORD size = 0;
    DWORD flags = 0;
    std::string filter;
    std::string file;
    std::string title;
    std::string extension;
    bool owned = false;
};
// Holds the record of the latest dialog. The observer is a plain function without a context
// argument, so it leaves its result here for the test to read after the dialog has returned.
SeenRecord gSeen;

void Observe(const OPENFILENAMEA* record, HWND)
{
    // Starts from an empty record so that nothing of an earlier dialog remains.
    gSeen = SeenRecord();
    gSeen.size = record->lStructSize;
    gSeen.flags = record->Flags;
    // The system's filter is a row of zero-terminated strings ended by an empty one. Each string
    // gets a bar behind it, so the pair "Image (*.img)" and "*.img" becomes "Image
    // (*.img)|*.img|", without the second closing bar that FWFileDialogFilter writes.
    for (const char* entry = record->lpstrFilter; entry && *entry; entry += std::strlen(entry) + 1)
        gSeen.filter += std::string(entry) + "|";
    gSeen.file = record->lpstrFile;
    gSeen.title = record->lpstrTitle ? record->lpstrTitle : "";
    gSeen.extension = record->lpstrDefExt ? record->lpstrDefExt : "";
}

// Answers the dialog of that title from another thread: types the text into its file-name
// field and presses OK, or presses Cancel for an empty text.
class DialogAnswer {
public:
    // The thread starts at once and waits for the dialog, so the object has to exist before the
    // dialog is run: that call blocks its own thread until somebody answers. The title is kept as
    // a pointer and must outlive the thread.
    DialogAnswer(const char* title, std::string text)
        : fThread([this, title, text] { Answer(title, text); })
    {
    }
    // Waits for the thread, which can take the full 15 seconds when no dialog appears. The tests
    // therefore keep the object in a block of its own around the dialog call.
    ~DialogAnswer() { fThread.join(); }
    bool Found() const { return fFound; }

private:
    void Answer(const char* title, const std::string& text)
    {
        // The unsigned difference stays right when the tick count wraps around to zero.
        const DWORD start = GetTickCount();
        HWND box = nullptr;
        while (!box && GetTickCount() - start < 15000) {
            box = ShellTest::FindProcessWindow(GetCurrentProcessId(), "#32770", title);
            if (!box)
                Sleep(50);
        }
        if (!box)
            return;
        Sleep(100);
        // Set before the answer is sent: a test may ask Found() as soon as the dialog returns,
        // while this thread is still running.
        fFound = true;
        if (text.empty()) {
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // Setting the text waits until the dialog's thread has handled it, whereas OK is only
        // posted. The name is therefore in the field before the button takes effect.
        SetDlgItemTextA(box, 1152, text.c_str());
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }

    std::atomic<bool> fFound{false};
    // Declared after fFound because members are initialised in this order: the thread writes the
    // flag and must not start before it exists.
    std::thread fThread;
};

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWFileDialogPresenter::Install(nullptr);
        Win32_InstallFileDialogs();
        FWSetFileDialogObserver(Observe);
        fFolder = ShellTest::CurrentFolder();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, the observer first.
        FWSetFileDialogObserver(nullptr);
        Win32_RemoveFileDialogs();
    }
    std::string fFolder;
};

TEST_F(FileDialogTest, TheOpenDialogOffersTheTypesAndGivesThePathChosen)
{
    const std::string path = fFolder + "\\chosen.img";
    // Gives the open dialog an existing file to choose.
    WriteWholeFile(path, "x");
    FWFileRequest request("Open project:");
    request.AddFileType(Type("img", "Image"));
    bool chosen = false;
    {
        DialogAnswer answer("Open project:", path);
        chosen = request.RunOpenDialog();
        EXPECT_TRUE(answer.Found());
    }
    ASSERT_TRUE(chosen);
    EXPECT_STREQ(request.ChosenPath().CStr(), path.c_str());
    // The size of the record depends on the width of a pointer: 136 bytes with 8-byte pointers,
    // otherwise 76.
    EXPECT_EQ(gSeen.size, sizeof(void*) == 8 ? 136u : 76u);
    EXPECT_EQ(gSeen.flags, 0x81824u);
    EXPECT_EQ(gSeen.filter, "Image (*.img)|*.img|");
    EXPECT_EQ(gSeen.extension, ".img");
    EXPECT_EQ(gSeen.title, "Open project:");
}

TEST_F(FileDialogTest, TheSaveDialogProposesTheDefaultNameAndCancelChoosesNothing)
{
    const std::string path = fFolder + "\\written.img";
    // A file left by an earlier run could bring up a question about replacing it, which
    // DialogAnswer does not answer.
    DeleteFileA(path.c_str());
    FWFileRequest request("Save project as:");
    request.SetDefaultName("draft.img");
    bool chosen = false;
    {
        DialogAnswer answer("Save project as:", path);
        chosen = request.RunSaveDialog();
    }
    ASSERT_TRUE(chosen);
    EXPECT_STREQ(request.ChosenPath().CStr(), path.c_str());
    EXPECT_EQ(gSeen.flags, 0x80826u);
    EXPECT_EQ(gSeen.file, "draft.img");
    EXPECT_EQ(gSeen.filter, "All Files (*.*)|*.*|");

    {
        // The same request is used again on purpose: it still holds the path chosen above, and
        // cancelling has to clear it, not just return false.
        DialogAnswer answer("Save project as:", "");
        EXPECT_FALSE(request.RunSaveDialog());
        EXPECT_TRUE(answer.Found());
    }
    EXPECT_EQ(request.ChosenPath().Length(), 0);
}

// The dialog gets the default extension of the request's single type, so "plain" comes back as
// "plain.img".
TEST_F(FileDialogTest, ANameTypedWithoutExtensionGetsTheTypesOne)
{
    FWFileRequest request("Save as image:");
    request.AddFileType(Type("img", "Image"));
    bool chosen = false;
    {
        DialogAnswer answer("Save as image:", fFolder + "\\plain");
        chosen = request.RunSaveDialog();
    }
    ASSERT_TRUE(chosen);
    EXPECT_STREQ(request.ChosenPath().CStr(), (fFolder + "\\plain.img").c_str());
}

} // namespace
