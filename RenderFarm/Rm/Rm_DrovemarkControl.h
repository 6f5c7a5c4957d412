#ifndef RM_DROVEMARKCONTROL_H
#define RM_DROVEMARKCONTROL_H

#include "Fwg_Prefs.h"
#include "Rm_Job.h"
#include "Rm_MainEvent.h"
#include "Rm_Slave.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Comm_EventQueue;
class Comm_QueueThread;
class Fwg_WindowModel;
class Net_Address;
class Rs_ControlBlock;

namespace Quarrix {
class FS_Locator;
}

// What the control needs of the main window: apply the model, and show a message box.
class Rm_ControlWindow {
public:
    virtual ~Rm_ControlWindow() = default;
    virtual void UpdateFromModel(Fwg_WindowModel& model) = 0;
    virtual void ShowMessage(const char* text) = 0;
};

// Where the control's worker threads come from; each is made on the control's main queue
// and not yet started. Tests give threads that only record what they were posted.
class Rm_ThreadFactory {
public:
    virtual ~Rm_ThreadFactory() = default;
    virtual Comm_QueueThread* MakeRemote(Comm_EventQueue& mainQueue, const Net_Address& slave);
    virtual Comm_QueueThread* MakeLocal(Comm_EventQueue& mainQueue, Rs_ControlBlock& block);
    virtual Comm_QueueThread* MakeStitcher(Comm_EventQueue& mainQueue);
};

// The master's controller, on the user-interface thread only: it owns the job and slave
// lists, finds jobs in the job folders, hands frames to idle slaves and turns every report of
// the worker threads into changes of the lists and of the window model. A slave's job is a
// position in the job list; removing a job moves the positions behind it, so a slave always
// names the job it was given.
class Rm_DrovemarkControl : public Rm_MainEventHandler, public Fwg_SlaveList {
public:
    // kMasterRetryDelay: how long a job's frames wait after the master itself failed to keep
    // one (its output folder full or read-only) before they go out again.
    enum : uint32_t {
        kDrainPeriod = 50,
        kScanPeriod = 5000,
        kRetryDelay = 3000,
        kMasterRetryDelay = 5000
    };

    // Scans the jobs (checking their output files), adds the local slave and sets "Go". The
    // factory is the control's from here on; none means the real threads.
    Rm_DrovemarkControl(Rm_ControlWindow* window, Fwg_WindowModel* model, Rs_ControlBlock* block,
                        std::unique_ptr<Rm_ThreadFactory> factory = nullptr);
    ~Rm_DrovemarkControl() override;

    // The two periodic steps, run by the program's timers.
    void DrainMainQueue();
    void ScanJobs();
    Comm_EventQueue& MainQueue() { return *fMainQueue; }
    // The millisecond clock of the retry delay; tests set their own.
    void SetClock(std::function<uint32_t()> clock) { fClock = std::move(clock); }

    void ToggleRendering();
    bool IsRendering() const { return fRendering; }
    void FolderStitch(const Quarrix::FS_Locator& frames, const Quarrix::FS_Locator& movie,
                      int32_t frameRate);

    void RemoveJob(int32_t index);
    void ToggleJobEnabled(int32_t index);
    void SetJobEnabled(int32_t index, bool enable);
    bool IsJobEnabled(int32_t index) const;
    int32_t JobCount() const { return static_cast<int32_t>(fJobs.size()); }
    const Rm_Job& Job(int32_t index) const { return fJobs[index]; }

    // Throws Net_BadNameX for an address that cannot be used: no host, a port that is no
    // number from 1 to 65535, or a host that does not resolve; nothing is then made.
    void AddSlave(const char* address) override;
    void RemoveSlave(int32_t index);
    void ToggleSlaveEnabled(int32_t index);
    void SetSlaveEnabled(int32_t index, bool enable) override;
    bool IsSlaveEnabled(int32_t index) const override;
    int32_t SlaveCount() const override { return static_cast<int32_t>(fSlaves.size()); }
    std::string SlaveName(int32_t index) const override { return fSlaves[index].Name(); }
    const Rm_Slave& Slave(int32_t index) const { return fSlaves[index]; }
    // Threads of removed slaves not yet ended.
    int32_t RetiredThreadCount() const { return static_cast<int32_t>(fRetired.size()); }

    void HandleSlaveBusy(Rm_MainEventSlaveBusy& event) override;
    void HandleFile(Rm_MainEventFile& event) override;
    void HandleError(Rm_MainEventError& event) override;
    void HandleFolderStitching(Rm_MainEventFolderStitching& event) override;
    void HandleStitching(Rm_MainEventStitching& event) override;
    void HandleRendering(Rm_MainEventRendering& event) override;
    void HandleIdle(Rm_MainEventIdle& event) override;

    Rm_DrovemarkControl(const Rm_DrovemarkControl&) = delete;
    Rm_DrovemarkControl& operator=(const Rm_DrovemarkControl&) = delete;

private:
    int32_t FindSlaveByThread(const Comm_QueueThread* thread) const;
    void Dispatch();
    void AssignFrame(int32_t slave, int32_t job, int32_t frame, int32_t delay);
    void StitchFinishedJobs();
    void PostStitch(int32_t job);
    void ShowSlaveRow(int32_t slave);
    void ShowSlaveFileRow(int32_t slave, bool toSlave, const std::string& fileName);
    void ShowJobRow(int32_t job);
    void ShowJobProgress(int32_t job, float fraction);
    void Refresh();
    void Abandon(int32_t slave);
    void ReturnFrame(int32_t slave);
    void WakeRetriedSlaves();
    void ReapRetiredThreads();
    bool IsJobHeld(const std::string& folder) const;
    void HandleStitchError(Rm_MainEventError& event);
    void HandleMasterFault(int32_t slave, Rm_MainEventError& event);

    Rm_ControlWindow* fWindow;
    Fwg_WindowModel* fModel;
    std::unique_ptr<Comm_EventQueue> fMainQueue;
    Rs_ControlBlock* fBlock;
    std::unique_ptr<Rm_ThreadFactory> fFactory;
    bool fRendering = false;
    Comm_QueueThread* fStitcher = nullptr;
    bool fVerifyOutput = false;
    std::vector<Rm_Job> fJobs;
    std::vector<Rm_Slave> fSlaves;
    // When each slave was left Busy without a frame (its frame went to another slave), by
    // thread; it is Idle again once the retry delay has passed.
    std::vector<std::pair<Comm_QueueThread*, uint32_t>> fBusySince;
    // Threads of removed slaves, told to stop; a finished job is stitched only once none is
    // left, so that no old thread writes a frame file while the stitch reads it.
    std::vector<Comm_QueueThread*> fRetired;
    bool fStitchAfterRetired = false;
    // Jobs whose frames wait after a failure of the master's own, by folder: since when.
    std::vector<std::pair<std::string, uint32_t>> fHeldJobs;
    std::set<std::string> fReportedFolders;
    std::function<uint32_t()> fClock;
};

// Rm_DrovemarkControl's address rule: "host" is the host at port 1616, named "host:1616";
// "host:port" keeps its text as the name. False, before any look-up, when there is no host or
// the port is not a number from 1 to 65535.
bool Rm_ParseSlaveAddress(const std::string& text, std::string& host, uint16_t& port,
                          std::string& name);

// "%.2f %%" of a fraction in percent: 0.45 gives "45.00 %".
std::string Rm_CompletionText(float fraction);

#endif
