#ifndef RM_SLAVE_H
#define RM_SLAVE_H

#include <cstdint>
#include <string>

class Comm_QueueThread;

// One machine the master renders on: "local" first, then the remote slaves. The job is a
// position in the job list, -1 while the slave holds no frame; the frame a position in that
// job's frames.
class Rm_Slave {
public:
    enum : int32_t { kTransferring = 0, kRendering = 1, kIdle = 2, kError = 3, kBusy = 4 };

    // Idle, no job, enabled. The thread stays the control's.
    Rm_Slave(const std::string& name, Comm_QueueThread* thread);

    const std::string& Name() const { return fName; }
    int32_t State() const { return fState; }
    void SetState(int32_t state) { fState = state; }
    Comm_QueueThread* Thread() const { return fThread; }
    int32_t FrameIndex() const { return fFrame; }
    int32_t JobIndex() const { return fJob; }
    bool IsDisabled() const { return fDisabled; }
    void SetDisabled(bool disabled) { fDisabled = disabled; }

    // Holds the frame and is Rendering.
    void Assign(int32_t job, int32_t frame);
    // No job, Idle.
    void Release();
    // No job; the state stays.
    void ClearJob() { fJob = -1; }
    // The same job at another position of the list; frame and state stay.
    void MoveJob(int32_t job) { fJob = job; }

private:
    std::string fName;
    int32_t fState;
    Comm_QueueThread* fThread;
    int32_t fFrame;
    int32_t fJob;
    bool fDisabled;
};

// "Transferring File", "Rendering", "Idle", "Error", "Busy"; "" for any other value.
const char* Rm_SlaveStateText(int32_t state);

#endif
