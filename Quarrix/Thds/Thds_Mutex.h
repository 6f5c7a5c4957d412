#ifndef QUARRIX_THDS_MUTEX_H
#define QUARRIX_THDS_MUTEX_H

#include <memory>

namespace Quarrix {

class Thds_MutexPAC;

// A recursive mutex: the thread that holds it may lock it again and must unlock it as
// often. The render farm's event queues guard their lists with one (see Thds_MutexLock).
class Thds_Mutex {
public:
    // Throws Thds_MutexX when the system refuses.
    Thds_Mutex();
    ~Thds_Mutex();

    // Waits without limit.
    void Lock();
    void Unlock();

    Thds_Mutex(const Thds_Mutex&) = delete;
    Thds_Mutex& operator=(const Thds_Mutex&) = delete;

private:
    std::unique_ptr<Thds_MutexPAC> fMutex;
};

} // namespace Quarrix

#endif
