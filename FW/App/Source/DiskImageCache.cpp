/*
 * Shares one copy of each resource image among its users, loading it on the first request and
 * deleting it with the last release. The two free functions at the end test the exit flag before
 * they touch the cache, since calls may still come after it is destroyed.
 */
#include "DiskImageCache.h"

#include "DiskImage.h"
#include "FWResourceFile.h"

namespace {

// Operations of static lifetime may release their pictures after the cache itself has gone
// at program exit; a plain flag outlives it.
bool gCacheDestroyed = false;

} // namespace

DiskImageCache& DiskImageCache::Get()
{
    static DiskImageCache cache;
    return cache;
}

DiskImageCache::~DiskImageCache()
{
    for (auto& entry : fEntries)
        delete entry.second.image;
    fEntries.clear();
    gCacheDestroyed = true;
}

DiskImage* DiskImageCache::Acquire(int32_t id, uint32_t type)
{
    if (id == 0 && type != FWResMakeType("HVPV"))
        return nullptr;
    const Key key = MakeKey(id, type);
    auto found = fEntries.find(key);
    if (found != fEntries.end()) {
        ++found->second.count;
        return found->second.image;
    }
    // A failed load is not remembered, so the next request for the same key tries again.
    DiskImage* image = nullptr;
    try {
        image = new DiskImage(id, type);
    } catch (...) {
        // Callers fall back to other types or draw nothing.
        return nullptr;
    }
    fEntries[key] = Entry{image, 1};
    return image;
}

void DiskImageCache::Release(DiskImage* image)
{
    if (!image)
        return;
    // The key is rebuilt from the image itself, so an image whose id was changed after Acquire is
    // no longer found and its reference stays.
    auto found = fEntries.find(MakeKey(image->GetResID(), image->GetResType()));
    if (found == fEntries.end() || found->second.image != image)
        return;
    if (--found->second.count > 0)
        return;
    fEntries.erase(found);
    delete image;
}

int32_t DiskImageCache::ReferenceCount(int32_t id, uint32_t type) const
{
    auto found = fEntries.find(MakeKey(id, type));
    return found == fEntries.end() ? 0 : found->second.count;
}

DiskImage* GetDiskImage(int32_t id, uint32_t type)
{
    return gCacheDestroyed ? nullptr : DiskImageCache::Get().Acquire(id, type);
}

void ReleaseDiskImage(DiskImage* image)
{
    if (!gCacheDestroyed)
        DiskImageCache::Get().Release(image);
}
