#include "MacMemory.h"

#include "FWResourceFile.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>
#else
#include <sys/mman.h>
#endif

namespace {

// A framework handle is the address of its own heap block, which starts with the data
// pointer and the size; the data follows that header.
size_t HeaderSize(FWHandle block)
{
    return size_t(*block - reinterpret_cast<char*>(block));
}

}  // namespace

FWHandle MacMemory_NewBlock(int32_t size)
{
    const int16_t before = FWMemError();
    FWHandle block = FWNewHandle(size);
    // The layer's error code keeps the last failure; a success must not clear it.
    if (block)
        FWSetMemError(before);
    return block;
}

FWHandle MacMemory_TryNewBlock(int32_t size)
{
    const int16_t before = FWMemError();
    FWHandle block = FWNewHandle(size);
    FWSetMemError(before);
    return block;
}

void MacMemory_DisposeBlock(FWHandle block)
{
    FWDisposeHandle(block);  // -111 for null
}

int32_t MacMemory_BlockSize(FWHandle block)
{
    if (!block)
        return 0;
    return FWGetHandleSize(block);
}

void MacMemory_LockBlock(FWHandle block)
{
    FWHLock(block);
}

void MacMemory_UnlockBlock(FWHandle block)
{
    FWHUnlock(block);
}

bool MacMemory_ResizeInPlace(FWHandle block, int32_t size)
{
    if (!block || size < 0)
        return false;
    const int32_t old = FWGetHandleSize(block);
    const size_t header = HeaderSize(block);
    // _expand never moves a block: it answers the block itself or null.
    if (!_expand(block, header + (size == 0 ? 1 : size_t(size))) && size > old) {
        FWSetMemError(kMacMemoryFull);
        return false;
    }
    // A shrink the heap could not give back still succeeds: the tail is merely kept.
    FWSetHandleLength(block, size);
    return true;
}

bool MacMemory_TryResizeInPlace(FWHandle block, int32_t size)
{
    const int16_t before = FWMemError();
    const bool resized = MacMemory_ResizeInPlace(block, size);
    FWSetMemError(before);
    return resized;
}

namespace {

// The part of [offset, offset + length) that lies inside the block, as addresses; false for
// none.
bool RangeInBlock(FWHandle block, size_t offset, size_t length, uintptr_t* from, uintptr_t* to)
{
    if (!block || !*block)
        return false;
    const size_t size = size_t(FWGetHandleSize(block));
    if (offset >= size)
        return false;
    *from = reinterpret_cast<uintptr_t>(*block + offset);
    *to = *from + std::min(length, size - offset);
    return true;
}

}  // namespace

void MacMemory_DiscardBytes(FWHandle block, size_t offset, size_t length)
{
    uintptr_t start = 0, end = 0;
    if (!RangeInBlock(block, offset, length, &start, &end))
        return;
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = (start + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = end & ~(kPage - 1);
    if (!(from < to))
        return;
    // The pages stay committed: the system only stops keeping their contents.
#ifdef _WIN32
    VirtualAlloc(reinterpret_cast<void*>(from), size_t(to - from), MEM_RESET, PAGE_READWRITE);
#else
    madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_DONTNEED);
#endif
}

namespace {

// Cleared for good once the system refuses a range: every later call then touches.
std::atomic<bool> gBulkResidency{true};

constexpr uintptr_t kResidentPage = 4096;

// A locked add of nothing writes a page without changing its byte, whoever else reads it.
void TouchPages(uintptr_t from, uintptr_t to)
{
    for (uintptr_t p = from; p < to; p = (p & ~(kResidentPage - 1)) + kResidentPage)
        __atomic_fetch_add(reinterpret_cast<char*>(p), char(0), __ATOMIC_RELAXED);
}

// The system makes [from, to) resident in one call, or says it cannot.
bool PopulatePages(uintptr_t from, uintptr_t to)
{
#ifdef _WIN32
    // Locking a range brings all its pages in at once; unlocked at once, they stay resident
    // like any written page. A working set too small for the range refuses the lock.
    void* at = reinterpret_cast<void*>(from);
    const SIZE_T size = SIZE_T(to - from);
    if (!VirtualLock(at, size))
        return false;
    VirtualUnlock(at, size);
    return true;
#else
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    // Whole pages only (the range's partial pages are the block's all the same).
    const uintptr_t low = from & ~(kResidentPage - 1);
    const uintptr_t high = (to + kResidentPage - 1) & ~(kResidentPage - 1);
    return madvise(reinterpret_cast<void*>(low), size_t(high - low), MADV_POPULATE_WRITE) == 0;
#endif
}

// Whether the page at a is resident already (a block kept from an earlier import mostly is):
// asking costs far less than asking for the page to be made resident again.
bool PageResident(uintptr_t a)
{
#ifdef _WIN32
    PSAPI_WORKING_SET_EX_INFORMATION info;
    info.VirtualAddress = reinterpret_cast<void*>(a);
    return K32QueryWorkingSetEx(GetCurrentProcess(), &info, sizeof info) &&
           info.VirtualAttributes.Valid;
#else
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(a & ~(kResidentPage - 1)), kResidentPage, &resident) == 0 &&
           (resident & 1);
#endif
}

}  // namespace

void MacMemory_MakeResident(FWHandle block, size_t offset, size_t length)
{
    uintptr_t from = 0, to = 0;
    if (!RangeInBlock(block, offset, length, &from, &to))
        return;
    // A few megabytes a call: below the usual limit on locked memory, and no slower per page
    // than larger calls.
    constexpr uintptr_t kChunk = uintptr_t(4) << 20;
    for (uintptr_t at = from; at < to;) {
        const uintptr_t end = to - at > kChunk ? at + kChunk : to;
        // A whole chunk resident at both ends was written before: nothing is left to do there.
        // (For a smaller range the two questions would cost what the call does.)
        if (end - at == kChunk && PageResident(at) && PageResident(end - 1)) {
            at = end;
            continue;
        }
        if (gBulkResidency.load(std::memory_order_relaxed) && !PopulatePages(at, end))
            gBulkResidency.store(false, std::memory_order_relaxed);
        // Resident pages may still cost their first write here (it is so on some virtual
        // machines): that write is done now, so that it is not the caller's later.
        TouchPages(at, end);
        at = end;
    }
}

bool MacMemory_PageResident(FWHandle block, size_t offset)
{
    uintptr_t from = 0, to = 0;
    return RangeInBlock(block, offset, 1, &from, &to) && PageResident(from);
}

void MacMemory_SetBulkResidency(bool bulk)
{
    gBulkResidency.store(bulk, std::memory_order_relaxed);
}

int32_t MacMemory_DetachResource(FWHandle resource)
{
    if (!resource)
        return 0;
    FWResDetachResource(resource);
    return FWGetHandleSize(resource);
}

int32_t MacMemory_LastError()
{
    return FWMemError();
}
