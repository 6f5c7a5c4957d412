#ifndef QUARRIX_THDS_MUTEXPAC_H
#define QUARRIX_THDS_MUTEXPAC_H

namespace Quarrix {

// The platform's half of a mutex: the holder of one unnamed system mutex, recursive (the
// owning thread may lock again and must unlock as often).
class Thds_MutexPAC {
public:
    Thds_MutexPAC();
    ~Thds_MutexPAC();

    // False when the system refused to make the mutex.
    bool IsValid() const { return fHandle != nullptr; }
    void Lock();
    void Unlock();

    Thds_MutexPAC(const Thds_MutexPAC&) = delete;
    Thds_MutexPAC& operator=(const Thds_MutexPAC&) = delete;

private:
    void* fHandle;
};

} // namespace Quarrix

#endif
