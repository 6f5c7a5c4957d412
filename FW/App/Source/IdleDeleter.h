#ifndef IDLEDELETER_H
#define IDLEDELETER_H

#include "FWIdleProcess.h"

#include <vector>

class DeleteEntry;

// The program-wide deferred deletion: an idle process that runs every queued entry, in the
// order queued, at the next idle pass, and then stops until something is queued again. An
// entry queued by another entry during a pass runs in the same pass.
class IdleDeleter : public FWIdleProcess {
public:
    // Made on first use; it lives as long as the process.
    static IdleDeleter& Instance();

    void Queue(DeleteEntry* entry);
    void Idle() override;
    bool HasEntries() const { return !fEntries.empty(); }

private:
    IdleDeleter() = default;
    ~IdleDeleter() override;

    std::vector<DeleteEntry*> fEntries;
};

// Runs the pending deletions now (the File menu's Close does, before and after it deletes
// a document).
void FlushDeletions();

#endif
