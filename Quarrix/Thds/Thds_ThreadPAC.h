#ifndef QUARRIX_THDS_THREADPAC_H
#define QUARRIX_THDS_THREADPAC_H

#include <cstdint>

namespace Quarrix {

class Thds_Thread;

// The platform's half of a thread: the holder of its system handle, none until started.
class Thds_ThreadPAC {
public:
    Thds_ThreadPAC();
    // Closes the handle when there is one; the thread itself is neither stopped nor awaited.
    ~Thds_ThreadPAC();

    // Starts a thread with the C run time (default stack, running at once) that runs
    // Thds_Thread::ThreadMain(thread). False when no thread could be made, or when this
    // holder has started one already.
    bool Start(Thds_Thread& thread);
    bool HasHandle() const { return fHandle != nullptr; }
    // Waits for the thread to end, at most milliseconds (kWaitForever: no limit); true
    // when it has ended or was never started.
    bool Wait(uint32_t milliseconds);

    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    Thds_ThreadPAC(const Thds_ThreadPAC&) = delete;
    Thds_ThreadPAC& operator=(const Thds_ThreadPAC&) = delete;

private:
    void* fHandle;
};

} // namespace Quarrix

#endif
