/*
 * Tracks which job and frame a slave holds. Release clears the job but leaves the old frame index,
 * so FrameIndex means something only while JobIndex is not -1.
 */
#include "Rm_Slave.h"

Rm_Slave::Rm_Slave(const std::string& name, Comm_QueueThread* thread)
    : fName(name), fState(kIdle), fThread(thread), fFrame(0), fJob(-1), fDisabled(false)
{
}

void Rm_Slave::Assign(int32_t job, int32_t frame)
{
    fJob = job;
    fFrame = frame;
    fState = kRendering;
}

void Rm_Slave::Release()
{
    fJob = -1;
    fState = kIdle;
}

const char* Rm_SlaveStateText(int32_t state)
{
    switch (state) {
    case Rm_Slave::kTransferring: return "Transferring File";
    case Rm_Slave::kRendering: return "Rendering";
    case Rm_Slave::kIdle: return "Idle";
    case Rm_Slave::kError: return "Error";
    case Rm_Slave::kBusy: return "Busy";
    default: return "";
    }
}
