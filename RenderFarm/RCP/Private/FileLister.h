#ifndef RENDERFARM_RCP_FILELISTER_H
#define RENDERFARM_RCP_FILELISTER_H

#include "FS_FileAction.h"
#include "FS_Locator.h"

#include <vector>

// Collects the files of a folder walk, so that they can be deleted once the walk is over
// (deleting while the system enumerates the folder could skip entries).
class FileLister : public Quarrix::FS_FileAction {
public:
    explicit FileLister(std::vector<Quarrix::FS_Locator>& files) : fFiles(files) {}
    ~FileLister() override;

    void Perform(const Quarrix::FS_Locator& file) override;

private:
    std::vector<Quarrix::FS_Locator>& fFiles;
};

#endif
