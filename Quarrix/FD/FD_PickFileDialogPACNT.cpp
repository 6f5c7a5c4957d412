// The Windows half of the pick-file dialog: the system's Explorer-style open dialog with a
// hook that keeps the library's own record of the folder shown and of the names in the
// file-name box, from which the chosen files are returned.

#include "FD_Control.h"
#include "FD_ControlHandler.h"
#include "FD_NTMemoryTemplate.h"
#include "FD_PickFileDialog.h"
#include "FD_PickFileDialogPAC.h"
#include "FD_SaveFileDialog.h"
#include "FD_Util.h"

#include "Dbg_AssertionFailure.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

#include <commdlg.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace Quarrix {

// Runs the open dialog and returns the files from a record kept beside it, not from the system's
// name buffer. RunOpenDialog puts an FD_HookData on its stack and passes it through the dialog's
// record; the first notice stores it in the dialog window, where the hook and both replaced window
// procedures find it. Folder and selection notices keep the record current and inform the control
// handler. OK is checked twice: for length before the system sees it, then for existing files when
// the system asks for consent. The folder must be refreshed before the names, which are resolved
// against it.
const char* const kFD_PickNameTooLong =
    "The file name is too long: a file's path may have at most 259 characters.";

namespace {

const char kUnit[] = "FD_PickFileDialogPACNT";
// The record as the system's version 4 dialogs know it, sized by this build's pointers.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == (sizeof(void*) == 8 ? 136 : 76),
              "the open dialog's record has the size of this build");
constexpr int kFileNameEdit = 1152;
// A larger selection does not fit here; RunOpenDialog accepts that, since it does not take the
// names from this buffer.
constexpr DWORD kNameBufferSize = 260;
constexpr size_t kFirstTextRequest = 261;
// Folder, separator, name and terminator within the system's path limit.
constexpr size_t kPathLimit = MAX_PATH - 1;

// The state of one run. It lives on RunOpenDialog's stack and must last until the system's call
// returns, because the window procedures use it up to the dialog's end.
struct FD_HookData {
    FD_ControlHandler* controlHandler = nullptr;
    FD_ControlMap controlMap;
    FD_NTMemoryTemplate* memoryTemplate = nullptr;
    FS_Locator currentFolder;
    // The names as they stand in the file-name box, not yet joined to a folder; empty when one of
    // them was not found.
    std::list<FS_Locator> selectedNames;
    // The folder the names were tested in: the same names in another folder are tested again.
    FS_Locator selectionFolder;
    HWND hookWindow = nullptr;
    // The open dialog's own procedure, under FD_OpenDialogProc.
    WNDPROC dialogProc = nullptr;
    FWDynamicString okText;
    FWDynamicString cancelText;
};

FD_HookData* FD_GetHookDataOfDialog(HWND dialog)
{
    // Null until FD_OnInitDone has stored the record, so callers must check for it: notices can
    // come earlier.
    return dialog ? reinterpret_cast<FD_HookData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)) : nullptr;
}

FD_HookData* FD_GetHookData(HWND hook)
{
    // The hook window is a child of the open dialog, and the record hangs on the dialog.
    return FD_GetHookDataOfDialog(GetParent(hook));
}

LRESULT CALLBACK FD_FileNameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FD_OpenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void FD_SubclassWindow(HWND window, WNDPROC procedure)
{
    // The window's user data must be free, because the old procedure is kept there. The dialog
    // itself does not go through here: its user data holds the FD_HookData, and its old procedure
    // is kept in that record.
    if (GetWindowLongPtrA(window, GWLP_USERDATA) != 0)
        Dbg_AssertionFailure(kUnit, 243, nullptr);
    const LONG_PTR previous = GetWindowLongPtrA(window, GWLP_WNDPROC);
    // Stored before the procedure is exchanged, since the new one looks here for the old one from
    // its first message on.
    SetWindowLongPtrA(window, GWLP_USERDATA, previous);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

void FD_SetControlText(HWND dialog, int control, const FWString& text)
{
    SendMessageA(dialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(control),
                 reinterpret_cast<LPARAM>(text.CStr()));
}

void FD_OnInitDone(HWND hook, FD_HookData* data)
{
    data->hookWindow = hook;
    HWND dialog = GetParent(hook);
    if (GetWindowLongPtrA(dialog, GWLP_USERDATA) != 0)
        Dbg_AssertionFailure(kUnit, 257, nullptr);
    // Must come before the dialog's procedure is replaced: FD_OpenDialogProc finds both the record
    // and the old procedure through this value.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    if (HWND edit = GetDlgItem(dialog, kFileNameEdit))
        FD_SubclassWindow(edit, FD_FileNameEditProc);
    data->dialogProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FD_OpenDialogProc)));
    // An empty text sends nothing, so the button keeps the system's own caption.
    if (data->okText.Length() > 0)
        FD_SetControlText(dialog, IDOK, data->okText);
    if (data->cancelText.Length() > 0)
        FD_SetControlText(dialog, IDCANCEL, data->cancelText);
}

void FD_AttachControls(HWND hook, FD_HookData* data)
{
    FD_ControlHandler* handler = data->controlHandler;
    if (!handler)
        return;
    // The windows exist by now, so each part gets its own by identifier and joins the shared map.
    // This loop ends before the handler is called below, so that a handler reacting to one control
    // finds the others bound too.
    for (FD_Control* control : handler->controls) {
        FD_ControlPAC* part = control->GetPAC();
        part->window = GetDlgItem(hook, part->GetID());
        part->Bind(data->controlMap);
    }
    // A part noted in the template as the initial one is reported as if the user had activated it,
    // so the handler starts from the state shown.
    if (data->memoryTemplate && data->memoryTemplate->initialControl) {
        for (FD_Control* control : handler->controls) {
            if (control->GetPAC() == data->memoryTemplate->initialControl) {
                handler->ControlActivated(control);
                break;
            }
        }
    }
}

void FD_DetachControls(FD_HookData* data)
{
    if (!data || !data->controlHandler)
        return;
    // The controls belong to the caller and outlive this dialog, so they are released from its
    // windows when the hook window is destroyed.
    for (FD_Control* control : data->controlHandler->controls)
        control->GetPAC()->Unbind();
}

void FD_OnCommand(FD_HookData* data, HWND sender)
{
    if (!data || !data->controlHandler)
        return;
    for (FD_Control* control : data->controlHandler->controls) {
        FD_ControlPAC* part = control->GetPAC();
        if (part->window == sender) {
            // The part decides whether the command counts as an activation; the search ends at the
            // matching window either way.
            if (part->IsActivated())
                data->controlHandler->ControlActivated(control);
            return;
        }
    }
    Dbg_AssertionFailure(kUnit, 437, nullptr);
}

void FD_UpdateSelection(FD_HookData* data)
{
    std::vector<char> text;
    // A malformed list of quoted names throws out of the parsing below; FD_OnSelectionChange turns
    // that into an empty selection.
    FD_GetSpec(data->hookWindow, text);
    std::list<FS_Locator> names;
    if (!text.empty())
        FD_ParseSelection(text, names);
    // The same names in the same folder bring no second notice to the handler and no second look
    // at the disk.
    if (names == data->selectedNames && data->selectionFolder == data->currentFolder)
        return;
    // Each name is tested where the dialog takes it from: the folder shown, or the folder
    // part typed with it.
    std::list<FS_Locator> full;
    FD_BuildSelectionResult(data->currentFolder, names, full);
    for (const FS_Locator& file : full) {
        if (!FS_Exists(file)) {
            // One missing file empties the whole selection: with a.obj present and b.obj absent,
            // neither is kept. FD_OnFileOK relies on this to refuse OK.
            names.clear();
            break;
        }
    }
    data->selectedNames = names;
    data->selectionFolder = data->currentFolder;
    if (data->controlHandler) {
        std::list<FS_Locator> files;
        // The record keeps the names as typed, while the handler is given full locators, built
        // again because the list may just have been emptied.
        FD_BuildSelectionResult(data->currentFolder, data->selectedNames, files);
        data->controlHandler->SelectionChanged(files);
    }
}

void FD_OnSelectionChange(HWND dialog)
{
    FD_HookData* data = FD_GetHookDataOfDialog(dialog);
    if (!data || !data->hookWindow)
        return;
    // The file-name box's procedure calls this without a guard of its own, so failures in reading,
    // parsing or the handler are caught here.
    try {
        FD_UpdateSelection(data);
    } catch (...) {
        // After a failure no earlier selection may remain, or OK could return files that the box
        // no longer names. The handler is told of the empty list, and a second failure there is
        // dropped.
        data->selectedNames.clear();
        data->selectionFolder = data->currentFolder;
        if (data->controlHandler) {
            try {
                data->controlHandler->SelectionChanged(std::list<FS_Locator>());
            } catch (...) {
            }
        }
    }
}

void FD_OnFolderChange(HWND hook)
{
    FD_HookData* data = FD_GetHookData(hook);
    if (!data)
        return;
    std::vector<char> text;
    FD_GetFolderPath(hook, text);
    // Stays empty when the dialog reports no folder, and that counts as a change if one was known
    // before.
    FS_Locator folder;
    if (!text.empty())
        FS_PathToLocator(folder, text.data());
    // This runs on the folder notice and again before OK, so the comparison spares the handler
    // repeated calls.
    if (folder != data->currentFolder) {
        // The handler is called before the record changes: if it throws, the old folder stays and
        // the next call reports the change again.
        if (data->controlHandler)
            data->controlHandler->FolderChanged(folder);
        data->currentFolder = folder;
    }
}

// True when a name or a path the names make is past the system's limit.
bool FD_NamesTooLong(HWND hook, const FD_HookData& data)
{
    std::vector<char> text;
    FD_GetSpec(hook, text);
    if (text.empty())
        return false;
    std::list<FS_Locator> names;
    // Names parsed before an exception stay in the list, which is why the handler below clears it
    // before adding the whole text as one name.
    try {
        FD_ParseSelection(text, names);
    } catch (const ParseSelectionException&) {
        // The system reads such a text its own way: as one name, at worst.
        names.clear();
        FS_Locator whole;
        FS_PathToLocator(whole, text.data());
        names.push_back(whole);
    }
    std::list<FS_Locator> full;
    // Lengths are taken of full paths, so a short name in a deep folder can be refused as well.
    // The caller must have refreshed the current folder.
    FD_BuildSelectionResult(data.currentFolder, names, full);
    for (const FS_Locator& file : full) {
        FWDynamicString path;
        FS_LocatorToPath(file, path, false);
        // The length excludes the terminator: a path of 259 characters passes and one of 260 is
        // refused.
        if (static_cast<size_t>(path.Length()) > kPathLimit)
            return true;
    }
    return false;
}

// The selection is read again here: with extensions hidden, typing does not update it, and
// the folder may have changed since the last notice.
bool FD_OnFileOK(HWND hook)
{
    FD_HookData* data = FD_GetHookData(hook);
    if (!data)
        return false;
    // The folder comes first, because the names are then looked up in it.
    FD_OnFolderChange(hook);
    FD_OnSelectionChange(GetParent(hook));
    const bool refused = data->selectedNames.empty();
    // The system keeps the dialog open when the hook returns nonzero and this message result is
    // nonzero too, so both are set.
    if (refused)
        SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
    return refused;
}

UINT_PTR FD_OnNotify(HWND hook, const NMHDR* header)
{
    switch (header->code) {
    case CDN_INITDONE: {
        const OFNOTIFYA* notice = reinterpret_cast<const OFNOTIFYA*>(header);
        // At this first notice the user data is still empty, so the record is taken from the
        // custom value that RunOpenDialog set.
        FD_HookData* data = notice->lpOFN ? reinterpret_cast<FD_HookData*>(notice->lpOFN->lCustData) : nullptr;
        if (!data)
            return 0;
        // The record is stored first, because attaching may call the handler and later messages
        // look the record up. Centring comes last, once the controls are attached.
        FD_OnInitDone(hook, data);
        FD_AttachControls(hook, data);
        FD_CenterOnMainWindow(GetParent(hook));
        return 0;
    }
    case CDN_SELCHANGE:
        FD_OnSelectionChange(GetParent(hook));
        return 0;
    case CDN_FOLDERCHANGE:
        FD_OnFolderChange(hook);
        return 0;
    case CDN_FILEOK:
        return FD_OnFileOK(hook) ? 1 : 0;
    default:
        return 0;
    }
}

UINT_PTR CALLBACK FD_OpenHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Nothing thrown may cross into the system's dialog.
    try {
        switch (message) {
        case WM_NOTIFY:
            return lParam ? FD_OnNotify(hook, reinterpret_cast<const NMHDR*>(lParam)) : 0;
        case WM_COMMAND:
            // Codes 0 and 1 cover a button click and a changed choice in a list or combo box;
            // other notifications, such as focus changes, are ignored.
            if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)
                FD_OnCommand(FD_GetHookData(hook), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_DESTROY:
            // Does nothing if the dialog ends before its first notice, as no record is stored
            // then.
            FD_DetachControls(FD_GetHookData(hook));
            return 1;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

LRESULT CALLBACK FD_FileNameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Noted here but acted on after the box's own procedure has run, so that the text read then
    // includes the change.
    const bool noted = (message == WM_KEYDOWN && wParam == VK_DELETE) || message == WM_CHAR;
    WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    const LRESULT result = previous ? CallWindowProcA(previous, edit, message, wParam, lParam)
                                    : DefWindowProcA(edit, message, wParam, lParam);
    // The setting is looked up after a noted key, so a change made while the dialog is open takes
    // effect at the next one.
    if (noted && !FD_ExtensionsHidden())
        FD_OnSelectionChange(GetParent(edit));
    return result;
}

// The system's dialog copies a typed name into buffers of the path limit's size, and a far
// longer one leaves it unusable: such a name is refused here, before the dialog sees OK,
// with a sentence of ours.
LRESULT CALLBACK FD_OpenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FD_HookData* data = FD_GetHookDataOfDialog(dialog);
    WNDPROC previous = data ? data->dialogProc : nullptr;
    // Without a record or an old procedure there is nothing to forward to, so the system's default
    // dialog handling takes the message.
    if (!previous)
        return DefDlgProcA(dialog, message, wParam, lParam);
    // Code 0 is a click on the button and 1 an accelerator; a name is measured for both.
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) <= 1 && data->hookWindow) {
        bool tooLong = false;
        try {
            // Paths are measured against the folder shown now, which may differ from the one last
            // recorded.
            FD_OnFolderChange(data->hookWindow);
            tooLong = FD_NamesTooLong(data->hookWindow, *data);
        } catch (...) {
            // If the check itself fails, OK goes on to the system, and FD_OnFileOK still tests the
            // names.
            tooLong = false;
        }
        if (tooLong) {
            MessageBoxA(dialog, kFD_PickNameTooLong, kFD_ErrorCaption, MB_OK | MB_ICONWARNING);
            // The message is not passed on, so the dialog stays open with the typed text in place.
            return 0;
        }
    }
    return CallWindowProcA(previous, dialog, message, wParam, lParam);
}

} // namespace

// --- the dialog's texts ------------------------------------------------------------------

void FD_GetDialogText(HWND__* hook, std::vector<char>& buffer, int kind)
{
    const UINT request = kind == 0 ? CDM_GETSPEC : CDM_GETFOLDERPATH;
    HWND dialog = GetParent(hook);
    buffer.assign(kFirstTextRequest, '\0');
    // The answer is the size needed with the terminator: part.obj gives 9 and the buffer shrinks
    // to 9. Above 261 the first reading was incomplete, so the text is read again at full size; if
    // that fails, the buffer is emptied rather than left with part of a name.
    LRESULT result = SendMessageA(dialog, request, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    if (result < 1)
        result = 0;
    buffer.resize(static_cast<size_t>(result));
    if (static_cast<size_t>(result) > kFirstTextRequest) {
        const LRESULT again = SendMessageA(dialog, request, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        if (again < 1)
            buffer.clear();
    }
    if (!buffer.empty())
        buffer.back() = '\0';
}

void FD_ParseSelection(const std::vector<char>& text, std::list<FS_Locator>& names)
{
    // The text ends at its first terminator, or at the end of the buffer.
    size_t end = 0;
    while (end < text.size() && text[end] != '\0')
        ++end;
    const std::string whole(text.data(), end);
    // Without a leading quote the blanks belong to the name: my part.obj is one file, not two.
    if (whole.empty() || whole[0] != '"') {
        FS_Locator name;
        FS_PathToLocator(name, whole.c_str());
        names.push_back(name);
        return;
    }
    // For "a.obj" "b.obj" the first name starts at 1 and its closing quote is at 6. The quote at 8
    // opens the next name, so start becomes 9; the quote at 14 is the last character and ends the
    // list.
    size_t start = 1;
    for (;;) {
        const size_t close = whole.find('"', start);
        if (close == std::string::npos)
            throw ParseSelectionException();
        FS_Locator name;
        FS_PathToLocator(name, whole.substr(start, close - start).c_str());
        names.push_back(name);
        if (close + 1 >= whole.size() || close + 2 >= whole.size())
            return;
        // The separator at close + 1 is skipped unread, but the character after it must open
        // another name.
        if (whole[close + 2] != '"')
            throw ParseSelectionException();
        start = close + 3;
    }
}

void FD_ResolveName(const FS_Locator& folder, const FS_Locator& name, FS_Locator& full)
{
    const uint32_t count = name.GetComponentCount();
    uint32_t next = 0;
    // A name without components stands for the folder itself.
    if (count == 0) {
        full = folder;
    } else {
        const FWDynamicString& first = name.GetComponent(0);
        // A first component such as C: marks a drive path, and two empty ones mark a network path.
        // A single empty one means the name began at the root.
        const bool drive = first.Length() == 2 && first.CStr()[1] == ':';
        const bool network = first.Length() == 0 && count > 1 && name.GetComponent(1).Length() == 0;
        if (drive || network) {
            full = name;
            // Skips the loop below, so an absolute name keeps its components just as typed,
            // including "." and "..".
            next = count;
        } else if (first.Length() == 0) {
            // From the root of the folder's drive.
            full.Clear();
            // With the folder D:\parts, the name \a.obj becomes D:\a.obj.
            if (folder.GetComponentCount() > 0)
                full.AppendComponent(folder.GetComponent(0));
            next = 1;
        } else {
            full = folder;
        }
    }
    // From C:\parts\old, the name ..\new\a.obj drops old and appends new and a.obj, giving
    // C:\parts\new\a.obj.
    for (; next < count; ++next) {
        const FWDynamicString& component = name.GetComponent(next);
        if (component.Length() == 0 || component == ".")
            continue;
        if (component == "..") {
            // The first component stays, so ".." at the root of a drive goes no higher.
            if (full.GetComponentCount() > 1)
                full.RemoveLastComponent();
            continue;
        }
        full.AppendComponent(component);
    }
    // Set at the end, because the branches above may have started from the folder's locator or a
    // cleared one.
    full.SetRootKind(name.GetRootKind());
}

void FD_BuildSelectionResult(const FS_Locator& folder, const std::list<FS_Locator>& names,
                             std::list<FS_Locator>& out)
{
    for (const FS_Locator& name : names) {
        FS_Locator full;
        FD_ResolveName(folder, name, full);
        out.push_back(full);
    }
}

void FD_BuildFilter(const FD_FileTypeList& types, std::vector<char>& buffer)
{
    // Copies without the terminator; the terminators are part of the filter's format and are
    // pushed one by one below.
    auto append = [&buffer](const char* text) { buffer.insert(buffer.end(), text, text + std::strlen(text)); };
    for (const FD_FileTypeEntry& entry : types.entries) {
        append(entry.name.CStr());
        buffer.push_back('\0');
        for (size_t i = 0; i < entry.typeCodes.size(); ++i) {
            const uint32_t code = entry.typeCodes[i];
            if (code == FD_AnyFileType) {
                append("*.*");
            } else {
                // The dialog's pattern needs an extension, so an unregistered type or one without
                // extensions is reported as an error of the program.
                if (!FS_FileTypeRegistry::IsRegisteredType(code))
                    Dbg_AssertionFailure(kUnit, 519, nullptr);
                FS_ExtensionList extensions;
                FS_FileTypeRegistry::GetExtensions(code, extensions);
                if (extensions.empty())
                    Dbg_AssertionFailure(kUnit, 522, nullptr);
                for (size_t e = 0; e < extensions.size(); ++e) {
                    append("*.");
                    append(extensions[e].CStr());
                    if (e + 1 < extensions.size())
                        buffer.push_back(';');
                }
            }
            // Joins the types of one entry and closes the last. With | for the terminator, an
            // entry Meshes with the extensions obj and wrl gives Meshes|*.obj;*.wrl|| when it is
            // the last one.
            buffer.push_back(i + 1 < entry.typeCodes.size() ? ';' : '\0');
        }
    }
    buffer.push_back('\0');
}

bool FD_ExtensionsHidden()
{
    bool hidden = true;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks for the size, the second reads the value. A missing key or value counts
    // as hidden, and the key is closed on each way out once it is open.
    if (RegQueryValueExA(key, "HideFileExt", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    std::vector<BYTE> value(size > 0 ? size : 1, 0);
    if (RegQueryValueExA(key, "HideFileExt", nullptr, &type, value.data(), &size) != ERROR_SUCCESS) {
        RegCloseKey(key);
        return true;
    }
    // A value of another type or shorter than a DWORD leaves the answer at hidden.
    if (type == REG_DWORD && size >= sizeof(DWORD)) {
        DWORD flag = 0;
        std::memcpy(&flag, value.data(), sizeof flag);
        hidden = flag != 0;
    }
    RegCloseKey(key);
    return hidden;
}

// --- the run -------------------------------------------------------------------------------

bool FD_PickFileDialogPAC::RunOpenDialog(const FWString& title, bool multiSelect,
                                         std::list<FS_Locator>& chosen)
{
    FD_HookData data;
    std::vector<char> filter;
    std::vector<char> names(kNameBufferSize, '\0');
    std::unique_ptr<FD_NTMemoryTemplate> memoryTemplate;
    DWORD templateFlag = 0;
    // A handler without controls gets no template but still receives the folder and selection
    // notices.
    if (controlHandler && !controlHandler->controls.empty()) {
        memoryTemplate.reset(new FD_NTMemoryTemplate(FD_ControlsArea(*controlHandler)));
        // The items must be written before the template's address is taken below, because
        // appending can move the bytes.
        memoryTemplate->AddControls(FD_BuildControlItems(*controlHandler));
        data.memoryTemplate = memoryTemplate.get();
        templateFlag = OFN_ENABLETEMPLATEHANDLE;
    }
    FWDynamicString initialDir;
    if (initialFolder.GetComponentCount() > 0)
        FS_LocatorToPath(initialFolder, initialDir, true);
    if (!fileTypes.entries.empty())
        FD_BuildFilter(fileTypes, filter);
    data.controlHandler = controlHandler;
    data.okText = okText;
    data.cancelText = cancelText;

    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record.hwndOwner = Win32_Private::Instance().GetFrameHWND();
    // With the template flag set, the system reads this field as a block of memory holding the
    // dialog template, not as a module.
    if (memoryTemplate)
        record.hInstance = reinterpret_cast<HINSTANCE>(memoryTemplate->Data());
    record.lpstrFilter = filter.empty() ? nullptr : filter.data();
    // Filters count from 1, so this selects the first entry; 0 goes with having no filter.
    record.nFilterIndex = filter.empty() ? 0 : 1;
    record.lpstrFile = names.data();
    record.nMaxFile = kNameBufferSize;
    record.lpstrInitialDir = initialDir.Length() > 0 ? initialDir.CStr() : nullptr;
    record.lpstrTitle = title.CStr();
    // The way by which the hook gets at this run's data in its first notice.
    record.lCustData = reinterpret_cast<LPARAM>(&data);
    record.lpfnHook = FD_OpenHookProc;
    // A hooked dialog can be resized just when sizing is asked for, hence OFN_ENABLESIZING.
    record.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | templateFlag;
    if (multiSelect)
        record.Flags |= OFN_ALLOWMULTISELECT;

    // A selection too large for the name buffer makes the call fail although the user confirmed,
    // so that error counts as success. Cancelling gives zero and no error, which leaves the
    // caller's list alone.
    const bool confirmed = GetOpenFileNameA(&record) != 0 || CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
    if (confirmed)
        FD_BuildSelectionResult(data.currentFolder, data.selectedNames, chosen);
    return confirmed;
}

} // namespace Quarrix
