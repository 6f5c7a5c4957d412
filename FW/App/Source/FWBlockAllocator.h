#ifndef FWBLOCKALLOCATOR_H
#define FWBLOCKALLOCATOR_H

#include <cstddef>
#include <cstdint>

// Every allocation of the handle API and of the resource reader goes through these, so that
// a test can make the n-th one fail and check that the callers recover (a failed allocation
// answers null and an error code; it never ends the program).
void* FWAllocateBlock(size_t size);
void* FWReallocateBlock(void* block, size_t size);  // null on failure; the block stays valid
void FWFreeBlock(void* block);

// After `successes` more allocations every further one fails, until this is called again;
// a negative count lets all of them succeed (the normal state).
void FWSetAllocationFailureAfter(int32_t successes);

#endif
