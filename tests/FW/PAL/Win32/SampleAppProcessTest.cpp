// The sample program as a real child process: what its start-up says without a usable
// resource file, the files its command line names, the shell's DDE open requests, the
// document types it registers, its frame with the menu bar (kept as a screenshot), and
// quitting through the frame's close box.

#include "ShellTestSupport.h"

#include "Screenshot.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "WindowCapture.h"

#include <ddeml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ShellTest::ChildProcess;

constexpr int32_t kStartTime = 20000;

std::string SampleFolder()
{
    return ShellTest::WindowsPath(SAMPLE_APP_DIR);
}

// A copy of the sample program named name.exe in a folder of its own, with its resource
// file when withResources (a damaged one when damaged).
std::string CopySample(const std::string& folderName, const std::string& name, bool withResources,
                       bool damaged = false)
{
    const std::string folder = ShellTest::CurrentFolder() + "\\" + folderName;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string exe = folder + "\\" + name + ".exe";
    EXPECT_TRUE(CopyFileA((SampleFolder() + "\\SampleApp.exe").c_str(), exe.c_str(), FALSE)) << exe;
    const std::string resources = folder + "\\" + name + ".rsrc";
    if (damaged) {
        WriteWholeFile(resources, "this is not a resource file at all");
    } else if (withResources) {
        EXPECT_TRUE(CopyFileA((SampleFolder() + "\\SampleApp.rsrc").c_str(), resources.c_str(), FALSE));
    }
    return exe;
}

std::string BoxText(HWND box)
{
    char text[512] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// The start-up's error box: its text, with no window class of the program made meanwhile.
void ExpectStartupError(const std::string& exe, const std::string& expected)
{
    ChildProcess child("\"" + exe + "\"", ShellTest::CurrentFolder());
    ASSERT_TRUE(child.Started());
    HWND box = child.WaitForWindow("#32770", "Application Error", kStartTime);
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_EQ(BoxText(box), expected);
    EXPECT_EQ(ShellTest::FindProcessWindow(child.Id(), "FrameWndClass"), nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(child.WaitForExit(10000), 0) << "the loop should end once the box is gone";
}

TEST(SampleStartupTest, WithoutItsResourceFileTheProgramSaysWhichAndEnds)
{
    ExpectStartupError(CopySample("No Resources", "Farm", false),
                       "Unable to locate application resource file \"Farm.rsrc\".");
}

TEST(SampleStartupTest, AResourceFileThatIsNotOneIsReported)
{
    ExpectStartupError(CopySample("Bad Resources", "Farm", false, true),
                       "Unable to load application resource file.");
}

// A DDEML client of the program's server.
class DdeClient {
public:
    DdeClient()
    {
        if (DdeInitializeA(&fInstance, Callback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
            fInstance = 0;
        fService = DdeCreateStringHandleA(fInstance, "MyServer", CP_WINANSI);
        fTopic = DdeCreateStringHandleA(fInstance, "System", CP_WINANSI);
    }
    ~DdeClient()
    {
        if (fConversation)
            DdeDisconnect(fConversation);
        DdeFreeStringHandle(fInstance, fService);
        DdeFreeStringHandle(fInstance, fTopic);
        DdeUninitialize(fInstance);
    }
    bool Connect(int32_t milliseconds)
    {
        return ShellTest::WaitUntil(
            [this] { return (fConversation = DdeConnect(fInstance, fService, fTopic, nullptr)) != nullptr; },
            milliseconds);
    }
    // True for an acknowledged command, false for one not processed.
    bool Execute(const std::string& bytes)
    {
        DWORD result = 0;
        HDDEDATA answer = DdeClientTransaction(
            reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data())), static_cast<DWORD>(bytes.size()),
            fConversation, nullptr, 0, XTYP_EXECUTE, 10000, &result);
        fLastError = answer ? DMLERR_NO_ERROR : DdeGetLastError(fInstance);
        return answer != nullptr;
    }
    UINT LastError() const { return fLastError; }

private:
    static HDDEDATA CALLBACK Callback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
    {
        return nullptr;
    }

    DWORD fInstance = 0;
    HSZ fService = nullptr;
    HSZ fTopic = nullptr;
    HCONV fConversation = nullptr;
    UINT fLastError = 0;
};


// A folder of its own with a small file of each name.
std::string DocumentsFolder(const std::string& name, const std::vector<std::string>& files)
{
    const std::string folder = ShellTest::CurrentFolder() + "\\" + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& file : files)
        WriteWholeFile(folder + "\\" + file, file);
    return folder;
}

// The started program's frame window, once it is there.
HWND FrameOf(ChildProcess& child)
{
    return child.Started() ? child.WaitForWindow("FrameWndClass", "Sample", kStartTime) : nullptr;
}

bool HasTitle(HWND frame, const std::string& title)
{
    const std::vector<std::string> titles = ShellTest::ChildTitles(frame);
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

TEST(SampleRunTest, TheShellReachesTheRunningProgramThroughDdeAndTheRegistry)
{
    const std::string exe = CopySample("Sample App Folder", "Sample App", true);
    const std::string documents = DocumentsFolder("Documents", {"x.img", "shouted.img"});
    ChildProcess child("\"" + exe + "\"", documents);
    HWND frame = FrameOf(child);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(ShellTest::WaitUntil([&] { return IsWindowVisible(frame) && HasTitle(frame, "Untitled"); },
                                     kStartTime));

    DdeClient dde;
    ASSERT_TRUE(dde.Connect(kStartTime));
    EXPECT_TRUE(dde.Execute("[open(" + documents + "\\x.img)]"));
    EXPECT_TRUE(ShellTest::WaitUntil([&] { return HasTitle(frame, "x.img"); }, 10000));
    // Any case of the name, and data without a terminating zero.
    EXPECT_TRUE(dde.Execute("[OPEN(" + documents + "\\shouted.img)]"));
    EXPECT_TRUE(ShellTest::WaitUntil([&] { return HasTitle(frame, "shouted.img"); }, 10000));
    const std::string refused[] = {
        "[Print(" + documents + "\\x.img)]",
        "open(" + documents + "\\x.img)]",
        "[Open()]",
        "[Open(" + documents + "\\x.img)",
        "[Open(" + documents + "\\x.img)x",
        "[Open(" + std::string(300, 'p') + std::string(20000, ')'),
    };
    for (const std::string& command : refused) {
        EXPECT_FALSE(dde.Execute(command)) << command.substr(0, 60);
        EXPECT_EQ(dde.LastError(), static_cast<UINT>(DMLERR_NOTPROCESSED)) << command.substr(0, 60);
    }

    // The program registered its document type when its loop began.
    const std::string type = "Sample App_img";
    EXPECT_EQ(ShellTest::DefaultValue(".img"), type);
    EXPECT_EQ(ShellTest::DefaultValue(type), "Image");
    const std::string registeredIcon = ShellTest::DefaultValue(type + "\\DefaultIcon");
    EXPECT_EQ(registeredIcon.substr(registeredIcon.size() - 2), ",1");
    const std::string program = registeredIcon.substr(0, registeredIcon.size() - 2);
    EXPECT_EQ(_stricmp(program.c_str(), exe.c_str()), 0) << program;
    EXPECT_EQ(ShellTest::DefaultValue(type + "\\shell\\open\\command"), "\"" + program + "\"");
    EXPECT_EQ(ShellTest::DefaultValue(type + "\\shell\\open\\ddeexec"), "[Open(%1)]");
    EXPECT_EQ(ShellTest::DefaultValue(type + "\\shell\\open\\ddeexec\\application"), "Myserver");
    EXPECT_EQ(ShellTest::DefaultValue(type + "\\shell\\open\\ddeexec\\topic"), "system");

    // The frame as the user sees it, with its menu bar.
    EXPECT_NE(GetMenu(frame), nullptr);
    RECT outer;
    GetWindowRect(frame, &outer);
    POINT client = {0, 0};
    ClientToScreen(frame, &client);
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<uint32_t> pixels = CaptureWindow(frame, width, height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Screenshot::Save("SampleAppFrame", width, height, pixels));
    // The menu bar lies just above the client area: its "File" is drawn in dark pixels.
    const int32_t barBottom = client.y - outer.top;
    const int32_t barTop = std::max(0, barBottom - GetSystemMetrics(SM_CYMENU));
    int32_t dark = 0;
    for (int32_t y = barTop; y < barBottom; ++y) {
        for (int32_t x = 0; x < std::min(width, 80); ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100;
        }
    }
    EXPECT_GT(dark, 10) << "no menu bar text above the client area";

    // The close box quits: every document is unchanged, so nothing is asked.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.WaitForExit(15000), 0);
}

TEST(SampleRunTest, FilesOnTheCommandLineOpenInOrderEvenFromAFolderWithSpaces)
{
    const std::string exe = CopySample("Folder With Spaces", "Sample App", true);
    const std::string documents = DocumentsFolder("Command Line", {"a.img", "b c.img", "ignored.txt"});
    ChildProcess child("\"" + exe + "\" a.img \"b c.img\" ignored.txt", documents);
    HWND frame = FrameOf(child);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(ShellTest::WaitUntil([&] { return HasTitle(frame, "a.img") && HasTitle(frame, "b c.img"); },
                                     kStartTime));
    // A document's window exists a moment before it is brought to the front: on a busy machine
    // the order is read once it has settled.
    std::vector<std::string> titles;
    const auto lastOpenedInFront = [&] {
        titles = ShellTest::ChildTitles(frame);
        const auto a = std::find(titles.begin(), titles.end(), "a.img");
        const auto bc = std::find(titles.begin(), titles.end(), "b c.img");
        return a != titles.end() && bc != titles.end() && bc < a;
    };
    EXPECT_TRUE(ShellTest::WaitUntil(lastOpenedInFront, 5000)) << "b c.img, opened last, is in front";
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "ignored.txt"), titles.end());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(child.WaitForExit(15000), 0);
}

} // namespace
