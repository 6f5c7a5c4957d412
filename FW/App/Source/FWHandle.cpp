/*
 * Implements handles as single blocks, a header followed by the data. The handle is the address of
 * the header, so handle, block and data are found from one another by a cast or a fixed offset.
 * Failures leave a code in one shared variable; of the handle operations, only a successful
 * FWNewHandle clears it.
 */
#include "FWHandle.h"

#include "FWBlockAllocator.h"

#include <cstddef>

namespace {

// The block in front of the data. Its size keeps the data as aligned as the block itself
// (16 bytes on 64-bit Windows, 8 on 32-bit).
struct HandleBlock {
    // Must stay the first member: the handle is this field's address, and BlockOf casts it
    // straight back to the block.
    char* data;
    int32_t size;
};

constexpr size_t kHeaderSize = sizeof(HandleBlock);

int16_t gMemError = 0;

HandleBlock* BlockOf(FWHandle handle)
{
    return reinterpret_cast<HandleBlock*>(handle);
}

}  // namespace

FWHandle FWNewHandle(int32_t size)
{
    // Tested before the cast to size_t, where -1 plus a 16-byte header would wrap around to 15.
    if (size < 0) {
        gMemError = kFWMemFullErr;
        return nullptr;
    }
    HandleBlock* block = static_cast<HandleBlock*>(FWAllocateBlock(kHeaderSize + size_t(size)));
    if (!block) {
        gMemError = kFWMemFullErr;
        return nullptr;
    }
    block->data = reinterpret_cast<char*>(block) + kHeaderSize;
    block->size = size;
    gMemError = 0;
    return &block->data;
}

FWHandle FWResizeHandle(FWHandle handle, int32_t size)
{
    if (!handle) {
        gMemError = kFWNilHandleErr;
        return nullptr;
    }
    if (size < 0) {
        gMemError = kFWMemFullErr;
        return nullptr;
    }
    HandleBlock* block =
        static_cast<HandleBlock*>(FWReallocateBlock(BlockOf(handle), kHeaderSize + size_t(size)));
    if (!block) {
        gMemError = kFWMemFullErr;
        return nullptr;
    }
    // After a move the copied header still points into the old block, so the data pointer is set
    // anew.
    block->data = reinterpret_cast<char*>(block) + kHeaderSize;
    block->size = size;
    return &block->data;
}

int32_t FWGetHandleSize(FWHandle handle)
{
    if (!handle) {
        gMemError = kFWNilHandleErr;
        return 0;
    }
    return BlockOf(handle)->size;
}

void FWSetHandleLength(FWHandle handle, int32_t size)
{
    if (handle)
        BlockOf(handle)->size = size;
}

void FWDisposeHandle(FWHandle handle)
{
    if (!handle) {
        gMemError = kFWMemWZErr;
        return;
    }
    FWFreeBlock(BlockOf(handle));
}

void FWHLock(FWHandle)
{
}

void FWHUnlock(FWHandle)
{
}

FWHandle FWRecoverHandle(const void* data)
{
    if (!data)
        return nullptr;
    // With a 16-byte header, data at 0x1010 gives the handle 0x1000.
    const char* start = static_cast<const char*>(data) - kHeaderSize;
    return reinterpret_cast<FWHandle>(const_cast<char*>(start));
}

int16_t FWMemError()
{
    return gMemError;
}

void FWSetMemError(int16_t error)
{
    gMemError = error;
}
