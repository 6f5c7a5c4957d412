#ifndef FD_PICKFILEDIALOGPAC_H
#define FD_PICKFILEDIALOGPAC_H

// The Windows half of the pick-file request, built afresh for each run, and the text
// routines of its open dialog.

#include "FD_FileTypeList.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"

#include <cstdint>
#include <list>
#include <vector>

class FWString;
struct HWND__;

namespace Quarrix {

class FD_ControlHandler;

class FD_PickFileDialogPAC {
public:
    void SetFileTypes(const FD_FileTypeList& types) { fileTypes = types; }
    void SetControlHandler(FD_ControlHandler* handler) { controlHandler = handler; }
    void SetInitialFolder(const FS_Locator& folder) { initialFolder = folder; }
    void SetOKText(const FWString& text) { okText = text; }
    void SetCancelText(const FWString& text) { cancelText = text; }

    bool PickFiles(const FWString& title, std::list<FS_Locator>& chosen);
    // The system's Explorer-style open dialog; the chosen files come from the dialog's
    // own record of its folder and names, so a selection larger than the name buffer
    // still returns every file.
    bool RunOpenDialog(const FWString& title, bool multiSelect, std::list<FS_Locator>& chosen);

    FD_FileTypeList fileTypes;
    FD_ControlHandler* controlHandler = nullptr;
    FS_Locator initialFolder;
    FWDynamicString okText;
    FWDynamicString cancelText;
};

// A file-name text that is not a well-formed list of quoted names.
class ParseSelectionException {};

// The Explorer setting that hides known extensions, read afresh: true unless the value
// "HideFileExt" is a REG_DWORD of 0.
bool FD_ExtensionsHidden();

// One locator per name of the file-name text (the buffer holds the text and its
// terminator): the whole text when it does not start with a double quote, else each
// quoted name. Names parsed before a ParseSelectionException stay in the list.
void FD_ParseSelection(const std::vector<char>& text, std::list<FS_Locator>& names);

// The full locator of a name as the dialog showing that folder takes it: a bare or
// relative name below the folder ("." and ".." applied), a name from the drive's root on
// the folder's drive, an absolute one as it is; the type word is the name's.
void FD_ResolveName(const FS_Locator& folder, const FS_Locator& name, FS_Locator& full);
// Appends the full locator of each name in order.
void FD_BuildSelectionResult(const FS_Locator& folder, const std::list<FS_Locator>& names,
                             std::list<FS_Locator>& out);

// The open dialog's filter text: per entry its name and a terminator, its patterns joined
// by ";" and a terminator; one more terminator at the end. Appended to the buffer.
void FD_BuildFilter(const FD_FileTypeList& types, std::vector<char>& buffer);

// The texts the open dialog reports of itself (the hook window's parent): the file-name
// box (kind 0) and the folder shown (kind 1). The buffer's size counts the text and its
// terminator; an error leaves it empty.
void FD_GetDialogText(HWND__* hookWindow, std::vector<char>& buffer, int kind);
inline void FD_GetSpec(HWND__* hookWindow, std::vector<char>& buffer) { FD_GetDialogText(hookWindow, buffer, 0); }
inline void FD_GetFolderPath(HWND__* hookWindow, std::vector<char>& buffer) { FD_GetDialogText(hookWindow, buffer, 1); }

// The sentence shown when a typed name or path is past the system's limit.
extern const char* const kFD_PickNameTooLong;

} // namespace Quarrix

#endif
