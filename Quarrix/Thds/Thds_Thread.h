#ifndef QUARRIX_THDS_THREAD_H
#define QUARRIX_THDS_THREAD_H

#include <atomic>
#include <cstdint>
#include <memory>

namespace Quarrix {

class Thds_ThreadPAC;

// Base of the library's worker threads, with a cooperative stop: the owner starts the
// thread, later calls RequestTerminate and then Join, and destroys the object only after
// Join. The worker's Run calls CheckTerminate between units of work; once a stop has been
// asked, CheckTerminate throws Thds_TerminateThreadX, which unwinds Run (releasing its
// scoped locks) and ends the thread quietly. A worker blocked in a wait or a system call
// sees the request only when it wakes.
class Thds_Thread {
public:
    Thds_Thread();
    // Closes the thread's handle; does not stop the thread and does not wait for it.
    virtual ~Thds_Thread();

    // The thread's body; answers its exit code.
    virtual int32_t Run() = 0;
    // Asks the worker to stop. Safe from any thread.
    virtual void RequestTerminate();

    // Starts the thread; false when the system could make none, or when this object was
    // started already.
    bool Start();
    // Waits without limit until the thread has ended; returns at once for a thread never
    // started.
    void Join();
    // Waits at most milliseconds; true when the thread has ended (or was never started).
    bool Join(uint32_t milliseconds);

    // False until a stop has been asked; from then on every call throws
    // Thds_TerminateThreadX.
    bool CheckTerminate();
    bool IsTerminateRequested() const { return fTerminate.load(); }

    // What the new thread runs: Run, with every exception that escapes it caught, so that
    // a failing worker ends its thread and not the program. Answers Run's result, or
    // kExceptionExitCode when Run threw.
    static uint32_t ThreadMain(Thds_Thread& thread);

    static constexpr uint32_t kExceptionExitCode = 0xFFFFFFFFu;

    Thds_Thread(const Thds_Thread&) = delete;
    Thds_Thread& operator=(const Thds_Thread&) = delete;

private:
    std::unique_ptr<Thds_ThreadPAC> fHandle;
    std::atomic<bool> fTerminate;
};

} // namespace Quarrix

#endif
