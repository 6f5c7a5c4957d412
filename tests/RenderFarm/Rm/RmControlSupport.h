#ifndef RMCONTROLSUPPORT_H
#define RMCONTROLSUPPORT_H

// The render control with threads that only keep what they are posted, a window that keeps
// what it is told, and job folders written as the producer of jobs writes them.

#include "Comm_QueueThread.h"
#include "Fwg_WindowModel.h"
#include "Rm_DrovemarkControl.h"
#include "Rs_ControlBlock.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class Comm_Event;

// Never runs an event: the test reads what was posted.
class FakeThread : public Comm_QueueThread {
public:
    int32_t Run() override;
    // "render <frame number> <delay>", "abort", "stitch <folder>", "substitch <folder>",
    // "folderstitch <rate>", "stitcherabort"; taken off the queue.
    std::vector<std::string> Take();
    // While set, a stop request does not end the thread: one still busy with its last frame.
    std::atomic<bool> lingers{false};
};

class FakeFactory : public Rm_ThreadFactory {
public:
    Comm_QueueThread* MakeRemote(Comm_EventQueue& mainQueue, const Net_Address& slave) override;
    Comm_QueueThread* MakeLocal(Comm_EventQueue& mainQueue, Rs_ControlBlock& block) override;
    Comm_QueueThread* MakeStitcher(Comm_EventQueue& mainQueue) override;

    std::vector<FakeThread*>* made = nullptr;
    FakeThread** stitcher = nullptr;
    int32_t* remoteAddresses = nullptr;
};

class FakeWindow : public Rm_ControlWindow {
public:
    void UpdateFromModel(Fwg_WindowModel& model) override;
    void ShowMessage(const char* text) override { boxes.push_back(text); }

    std::vector<std::string> boxes;
    std::vector<std::string> lines;
    int32_t updates = 0;
};

// A control over fake threads. Threads are in the order made: [0] the local slave's, then
// one per added slave; the stitcher apart.
struct ControlRig {
    ControlRig();
    ~ControlRig();

    FakeThread* Slave(int32_t index) { return threads[index]; }
    void Post(Comm_Event* event);
    void Drain() { control->DrainMainQueue(); }
    // The job rows' texts, "name|status|completion".
    std::string JobRow(int32_t index) const;
    std::string SlaveRow(int32_t index) const;

    Fwg_WindowModel model;
    FakeWindow window;
    Rs_ControlBlock block;
    std::vector<FakeThread*> threads;
    FakeThread* stitcher = nullptr;
    uint32_t now = 1000;
    std::unique_ptr<Rm_DrovemarkControl> control;
};

// Writes a committed job with one control file per listed frame and an output image for
// those done; answers the job folder's name.
std::string WriteJob(const std::string& name, const std::vector<int32_t>& frames,
                     const std::vector<int32_t>& done = {}, bool subFrame = false);
std::string JobsFolderPath();

#endif
