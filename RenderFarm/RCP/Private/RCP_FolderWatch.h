#ifndef RENDERFARM_RCP_FOLDERWATCH_H
#define RENDERFARM_RCP_FOLDERWATCH_H

#include "FS_Locator.h"

// Tells whether the files of one folder may have changed since it was armed: a file added,
// removed or renamed in it (sub-folders are not watched). Looking at the folder's listing
// costs the system far more than asking such a watch, so a folder that must be found empty
// again and again is listed only when the watch says it may have changed.
//
// The watch holds the folder open, as an open file does, so it is kept only while one
// transfer runs.
class RCP_FolderWatch {
public:
    RCP_FolderWatch();
    ~RCP_FolderWatch();

    // Watches the folder from now on; a folder the system cannot watch leaves it unarmed.
    void Arm(const Quarrix::FS_Locator& folder);
    void Disarm();
    // True only while armed on this very folder and nothing has changed in it since: false
    // is the safe answer to everything else.
    bool IsUnchanged(const Quarrix::FS_Locator& folder) const;

    RCP_FolderWatch(const RCP_FolderWatch&) = delete;
    RCP_FolderWatch& operator=(const RCP_FolderWatch&) = delete;

private:
    void* fHandle;  // the system's notification handle, null when unarmed
    Quarrix::FS_Locator fFolder;
};

#endif
