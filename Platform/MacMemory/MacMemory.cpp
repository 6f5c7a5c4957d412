#include "MacMemory.h"

#include "FWResourceFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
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

void MacMemory_DiscardBytes(FWHandle block, size_t offset, size_t length)
{
    if (!block || !*block)
        return;
    const size_t size = size_t(FWGetHandleSize(block));
    if (offset >= size)
        return;
    length = std::min(length, size - offset);
    constexpr uintptr_t kPage = 4096;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(*block + offset) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(*block + offset + length) & ~(kPage - 1);
    if (!(from < to))
        return;
    // The pages stay committed: the system only stops keeping their contents.
#ifdef _WIN32
    VirtualAlloc(reinterpret_cast<void*>(from), size_t(to - from), MEM_RESET, PAGE_READWRITE);
#else
    madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_DONTNEED);
#endif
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
