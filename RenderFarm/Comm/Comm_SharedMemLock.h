#ifndef RENDERFARM_COMM_SHAREDMEMLOCK_H
#define RENDERFARM_COMM_SHAREDMEMLOCK_H

#include "Comm_SharedMem.h"

// Holds a shared block's lock for the life of a scope, so that the other process never sees
// a half-written record and an exception cannot leave the block locked. Guards nest.
class Comm_SharedMemLock {
public:
    explicit Comm_SharedMemLock(Comm_SharedMem& block) : fBlock(&block) { fBlock->Lock(); }
    ~Comm_SharedMemLock() { fBlock->Unlock(); }

    Comm_SharedMemLock(const Comm_SharedMemLock&) = delete;
    Comm_SharedMemLock& operator=(const Comm_SharedMemLock&) = delete;

private:
    Comm_SharedMem* fBlock;
};

#endif
