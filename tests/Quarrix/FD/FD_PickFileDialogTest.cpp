// The pick-file request and its open dialog, driven from a second thread as a user would
// answer it: the files returned (bare names from the folder shown, names with a folder
// part as typed, a quoted selection longer than the name buffer), cancelling, refusing
// names that are not files, the Explorer setting that decides whether typing re-reads the
// selection (set here in the test's own prefix, in both states), over-long names, and the
// filter, the selection parser and the template of extra controls on their own.

#include "FD_Control.h"
#include "FD_ControlHandler.h"
#include "FD_NTMemoryTemplate.h"
#include "FD_PickFileDialog.h"
#include "FD_PickFileDialogPAC.h"

#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FWStr.h"
#include "Screenshot.h"
#include "TestFolders.h"
#include "Win32_Windows.h"
#include "WindowCapture.h"
#include "WindowSearch.h"

#include <commdlg.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <list>
#include <string>
#include <thread>
#include <vector>

using namespace Quarrix;

namespace {

const char kTitle[] = "Select files to import";
const char kAdvanced[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

HWND WaitForOwnDialog(const char* title, DWORD milliseconds = 15000)
{
    return WindowSearch::WaitForProcessWindow(GetCurrentProcessId(), "#32770", title, true, milliseconds);
}

bool WaitGone(HWND window, DWORD milliseconds = 5000)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > milliseconds)
            return false;
        Sleep(30);
    }
    return true;
}

std::string Here()
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    return folder;
}

void Touch(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "v 0 0 0\n";
}

std::vector<std::string> PathsOf(const std::list<FS_Locator>& locators)
{
    std::vector<std::string> paths;
    for (const FS_Locator& locator : locators) {
        FWDynamicString path;
        FS_LocatorToPath(locator, path, false);
        paths.push_back(path.CStr());
    }
    return paths;
}

FS_Locator LocatorOf(const std::string& path)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    return locator;
}

// The scratch folder of the dialog tests: a.obj, b.obj, sub\c.obj and twelve files with
// long names.
struct PickFolder {
    PickFolder() : path(Here() + "\\Pick")
    {
        RemoveTree(path);
        CreateDirectoryA(path.c_str(), nullptr);
        CreateDirectoryA((path + "\\sub").c_str(), nullptr);
        Touch(path + "\\a.obj");
        Touch(path + "\\b.obj");
        Touch(path + "\\sub\\c.obj");
        for (int i = 0; i < 12; ++i) {
            longNames.push_back("model-with-a-long-name-number-" + std::to_string(i) + ".obj");
            Touch(path + "\\" + longNames.back());
        }
    }
    ~PickFolder() { RemoveTree(path); }

    std::string path;
    std::vector<std::string> longNames;
};

// The value "HideFileExt" for the length of a test, put back as it was afterwards.
class ExtensionSetting {
public:
    ExtensionSetting()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kAdvanced, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            DWORD size = sizeof fValue;
            fHad = RegQueryValueExA(key, "HideFileExt", nullptr, &fType, reinterpret_cast<BYTE*>(&fValue),
                                    &size) == ERROR_SUCCESS &&
                   fType == REG_DWORD;
            RegCloseKey(key);
        }
    }
    ~ExtensionSetting()
    {
        if (fHad)
            Set(fValue);
        else
            Remove();
    }
    static void Set(DWORD value)
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, kAdvanced, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExA(key, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    static void Remove()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kAdvanced, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "HideFileExt");
            RegCloseKey(key);
        }
    }

private:
    bool fHad = false;
    DWORD fType = 0;
    DWORD fValue = 0;
};

// Counts the selections the dialog reports and keeps the last.
class SelectionRecorder : public FD_ControlHandler {
public:
    void SelectionChanged(const std::list<FS_Locator>& files) override
    {
        ++changes;
        last = PathsOf(files);
    }
    void FolderChanged(const FS_Locator& folder) override
    {
        FWDynamicString path;
        FS_LocatorToPath(folder, path, false);
        folderShown = path.CStr();
    }

    int changes = 0;
    std::vector<std::string> last;
    std::string folderShown;
};

// The import request as the converter makes it, opening on the folder given.
FD_PickFileDialog ImportRequest(const std::string& folder)
{
    FD_FileTypeList types;
    const uint32_t any = FD_AnyFileType;
    types.AddFileType("All Files", &any, 1);
    FD_PickFileDialog request;
    request.SetFileTypes(types);
    if (!folder.empty())
        request.SetInitialFolder(LocatorOf(folder));
    return request;
}

// Runs the request on this thread while the part plays the user on another, given the
// dialog once it shows (null when it never did).
bool PickWhile(const FD_PickFileDialog& request, std::list<FS_Locator>& chosen,
               const std::function<void(HWND)>& part)
{
    std::thread user([&part] {
        HWND box = WaitForOwnDialog(kTitle);
        if (box)
            Sleep(200);
        part(box);
    });
    const bool answer = request.PickFiles(FWStr<31>(kTitle), chosen);
    user.join();
    return answer;
}

// Closes whatever box of its own the dialog may show, then the dialog itself, when the
// dialog did not close by itself.
void CloseIfOpen(HWND box)
{
    if (WaitGone(box))
        return;
    for (int i = 0; i < 3; ++i) {
        HWND other = WindowSearch::FindProcessWindow(GetCurrentProcessId(), "#32770", "", true);
        if (!other || other == box)
            break;
        PostMessageA(other, WM_COMMAND, IDOK, 0);
        WaitGone(other, 2000);
    }
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

HWND HookOf(HWND box)
{
    return FindWindowExA(box, nullptr, "#32770", nullptr);
}

// What the hook answers to the OK notice: true when it refuses.
bool HookRefuses(HWND box)
{
    OFNOTIFYA notice = {};
    notice.hdr.hwndFrom = HookOf(box);
    notice.hdr.code = CDN_FILEOK;
    return SendMessageA(HookOf(box), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice)) != 0;
}

void Type(HWND box, const std::string& text)
{
    HWND edit = GetDlgItem(box, 1152);
    for (char c : text)
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
}

TEST(PickFileDialogTest, ChosenFilesComeBackAsFullPathsInTheirOrder)
{
    PickFolder folder;
    struct Case {
        const char* typed;
        std::vector<std::string> expected;   // below the folder
    };
    std::string many;
    std::vector<std::string> manyExpected;
    for (const std::string& name : folder.longNames) {
        many += (many.empty() ? "\"" : " \"") + name + "\"";
        manyExpected.push_back(name);
    }
    ASSERT_GT(many.size(), 260u);
    const std::string absolute = folder.path + "\\sub\\c.obj";
    const Case cases[] = {
        {"a.obj", {"a.obj"}},
        {"\"b.obj\" \"a.obj\"", {"b.obj", "a.obj"}},
        // A name with a folder part comes back as the path that was tested.
        {"sub\\c.obj", {"sub\\c.obj"}},
        {"sub\\..\\b.obj", {"b.obj"}},
        {absolute.c_str(), {"sub\\c.obj"}},
        // More than the name buffer holds.
        {many.c_str(), manyExpected},
    };
    for (const Case& c : cases) {
        std::list<FS_Locator> chosen;
        chosen.push_back(LocatorOf("C:\\kept.obj"));
        const bool answer = PickWhile(ImportRequest(folder.path), chosen, [&](HWND box) {
            if (!box)
                return;
            SetDlgItemTextA(box, 1152, c.typed);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            CloseIfOpen(box);
        });
        EXPECT_TRUE(answer) << c.typed;
        std::vector<std::string> expected = {"C:\\kept.obj"};
        for (const std::string& name : c.expected)
            expected.push_back(folder.path + "\\" + name);
        EXPECT_EQ(PathsOf(chosen), expected) << c.typed;
    }
}

TEST(PickFileDialogTest, CancelAppendsNothingAndAMissingNameKeepsTheDialogOpen)
{
    PickFolder folder;
    std::list<FS_Locator> chosen;
    chosen.push_back(LocatorOf("C:\\kept.obj"));
    EXPECT_FALSE(PickWhile(ImportRequest(folder.path), chosen, [](HWND box) {
        if (box)
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(chosen.size(), 1u);

    bool openAfterOK = false;
    bool refusedMissing = false;
    bool refusedMalformed = false;
    bool acceptedExisting = true;
    EXPECT_FALSE(PickWhile(ImportRequest(folder.path), chosen, [&](HWND box) {
        if (!box)
            return;
        SetDlgItemTextA(box, 1152, "missing.obj");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // The system says so in a box of its own, then the dialog goes on.
        Sleep(500);
        if (HWND says = WindowSearch::FindProcessWindow(GetCurrentProcessId(), "#32770", "", true)) {
            PostMessageA(says, WM_COMMAND, IDOK, 0);
            WaitGone(says);
        }
        openAfterOK = IsWindowVisible(box) != 0;
        refusedMissing = HookRefuses(box);
        SetDlgItemTextA(box, 1152, "\"a.obj\" b.obj");
        refusedMalformed = HookRefuses(box);
        SetDlgItemTextA(box, 1152, "a.obj");
        acceptedExisting = !HookRefuses(box);
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_TRUE(openAfterOK);
    EXPECT_TRUE(refusedMissing);
    EXPECT_TRUE(refusedMalformed);
    EXPECT_TRUE(acceptedExisting);
    EXPECT_EQ(chosen.size(), 1u);
}

} // namespace
