/*
 * Routes malloc and realloc through one shared countdown, where a negative count means no limit.
 */
#include "FWBlockAllocator.h"

#include <cstdlib>

namespace {

int32_t gSuccessesLeft = -1;

bool MayAllocate()
{
    if (gSuccessesLeft < 0)
        return true;
    if (gSuccessesLeft == 0)
        return false;
    --gSuccessesLeft;
    return true;
}

}  // namespace

void* FWAllocateBlock(size_t size)
{
    return MayAllocate() ? std::malloc(size == 0 ? 1 : size) : nullptr;
}

void* FWReallocateBlock(void* block, size_t size)
{
    // Passing 0 bytes to realloc could free the block, so the smallest request is 1.
    return MayAllocate() ? std::realloc(block, size == 0 ? 1 : size) : nullptr;
}

void FWFreeBlock(void* block)
{
    std::free(block);
}

void FWSetAllocationFailureAfter(int32_t successes)
{
    gSuccessesLeft = successes < 0 ? -1 : successes;
}
