#ifndef RM_MAINEVENT_H
#define RM_MAINEVENT_H

#include "Comm_Event.h"
#include "Comm_EventHandler.h"

#include <cstdint>
#include <string>

class Comm_QueueThread;
class Rm_MainEventSlaveBusy;
class Rm_MainEventFile;
class Rm_MainEventError;
class Rm_MainEventFolderStitching;
class Rm_MainEventStitching;
class Rm_MainEventRendering;
class Rm_MainEventIdle;

// What the control does with the reports of its worker threads, one operation per report.
class Rm_MainEventHandler : public Comm_EventHandler {
public:
    virtual void HandleSlaveBusy(Rm_MainEventSlaveBusy& event) = 0;
    virtual void HandleFile(Rm_MainEventFile& event) = 0;
    virtual void HandleError(Rm_MainEventError& event) = 0;
    virtual void HandleFolderStitching(Rm_MainEventFolderStitching& event) = 0;
    virtual void HandleStitching(Rm_MainEventStitching& event) = 0;
    virtual void HandleRendering(Rm_MainEventRendering& event) = 0;
    virtual void HandleIdle(Rm_MainEventIdle& event) = 0;
};

// A report of a worker thread to the control, naming the thread that posted it so that the
// control can find its slave. Immutable once made. Progress runs from 0 (started) to 1000
// (finished).
class Rm_MainEvent : public Comm_Event {
public:
    Comm_QueueThread* GetSender() const { return fSender; }

protected:
    explicit Rm_MainEvent(Comm_QueueThread* sender) : fSender(sender) {}

private:
    Comm_QueueThread* fSender;
};

// The slave machine answered that another master owns it: that master's id and job name.
class Rm_MainEventSlaveBusy : public Rm_MainEvent {
public:
    Rm_MainEventSlaveBusy(Comm_QueueThread* sender, int32_t ownerId, const std::string& ownerName)
        : Rm_MainEvent(sender), fOwnerId(ownerId), fOwnerName(ownerName) {}
    void Dispatch(Comm_EventHandler& handler) override;
    int32_t GetOwnerId() const { return fOwnerId; }
    const std::string& GetOwnerName() const { return fOwnerName; }

private:
    int32_t fOwnerId;
    std::string fOwnerName;
};

// A file on its way: the share of its bytes moved, its name, and whether it goes to the
// slave (true) or comes back from it.
class Rm_MainEventFile : public Rm_MainEvent {
public:
    Rm_MainEventFile(Comm_QueueThread* sender, uint16_t progress, const std::string& fileName,
                     bool toSlave)
        : Rm_MainEvent(sender), fProgress(progress), fFileName(fileName), fToSlave(toSlave) {}
    void Dispatch(Comm_EventHandler& handler) override;
    uint16_t GetProgress() const { return fProgress; }
    const std::string& GetFileName() const { return fFileName; }
    bool IsToSlave() const { return fToSlave; }

    // Bytes done of total in thousandths, without overflow for any size; 0 for an empty file.
    static uint16_t PerMille(int64_t done, int64_t total);

private:
    uint16_t fProgress;
    std::string fFileName;
    bool fToSlave;
};

// A failed frame or stitch. Whose fault it was decides what the control does with the slave:
// the slave's own failure disables it until the user enables it again; a failure of the
// master's (its own disk) leaves the slave as it was and holds the job's frames back for a
// while. A stitch's failure names the job.
class Rm_MainEventError : public Rm_MainEvent {
public:
    enum Fault : int32_t { kSlaveFault = 0, kMasterFault = 1 };

    Rm_MainEventError(Comm_QueueThread* sender, const std::string& message,
                      Fault fault = kSlaveFault, const std::string& jobFolderName = std::string())
        : Rm_MainEvent(sender), fMessage(message), fFault(fault), fJobFolderName(jobFolderName) {}
    void Dispatch(Comm_EventHandler& handler) override;
    const std::string& GetMessage() const { return fMessage; }
    Fault GetFault() const { return fFault; }
    const std::string& GetJobFolderName() const { return fJobFolderName; }

private:
    std::string fMessage;
    Fault fFault;
    std::string fJobFolderName;
};

// A line of a folder's stitch into a movie.
class Rm_MainEventFolderStitching : public Rm_MainEvent {
public:
    Rm_MainEventFolderStitching(Comm_QueueThread* sender, const std::string& message)
        : Rm_MainEvent(sender), fMessage(message) {}
    void Dispatch(Comm_EventHandler& handler) override;
    const std::string& GetMessage() const { return fMessage; }

private:
    std::string fMessage;
};

class Rm_MainEventStitching : public Rm_MainEvent {
public:
    Rm_MainEventStitching(Comm_QueueThread* sender, uint16_t progress,
                          const std::string& jobFolderName)
        : Rm_MainEvent(sender), fProgress(progress), fJobFolderName(jobFolderName) {}
    void Dispatch(Comm_EventHandler& handler) override;
    uint16_t GetProgress() const { return fProgress; }
    const std::string& GetJobFolderName() const { return fJobFolderName; }

private:
    uint16_t fProgress;
    std::string fJobFolderName;
};

// 1000: the frame is finished and its output fetched.
class Rm_MainEventRendering : public Rm_MainEvent {
public:
    Rm_MainEventRendering(Comm_QueueThread* sender, uint16_t progress)
        : Rm_MainEvent(sender), fProgress(progress) {}
    void Dispatch(Comm_EventHandler& handler) override;
    uint16_t GetProgress() const { return fProgress; }

private:
    uint16_t fProgress;
};

// The thread is ready for a frame.
class Rm_MainEventIdle : public Rm_MainEvent {
public:
    explicit Rm_MainEventIdle(Comm_QueueThread* sender) : Rm_MainEvent(sender) {}
    void Dispatch(Comm_EventHandler& handler) override;
};

#endif
