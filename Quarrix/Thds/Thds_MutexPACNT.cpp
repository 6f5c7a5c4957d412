#include "Thds_MutexPAC.h"

#include "Win32_Windows.h"

namespace Quarrix {

Thds_MutexPAC::Thds_MutexPAC() : fHandle(CreateMutexA(nullptr, FALSE, nullptr))
{
}

Thds_MutexPAC::~Thds_MutexPAC()
{
    if (fHandle)
        CloseHandle(static_cast<HANDLE>(fHandle));
}

void Thds_MutexPAC::Lock()
{
    // An abandoned mutex (its owner ended while holding it) is owned by this thread all
    // the same.
    WaitForSingleObject(static_cast<HANDLE>(fHandle), INFINITE);
}

void Thds_MutexPAC::Unlock()
{
    ReleaseMutex(static_cast<HANDLE>(fHandle));
}

} // namespace Quarrix
