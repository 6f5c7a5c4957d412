#include "MacMemory.h"

#include "FWResourceFile.h"

#include <cstddef>
#include <malloc.h>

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
