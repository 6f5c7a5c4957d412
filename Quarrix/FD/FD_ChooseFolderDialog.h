#ifndef FD_CHOOSEFOLDERDIALOG_H
#define FD_CHOOSEFOLDERDIALOG_H

#include "FS_Locator.h"

class FWString;

namespace Quarrix {

// The system's folder chooser, owned by and centred over the program's frame window,
// opening on an initial folder. Never throws: cancelling or any failure answers false and
// leaves the out locator alone.
class FD_ChooseFolderDialog {
public:
    FD_ChooseFolderDialog();
    ~FD_ChooseFolderDialog();

    void SetInitialFolder(const FS_Locator& folder) { fInitialFolder = folder; }
    const FS_Locator& GetInitialFolder() const { return fInitialFolder; }
    // True, with the chosen folder, when the user confirms.
    bool Run(const FWString& title, FS_Locator& folder);

private:
    FD_ChooseFolderDialog(const FD_ChooseFolderDialog&) = delete;
    FD_ChooseFolderDialog& operator=(const FD_ChooseFolderDialog&) = delete;

    FS_Locator fInitialFolder;
};

} // namespace Quarrix

#endif
