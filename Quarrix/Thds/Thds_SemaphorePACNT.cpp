#include "Thds_SemaphorePAC.h"

#include "Win32_Windows.h"

namespace Quarrix {

Thds_SemaphorePAC::Thds_SemaphorePAC()
    : fHandle(CreateSemaphoreA(nullptr, 0, kMaximumCount, nullptr))
{
}

Thds_SemaphorePAC::~Thds_SemaphorePAC()
{
    if (fHandle)
        CloseHandle(static_cast<HANDLE>(fHandle));
}

void Thds_SemaphorePAC::Signal()
{
    // At the maximum the system refuses, which is the wanted "no effect".
    ReleaseSemaphore(static_cast<HANDLE>(fHandle), 1, nullptr);
}

bool Thds_SemaphorePAC::Wait(uint32_t milliseconds)
{
    DWORD timeout = milliseconds == kWaitForever ? INFINITE : milliseconds;
    return WaitForSingleObject(static_cast<HANDLE>(fHandle), timeout) == WAIT_OBJECT_0;
}

} // namespace Quarrix
