#ifndef FWFILELOCATOR_H
#define FWFILELOCATOR_H

#include "FWFilePath.h"

#include <cstdint>
#include <vector>

class FWString;

// Finds files whose recorded path no longer exists: first in the folders where other
// files were found before, then by asking the user to locate the file with the system's
// open dialog. File-system failures show up as false answers; nothing here throws.
class FWFileLocator {
public:
    FWFileLocator();
    ~FWFileLocator();

    // Answers true when path names an existing file afterwards; changed tells whether
    // path was replaced (the file was found somewhere else than recorded).
    bool Locate(FWFilePath& path, bool& changed);
    bool Locate(FWFilePath& path);

    // Adds the folder of an existing path (the path itself when it is a folder) to the
    // search folders, unless an equal one is there. A path that does not exist adds
    // nothing.
    void AddSearchFolderOf(const FWFilePath& path);

    // The files found somewhere else than recorded.
    int32_t LocatedCount() const { return fLocatedCount; }
    const std::vector<FWFilePath>& SearchFolders() const { return fFolders; }

    // The prompt that asks the user, with the marker ^0 for the file's name.
    static const FWString& LocatePrompt();

private:
    void AddFolder(const FWFilePath& folder);
    bool AskUser(FWFilePath& path, const FWString& leaf);

    std::vector<FWFilePath> fFolders;
    int32_t fLocatedCount;
};

#endif
