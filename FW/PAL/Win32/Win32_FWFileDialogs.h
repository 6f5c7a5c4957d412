#ifndef WIN32_FWFILEDIALOGS_H
#define WIN32_FWFILEDIALOGS_H

#include "Win32_Windows.h"

#include <commdlg.h>

#include <string>

class FWFileRequest;

// The system's open and save dialogs for file requests, installed as the file-dialog
// presenter at the platform's start-up. Both offer one filter per accepted type (and all
// files when the request offers them), are owned by the frame window and centred on the
// desktop by their hook.

// The classic size of the dialog record, which every version of the dialog accepts.
const DWORD kFWClassicOpenFileNameSize = OPENFILENAME_SIZE_VERSION_400A;
constexpr DWORD kFWOpenDialogFlags = 0x81824;   // explorer, file and path must exist, hook, no read-only box
constexpr DWORD kFWSaveDialogFlags = 0x80826;   // explorer, path must exist, hook, no read-only box, ask before overwriting

void Win32_InstallFileDialogs();
void Win32_RemoveFileDialogs();

// "%s (*.%s)|*.%s|" per type, "All Files (*.*)|*.*|" when the request offers all files,
// then "|"; every '|' becomes a zero byte in the dialog's filter list.
std::string FWFileDialogFilter(const FWFileRequest& request);
// "." and the first three characters of the extension for a request of exactly one type;
// otherwise empty.
std::string FWFileDialogDefaultExtension(const FWFileRequest& request);

// Centres the dialog box on the desktop when it is initialised; answers 1 then, else 0.
UINT_PTR CALLBACK FWCenterDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Told of each dialog record as the dialog is initialised (the hook's WM_INITDIALOG),
// together with the dialog box. Null stops telling. Lets a caller see exactly what the
// system was asked for.
using FWFileDialogObserver = void (*)(const OPENFILENAMEA* record, HWND dialog);
FWFileDialogObserver FWSetFileDialogObserver(FWFileDialogObserver observer);

#endif
