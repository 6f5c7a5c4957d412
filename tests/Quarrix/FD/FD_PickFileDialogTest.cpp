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
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Quarrix;

namespace {

// Serves both as the title of the request and as the text by which the user's thread finds the
// dialog, so the two cannot drift apart. Its 22 characters fit the FWStr<31> made from it.
const char kTitle[] = "Select files to import";
const char kAdvanced[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

HWND WaitForOwnDialog(const char* title, DWORD milliseconds = 15000)
{
    return WindowSearch::WaitForProcessWindow(GetCurrentProcessId(), "#32770", title, true, milliseconds);
}

// Looks about every 30 ms until the window is destroyed or hidden, and answers false when the time
// runs out. The tick difference is unsigned, so a counter that wraps does no harm: from 0xFFFFFFF0
// to 0x10 it gives 32 ms.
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

// Makes the file or replaces its content. The folder must exist already, since a file that cannot
// be opened is not reported here.
void Touch(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << "v 0 0 0\n";
}

// Turns locators into texts in the same order, so that a test can compare a whole selection, order
// included, with one expectation.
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
        // Removes what an interrupted run may have left, so that the folder holds just the files
        // made here.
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
            // A missing value is an ordinary case: fHad stays false, and the destructor then
            // removes whatever the test has set.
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
    // Static, as is Remove, so that a test can switch the setting several times while one object
    // keeps the value from before.
    static void Set(DWORD value)
    {
        HKEY key = nullptr;
        // Opens the key when it exists and makes it otherwise, so this works in a prefix where
        // nobody has written the key yet.
        RegCreateKeyExA(HKEY_CURRENT_USER, kAdvanced, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegSetValueExA(key, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    // Leaves things as they are when the key or the value does not exist, so it can be called in
    // either state.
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

    // Written on the dialog's thread and read on the user's. The reads come right after Type,
    // which returns only when the dialog's thread has handled the characters.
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
    // An empty text leaves the initial folder unset, which gives a request that names no folder.
    if (!folder.empty())
        request.SetInitialFolder(LocatorOf(folder));
    return request;
}

// Runs the request on this thread while the part plays the user on another, given the
// dialog once it shows (null when it never did).
bool PickWhile(const FD_PickFileDialog& request, std::list<FS_Locator>& chosen,
               const std::function<void(HWND)>& part)
{
    // The part is called even when the dialog never showed, so it must check for null before it
    // uses the handle.
    std::thread user([&part] {
        HWND box = WaitForOwnDialog(kTitle);
        if (box)
            Sleep(200);
        part(box);
    });
    // Keeps this thread until the dialog closes, so the part has to end the dialog on each path
    // that gets a window.
    const bool answer = request.PickFiles(FWStr<31>(kTitle), chosen);
    // Joined before the return, so that the caller finds the part's results complete, and because
    // the thread uses part by reference.
    user.join();
    return answer;
}

// Closes whatever box of its own the dialog may show, then the dialog itself, when the
// dialog did not close by itself.
void CloseIfOpen(HWND box)
{
    // Gives the dialog up to 5 s to close after an accepted OK; the rest runs only when it is
    // still there.
    if (WaitGone(box))
        return;
    for (int i = 0; i < 3; ++i) {
        HWND other = WindowSearch::FindProcessWindow(GetCurrentProcessId(), "#32770", "", true);
        // Finding the dialog itself means that no other box is left, and pressing OK on it would
        // answer the request instead of giving it up.
        if (!other || other == box)
            break;
        PostMessageA(other, WM_COMMAND, IDOK, 0);
        WaitGone(other, 2000);
    }
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// The dialog window inside the box. It receives the notices of the file dialog, and the extra
// controls are its children.
HWND HookOf(HWND box)
{
    return FindWindowExA(box, nullptr, "#32770", nullptr);
}

// What the hook answers to the OK notice: true when it refuses.
bool HookRefuses(HWND box)
{
    // Sends the notice straight to the hook and reads its answer, so the dialog stays open either
    // way and several names can be tried in one run. The structure can be local because
    // SendMessageA returns only after the hook has used it.
    OFNOTIFYA notice = {};
    notice.hdr.hwndFrom = HookOf(box);
    notice.hdr.code = CDN_FILEOK;
    return SendMessageA(HookOf(box), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice)) != 0;
}

// Delivers single characters, as a keyboard would, where SetDlgItemTextA replaces the text in one
// step. The text is added at the caret and nothing is cleared first, so two calls can build one
// name. The cast keeps characters above 127 from becoming negative values.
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
    // Builds a selection as the dialog writes it, with quoted names parted by spaces. Ten names
    // have 35 characters and two have 36, so with quotes they take 10 * 37 + 2 * 38 = 446, and
    // with 11 spaces 457 characters, well above the 260 asked for below.
    for (const std::string& name : folder.longNames) {
        many += (many.empty() ? "\"" : " \"") + name + "\"";
        manyExpected.push_back(name);
    }
    ASSERT_GT(many.size(), 260u);
    const std::string absolute = folder.path + "\\sub\\c.obj";
    // Two rows keep pointers into absolute and many, so neither string may change or go away while
    // the cases run.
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
        // An entry from before the call: it must still stand first afterwards, which shows that
        // PickFiles appends to the list and does not replace it.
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
        // The system's own check has answered the OK button, so the hook is asked directly for its
        // own verdict. It must refuse the missing file and the text that mixes a quoted with a
        // plain name, and accept the file that exists.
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

namespace {

TEST(PickFileDialogTest, TypingReadsTheSelectionAgainOnlyWhileExtensionsShow)
{
    PickFolder folder;
    // Made before the first Set, so that it reads the value from before the test and puts that one
    // back at the end, also when an expectation fails.
    ExtensionSetting restore;
    const std::string a = folder.path + "\\a.obj";
    const std::string b = folder.path + "\\b.obj";

    // Shown: every character typed reads the selection again.
    ExtensionSetting::Set(0);
    SelectionRecorder shown;
    FD_PickFileDialog request = ImportRequest(folder.path);
    request.SetControlHandler(&shown);
    std::vector<std::string> afterOne, afterTwo, afterUnclosed;
    int changesTyping = 0;
    std::list<FS_Locator> chosen;
    EXPECT_TRUE(PickWhile(request, chosen, [&](HWND box) {
        if (!box)
            return;
        // The dialog may report selections while it opens, so only the difference made by the
        // typing counts: five characters in "a.obj", five changes.
        const int before = shown.changes;
        Type(box, "a.obj");
        changesTyping = shown.changes - before;
        afterOne = shown.last;
        // Emptied in one step, because Type adds to what is there.
        SetDlgItemTextA(box, 1152, "");
        // A quote that is not closed cannot be parsed, so the selection reported for this text is
        // empty, although the file exists.
        Type(box, "\"a.obj");
        afterUnclosed = shown.last;
        // Goes on from the text above: together they read "a.obj" "b.obj", each name in its
        // quotes, and now both files are selected.
        Type(box, "\" \"b.obj\"");
        afterTwo = shown.last;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        CloseIfOpen(box);
    }));
    EXPECT_EQ(changesTyping, 5);
    EXPECT_EQ(afterOne, std::vector<std::string>({a}));
    EXPECT_TRUE(afterUnclosed.empty());
    EXPECT_EQ(afterTwo, std::vector<std::string>({a, b}));
    EXPECT_EQ(PathsOf(chosen), std::vector<std::string>({a, b}));
    EXPECT_EQ(shown.folderShown, folder.path);

    // Hidden (no value at all, as in a fresh prefix): typing reads nothing, yet the name
    // typed is taken at OK.
    ExtensionSetting::Remove();
    SelectionRecorder hidden;
    request.SetControlHandler(&hidden);
    // Starts at -1 so that a dialog that never showed cannot pass for one that reported nothing.
    int changesHidden = -1;
    // Needed because PickFiles appends: the two files of the first run would otherwise stand
    // before the new one.
    chosen.clear();
    EXPECT_TRUE(PickWhile(request, chosen, [&](HWND box) {
        if (!box)
            return;
        const int before = hidden.changes;
        Type(box, "b.obj");
        changesHidden = hidden.changes - before;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        CloseIfOpen(box);
    }));
    EXPECT_EQ(changesHidden, 0);
    EXPECT_EQ(PathsOf(chosen), std::vector<std::string>({b}));
}

// Four states are tried: no value, a DWORD of 0, a DWORD of 1 and the text "0". Only the DWORD of
// 0 means that extensions show, so both a missing value and one of the wrong type count as hidden.
TEST(PickFileDialogTest, TheExplorerSettingHidesUnlessItIsADwordOfZero)
{
    ExtensionSetting restore;
    ExtensionSetting::Remove();
    EXPECT_TRUE(FD_ExtensionsHidden());
    ExtensionSetting::Set(0);
    EXPECT_FALSE(FD_ExtensionsHidden());
    ExtensionSetting::Set(1);
    EXPECT_TRUE(FD_ExtensionsHidden());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAdvanced, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // Replaces the DWORD by a text under the same name; the size of 2 counts the digit and its
    // closing zero.
    RegSetValueExA(key, "HideFileExt", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
    RegCloseKey(key);
    EXPECT_TRUE(FD_ExtensionsHidden());
}

TEST(PickFileDialogTest, AFiveThousandCharacterNameIsRefusedWithASentence)
{
    PickFolder folder;
    std::string sentence;
    bool openAfter = false;
    std::list<FS_Locator> chosen;
    EXPECT_TRUE(PickWhile(ImportRequest(folder.path), chosen, [&](HWND box) {
        if (!box)
            return;
        SetDlgItemTextA(box, 1152, std::string(5000, 'q').c_str());
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // The refusal comes in a message box, which has to be closed before the dialog can be used
        // again.
        if (HWND error = WaitForOwnDialog("Error", 5000)) {
            sentence = WindowSearch::TextOf(GetDlgItem(error, 0xFFFF));
            PostMessageA(error, WM_COMMAND, IDOK, 0);
            WaitGone(error);
        }
        // Looked at after the message is closed and before the next OK, so it tells whether the
        // dialog outlived the refusal.
        openAfter = IsWindowVisible(box) != 0;
        // The dialog goes on as before.
        SetDlgItemTextA(box, 1152, "a.obj");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        CloseIfOpen(box);
    }));
    EXPECT_EQ(sentence, kFD_PickNameTooLong);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(PathsOf(chosen), std::vector<std::string>({folder.path + "\\a.obj"}));
}

TEST(PickFileDialogTest, TheFileTypeBoxShowsTheRequestsFilters)
{
    PickFolder folder;
    struct Seen {
        // Starts at -1, so that a box nobody looked at differs from an empty one.
        int count = -1;
        std::string first;
    };
    auto look = [](HWND box, Seen& seen) {
        HWND types = GetDlgItem(box, 0x470);
        seen.count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
        char text[256] = {};
        if (seen.count > 0)
            SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        seen.first = text;
    };
    Seen import;
    std::list<FS_Locator> chosen;
    PickWhile(ImportRequest(folder.path), chosen, [&](HWND box) {
        if (!box)
            return;
        look(box, import);
        SetDlgItemTextA(box, 1152, "\"a.obj\" \"b.obj\"");
        Sleep(300);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> pixels = CaptureWindow(box, width, height);
        Screenshot::Save("PickFileDialogTest_TheFileTypeBoxShowsTheRequestsFilters", width, height, pixels);
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(import.count, 1);
    EXPECT_EQ(import.first, "All Files");

    Seen none;
    PickWhile(ImportRequest(""), chosen, [&](HWND box) {
        if (!box)
            return;
        look(box, none);
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    // A request with no file types at all: the type box must then be empty, without an entry made
    // up for it.
    FD_PickFileDialog empty;
    PickWhile(empty, chosen, [&](HWND box) {
        if (!box)
            return;
        look(box, none);
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(chosen.empty());
}

// Copies by range, so that the zeros between the parts of a filter stay in the string.
std::string Bytes(const std::vector<char>& buffer)
{
    return std::string(buffer.begin(), buffer.end());
}

TEST(PickFileDialogFilterTest, EachEntryGivesItsNameAndItsPatterns)
{
    const uint32_t dxf = 0x44584620;   // 'DXF '
    const uint32_t obj = 0x4F424A20;   // 'OBJ '
    // One type gets two extensions. The filter must then list both, in the order of registration,
    // before those of the next type: *.dxf;*.dxb;*.obj.
    FS_RegisterFileType(dxf, FWStr<7>("dxf"), 0);
    FS_RegisterFileType(dxf, FWStr<7>("dxb"), 0);
    FS_RegisterFileType(obj, FWStr<7>("obj"), 0);

    FD_FileTypeList import;
    const uint32_t any = FD_AnyFileType;
    import.AddFileType("All Files", &any, 1);
    std::vector<char> buffer;
    FD_BuildFilter(import, buffer);
    // The length is given because a plain literal would end at its first zero. It is 9 + 1 for the
    // name, 3 + 1 for the pattern and 1 for the zero that ends the list, 15 in all.
    EXPECT_EQ(Bytes(buffer), std::string("All Files\0*.*\0\0", 15));

    FD_FileTypeList two;
    const uint32_t models[] = {dxf, obj};
    two.AddFileType("Models", models, 2);
    two.AddFileType("Anything", &any, 1);
    buffer.clear();
    FD_BuildFilter(two, buffer);
    // Here 6 + 1 and 17 + 1 for the first entry, 8 + 1 and 3 + 1 for the second, and the closing
    // zero make 39.
    EXPECT_EQ(Bytes(buffer), std::string("Models\0*.dxf;*.dxb;*.obj\0Anything\0*.*\0\0", 39));

    FD_FileTypeList odd;
    // A null name and a count of 0 are allowed: the entry is still added, with an empty name and
    // no types.
    odd.AddFileType(nullptr, models, 0);
    ASSERT_EQ(odd.entries.size(), 1u);
    EXPECT_EQ(odd.entries[0].name.Length(), 0);
    EXPECT_TRUE(odd.entries[0].typeCodes.empty());

    FD_PickFileDialog request;
    request.SetFileTypes(two);
    // Hands the request its own list. A setter that cleared its list before reading the argument
    // would lose both entries here.
    request.SetFileTypes(request.fileTypes);
    ASSERT_EQ(request.fileTypes.entries.size(), 2u);
    EXPECT_EQ(request.fileTypes.entries[0].typeCodes, std::deque<uint32_t>({dxf, obj}));
    EXPECT_STREQ(request.fileTypes.entries[1].name.CStr(), "Anything");
}

// The parser takes a buffer that ends in a zero, so an empty text still gives a buffer of one
// byte.
std::vector<char> TextBuffer(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

TEST(PickFileDialogParseTest, QuotedAndPlainNames)
{
    struct Case {
        std::string text;
        std::vector<std::string> names;
        bool throws;
    };
    // A text that does not start with a quote is one name as a whole, even when it is empty. After
    // a closing quote one character is skipped, whatever it is, and then the text must end or
    // another quote must follow. So in "a.obj"x the x is skipped and the end follows, while in
    // "a.obj" b.obj the space is skipped and the b is an error.
    const Case cases[] = {
        {"", {""}, false},
        {"model.obj", {"model.obj"}, false},
        {"\"model.obj\"", {"model.obj"}, false},
        {"\"a.obj\" \"b.obj\"", {"a.obj", "b.obj"}, false},
        {"\"sub\\c.obj\"", {"sub\\c.obj"}, false},
        {"\"a.obj\"x", {"a.obj"}, false},          // one more character, then the end
        {"\"a.obj\"?\"b.obj\"", {"a.obj", "b.obj"}, false},
        {"\"a.obj", {}, true},
        {"\"a.obj\" b.obj", {"a.obj"}, true},      // the first name stays
        {"\"a.obj\" \"b.obj", {"a.obj"}, true},
    };
    for (const Case& c : cases) {
        std::list<FS_Locator> names;
        bool threw = false;
        try {
            FD_ParseSelection(TextBuffer(c.text), names);
        } catch (const ParseSelectionException&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.text;
        // Checked after an error as well: names read before the faulty place stay in the list, so
        // a caller that catches the exception must not take the list for empty.
        EXPECT_EQ(PathsOf(names), c.names) << c.text;
    }
    std::list<FS_Locator> names;
    FD_ParseSelection(TextBuffer("\"sub\\c.obj\""), names);
    ASSERT_EQ(names.size(), 1u);
    // The folder part becomes a component of its own; it is not kept as one name with a backslash
    // in it.
    EXPECT_EQ(names.front().GetComponentCount(), 2u);
}

TEST(PickFileDialogParseTest, NamesAreTakenWhereTheDialogTakesThem)
{
    const FS_Locator folder = LocatorOf("C:\\models\\today");
    struct Case {
        const char* name;
        const char* full;
    };
    // Relative names start from the folder shown. Three steps up from C:\models\today is one more
    // than there are levels, and the path stops at the root: C:\a.obj. A name that begins with one
    // backslash takes just the drive from the folder, and one with a drive or a host takes nothing
    // from it.
    const Case cases[] = {
        {"a.obj", "C:\\models\\today\\a.obj"},
        {"sub\\a.obj", "C:\\models\\today\\sub\\a.obj"},
        {"..\\a.obj", "C:\\models\\a.obj"},
        {".\\a.obj", "C:\\models\\today\\a.obj"},
        {"..\\..\\..\\a.obj", "C:\\a.obj"},
        {"D:\\other\\a.obj", "D:\\other\\a.obj"},
        {"\\top\\a.obj", "C:\\top\\a.obj"},
        {"\\\\host\\share\\a.obj", "\\\\host\\share\\a.obj"},
    };
    for (const Case& c : cases) {
        std::list<FS_Locator> names = {LocatorOf(c.name)};
        // A mark on the name that was read: the full locator is built anew, yet it must carry the
        // root kind over.
        names.front().SetRootKind(0x4F424A20);
        std::list<FS_Locator> full;
        FD_BuildSelectionResult(folder, names, full);
        ASSERT_EQ(full.size(), 1u);
        EXPECT_EQ(PathsOf(full), std::vector<std::string>({c.full})) << c.name;
        EXPECT_EQ(full.front().GetRootKind(), 0x4F424A20u) << c.name;
    }
}

} // namespace

namespace {

// An extra control of the caller's: a push button that writes its own item and records
// what the dialog asks of it.
class ButtonPart : public FD_ControlPAC {
public:
    ButtonPart(int id, int32_t key, const FWRect& area, bool initial = false)
        : fID(id), fKey(key), fInitial(initial)
    {
        bounds = area;
    }
    void AddItems(FD_ControlItemList& items) override { items.push_back(FD_ControlItem(fKey, this)); }
    void WriteItem(FD_NTMemoryTemplate& dialogTemplate, bool startsGroup) override
    {
        written.push_back(startsGroup);
        // Windows expects each item of a dialog template on a four-byte boundary, so the gap after
        // the previous item is filled with zeros: 50 bytes grow to 52.
        while (dialogTemplate.data.size() % 4 != 0)
            dialogTemplate.data.push_back(0);
        // Positions in the template count from its own corner, which lies 5 pixels outside the
        // controls: a control at 10 in a template that begins at 5 is written at 5.
        int32_t x = bounds.left - dialogTemplate.bounds.left;
        int32_t y = bounds.top - dialogTemplate.bounds.top;
        int32_t cx = bounds.Width();
        int32_t cy = bounds.Height();
        // Changes both arguments in place, a horizontal and a vertical measure at a time, as the
        // two use different base units.
        FD_NTMemoryTemplate::PixelsToDialogUnits(x, y, dialogTemplate.baseUnitX, dialogTemplate.baseUnitY);
        FD_NTMemoryTemplate::PixelsToDialogUnits(cx, cy, dialogTemplate.baseUnitX, dialogTemplate.baseUnitY);
        // From here the order is fixed by the format Windows reads: style, extended style,
        // position, size and ID, then class, text and creation data. A field left out or moved
        // would make the ones after it be misread.
        dialogTemplate.AppendDword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (startsGroup ? WS_GROUP : 0));
        dialogTemplate.AppendDword(0);
        for (int32_t value : {x, y, cx, cy, static_cast<int32_t>(fID)})
            dialogTemplate.AppendWord(static_cast<uint16_t>(value));
        // Says that the class follows as a number and not as a text.
        dialogTemplate.AppendWord(0xFFFF);
        dialogTemplate.AppendWord(0x0080);   // the button class
        dialogTemplate.AppendWideString(L"Extra");
        dialogTemplate.AppendWord(0);        // no creation data
        // Byte 8 is the low byte of the header's item count. Windows reads as many items as the
        // count says, so an item written without this step would not appear. One byte is enough up
        // to 255 items.
        ++dialogTemplate.data[8];
        // Names the control that the dialog reports as activated at its start, before the user has
        // touched anything.
        if (fInitial)
            dialogTemplate.initialControl = this;
    }
    void Bind(FD_ControlMap& map) override
    {
        // The dialog finds a control by its ID through this map. The window is noted to compare it
        // with the real child, and the size tells how many parts were bound up to then.
        map[fID] = this;
        boundWindow = window;
        mapSize = map.size();
    }
    bool IsActivated() override { return true; }
    int GetID() override { return fID; }
    void Unbind() override { unbound = true; }

    std::vector<bool> written;
    HWND boundWindow = nullptr;
    size_t mapSize = 0;
    bool unbound = false;

private:
    int fID;
    int32_t fKey;
    bool fInitial;
};

class Button : public FD_Control {
public:
    explicit Button(ButtonPart& part) : fPart(part) {}
    FD_ControlPAC* GetPAC() override { return &fPart; }

private:
    // Only a reference, so the part has to live longer than its button.
    ButtonPart& fPart;
};

class ActivationRecorder : public FD_ControlHandler {
public:
    void ControlActivated(FD_Control* control) override { activated.push_back(control); }
    std::vector<FD_Control*> activated;
};

// Puts four bytes together with the lowest first, so 44 04 00 54 reads as 0x54000444. The top byte
// is made unsigned before its shift, since 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Dword(const std::vector<uint8_t>& data, size_t at)
{
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
}

uint16_t Word(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

TEST(PickFileDialogTemplateTest, TheHeaderIsSizedToTheControlsInTheGuiFont)
{
    LOGFONTA font = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // The template holds the name of the face that the display really uses, which can differ from
    // the one the font asks for, so the name is read back from a device context.
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    SelectObject(display, GetStockObject(DEFAULT_GUI_FONT));
    char face[64] = {};
    GetTextFaceA(display, sizeof face, face);
    DeleteDC(display);
    const size_t k = std::strlen(face);
    ASSERT_GT(k, 0u);

    FD_NTMemoryTemplate header(FWRect(10, 10, 110, 30));
    // The area of the controls grows by 5 pixels on each side, so the 100 by 20 pixels given
    // become 110 by 30, the sizes used in the checks below.
    EXPECT_EQ(header.bounds, FWRect(5, 5, 115, 35));
    const std::vector<uint8_t>& data = header.data;
    // 26 bytes of fixed fields come first, then the face name with two bytes for each of its k
    // characters and for the closing zero.
    ASSERT_EQ(data.size(), 26 + 2 * (k + 1));
    EXPECT_EQ(Dword(data, 0), 0x54000444u);
    EXPECT_EQ(Dword(data, 4), 0u);
    EXPECT_EQ(Word(data, 8), 0u);
    EXPECT_EQ(Word(data, 10), 0u);
    EXPECT_EQ(Word(data, 12), 0u);
    ASSERT_GT(header.baseUnitX, 0);
    ASSERT_GT(header.baseUnitY, 0);
    // A dialog unit is a quarter of the horizontal and an eighth of the vertical base unit, and
    // the division drops the rest: with a base unit of 6 the width is 440 / 6 = 73.
    EXPECT_EQ(Word(data, 14), 110 * 4 / header.baseUnitX);
    EXPECT_EQ(Word(data, 16), 30 * 8 / header.baseUnitY);
    EXPECT_EQ(Word(data, 18), 0u);
    EXPECT_EQ(Word(data, 20), 0u);
    EXPECT_EQ(Word(data, 22), 0u);
    // The logical height itself, a negative pixel count: -11 for the stock font of a
    // prefix at 96 dots per inch, as the test command makes it.
    ASSERT_EQ(font.lfHeight, -11);
    // The height is stored in 16 bits, where -11 becomes 65536 - 11 = 65525, or 0xFFF5.
    EXPECT_EQ(Word(data, 24), 0xFFF5u);
    for (size_t i = 0; i < k; ++i)
        EXPECT_EQ(Word(data, 26 + 2 * i), static_cast<unsigned char>(face[i])) << i;
    EXPECT_EQ(Word(data, 26 + 2 * k), 0u);

    // 100 * 4 / 7 gives 57 and 20 * 8 / 13 gives 12; both are cut, not rounded.
    int32_t cx = 100, cy = 20;
    FD_NTMemoryTemplate::PixelsToDialogUnits(cx, cy, 7, 13);
    EXPECT_EQ(cx, 57);
    EXPECT_EQ(cy, 12);
}

TEST(PickFileDialogTemplateTest, ItemsAreWrittenByKeyAndStartGroupsWhereTheKeyChanges)
{
    struct Case {
        std::vector<int32_t> keys;
        std::vector<int> order;            // indexes into keys, as written
        std::vector<bool> startsGroup;     // as written
    };
    // Items are sorted by key, and those with equal keys keep the order of their controls. In the
    // first row -1 goes to the front but starts no group, the first 3 starts one and the second 3
    // continues it. In the second row the first 2 starts a group although nothing stands before
    // it, and 5 starts the next.
    const Case cases[] = {
        {{3, -1, 3}, {1, 0, 2}, {false, true, false}},
        {{2, 2, 5}, {0, 1, 2}, {true, false, true}},
    };
    for (const Case& c : cases) {
        // Held by pointer because the buttons, the handler and the items refer to these objects by
        // address, which must not change when the vectors grow.
        std::vector<std::unique_ptr<ButtonPart>> parts;
        std::vector<std::unique_ptr<Button>> buttons;
        ActivationRecorder handler;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            parts.emplace_back(new ButtonPart(2000 + static_cast<int>(i), c.keys[i],
                                              FWRect(10, static_cast<int16_t>(10 + 30 * i), 110,
                                                     static_cast<int16_t>(30 + 30 * i))));
            buttons.emplace_back(new Button(*parts.back()));
            handler.controls.push_back(buttons.back().get());
        }
        // Control i reaches from 10 + 30 * i to 30 + 30 * i, so with three of them the lowest edge
        // is 90 = 30 * 3, and the area is the smallest one around them all.
        EXPECT_EQ(FD_ControlsArea(handler), FWRect(10, 10, 110, static_cast<int16_t>(30 * c.keys.size())));
        const FD_ControlItemList items = FD_BuildControlItems(handler);
        ASSERT_EQ(items.size(), c.keys.size());
        FD_NTMemoryTemplate dialogTemplate(FD_ControlsArea(handler));
        dialogTemplate.AddControls(items);
        std::vector<bool> startsGroup;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].second, parts[static_cast<size_t>(c.order[i])].get()) << i;
            const std::vector<bool>& written = parts[static_cast<size_t>(c.order[i])]->written;
            ASSERT_EQ(written.size(), 1u);
            startsGroup.push_back(written[0]);
        }
        EXPECT_EQ(startsGroup, c.startsGroup);
        EXPECT_EQ(Word(dialogTemplate.data, 8), c.keys.size());
    }
}

TEST(PickFileDialogTemplateTest, ExtraControlsShowAndReportInTheDialog)
{
    PickFolder folder;
    // Both parts have the same key and so form one group; the true marks this one as the initial
    // control.
    ButtonPart firstPart(2001, 1, FWRect(10, 5, 110, 30), true);
    ButtonPart secondPart(2002, 1, FWRect(120, 5, 220, 30));
    Button first(firstPart);
    Button second(secondPart);
    ActivationRecorder handler;
    handler.controls = {&first, &second};
    FD_PickFileDialog request = ImportRequest(folder.path);
    request.SetControlHandler(&handler);
    request.SetOKText(FWStr<15>("Import"));
    std::vector<FD_Control*> activatedAtStart;
    std::string okText;
    std::string cancelText;
    HWND shownFirst = nullptr;
    std::list<FS_Locator> chosen;
    EXPECT_FALSE(PickWhile(request, chosen, [&](HWND box) {
        if (!box)
            return;
        // Copied before the click below, so that the activation made by the dialog at its start
        // can be told from the one made by the user.
        activatedAtStart = handler.activated;
        okText = WindowSearch::TextOf(GetDlgItem(box, IDOK));
        cancelText = WindowSearch::TextOf(GetDlgItem(box, IDCANCEL));
        shownFirst = GetDlgItem(HookOf(box), 2001);
        // Sent, so the click has been handled when the call returns; the button is looked up in
        // the hook's window, as it is no direct child of the box.
        SendMessageA(GetDlgItem(HookOf(box), 2002), BM_CLICK, 0, 0);
        Sleep(200);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> pixels = CaptureWindow(box, width, height);
        Screenshot::Save("PickFileDialogTemplateTest_ExtraControlsShowAndReportInTheDialog", width, height, pixels);
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(activatedAtStart, std::vector<FD_Control*>({&first}));
    EXPECT_EQ(handler.activated, std::vector<FD_Control*>({&first, &second}));
    EXPECT_EQ(okText, "Import");
    EXPECT_EQ(cancelText, "Cancel");
    ASSERT_NE(shownFirst, nullptr);
    EXPECT_EQ(firstPart.boundWindow, shownFirst);
    // The second part sees two entries, its own and that of the first, so the parts are bound in
    // the order of their controls.
    EXPECT_EQ(secondPart.mapSize, 2u);
    // Unbinding must happen on cancel too, since the parts belong to the caller and live on after
    // the dialog's windows are gone.
    EXPECT_TRUE(firstPart.unbound);
    EXPECT_TRUE(secondPart.unbound);
}

} // namespace
