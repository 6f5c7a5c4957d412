#ifndef RENDERFARM_COMM_SHAREDMEM_H
#define RENDERFARM_COMM_SHAREDMEM_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class Comm_SharedMemImp;

// A named block of memory shared by the processes of one machine, with a lock that works
// across them. The id names both: the mapping "Mem<id>" and the mutex "Mutex<id>". The
// first opener creates the block, records its data size in its first 4 bytes (native
// order) and zero-fills it; later openers see the same bytes. Every access to Data is made
// while the lock is held (Comm_SharedMemLock).
//
// The lock is counted per thread: the holding thread may lock again (nested locks only
// count), and any other thread, of this process or another, waits until the holder's
// outermost Unlock.
class Comm_SharedMem {
public:
    // Creates or opens the block. Comm_SharedMemX when it cannot be created, opened or
    // mapped, or when an existing block holds fewer than dataSize bytes; nothing is left
    // open then.
    Comm_SharedMem(int32_t dataSize, int32_t id);
    // Gives the lock back when the destroying thread holds it.
    virtual ~Comm_SharedMem();

    // Waits without a time limit.
    void Lock();
    // Only the holding thread unlocks; a call from another thread changes nothing.
    void Unlock();
    // Never waits: true when this thread holds the lock afterwards (nested or newly taken).
    bool TryLock();

    // The first data byte, 4 bytes into the mapping.
    uint8_t* Data();
    // The data size recorded by the creator, which may be larger than this opener asked for.
    int32_t Size();
    int32_t GetId() const { return fId; }
    // The calling thread's lock depth; 0 when another thread holds the lock.
    int32_t GetLockDepth() const;

    // "Mutex" and "Mem" followed by the id in signed decimal.
    static std::string MutexName(int32_t id);
    static std::string MappingName(int32_t id);

    Comm_SharedMem(const Comm_SharedMem&) = delete;
    Comm_SharedMem& operator=(const Comm_SharedMem&) = delete;

private:
    std::unique_ptr<Comm_SharedMemImp> fImp;
    int32_t fId;
    // The holding thread's id (0: nobody in this process) and its depth; the depth is
    // written only by the holder.
    std::atomic<uint32_t> fOwner;
    int32_t fDepth;
};

#endif
