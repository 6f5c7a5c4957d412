#include "IdleDeleter.h"

#include "DeleteEntry.h"

DeleteEntry::DeleteEntry()
{
    IdleDeleter::Instance().Queue(this);
}

DeleteEntry::~DeleteEntry() = default;

IdleDeleter& IdleDeleter::Instance()
{
    // Never destroyed: the idle list it would leave may be gone by then at exit.
    static IdleDeleter* deleter = new IdleDeleter;
    return *deleter;
}

IdleDeleter::~IdleDeleter()
{
    for (DeleteEntry* entry : fEntries)
        delete entry;
}

void IdleDeleter::Queue(DeleteEntry* entry)
{
    if (!entry)
        return;
    if (!IsRunning())
        Start();
    fEntries.push_back(entry);
}

void IdleDeleter::Idle()
{
    // By index: an entry may queue another, which then runs in this pass.
    for (size_t i = 0; i < fEntries.size(); ++i) {
        DeleteEntry* entry = fEntries[i];
        fEntries[i] = nullptr;
        entry->RunDeletion();
        delete entry;
    }
    fEntries.clear();
    Stop();
}

void FlushDeletions()
{
    IdleDeleter::Instance().Idle();
}
