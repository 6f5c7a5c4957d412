/*
 * Runs a Thds_Thread on a Win32 thread and waits on its handle, which stays open after the thread
 * ends until the holder is destroyed.
 */
#include "Thds_ThreadPAC.h"

#include "Thds_Thread.h"

#include "Win32_Windows.h"

#include <process.h>

namespace Quarrix {

namespace {

unsigned __stdcall Entry(void* argument)
{
    return Thds_Thread::ThreadMain(*static_cast<Thds_Thread*>(argument));
}

} // namespace

Thds_ThreadPAC::Thds_ThreadPAC() : fHandle(nullptr)
{
}

Thds_ThreadPAC::~Thds_ThreadPAC()
{
    if (fHandle)
        CloseHandle(static_cast<HANDLE>(fHandle));
}

bool Thds_ThreadPAC::Start(Thds_Thread& thread)
{
    if (fHandle)
        return false;
    // _beginthreadex answers 0 on failure, so fHandle stays null and Start may be tried again. The
    // new thread can already be running before fHandle is set.
    uintptr_t handle = _beginthreadex(nullptr, 0, Entry, &thread, 0, nullptr);
    fHandle = reinterpret_cast<void*>(handle);
    return fHandle != nullptr;
}

bool Thds_ThreadPAC::Wait(uint32_t milliseconds)
{
    if (!fHandle)
        return true;
    DWORD timeout = milliseconds == kWaitForever ? INFINITE : milliseconds;
    return WaitForSingleObject(static_cast<HANDLE>(fHandle), timeout) == WAIT_OBJECT_0;
}

} // namespace Quarrix
