/*
 * Counts the bytes held through the global operator new and delete, which it replaces. The new
 * forms reach Allocate, which stores the size ahead of the caller's part and raises the atomic
 * totals. The delete forms reach Free, which reads that size back and lowers the current total;
 * the peak stays.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gCurrent{0};
std::atomic<size_t> gPeak{0};

// Each block starts with its size, in room enough to keep the caller's part aligned as the
// system's allocator aligns.
constexpr size_t kPrefix = 16;

void* Allocate(size_t size)
{
    void* block = std::malloc(size + kPrefix);
    if (!block)
        throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    // fetch_add returns the old total: with 100 held, asking for 40 gives now = 140. The prefix is
    // not counted.
    const size_t now = gCurrent.fetch_add(size) + size;
    size_t peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends once another thread has stored a figure at
    // least as high.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kPrefix;
}

void Free(void* p) noexcept
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - kPrefix;
    gCurrent.fetch_sub(*static_cast<size_t*>(block));
    std::free(block);
}

} // namespace

size_t AllocationCounter::Current()
{
    return gCurrent.load();
}

size_t AllocationCounter::Peak()
{
    return gPeak.load();
}

void AllocationCounter::ResetPeak()
{
    gPeak.store(gCurrent.load());
}

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
// The size passed in is not needed, as the prefix holds it.
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
