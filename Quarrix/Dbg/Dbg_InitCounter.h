#ifndef QUARRIX_DBG_INITCOUNTER_H
#define QUARRIX_DBG_INITCOUNTER_H

#include <cstdint>

namespace Quarrix {

// The balance counter of a package: each package owns one process-wide counter, so that
// however many users it has, the first Init and the last CleanUp do the work. Not locked:
// packages come up and go down on the main thread, before and after worker threads.
class Dbg_InitCounter {
public:
    Dbg_InitCounter() : fCount(0) {}
    // A counter still counting users when it is destroyed (at program end, for the
    // packages' static counters) reports the imbalance, which ends the program.
    ~Dbg_InitCounter();

    // Counts one user more; true for the first one, which must do the package's work.
    bool ShouldInit();
    // Counts one user less; true when the last one leaves, which must undo the work. A call
    // without a user is reported, which ends the program.
    bool ShouldCleanUp();

    // Takes back the count of a ShouldInit whose package work failed and was undone, so
    // that the next Init tries again and no CleanUp is owed for the failed one.
    void WithdrawInit() { --fCount; }

    int32_t GetCount() const { return fCount; }

    Dbg_InitCounter(const Dbg_InitCounter&) = delete;
    Dbg_InitCounter& operator=(const Dbg_InitCounter&) = delete;

private:
    int32_t fCount;
};

} // namespace Quarrix

#endif
