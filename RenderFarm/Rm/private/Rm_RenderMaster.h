#ifndef RM_RENDERMASTER_H
#define RM_RENDERMASTER_H

#include "Rm_RenderEvent.h"

#include "Comm_QueueThread.h"
#include "Net_Address.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

class Comm_EventQueue;
class Rm_RCP;

namespace Quarrix {
class FS_Locator;
}

// The render thread of one remote slave: for each frame a connection of its own, the slave
// claimed for the job, the frame's files sent under names unique on the slave, the renderer
// started there and polled every 500 ms, the frame fetched and the slave let go; every step
// reported to the control's queue. A frame is never tried again here: the control decides,
// told whose fault a failure was (a busy answer is no failure, the master's disk is the
// master's).
class Rm_RenderMaster : public Comm_QueueThread, public Rm_RenderEventHandler {
public:
    // kHeartbeat: the seconds a status poll may wait for its answer. The poll every 500 ms is
    // how the master sees that a slave still lives: a slave that stops answering (frozen,
    // or cut off) costs its frame within seconds, not after the whole time-out.
    enum : int32_t {
        kExitCode = 13,
        kPollInterval = 500,
        kTimeOut = 300,
        kReleaseLimit = 10,
        kHeartbeat = 5
    };

    // The master id is this machine's address.
    Rm_RenderMaster(Comm_EventQueue& mainQueue, const Net_Address& slave);
    // For a master that knows under which address the slave sees it.
    Rm_RenderMaster(Comm_EventQueue& mainQueue, const Net_Address& slave, int32_t masterId);

    int32_t Run() override;
    // Also from other threads: the flag, an abort event to wake the thread, and the frame's
    // connection cut so that a wait on the slave ends at once.
    void RequestTerminate() override;

    void Abort(Rm_RenderEventAbort& event) override;
    void Render(Rm_RenderEventRender& event) override;

    // Sends a frame's inputs under their names on the slave, points the control file's
    // entries at them and sends it as "Pixlor_temp".
    void SendJobFiles(Rm_RCP& client, const Quarrix::FS_Locator& controlFile);

    // The limit, in seconds, of each exchange with the slave (kTimeOut); the release after a
    // failed exchange gets one attempt within the shorter of this and kReleaseLimit.
    void SetTimeOut(int32_t seconds) { fTimeOut = seconds; }

private:
    void SetActive(Rm_RCP* client);
    // Sleeps in short steps, so that a stop is seen within them.
    void Pause(int32_t milliseconds);
    void Post(Comm_Event* event);
    // After a failure the slave is let go with one short try: a slave that has stopped
    // answering must not hold the thread for the whole time-out again.
    void ReleaseAfterFailure(Rm_RCP& client);
    void ReleaseOnStop(Rm_RCP& client);
    // One status poll within the heartbeat's time; no answer in time is SilentSlave.
    void PollStatus(Rm_RCP& client, int32_t& rendering, uint16_t& progress);
    // Inside a catch block: reports the failure being handled, as whose fault it was.
    void PostFailure();
    struct SilentSlave {};
    std::unique_ptr<Rm_RCP> MakeClient();

    Comm_EventQueue& fMainQueue;
    Net_Address fSlave;
    bool fHasMasterId;
    int32_t fMasterId;
    int32_t fTimeOut;
    std::mutex fActiveMutex;
    Rm_RCP* fActive;
    // The checksums given to names within the frame being sent.
    std::set<uint32_t> fUsedNames;
};

// True when the last component holds '~' or '$': such a file keeps its own name on the
// slave.
bool Rm_IsKeptFileName(const Quarrix::FS_Locator& file);

#endif
