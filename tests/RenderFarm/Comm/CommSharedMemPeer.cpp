// The other process of the shared-memory tests. It opens a block by id and plays one part,
// signalling through the block's first bytes (read by the test without the lock, which is
// all a flag byte needs), and ends with an exit code the test checks:
//   open  <id> <size>          0 opened, 3 Comm_SharedMemX
//   probe <id> <size>          byte 10 = 1 once open; then, each time byte 8 is 1, tries
//                              the lock, answers in byte 9 (2 free, 1 held) and clears
//                              byte 8; byte 8 = 9 ends it
//   fill  <id> <size> <byte>   fills the data under the lock
//   names <id> <size>          finds "Mem<id>" and "Mutex<id>" by name, with the size word
//   hold  <id> <size> <ms>     byte 0 = 1 while it holds the lock for ms, then 2
//   nest  <id> <size>          holds the lock two deep, then one deep, then releases it
//   die   <id> <size>          ends while holding the lock
// Every wait is bounded; exit code 9 means a wait ran out.

#include "Comm_ExceptionX.h"
#include "Comm_SharedMem.h"
#include "Win32_Windows.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool WaitForByte(volatile uint8_t* at, uint8_t value)
{
    for (int i = 0; i < 10000 && *at != value; ++i)
        Sleep(1);
    return *at == value;
}

int Names(int32_t id, int32_t size)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, ("Mem" + std::to_string(id)).c_str());
    if (!mapping)
        return 1;
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, ("Mutex" + std::to_string(id)).c_str());
    int result = 2;
    if (mutex) {
        result = 3;
        if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
            int32_t recorded;
            std::memcpy(&recorded, view, 4);
            if (recorded == size)
                result = 0;
            UnmapViewOfFile(view);
        }
        CloseHandle(mutex);
    }
    CloseHandle(mapping);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 8;
    const std::string mode = argv[1];
    const int32_t id = std::atoi(argv[2]);
    const int32_t size = std::atoi(argv[3]);
    if (mode == "names")
        return Names(id, size);

    try {
        Comm_SharedMem block(size, id);
        volatile uint8_t* flags = block.Data();
        if (mode == "open")
            return 0;
        if (mode == "probe") {
            // Opening waits for the lock, so the probe is opened before the test locks.
            flags[10] = 1;
            for (int i = 0; i < 120000; ++i) {
                if (flags[8] == 9)
                    return 0;
                if (flags[8] == 1) {
                    const bool free = block.TryLock();
                    if (free)
                        block.Unlock();
                    flags[9] = free ? 2 : 1;
                    flags[8] = 0;
                }
                Sleep(1);
            }
            return 9;
        }
        if (mode == "fill" && argc > 4) {
            block.Lock();
            std::memset(block.Data(), std::atoi(argv[4]), static_cast<size_t>(size));
            block.Unlock();
            return 0;
        }
        if (mode == "hold" && argc > 4) {
            block.Lock();
            flags[0] = 1;
            Sleep(static_cast<DWORD>(std::atoi(argv[4])));
            flags[0] = 2;
            block.Unlock();
            return 0;
        }
        if (mode == "nest") {
            block.Lock();
            if (!block.TryLock())
                return 4;
            block.Unlock();
            flags[0] = 1;
            if (!WaitForByte(flags + 1, 1))
                return 9;
            block.Unlock();
            flags[0] = 2;
            return WaitForByte(flags + 1, 2) ? 0 : 9;
        }
        if (mode == "die") {
            block.Lock();
            flags[0] = 1;
            // Ends without Unlock, as a renderer that crashes would.
            ExitProcess(0);
        }
    } catch (const Comm_SharedMemX&) {
        return 3;
    }
    return 8;
}
