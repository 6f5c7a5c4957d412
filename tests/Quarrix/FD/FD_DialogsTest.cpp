// The file dialogs of the portability library, driven from a second thread as a user would
// answer them: the save dialog's proposed name, its default extension and type, the rule
// that keeps folder and name within the path limit (a message the first time, beeps after,
// a message when a folder change makes the name too long), the folder chooser, and the
// centring over the main window.

#include "FD_ChooseFolderDialog.h"
#include "FD_SaveFileDialog.h"
#include "FD_Util.h"

#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FS_Package.h"
#include "FWCursors.h"
#include "FWStr.h"
#include "TestFolders.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"
#include "WindowSearch.h"

#include <commdlg.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace Quarrix;

namespace {

constexpr uint32_t kMovieType = 0x4D6F6F56;   // 'MooV'

// Brings up OLE and the file system package once, before the first test of the program runs. It
// also registers "mov" for the movie type, which is where the save dialog gets the extension it
// adds to a typed name.
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        OleInitialize(nullptr);
        FS_Package::Init();
        FS_RegisterFileType(kMovieType, FWStr<7>("mov"), 0x54564F44);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp.
        FS_Package::CleanUp();
        OleUninitialize();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Looks once and answers at once, which suits the polling loop and the check that no box is open;
// WaitForOwnWindow is the one that waits.
HWND FindOwnWindow(const char* className, const char* title)
{
    return WindowSearch::FindProcessWindow(GetCurrentProcessId(), className, title, true);
}

HWND WaitForOwnWindow(const char* className, const char* title, DWORD milliseconds = 15000)
{
    return WindowSearch::WaitForProcessWindow(GetCurrentProcessId(), className, title, true, milliseconds);
}

using WindowSearch::TextOf;

// Plays the user's part from another thread while the dialog runs on this one.
class User {
public:
    explicit User(std::function<void()> part) : fThread(std::move(part)) {}
    // The join ends the user's part before the scope closes, so the tests read the variables
    // captured by the part only after the closing brace. A part that did not return would hang the
    // test here.
    ~User() { fThread.join(); }

private:
    std::thread fThread;
};

std::string CurrentFolder()
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

TEST(SaveFileDialogTest, TheProposedNameLosesItsExtensionAndTheTypeGivesItBack)
{
    FD_SaveFileDialog dialog;
    dialog.SetFileName(FWStr<31>("Movie.mov"));
    EXPECT_STREQ(dialog.GetFileName(), "Movie");
    FS_Locator folder;
    FS_PathToLocator(folder, CurrentFolder().c_str());
    dialog.SetInitialFolder(folder);
    EXPECT_EQ(std::string(dialog.GetInitialFolder()), CurrentFolder() + "\\");

    std::string shown;
    FS_Locator chosen;
    bool confirmed = false;
    {
        // The user has to be started before Run, because Run keeps this thread until the dialog is
        // closed.
        User user([&] {
            HWND box = WaitForOwnWindow("#32770", "Save movie as");
            if (!box)
                return;
            Sleep(100);
            shown = TextOf(GetDlgItem(box, 1152));
            SetDlgItemTextA(box, 1152, "clip");
            // Posted, so that this thread does not wait for what the dialog does on OK.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        confirmed = dialog.Run(FWStr<31>("Save movie as"), kMovieType, chosen);
    }
    EXPECT_EQ(shown, "Movie");
    ASSERT_TRUE(confirmed);
    FWStr<255> path;
    FS_LocatorToPath(chosen, path, false);
    EXPECT_STREQ(path.CStr(), (CurrentFolder() + "\\clip.mov").c_str());
    EXPECT_EQ(chosen.GetFileType(), kMovieType);

    // The one component put in here must still be the only one after the cancelled run: cancelling
    // leaves the caller's locator alone.
    FS_Locator untouched;
    untouched.AppendComponent("kept");
    {
        User user([] {
            if (HWND box = WaitForOwnWindow("#32770", "Save movie as"))
                PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(dialog.Run(FWStr<31>("Save movie as"), kMovieType, untouched));
    }
    EXPECT_EQ(untouched.GetComponentCount(), 1u);
}

// A folder whose path is about 240 characters long.
std::string DeepFolder()
{
    std::string folder = CurrentFolder() + "\\Deep";
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    // Adds one level at a time, because CreateDirectoryA makes only the last folder of a path. The
    // minimum shortens the last level: from 208 characters a backslash and 20 letters give 229,
    // then a backslash and min(20, 240 - 229) = 11 letters give 241, and the loop ends.
    while (folder.size() < 230) {
        folder += "\\" + std::string(std::min<size_t>(20, 240 - folder.size()), 'd');
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    return folder;
}

TEST(SaveFileDialogTest, ATypedNameIsKeptWithinThePathLimit)
{
    const std::string folder = DeepFolder();
    FD_SaveFileDialog dialog;
    FS_Locator start;
    FS_PathToLocator(start, folder.c_str());
    dialog.SetInitialFolder(start);

    std::string firstMessage;
    std::string folderMessage;
    int32_t beepsAfterFirst = -1;
    size_t nameLength = 0;
    size_t pathShown = 0;
    {
        User user([&] {
            HWND box = WaitForOwnWindow("#32770", "Save long");
            if (!box)
                return;
            Sleep(200);
            HWND edit = GetDlgItem(box, 1152);
            char path[MAX_PATH * 2] = {};
            // Asks the dialog itself for the folder, so that the sum checked at the end uses the
            // path as the dialog has it.
            SendMessageA(box, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
            pathShown = std::strlen(path);
            // Typing, one character at a time, until the first warning shows.
            HWND warning = nullptr;
            // Sixty keys are enough: the test requires a path of more than 200 characters and
            // allows 257 for path and name together, so at most 56 letters fit.
            for (int i = 0; i < 60 && !warning; ++i) {
                // Posted and not sent, because the letter that goes too far opens a message box. A
                // send would wait until that box is closed, and closing it is this thread's own
                // task.
                PostMessageA(edit, WM_CHAR, 'n', 1);
                Sleep(20);
                warning = FindOwnWindow("#32770", "Error");
            }
            // The box may appear just after the loop's last look.
            if (!warning)
                warning = WaitForOwnWindow("#32770", "Error", 3000);
            if (!warning)
                return;
            firstMessage = TextOf(GetDlgItem(warning, 0xFFFF));
            PostMessageA(warning, WM_COMMAND, IDOK, 0);
            Sleep(200);
            // Later characters only beep.
            const int32_t before = FWBeepCount();
            for (int i = 0; i < 3; ++i) {
                PostMessageA(edit, WM_CHAR, 'm', 1);
                Sleep(50);
            }
            // The letters were only posted, so their beeps come later; 100 rounds of 30 ms give
            // them about 3 s.
            for (int wait = 0; wait < 100 && FWBeepCount() - before < 3; ++wait)
                Sleep(30);
            beepsAfterFirst = FWBeepCount() - before;
            // Read before the name is replaced below, so that it measures what the typing left.
            nameLength = TextOf(edit).size();
            if (FindOwnWindow("#32770", "Error"))
                return;
            // The folder changes under a name that fits no more: the warning, then the cut.
            SetWindowTextA(edit, (std::string(40, 'x')).c_str());
            // Static because its address is posted: the dialog's thread reads it at some later
            // time, when a local variable of this block could be gone.
            static OFNOTIFYA notice = {};
            HWND hook = FindWindowExA(box, nullptr, "#32770", nullptr);
            notice.hdr.hwndFrom = hook;
            notice.hdr.code = CDN_FOLDERCHANGE;
            PostMessageA(hook, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
            if (HWND second = WaitForOwnWindow("#32770", "Error", 5000)) {
                folderMessage = TextOf(GetDlgItem(second, 0xFFFF));
                PostMessageA(second, WM_COMMAND, IDOK, 0);
            }
            Sleep(200);
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
        FS_Locator chosen;
        dialog.Run(FWStr<31>("Save long"), kMovieType, chosen);
    }
    ASSERT_GT(pathShown, 200u);
    EXPECT_EQ(firstMessage, "The file name is too long!");
    EXPECT_EQ(beepsAfterFirst, 3);
    EXPECT_LE(pathShown + nameLength, 257u);
    EXPECT_GT(nameLength, 0u);
    EXPECT_EQ(folderMessage, "The file path is too long, the file name will be truncated!");
}

TEST(ChooseFolderDialogTest, TheInitialFolderIsChosenOnOKAndNothingOnCancel)
{
    // On the prefix's own drive: the browser's tree does not reach into the host's Z:.
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string folder = std::string(windows) + "\\Temp";
    CreateDirectoryA(folder.c_str(), nullptr);
    FD_ChooseFolderDialog dialog;
    FS_Locator initial;
    FS_PathToLocator(initial, folder.c_str());
    dialog.SetInitialFolder(initial);
    FS_Locator chosen;
    bool confirmed = false;
    {
        User user([] {
            if (HWND box = WaitForOwnWindow("#32770", nullptr)) {
                Sleep(500);
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            }
        });
        confirmed = dialog.Run(FWStr<63>("Select the folder with the frames"), chosen);
    }
    ASSERT_TRUE(confirmed);
    FWStr<255> path;
    FS_LocatorToPath(chosen, path, false);
    // Compared without regard to case, as Windows does with paths.
    EXPECT_EQ(_stricmp(path.CStr(), folder.c_str()), 0) << path.CStr();

    FS_Locator untouched;
    {
        User user([] {
            if (HWND box = WaitForOwnWindow("#32770", nullptr))
                PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(dialog.Run(FWStr<63>("Select"), untouched));
    }
    EXPECT_EQ(untouched.GetComponentCount(), 0u);
}

// The position is the main window's corner plus half the difference in size, then held within the
// desktop. First row: 100 + (800 - 200) / 2 = 400 and 100 + (600 - 100) / 2 = 350. Second row:
// -700 + 300 = -400, which becomes 0. Third row: 1300 and 1150 become 1280 - 200 = 1080 and 1024 -
// 100 = 924, the last places where the window still fits.
TEST(CenterOnMainWindowTest, CentredOverTheMainWindowAndKeptOnTheDesktop)
{
    struct Case {
        int mainLeft, mainTop, mainWidth, mainHeight;
        int x, y;
    };
    // A 200 x 100 window on a 1280 x 1024 desktop.
    const Case cases[] = {
        {100, 100, 800, 600, 400, 350},
        {-700, 100, 800, 600, 0, 350},      // the main window partly off the left edge
        {1000, 900, 800, 600, 1080, 924},    // off the right and bottom edges
        {100, -500, 801, 601, 400, 0},       // halves truncate; off the top
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        FD_CenteredPosition(c.mainLeft, c.mainTop, c.mainWidth, c.mainHeight, 200, 100, 1280, 1024, x, y);
        EXPECT_EQ(x, c.x) << c.mainLeft;
        EXPECT_EQ(y, c.y) << c.mainTop;
    }

    // Centring gives x = -300 + (400 - 200) / 2 = -200, which is held at 0, and y = 100 + (300 -
    // 100) / 2 = 200.
    HWND main = CreateWindowA("STATIC", "main", WS_POPUP | WS_VISIBLE, -300, 100, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    HWND moved = CreateWindowA("STATIC", "moved", WS_POPUP | WS_VISIBLE, 500, 500, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    Win32_Private::Instance().SetFrameHWND(main);
    FD_CenterOnMainWindow(moved);
    // The instance is shared by the whole program, so the handle is taken out again before its
    // window is destroyed.
    Win32_Private::Instance().SetFrameHWND(nullptr);
    RECT rect;
    GetWindowRect(moved, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(rect.right - rect.left, 200);
    DestroyWindow(moved);
    DestroyWindow(main);
}

} // namespace
