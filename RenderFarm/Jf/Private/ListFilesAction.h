#ifndef LISTFILESACTION_H
#define LISTFILESACTION_H

#include "FS_FileAction.h"

#include <vector>

namespace Quarrix {
class FS_Locator;
}

// Collects the files of a folder walk, so that they can be deleted after the walk.
class ListFilesAction : public Quarrix::FS_FileAction {
public:
    explicit ListFilesAction(std::vector<Quarrix::FS_Locator>& files) : fFiles(files) {}
    void Perform(const Quarrix::FS_Locator& file) override;

private:
    std::vector<Quarrix::FS_Locator>& fFiles;
};

#endif
