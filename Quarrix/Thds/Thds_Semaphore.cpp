#include "Thds_Semaphore.h"

#include "Thds_ExceptionX.h"
#include "Thds_SemaphorePAC.h"

namespace Quarrix {

Thds_Semaphore::Thds_Semaphore() : fSemaphore(std::make_unique<Thds_SemaphorePAC>())
{
    if (!fSemaphore->IsValid())
        throw Thds_ExceptionX();
}

Thds_Semaphore::~Thds_Semaphore() = default;

void Thds_Semaphore::Signal()
{
    fSemaphore->Signal();
}

void Thds_Semaphore::Wait()
{
    fSemaphore->Wait(Thds_SemaphorePAC::kWaitForever);
}

bool Thds_Semaphore::TryWait(uint32_t milliseconds)
{
    // The longest bounded wait stops one short of the value that means "no limit".
    if (milliseconds == Thds_SemaphorePAC::kWaitForever)
        --milliseconds;
    return fSemaphore->Wait(milliseconds);
}

} // namespace Quarrix
