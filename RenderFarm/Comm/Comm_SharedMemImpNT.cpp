#include "Comm_SharedMemImp.h"

#include <cstring>
#include <string>

#include "Comm_SharedMem.h"
#include "Win32_Windows.h"

Comm_SharedMemImp::Comm_SharedMemImp() : fMutex(nullptr), fMapping(nullptr), fView(nullptr)
{
}

Comm_SharedMemImp::~Comm_SharedMemImp()
{
    CloseAll();
}

void Comm_SharedMemImp::CloseAll()
{
    if (fView) {
        UnmapViewOfFile(fView);
        fView = nullptr;
    }
    if (fMapping) {
        CloseHandle(static_cast<HANDLE>(fMapping));
        fMapping = nullptr;
    }
    if (fMutex) {
        CloseHandle(static_cast<HANDLE>(fMutex));
        fMutex = nullptr;
    }
}

bool Comm_SharedMemImp::Open(int32_t dataSize, int32_t id)
{
    if (dataSize < 0 || dataSize > INT32_MAX - 4)
        return false;
    const uint32_t mappingSize = static_cast<uint32_t>(dataSize) + 4;

    std::string mutexName = Comm_SharedMem::MutexName(id);
    fMutex = CreateMutexA(nullptr, FALSE, mutexName.c_str());
    if (!fMutex)
        return false;
    // Two openers must not both create the block: the whole opening runs under the mutex.
    WaitMutex(kWaitForever);

    bool ok = false;
    std::string mappingName = Comm_SharedMem::MappingName(id);
    bool isNew = false;
    fMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, mappingName.c_str());
    if (!fMapping) {
        fMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      mappingSize, mappingName.c_str());
        isNew = fMapping && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    if (fMapping)
        fView = MapViewOfFile(static_cast<HANDLE>(fMapping), FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (fView) {
        uint8_t* view = static_cast<uint8_t*>(fView);
        if (isNew) {
            std::memcpy(view, &dataSize, 4);
            std::memset(view + 4, 0, static_cast<size_t>(dataSize));
            ok = true;
        } else {
            // The size word is the creator's; a block whose word claims more than the
            // mapping holds is not one of ours and would lead readers past its end.
            int32_t recorded;
            std::memcpy(&recorded, view, 4);
            MEMORY_BASIC_INFORMATION region;
            SIZE_T known = VirtualQuery(view, &region, sizeof region);
            ok = recorded >= dataSize && known == sizeof region &&
                 static_cast<uint64_t>(recorded) + 4 <= region.RegionSize;
        }
    }

    ReleaseMutex();
    if (!ok)
        CloseAll();
    return ok;
}

bool Comm_SharedMemImp::WaitMutex(uint32_t milliseconds)
{
    DWORD timeout = milliseconds == kWaitForever ? INFINITE : milliseconds;
    DWORD result = WaitForSingleObject(static_cast<HANDLE>(fMutex), timeout);
    // An abandoned mutex (the renderer ended while holding it) now belongs to this thread;
    // the record is one of flags and short texts that its next writer sets whole.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void Comm_SharedMemImp::ReleaseMutex()
{
    ::ReleaseMutex(static_cast<HANDLE>(fMutex));
}

uint32_t Comm_SharedMemImp::CurrentThreadId()
{
    return static_cast<uint32_t>(GetCurrentThreadId());
}
