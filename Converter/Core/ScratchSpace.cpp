#include "ScratchSpace.h"

#include <new>

#include "ModelMemory.h"

ScratchSpace::ScratchSpace(size_t bytes, Source source)
{
    const ModelMemory& memory = gModelMemory;
    // The free space starts at the bottom pointer, which the arena keeps aligned for any of
    // the records it holds.
    if (memory.bottom && bytes < FreeModelBytes()) {
        fData = memory.bottom;
        return;
    }
    if (source == Source::kFreeSpaceOnly)
        return;
    fData = ::operator new(bytes ? bytes : 1, std::nothrow);
    fOwned = fData != nullptr;
}

ScratchSpace::~ScratchSpace()
{
    if (fOwned)
        ::operator delete(fData);
}
