// The Windows bodies of the application's platform operations: bringing OLE, the
// resource file, the window classes, the frame window and the file dialogs up and down,
// and finding framework windows in the frame's z-order and under a point.

#include "FWApp.h"

#include "FWDisplay.h"
#include "FWEventDispatcher.h"
#include "FWMinimumFontSize.h"
#include "FWResourceFile.h"
#include "FWStr.h"
#include "FWPoint.h"
#include "FWStandardColors.h"
#include "FWWindow.h"
#include "Win32_DDE.h"
#include "Win32_DroppedFiles.h"
#include "Win32_FWFileDialogs.h"
#include "Win32_FWStartup.h"
#include "Win32_FWUtils.h"
#include "Win32_FileTypes.h"
#include "Win32_FWWindow.h"
#include "Win32_FWEvents.h"
#include "Win32_Private.h"

#include <ole2.h>

#include <string>

namespace {

// Remembers whether OleInitialize succeeded, because OleUninitialize may only balance a successful
// call.
bool gOleStarted = false;

void ShowStartupError(const char* text)
{
    MessageBoxA(nullptr, text, "Application Error", MB_OK | MB_ICONERROR);
}

} // namespace

// Builds the resource file's path from the program's own and tests it by opening it. On failure
// path still holds the name that was tried, which PlatformStartup puts into its message.
bool FWFindApplicationResourceFile(std::string& path)
{
    path = Win32_ProgramPath();
    const size_t slash = path.find_last_of('\\');
    // A dot starts an extension only behind the last backslash: "C:\dir\app.exe" becomes
    // "C:\dir\app.rsrc", while "C:\my.dir\app", with its dot at 5 and its last backslash at 9,
    // just gets ".rsrc" added.
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    path += ".rsrc";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

void FWApp::PlatformStartup(FWApp*)
{
    // The flag goes up only at the end, so every early return leaves the platform marked as not
    // started.
    SetPlatformStarted(false);
    Win32_Private& record = Win32_Private::Instance();
    if (!record.GetAppInstance())
        record.SetAppInstance(GetModuleHandleA(nullptr));
    gOleStarted = SUCCEEDED(OleInitialize(nullptr));

    bool standardScale = true;
    int32_t size = kFWDefaultMinimumFontSize;
    FWReadMinimumFontSize(standardScale, size);
    // With a resolution of 96 and a size of 9 the scale becomes 96 * 9 / 648, about 1.33.
    if (!standardScale)
        FWSetDisplayScale(static_cast<float>(FWGetScreenResolution()) * size / 648.0f);
    FWInitStandardColors();

    std::string path;
    if (!FWFindApplicationResourceFile(path)) {
        const size_t slash = path.find_last_of('\\');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        FWStr<255> text("Unable to locate application resource file \"");
        text.Append(name.c_str());
        text.Append("\".");
        ShowStartupError(text.CStr());
        FWEventDispatcher::Instance().Quit();
        return;
    }
    const int16_t ref = FWResOpenResFileCPath(path.c_str());
    if (ref <= 0) {
        ShowStartupError("Unable to load application resource file.");
        FWEventDispatcher::Instance().Quit();
        return;
    }
    // Recorded before the windows are made, so that PlatformShutdown closes the file even when
    // their creation fails.
    record.SetAppResFile(ref);

    if (!Win32_RegisterWindowClasses() || !Win32_CreateFrameWindow())
        return;
    Win32_InstallFileDialogs();
    SetPlatformStarted(true);
}

void FWApp::PlatformShutdown(FWApp*)
{
    SetPlatformStarted(false);
    Win32_Private& record = Win32_Private::Instance();
    if (record.GetAppResFile() != -1) {
        FWResCloseResFile(record.GetAppResFile());
        record.SetAppResFile(-1);
    }
    Win32_RemoveFileDialogs();
    NTDdeStopServer();
    // The drop registration must go before the window it names.
    if (HWND frame = record.GetFrameHWND())
        DnDFileRetriever_Revoke(frame);
    Win32_DestroyFrameWindow();
    Win32_UnregisterWindowClasses();
    // OLE goes last, since revoking the drop registration above still needs it.
    if (gOleStarted) {
        OleUninitialize();
        gOleStarted = false;
    }
}

FWWindow* FWApp::GetFrontWindow() const
{
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    if (!frame)
        return nullptr;
    // The native z-order of the frame's children decides: the topmost child is asked first, and
    // when it is hidden its NextWindowBehind answers instead.
    FWWindow* window = FWWindowFromHWND(GetTopWindow(frame));
    if (window && !window->IsShown())
        window = window->NextWindowBehind();
    return window;
}

FWWindow* FWApp::FindWindowAt(const FWPoint& global) const
{
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    if (!frame)
        return nullptr;
    const float scale = FWGetDisplayScale();
    // From framework units to the frame's client pixels, then to screen pixels for
    // WindowFromPoint: at a scale of 1.5 the point (100, 40) becomes (150, 60) from the client
    // area's corner.
    POINT where = {static_cast<LONG>(global.h * scale), static_cast<LONG>(global.v * scale)};
    ClientToScreen(frame, &where);
    HWND found = WindowFromPoint(where);
    if (!found)
        return nullptr;
    if (GetParent(found) != frame) {
        // A native child of a framework window stands for that window.
        HWND parent = GetParent(found);
        // Only children and grandchildren of the frame count. The frame itself, deeper windows and
        // those of other programs give null.
        if (!parent || GetParent(parent) != frame)
            return nullptr;
        found = parent;
    }
    return FWWindowFromHWND(found);
}

void FWApp::HandOnOpenRequests()
{
    FWProcessOpenRequests();
}

bool FWApp::IsFrameworkWindow(HWND__* window)
{
    return FWWindowFromHWND(window) != nullptr;
}

bool FWApp::HidesInfoPopups() const
{
    return false;
}
