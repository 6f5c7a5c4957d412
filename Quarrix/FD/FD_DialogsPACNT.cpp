// The Windows bodies of the file dialogs: the shell's folder browser and the save dialog
// with its hook that keeps the typed name within the path limit.

#include "FD_ChooseFolderDialog.h"
#include "FD_SaveFileDialog.h"
#include "FD_Util.h"

#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FWCursors.h"
#include "FWStr.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace Quarrix {

// Runs the shell's folder browser and the system's save dialog, and holds the centring helper that
// the pick-file dialog uses too. When the save dialog is ready, its hook replaces the procedure of
// the file-name box; from then on typed characters, the Delete key and folder changes lead to a
// measurement, and a name too long for its folder is cut from the end. The two save procedures
// share one static record, which is started afresh at each opening. The folder browser gets its
// data through its callback parameter instead. Both runs turn the resulting path into a locator
// and leave the caller's alone when there is none.
const char* const kFD_PathTooLong = "The file path is too long, the file name will be truncated!";
const char* const kFD_NameTooLong = "The file name is too long!";
const char* const kFD_ErrorCaption = "Error";

struct FD_SaveFileState {
    std::string fileName;
    std::string initialFolder;
};

namespace {

constexpr int kFileNameEdit = 1152;
constexpr int kPathLimit = 259;

// One save dialog is open at a time.
struct SaveHookState {
    // Set to the file-name box at the first key handled there, so it also tells the folder-change
    // notice that the user has typed.
    HWND recorded = nullptr;
    WNDPROC oldEditProc = nullptr;
    bool firstWarning = true;
};

// SaveHookProc and FileNameEditProc both reach the record through here, so what one notes the
// other sees.
SaveHookState& Hook()
{
    static SaveHookState state;
    return state;
}

HWND MainWindow()
{
    return Win32_Private::Instance().GetFrameHWND();
}

std::string DialogText(HWND dialog, UINT request)
{
    // A failed request leaves the buffer empty and gives the empty text, which Excess then counts
    // as length 0.
    std::vector<char> buffer;
    FD_ReadDialogText(dialog, request, buffer);
    return buffer.empty() ? std::string() : std::string(buffer.data());
}

// How many characters the typed name is over the limit (0 or less when it fits).
int Excess(HWND dialog)
{
    // One is added for the separator after the folder and one for the terminator. A folder of 250
    // and a name of 10 characters give 251 + 11 - 259 = 3.
    const int folder = static_cast<int>(DialogText(dialog, CDM_GETFOLDERPATH).size());
    const int name = static_cast<int>(DialogText(dialog, CDM_GETSPEC).size());
    return (folder + 1) + (name + 1) - kPathLimit;
}

void CutName(HWND dialog, HWND edit, int excess)
{
    std::string name = DialogText(dialog, CDM_GETSPEC);
    // An excess of 3 leaves 7 of 10 characters. An excess as long as the name or longer gives the
    // empty name, because the unsigned subtraction would otherwise wrap round.
    name.resize(excess < static_cast<int>(name.size()) ? name.size() - static_cast<size_t>(excess) : 0);
    SetWindowTextA(edit, name.c_str());
    // Replacing the text moves the caret to the start; an empty selection at the end lets the user
    // type on.
    SendMessageA(edit, EM_SETSEL, name.size(), static_cast<LPARAM>(name.size()));
}

LRESULT CALLBACK FileNameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaveHookState& state = Hook();
    // The box's own procedure runs first, so the text measured below already holds the typed
    // character or lacks the deleted one.
    const LRESULT result = CallWindowProcA(state.oldEditProc, edit, message, wParam, lParam);
    if (message == WM_CHAR || (message == WM_KEYDOWN && wParam == VK_DELETE)) {
        HWND dialog = GetParent(edit);
        if (!state.recorded)
            state.recorded = edit;
        const int excess = Excess(dialog);
        if (excess > 0) {
            CutName(dialog, edit, excess);
            // The message box appears once per opening; later cuts just beep, so that typing on at
            // the limit is not stopped at each key.
            if (state.firstWarning) {
                state.firstWarning = false;
                MessageBoxA(dialog, kFD_NameTooLong, kFD_ErrorCaption, MB_OK | MB_ICONWARNING);
            } else {
                FWWarningBeep();
            }
        }
    }
    return result;
}

UINT_PTR CALLBACK SaveHookProc(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY || !lParam)
        return 0;
    SaveHookState& state = Hook();
    // The hook gets a child window of the dialog; the file-name box and the CDM_ requests belong
    // to its parent.
    HWND dialog = GetParent(hook);
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    switch (header->code) {
    case CDN_INITDONE:
        if (HWND edit = GetDlgItem(dialog, kFileNameEdit)) {
            // The replaced procedure is kept because FileNameEditProc passes every message on to
            // it.
            state.oldEditProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FileNameEditProc)));
        }
        state.recorded = nullptr;
        state.firstWarning = true;
        FD_CenterOnMainWindow(dialog);
        break;
    case CDN_FOLDERCHANGE:
        // Before the first key nothing is recorded, so folder changes while the dialog opens raise
        // no message. Afterwards a move to a deeper folder can put a name that fitted over the
        // limit.
        if (state.recorded) {
            const int excess = Excess(dialog);
            if (excess > 0) {
                MessageBoxA(dialog, kFD_PathTooLong, kFD_ErrorCaption, MB_OK | MB_ICONWARNING);
                CutName(dialog, state.recorded, excess);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

struct BrowseData {
    std::string initialFolder;
};

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED) {
        // This is the lParam that Run put into the browse record. TRUE in the message below says
        // that the selection is given as a path text, not as an item list.
        const BrowseData* browse = reinterpret_cast<const BrowseData*>(data);
        if (browse && !browse->initialFolder.empty())
            SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE,
                         reinterpret_cast<LPARAM>(browse->initialFolder.c_str()));
        FD_CenterOnMainWindow(dialog);
    }
    return 0;
}

} // namespace

// --- choosing a folder ------------------------------------------------------------------

FD_ChooseFolderDialog::FD_ChooseFolderDialog() = default;
FD_ChooseFolderDialog::~FD_ChooseFolderDialog() = default;

bool FD_ChooseFolderDialog::Run(const FWString& title, FS_Locator& folder)
{
    IMalloc* allocator = nullptr;
    // Fetched before the browser is shown, because the item list it returns must be freed with
    // this allocator.
    if (FAILED(SHGetMalloc(&allocator)) || !allocator)
        return false;
    BrowseData data;
    if (fInitialFolder.GetComponentCount() > 0) {
        FWDynamicString path;
        FS_LocatorToPath(fInitialFolder, path, true);
        data.initialFolder = path.CStr();
    }
    BROWSEINFOA info;
    std::memset(&info, 0, sizeof info);
    info.hwndOwner = MainWindow();
    info.lpszTitle = title.CStr();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = BrowseCallback;
    // The record points into this frame, which is sound because the browser is modal and its
    // callback ends before Run does.
    info.lParam = reinterpret_cast<LPARAM>(&data);
    bool chosen = false;
    if (LPITEMIDLIST item = SHBrowseForFolderA(&info)) {
        char path[MAX_PATH + 1] = {};
        // An item without a file-system path fails here and counts as not chosen, but its list
        // must still be freed.
        if (SHGetPathFromIDListA(item, path)) {
            FS_PathToLocator(folder, path);
            chosen = true;
        }
        allocator->Free(item);
    }
    allocator->Release();
    return chosen;
}

// --- saving a file ----------------------------------------------------------------------

FD_SaveFileDialog::FD_SaveFileDialog() : fState(new FD_SaveFileState) {}

FD_SaveFileDialog::~FD_SaveFileDialog()
{
    delete fState;
}

void FD_SaveFileDialog::SetInitialFolder(const FS_Locator& folder)
{
    FWDynamicString path;
    FS_LocatorToPath(folder, path, true);
    fState->initialFolder = path.CStr();
}

void FD_SaveFileDialog::SetFileName(const FWString& name)
{
    std::string text(name.CStr());
    // Cuts at the last dot, since Run gives the dialog the type's own extension as the default:
    // part.old.obj becomes part.old, and a name without a dot is kept whole.
    const size_t dot = text.find_last_of('.');
    if (dot != std::string::npos)
        text.erase(dot);
    fState->fileName = text;
}

const char* FD_SaveFileDialog::GetFileName() const
{
    return fState->fileName.c_str();
}

const char* FD_SaveFileDialog::GetInitialFolder() const
{
    return fState->initialFolder.c_str();
}

bool FD_SaveFileDialog::Run(const FWString& title, uint32_t type, FS_Locator& file)
{
    // Holds 260 bytes, or the name with its terminator when that is longer: 300 characters give
    // 301. The zero fill terminates the name copied below.
    std::vector<char> buffer(fState->fileName.size() + 1 > 260 ? fState->fileName.size() + 1 : 260, '\0');
    std::memcpy(buffer.data(), fState->fileName.c_str(), fState->fileName.size());
    FWDynamicString extension;
    FS_GetExtensionForType(type, extension);

    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.hwndOwner = MainWindow();
    record.lpstrFile = buffer.data();
    record.nMaxFile = static_cast<DWORD>(buffer.size());
    // An empty folder is passed as null so that the system chooses, and an empty extension
    // likewise so that none is appended.
    record.lpstrInitialDir = fState->initialFolder.empty() ? nullptr : fState->initialFolder.c_str();
    record.lpstrTitle = title.CStr();
    record.lpstrDefExt = extension.Length() > 0 ? extension.CStr() : nullptr;
    record.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    record.lpfnHook = SaveHookProc;
    // Cancelling and failing both answer zero here, before the caller's locator is touched.
    if (!GetSaveFileNameA(&record))
        return false;
    buffer.back() = '\0';
    FS_PathToLocator(file, buffer.data());
    // Comes after the conversion, which writes the locator, so that the requested type is the one
    // left in it.
    file.SetFileType(type);
    return true;
}

// --- the dialogs' texts ------------------------------------------------------------------

void FD_ReadDialogText(HWND__* dialog, unsigned request, std::vector<char>& buffer)
{
    // The answer counts the characters needed with the terminator: the text part answers 5 and the
    // buffer shrinks to 5. An answer of 300 exceeds the first request, so the buffer grows to 300
    // and the text is asked for again. An error leaves the buffer empty.
    constexpr size_t kFirstRequest = 261;
    buffer.assign(kFirstRequest, '\0');
    LRESULT result = SendMessageA(dialog, request, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (result < 1)
        result = 0;
    buffer.resize(static_cast<size_t>(result));
    if (static_cast<size_t>(result) > kFirstRequest &&
        SendMessageA(dialog, request, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())) < 1)
        buffer.clear();
    if (!buffer.empty())
        buffer.back() = '\0';
}

// --- centring ---------------------------------------------------------------------------

void FD_CenteredPosition(int mainLeft, int mainTop, int mainWidth, int mainHeight, int width,
                         int height, int desktopWidth, int desktopHeight, int& x, int& y)
{
    // A window 400 wide over a main window 800 wide at 100 lands at 100 + (800 - 400) / 2 = 300.
    x = mainLeft + (mainWidth - width) / 2;
    y = mainTop + (mainHeight - height) / 2;
    // On a desktop 1200 wide, a window 400 wide centred at x = 900 would reach 1300, so it moves
    // back to 800.
    if (x < 0)
        x = 0;
    else if (x + width > desktopWidth)
        x = desktopWidth - width;
    if (y < 0)
        y = 0;
    else if (y + height > desktopHeight)
        y = desktopHeight - height;
}

void FD_CenterOnMainWindow(HWND__* window)
{
    HWND main = MainWindow();
    if (!window || !main)
        return;
    RECT mainRect;
    RECT rect;
    GetWindowRect(main, &mainRect);
    GetWindowRect(window, &rect);
    // The desktop's size comes from the display's device context, or from the system metrics when
    // that cannot be created.
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const int desktopWidth = display ? GetDeviceCaps(display, HORZRES) : GetSystemMetrics(SM_CXSCREEN);
    const int desktopHeight = display ? GetDeviceCaps(display, VERTRES) : GetSystemMetrics(SM_CYSCREEN);
    if (display)
        DeleteDC(display);
    int x = 0;
    int y = 0;
    FD_CenteredPosition(mainRect.left, mainRect.top, mainRect.right - mainRect.left,
                        mainRect.bottom - mainRect.top, rect.right - rect.left,
                        rect.bottom - rect.top, desktopWidth, desktopHeight, x, y);
    // The flags make the system ignore the zero size and the null neighbour, so the window just
    // moves.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace Quarrix
