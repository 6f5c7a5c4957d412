#ifndef RENDERFARM_COMM_SHAREDMEMIMP_H
#define RENDERFARM_COMM_SHAREDMEMIMP_H

#include <cstdint>

// The system's half of a shared block: the named mutex, the named mapping backed by the
// paging file and this process's view of it. A field not obtained holds null.
class Comm_SharedMemImp {
public:
    Comm_SharedMemImp();
    // Unmaps the view and closes the handles that were obtained.
    ~Comm_SharedMemImp();

    // Creates or opens the mutex and the mapping under the mutex; a new block gets its size
    // word and zeros. False when anything fails, with nothing left open or held.
    bool Open(int32_t dataSize, int32_t id);

    // The whole mapping: the size word, then the data.
    uint8_t* GetView() const { return static_cast<uint8_t*>(fView); }

    // Takes the named mutex, waiting at most milliseconds (kWaitForever: no limit). A mutex
    // left behind by a process that ended while holding it counts as taken.
    bool WaitMutex(uint32_t milliseconds);
    void ReleaseMutex();

    static uint32_t CurrentThreadId();

    static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

    Comm_SharedMemImp(const Comm_SharedMemImp&) = delete;
    Comm_SharedMemImp& operator=(const Comm_SharedMemImp&) = delete;

private:
    void CloseAll();

    void* fMutex;
    void* fMapping;
    void* fView;
};

#endif
