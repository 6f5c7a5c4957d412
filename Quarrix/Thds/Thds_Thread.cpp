#include "Thds_Thread.h"

#include "Thds_ExceptionX.h"
#include "Thds_ThreadPAC.h"

namespace Quarrix {

Thds_Thread::Thds_Thread() : fHandle(std::make_unique<Thds_ThreadPAC>()), fTerminate(false)
{
}

Thds_Thread::~Thds_Thread() = default;

void Thds_Thread::RequestTerminate()
{
    fTerminate.store(true);
}

bool Thds_Thread::Start()
{
    return fHandle->Start(*this);
}

void Thds_Thread::Join()
{
    fHandle->Wait(Thds_ThreadPAC::kWaitForever);
}

bool Thds_Thread::Join(uint32_t milliseconds)
{
    // The longest bounded wait stops one short of the value that means "no limit".
    if (milliseconds == Thds_ThreadPAC::kWaitForever)
        --milliseconds;
    return fHandle->Wait(milliseconds);
}

bool Thds_Thread::CheckTerminate()
{
    if (fTerminate.load())
        throw Thds_TerminateThreadX();
    return false;
}

uint32_t Thds_Thread::ThreadMain(Thds_Thread& thread)
{
    try {
        return static_cast<uint32_t>(thread.Run());
    } catch (...) {
        // A stop request, or a failure of the worker's own: either way the thread ends
        // here, and the owner's Join returns.
        return kExceptionExitCode;
    }
}

} // namespace Quarrix
