#ifndef NATIVE_CRT_MALLOC_H
#define NATIVE_CRT_MALLOC_H

// The C library's own <malloc.h>, with the Windows run time's in-place resize that the
// Mac memory layer uses.

#include_next <malloc.h>

#include <cstddef>

// Answers the block when it already holds size bytes, null otherwise: the block never moves.
inline void* _expand(void* block, std::size_t size)
{
    return block && malloc_usable_size(block) >= size ? block : nullptr;
}

#endif
