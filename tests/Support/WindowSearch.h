#ifndef WINDOWSEARCH_H
#define WINDOWSEARCH_H

// Finding windows on the desktop that every Wine process shares: another process's (a
// child program's), or this process's own as another thread sees them (a system dialog
// that a test answers), and waiting for them while this thread's messages are handled.

#include "Win32_Windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WindowSearch {

// Waits, handling this thread's messages, until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, int32_t milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (static_cast<int32_t>(GetTickCount() - start) >= milliseconds)
            return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(20);
    }
}

inline std::string TextOf(HWND window)
{
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The first top-level window of the process with that class (and title, when given; only
// a visible one, when asked).
inline HWND FindProcessWindow(DWORD process, const char* className, const char* title = nullptr,
                              bool visibleOnly = false)
{
    struct Search {
        DWORD process;
        const char* className;
        const char* title;
        bool visibleOnly;
        HWND found;
    } search = {process, className, title, visibleOnly, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            Search* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (owner == s->process && std::string(name) == s->className &&
                (!s->title || TextOf(window) == s->title) && (!s->visibleOnly || IsWindowVisible(window))) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// As FindProcessWindow, polled until found or the time is up (without handling messages:
// for a thread that answers a dialog of another).
inline HWND WaitForProcessWindow(DWORD process, const char* className, const char* title,
                                 bool visibleOnly, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = FindProcessWindow(process, className, title, visibleOnly))
            return found;
        if (GetTickCount() - start > milliseconds)
            return nullptr;
        Sleep(30);
    }
}

// The titles of a window's descendants, front first; untitled ones are left out.
inline std::vector<std::string> ChildTitles(HWND parent)
{
    std::vector<std::string> titles;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            const std::string text = TextOf(child);
            if (!text.empty())
                reinterpret_cast<std::vector<std::string>*>(data)->push_back(text);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&titles));
    return titles;
}

} // namespace WindowSearch

#endif
