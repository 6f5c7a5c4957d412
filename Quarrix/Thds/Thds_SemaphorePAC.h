#ifndef QUARRIX_THDS_SEMAPHOREPAC_H
#define QUARRIX_THDS_SEMAPHOREPAC_H

#include <cstdint>

namespace Quarrix {

// The platform's half of a counting semaphore: the holder of one unnamed system
// semaphore, count 0 at creation, at most kMaximumCount.
class Thds_SemaphorePAC {
public:
    static constexpr int32_t kMaximumCount = 10000;

    Thds_SemaphorePAC();
    ~Thds_SemaphorePAC();

    // False when the system refused to make the semaphore.
    bool IsValid() const { return fHandle != nullptr; }
    // Adds 1; no effect at the maximum.
    void Signal();
    // Takes 1, waiting at most milliseconds for the count to rise above 0 (kWaitForever:
    // no limit). False when the time ran out first.
    bool Wait(uint32_t milliseconds);

    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    Thds_SemaphorePAC(const Thds_SemaphorePAC&) = delete;
    Thds_SemaphorePAC& operator=(const Thds_SemaphorePAC&) = delete;

private:
    void* fHandle;
};

} // namespace Quarrix

#endif
