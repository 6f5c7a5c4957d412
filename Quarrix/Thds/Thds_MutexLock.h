#ifndef QUARRIX_THDS_MUTEXLOCK_H
#define QUARRIX_THDS_MUTEXLOCK_H

#include "Thds_Mutex.h"

namespace Quarrix {

// Holds a mutex for the life of a scope, so that an exception (a stop request among them)
// cannot leave it locked.
class Thds_MutexLock {
public:
    explicit Thds_MutexLock(Thds_Mutex& mutex) : fMutex(mutex) { fMutex.Lock(); }
    ~Thds_MutexLock() { fMutex.Unlock(); }

    Thds_MutexLock(const Thds_MutexLock&) = delete;
    Thds_MutexLock& operator=(const Thds_MutexLock&) = delete;

private:
    Thds_Mutex& fMutex;
};

} // namespace Quarrix

#endif
