#ifndef QUARRIX_THDS_SEMAPHORE_H
#define QUARRIX_THDS_SEMAPHORE_H

#include <cstdint>
#include <memory>

namespace Quarrix {

class Thds_SemaphorePAC;

// A counting semaphore, count 0 at creation and at most 10000. The render farm's event
// queues count their entries with one: Signal after an insertion, Wait before a removal.
class Thds_Semaphore {
public:
    // Throws Thds_ExceptionX when the system refuses: a semaphore that does not exist
    // would let every wait through at once, and a queue consumer would take entries that
    // are not there.
    Thds_Semaphore();
    ~Thds_Semaphore();

    // Adds 1 (no effect at the maximum).
    void Signal();
    // Waits without limit until the count is above 0, then takes 1.
    void Wait();
    // Waits at most milliseconds; true when 1 was taken.
    bool TryWait(uint32_t milliseconds);

    Thds_Semaphore(const Thds_Semaphore&) = delete;
    Thds_Semaphore& operator=(const Thds_Semaphore&) = delete;

private:
    std::unique_ptr<Thds_SemaphorePAC> fSemaphore;
};

} // namespace Quarrix

#endif
