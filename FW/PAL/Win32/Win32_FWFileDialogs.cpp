/*
 * Runs the Win32 open and save dialogs for a file request and puts the chosen path back into it.
 * Installing registers one static presenter, whose two methods share a single routine that differs
 * only in the save flag. That routine builds the filter list and default extension, fills the
 * dialog record and blocks until the dialog closes. Meanwhile the hook centres the box and tells
 * the observer, a single global pointer.
 */
#include "Win32_FWFileDialogs.h"

#include "FWFileDialogPresenter.h"
#include "FWFileRequest.h"
#include "FWFileType.h"
#include "Win32_Private.h"

#include <cstring>
#include <vector>

namespace {

FWFileDialogObserver gObserver = nullptr;

// For a type "Text" with extension "txt" the filter "Text (*.txt)|*.txt||" ends in two zero bytes,
// and the one pushed here makes a third. The dialog reads pairs of strings until it meets an empty
// one.
std::vector<char> FilterList(const FWFileRequest& request)
{
    std::string filter = FWFileDialogFilter(request);
    std::vector<char> list(filter.begin(), filter.end());
    for (char& c : list) {
        if (c == '|')
            c = '\0';
    }
    list.push_back('\0');
    return list;
}

bool RunDialog(FWFileRequest& request, bool save)
{
    // The record keeps bare pointers into these locals, so they must live until the dialog call
    // returns.
    const std::vector<char> filter = FilterList(request);
    const std::string extension = FWFileDialogDefaultExtension(request);
    // Room for the longest path the dialog can give back in this record.
    std::vector<char> file(MAX_PATH, '\0');
    if (save) {
        const FWString& name = request.GetDefaultName();
        // At most 259 characters are copied, so the last byte keeps the zero from the buffer's
        // fill.
        std::strncpy(file.data(), name.CStr(), file.size() - 1);
    }
    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = kFWClassicOpenFileNameSize;
    record.hwndOwner = Win32_Private::Instance().GetFrameHWND();
    record.hInstance = Win32_Private::Instance().GetAppInstance();
    record.lpstrFilter = filter.data();
    record.nFilterIndex = 0;
    record.lpstrFile = file.data();
    record.nMaxFile = static_cast<DWORD>(file.size());
    const FWString& prompt = request.GetPrompt();
    record.lpstrTitle = prompt.Length() > 0 ? prompt.CStr() : nullptr;
    record.Flags = save ? kFWSaveDialogFlags : kFWOpenDialogFlags;
    record.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    record.lpfnHook = FWCenterDialogHook;
    const BOOL chosen = save ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    // Cancelling and a dialog error both end here, with the request's path unchanged.
    if (!chosen)
        return false;
    file.back() = '\0';
    request.SetChosenPath(FWFilePath(file.data()));
    return true;
}

class Win32FileDialogs : public FWFileDialogPresenter {
public:
    bool RunOpenDialog(FWFileRequest& request) override { return RunDialog(request, false); }
    bool RunSaveDialog(FWFileRequest& request) override { return RunDialog(request, true); }
};

Win32FileDialogs gDialogs;

} // namespace

void Win32_InstallFileDialogs()
{
    // A presenter that someone installed before the platform came up (a test's) stays.
    if (!FWFileDialogPresenter::Installed())
        FWFileDialogPresenter::Install(&gDialogs);
}

void Win32_RemoveFileDialogs()
{
    // A presenter installed by someone else is left in place.
    if (FWFileDialogPresenter::Installed() == &gDialogs)
        FWFileDialogPresenter::Install(nullptr);
}

std::string FWFileDialogFilter(const FWFileRequest& request)
{
    std::string filter;
    for (const FWFileType& type : request.GetFileTypes()) {
        filter += type.Description();
        filter += " (*.";
        filter += type.Extension();
        filter += ")|*.";
        filter += type.Extension();
        filter += "|";
    }
    if (request.OffersAllFiles())
        filter += "All Files (*.*)|*.*|";
    filter += "|";
    return filter;
}

std::string FWFileDialogDefaultExtension(const FWFileRequest& request)
{
    const std::vector<FWFileType>& types = request.GetFileTypes();
    if (types.size() != 1)
        return std::string();
    // The extension "html" gives ".htm".
    return "." + std::string(types.front().Extension()).substr(0, 3);
}

UINT_PTR CALLBACK FWCenterDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return 0;
    // An Explorer-style dialog passes its hook a child window; the visible box is the parent.
    HWND box = GetParent(dialog);
    if (!box)
        box = dialog;
    RECT boxRect;
    RECT desktop;
    GetWindowRect(box, &boxRect);
    GetWindowRect(GetDesktopWindow(), &desktop);
    // Half the desktop width less the box width: with a desktop of 0 to 1920 and a box of 100 to
    // 900, x is 560.
    const int x = (desktop.right + boxRect.left - desktop.left - boxRect.right) / 2;
    const int y = (desktop.bottom + boxRect.top - desktop.top - boxRect.bottom) / 2;
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (gObserver)
        gObserver(reinterpret_cast<const OPENFILENAMEA*>(lParam), box);
    return 1;
}

FWFileDialogObserver FWSetFileDialogObserver(FWFileDialogObserver observer)
{
    // The previous observer is returned so that a caller can restore it.
    FWFileDialogObserver previous = gObserver;
    gObserver = observer;
    return previous;
}
