#ifndef RENDERFARM_RCP_LOCALFILE_H
#define RENDERFARM_RCP_LOCALFILE_H

// The master's own files as a frame comes back: where a file waits until it is whole, and
// the failures of the master's disk told apart from the slave's.

#include "FS_Locator.h"

// Beside the target, untyped (no scan of the folder takes it for the file itself), under a
// name of this call alone: two writers of one frame (a slave removed while it still
// fetched, a master started again beside the files of the one before) never share a file.
Quarrix::FS_Locator RCP_PartialFileFor(const Quarrix::FS_Locator& target);

// Inside a catch block: a file-system failure of an operation on the master's own file is
// thrown again as RCP_LocalFileX, naming the file's folder and why; any other failure goes
// on as it was.
[[noreturn]] void RCP_ThrowAsLocalFile(const Quarrix::FS_Locator& file);

// Runs one operation on the master's own file under that rule.
template <typename Step>
void RCP_LocalFileStep(const Quarrix::FS_Locator& file, Step step)
{
    try {
        step();
    } catch (...) {
        RCP_ThrowAsLocalFile(file);
    }
}

#endif
