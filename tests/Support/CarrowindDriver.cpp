// carrowind-driver: works Carrowind's windows as a user would, for the flow tests and the main
// command. Windows are found by the text the system knows them by (a framework window's title,
// a message box's message); controls are clicked where a window description puts them.
// Steps run in the order given:
//
//   --frame SECONDS            wait for the visible frame "Halvorn Carrowind"
//   --use-frame                the frame itself is the window later steps work on
//   --window TITLE SECONDS     wait for a visible window of the frame with that title; it is
//                              the one later steps work on
//   --message PREFIX SECONDS   wait for a message box whose text starts with PREFIX and print
//                              its text (--key return presses its default button)
//   --gone SECONDS             wait until the current window is hidden or gone
//   --click H V                a left click at that point of the window's content
//   --control WINTDEF ID       a left click on the control with that id in the description
//   --drag H V DH DV           press at a content point, move by (DH, DV), release
//   --key CHAR                 a key press and release (a letter, "return", "escape", or a
//                              letter with Ctrl held: "ctrl+o")
//   --save PATH SECONDS        in the system's save dialog, the name PATH, then OK (the
//                              dialog's title and the name it proposed are printed first,
//                              as for the two steps below)
//   --open PATH... SECONDS     in the system's open dialog, the names (one folder), then OK
//   --cancel-dialog SECONDS    the system's open or save dialog is cancelled
//   --menu NAME                print whether the item of the frame's menu is enabled
//   --list                     print the titles of the frame's visible windows
//   --frame-info               print the frame's title, whether it is maximised, and its menu
//   --rect                     print the current window's content size
//   --child-rect               print the size of the current window's native child (a preview)
//   --shot FILE                the current window's pixels as a PNG file
//   --sleep MS
//   --quit                     ask the frame to close (Quit)
//
// Exit status 0 when every step succeeded, 1 at the first that did not, 2 for a wrong
// command line.

#include "Screenshot.h"
#include "WindowDriver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kFrameTitle = "Halvorn Carrowind";
// The content of a framework window with a frame starts below its title strip and inside its
// frame (the framework's insets).
constexpr int kContentLeft = 3;
constexpr int kContentTop = 25;

HWND gFrame = nullptr;
HWND gWindow = nullptr;

std::string TextOf(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool FindFrame()
{
    gFrame = FindWindowA(nullptr, kFrameTitle);
    return gFrame && IsWindowVisible(gFrame);
}

struct Search {
    std::string text;
    bool prefix;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM data)
{
    Search* s = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(child))
        return TRUE;
    const std::string text = TextOf(child);
    if (s->prefix ? text.compare(0, s->text.size(), s->text) == 0 && !text.empty() : text == s->text) {
        s->found = child;
        return FALSE;
    }
    return TRUE;
}

HWND FindChild(const std::string& text, bool prefix)
{
    if (!FindFrame())
        return nullptr;
    Search search = {text, prefix, nullptr};
    EnumChildWindows(gFrame, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The system's open and save dialogs are top-level windows of the class "#32770".
HWND FindSystemDialog()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The system's dialog, once it is up (null when it did not come within the time).
HWND WaitForSystemDialog(int seconds)
{
    HWND dialog = nullptr;
    if (!WindowDriver::WaitUntil(seconds, [&dialog] { return (dialog = FindSystemDialog()) != nullptr; }))
        return nullptr;
    Sleep(300);
    return dialog;
}

POINT ContentToScreen(int h, int v)
{
    POINT point = {h + kContentLeft, v + kContentTop};
    ClientToScreen(gWindow, &point);
    return point;
}

bool Drag(int h, int v, int dh, int dv)
{
    if (!gWindow)
        return false;
    WindowDriver::PressAndDrag(gFrame, ContentToScreen(h, v), dh, dv);
    return true;
}

// A press and release where the mouse stands.
bool Click(int h, int v)
{
    return Drag(h, v, 0, 0);
}

// The rectangle (left top right bottom) of the view with that id, or its corner for "at".
bool ControlRect(const std::string& file, int id, int rect[4], bool& corner)
{
    std::ifstream in(file);
    if (!in)
        return false;
    std::string text, line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos && line.find('"') > hash)
            line.erase(hash);
        text += line + "\n";
    }
    // Each view's own words, up to the next view or closing brace.
    size_t at = 0;
    while ((at = text.find("view ", at)) != std::string::npos) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos)
            break;
        size_t end = text.find_first_of("{}", open + 1);
        std::istringstream words(text.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1));
        std::string word;
        int viewID = -1;
        int r[4] = {0, 0, 0, 0};
        bool isCorner = false;
        bool placed = false;
        while (words >> word) {
            if (word == "id")
                words >> viewID;
            else if (word == "rect" && words >> r[0] >> r[1] >> r[2] >> r[3])
                placed = true;
            else if (word == "at" && words >> r[0] >> r[1])
                placed = isCorner = true;
        }
        if (viewID == id && placed) {
            std::memcpy(rect, r, sizeof r);
            corner = isCorner;
            return true;
        }
        at = open + 1;
    }
    return false;
}

bool ClickControl(const std::string& file, int id)
{
    int r[4];
    bool corner = false;
    if (!ControlRect(file, id, r, corner)) {
        std::fprintf(stderr, "carrowind-driver: no control %d in %s\n", id, file.c_str());
        return false;
    }
    // A control placed by its corner (a check box) is clicked on its box.
    return corner ? Click(r[0] + 6, r[1] + 7) : Click((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
}

void SendKey(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

bool Key(std::string name)
{
    WORD key = 0;
    // "ctrl+o": the letter with Ctrl held, as a menu shortcut is typed.
    const bool control = name.compare(0, 5, "ctrl+") == 0;
    if (control)
        name = name.substr(5);
    if (name == "return")
        key = VK_RETURN;
    else if (name == "escape")
        key = VK_ESCAPE;
    else if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(name[0])));
    else
        return false;
    if (gFrame)
        SetForegroundWindow(gFrame);
    if (control)
        SendKey(VK_CONTROL, false);
    SendKey(key, false);
    Sleep(80);
    SendKey(key, true);
    if (control)
        SendKey(VK_CONTROL, true);
    Sleep(250);
    return true;
}

bool SystemDialog(int seconds, const std::string* name, bool ok)
{
    const DWORD start = GetTickCount();
    HWND dialog = WaitForSystemDialog(seconds);
    if (!dialog)
        return false;
    std::printf("dialog: %s\n", TextOf(dialog).c_str());
    if (HWND edit = GetDlgItem(dialog, 1152)) {
        // Another process's edit field tells its text only when asked by message.
        char text[1024] = {};
        SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        std::printf("proposed: %s\n", text);
    }
    if (name) {
        HWND edit = GetDlgItem(dialog, 1152);
        if (!edit)
            return false;
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name->c_str()));
    }
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, ok ? IDOK : IDCANCEL)));
    // The dialog is gone once the program has taken the name.
    while (IsWindow(dialog) && IsWindowVisible(dialog)) {
        if (GetTickCount() - start > DWORD(seconds) * 1000) {
            std::fprintf(stderr, "carrowind-driver: \"%s\" is still open\n", TextOf(dialog).c_str());
            return false;
        }
        Sleep(100);
    }
    return true;
}

// Types a folder into the open dialog and confirms: the dialog shows that folder and stays.
bool EnterFolder(int seconds, const std::string& folder)
{
    HWND dialog = WaitForSystemDialog(seconds);
    if (!dialog)
        return false;
    HWND edit = GetDlgItem(dialog, 1152);
    if (!edit)
        return false;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Sleep(800);
    return IsWindow(dialog) != FALSE;
}

bool MenuState(const std::string& item)
{
    if (!FindFrame())
        return false;
    HMENU bar = GetMenu(gFrame);
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        HMENU menu = GetSubMenu(bar, i);
        for (int j = 0; menu && j < GetMenuItemCount(menu); ++j) {
            char text[256] = {};
            GetMenuStringA(menu, UINT(j), text, sizeof text, MF_BYPOSITION);
            std::string label = text;
            const size_t tab = label.find('\t');
            if (label.substr(0, tab) != item)
                continue;
            const UINT state = GetMenuState(menu, UINT(j), MF_BYPOSITION);
            std::printf("menu %s: %s\n", item.c_str(), (state & (MF_GRAYED | MF_DISABLED)) ? "disabled" : "enabled");
            return true;
        }
    }
    return false;
}

bool FrameInfo()
{
    if (!FindFrame())
        return false;
    std::printf("frame: %s%s\n", TextOf(gFrame).c_str(), IsZoomed(gFrame) ? ", maximised" : "");
    std::printf("screen: %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    HMENU bar = GetMenu(gFrame);
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        char text[256] = {};
        GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        std::printf("menu: %s", text);
        HMENU menu = GetSubMenu(bar, i);
        for (int j = 0; menu && j < GetMenuItemCount(menu); ++j) {
            GetMenuStringA(menu, UINT(j), text, sizeof text, MF_BYPOSITION);
            for (char* c = text; *c; ++c)
                if (*c == '\t')
                    *c = '|';
            std::printf(" [%s]", text);
        }
        std::printf("\n");
    }
    return true;
}

bool Shot(const std::string& path)
{
    if (!gWindow)
        return false;
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = WindowDriver::GrabWindow(gFrame, gWindow, false, width, height);
    return !pixels.empty() && Screenshot::WritePng(path, width, height, pixels);
}

bool IsNumber(const char* text)
{
    if (!text || !*text)
        return false;
    for (const char* c = text; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

WindowDriver::Outcome RunStep(WindowDriver::Steps& steps)
{
    const std::string& step = steps.Step();
    bool ok = true;
    if (step == "--frame") {
        steps.Need(1);
        ok = WindowDriver::WaitUntil(steps.NextNumber(), FindFrame);
    } else if (step == "--use-frame") {
        ok = FindFrame();
        gWindow = gFrame;
    } else if (step == "--window" || step == "--message") {
        steps.Need(2);
        const std::string text = steps.Next();
        const bool prefix = step == "--message";
        HWND found = nullptr;
        ok = WindowDriver::WaitUntil(steps.NextNumber(), [&] { return (found = FindChild(text, prefix)) != nullptr; });
        if (ok) {
            gWindow = found;
            Sleep(300);  // let it draw
            if (prefix)
                std::printf("message: %s\n", TextOf(gWindow).c_str());
        }
    } else if (step == "--gone") {
        steps.Need(1);
        ok = WindowDriver::WaitUntil(steps.NextNumber(),
                                     [] { return !gWindow || !IsWindow(gWindow) || !IsWindowVisible(gWindow); });
    } else if (step == "--click") {
        steps.Need(2);
        const int h = steps.NextNumber();
        ok = Click(h, steps.NextNumber());
    } else if (step == "--control") {
        steps.Need(2);
        const std::string file = steps.Next();
        ok = ClickControl(file, steps.NextNumber());
    } else if (step == "--drag") {
        steps.Need(4);
        const int h = steps.NextNumber();
        const int v = steps.NextNumber();
        const int dh = steps.NextNumber();
        ok = Drag(h, v, dh, steps.NextNumber());
    } else if (step == "--key") {
        steps.Need(1);
        ok = Key(steps.Next());
    } else if (step == "--save") {
        steps.Need(2);
        const std::string name = steps.Next();
        ok = SystemDialog(steps.NextNumber(), &name, true);
    } else if (step == "--open") {
        // The names up to the time-out, quoted as the dialog takes several of them.
        std::vector<std::string> names;
        while (steps.Peek() && !IsNumber(steps.Peek()))
            names.push_back(steps.Next());
        steps.Need(1);
        const int seconds = steps.NextNumber();
        if (names.size() == 1) {
            ok = SystemDialog(seconds, &names[0], true);
        } else if (names.empty()) {
            ok = false;
        } else {
            // Several names are taken from the folder the dialog shows: the folder is
            // typed first (the dialog goes there), then the bare names, each quoted.
            const std::string& first = names[0];
            const size_t slash = first.find_last_of('\\');
            std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash + 1);
            std::string text;
            for (const std::string& n : names) {
                const size_t cut = n.find_last_of('\\');
                text += (text.empty() ? "\"" : " \"") + (cut == std::string::npos ? n : n.substr(cut + 1)) + "\"";
            }
            ok = (folder.empty() || EnterFolder(seconds, folder)) && SystemDialog(seconds, &text, true);
        }
    } else if (step == "--cancel-dialog") {
        steps.Need(1);
        ok = SystemDialog(steps.NextNumber(), nullptr, false);
    } else if (step == "--menu") {
        steps.Need(1);
        ok = MenuState(steps.Next());
    } else if (step == "--list") {
        ok = FindFrame();
        if (ok)
            EnumChildWindows(
                gFrame,
                [](HWND child, LPARAM) -> BOOL {
                    if (IsWindowVisible(child) && !TextOf(child).empty())
                        std::printf("window: %s\n", TextOf(child).c_str());
                    return TRUE;
                },
                0);
    } else if (step == "--frame-info") {
        ok = FrameInfo();
    } else if (step == "--rect" || step == "--child-rect") {
        HWND window = gWindow;
        if (step == "--child-rect")
            window = gWindow ? GetWindow(gWindow, GW_CHILD) : nullptr;
        RECT r;
        ok = window && GetClientRect(window, &r);
        if (ok) {
            RECT screen;
            GetWindowRect(window, &screen);
            std::printf("%s: %ld %ld at %ld %ld\n", step.c_str() + 2, r.right - r.left, r.bottom - r.top,
                        screen.left, screen.top);
        }
    } else if (step == "--shot") {
        steps.Need(1);
        ok = Shot(steps.Next());
    } else if (step == "--quit") {
        ok = FindFrame() && PostMessageA(gFrame, WM_CLOSE, 0, 0);
    } else {
        return WindowDriver::Outcome::Unknown;
    }
    return WindowDriver::OutcomeOf(ok);
}

} // namespace

int main(int argc, char** argv)
{
    WindowDriver::Steps steps("carrowind-driver", argc, argv);
    return WindowDriver::Run(steps, RunStep, false);
}
