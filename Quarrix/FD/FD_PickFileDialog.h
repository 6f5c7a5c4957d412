#ifndef FD_PICKFILEDIALOG_H
#define FD_PICKFILEDIALOG_H

// The request through which a program asks the user for one or more existing files: the
// system's open dialog with multi-selection, owned by and centred over the frame window.
//
//     FD_FileTypeList types;
//     const uint32_t any = FD_AnyFileType;
//     types.AddFileType("All Files", &any, 1);
//     FD_PickFileDialog request;
//     request.SetFileTypes(types);
//     std::list<FS_Locator> files;
//     if (request.PickFiles(FWStr<31>("Select files to import"), files))
//         ... one full locator per chosen file, in the order of the names typed or selected
//
// Driving it from another thread (as flow tests do): the dialog is a top-level "#32770"
// window of the calling process whose title is the title given to PickFiles. Put the
// name (or several names, each in double quotes and separated by one blank: "a.obj"
// "b.obj") into its edit control 1152 (SetDlgItemTextA) and post WM_COMMAND IDOK to the
// dialog; IDCANCEL cancels. A bare name is taken from the folder the dialog shows, a name
// with a folder part (relative or absolute) as typed. A name that is not an existing
// file keeps the dialog open. The folder shown first is the initial folder when one is
// set, else the system's choice (the process's current folder under Wine).

#include "FD_FileTypeList.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"

#include <list>

class FWString;

namespace Quarrix {

class FD_ControlHandler;

class FD_PickFileDialog {
public:
    FD_PickFileDialog();
    ~FD_PickFileDialog();

    void SetFileTypes(const FD_FileTypeList& types);
    // Not owned; null for none.
    void SetControlHandler(FD_ControlHandler* handler) { controlHandler = handler; }
    // An empty locator lets the system choose.
    void SetInitialFolder(const FS_Locator& folder) { initialFolder = folder; }
    // Empty texts keep the system's own.
    void SetOKText(const FWString& text) { okText = text; }
    void SetCancelText(const FWString& text) { cancelText = text; }

    // True when the user confirms: the chosen files are appended to the list (which is
    // not cleared first). Cancelling or a failure of the dialog answers false and leaves
    // the list as it was. The request is not changed and may run again.
    bool PickFiles(const FWString& title, std::list<FS_Locator>& chosen) const;

    FD_FileTypeList fileTypes;
    FD_ControlHandler* controlHandler = nullptr;
    FS_Locator initialFolder;
    FWDynamicString okText;
    FWDynamicString cancelText;
};

} // namespace Quarrix

#endif
