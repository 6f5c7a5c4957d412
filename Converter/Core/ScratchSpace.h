#ifndef SCRATCHSPACE_H
#define SCRATCHSPACE_H

#include <cstddef>

// Temporary working memory for a post-processing step: the free space between the two ends
// of the model memory when it is large enough, else a heap block. The free space is only
// borrowed (neither end moves), so the step must not build records in the model memory while
// it holds the space. Data() is null when neither is to be had, or when the free space is
// too small and the caller has a way of its own without the heap.
class ScratchSpace {
public:
    enum class Source { kFreeSpaceOrHeap, kFreeSpaceOnly };

    explicit ScratchSpace(size_t bytes, Source source = Source::kFreeSpaceOrHeap);
    ~ScratchSpace();
    ScratchSpace(const ScratchSpace&) = delete;
    ScratchSpace& operator=(const ScratchSpace&) = delete;

    void* Data() const { return fData; }

private:
    void* fData = nullptr;
    bool fOwned = false;
};

#endif
