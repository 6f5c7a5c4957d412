#include "Comm_SharedMem.h"

#include <cstring>

#include "Comm_ExceptionX.h"
#include "Comm_SharedMemImp.h"

Comm_SharedMem::Comm_SharedMem(int32_t dataSize, int32_t id)
    : fImp(std::make_unique<Comm_SharedMemImp>()), fId(id), fOwner(0), fDepth(0)
{
    if (!fImp->Open(dataSize, id))
        throw Comm_SharedMemX();
}

Comm_SharedMem::~Comm_SharedMem()
{
    // A block destroyed while this thread holds its lock would leave the other process
    // waiting until this thread ends.
    if (fOwner.load() == Comm_SharedMemImp::CurrentThreadId())
        fImp->ReleaseMutex();
}

std::string Comm_SharedMem::MutexName(int32_t id)
{
    return "Mutex" + std::to_string(id);
}

std::string Comm_SharedMem::MappingName(int32_t id)
{
    return "Mem" + std::to_string(id);
}

void Comm_SharedMem::Lock()
{
    const uint32_t self = Comm_SharedMemImp::CurrentThreadId();
    if (fOwner.load() == self) {
        ++fDepth;
        return;
    }
    // Other threads of this process wait here like other processes do: the named mutex
    // belongs to a thread.
    fImp->WaitMutex(Comm_SharedMemImp::kWaitForever);
    fDepth = 1;
    fOwner.store(self);
}

void Comm_SharedMem::Unlock()
{
    const uint32_t self = Comm_SharedMemImp::CurrentThreadId();
    if (fOwner.load() != self || fDepth <= 0)
        return;
    if (--fDepth == 0) {
        fOwner.store(0);
        fImp->ReleaseMutex();
    }
}

bool Comm_SharedMem::TryLock()
{
    const uint32_t self = Comm_SharedMemImp::CurrentThreadId();
    if (fOwner.load() == self) {
        ++fDepth;
        return true;
    }
    if (!fImp->WaitMutex(0))
        return false;
    fDepth = 1;
    fOwner.store(self);
    return true;
}

int32_t Comm_SharedMem::GetLockDepth() const
{
    return fOwner.load() == Comm_SharedMemImp::CurrentThreadId() ? fDepth : 0;
}

uint8_t* Comm_SharedMem::Data()
{
    return fImp->GetView() + 4;
}

int32_t Comm_SharedMem::Size()
{
    int32_t size;
    std::memcpy(&size, fImp->GetView(), 4);
    return size;
}
