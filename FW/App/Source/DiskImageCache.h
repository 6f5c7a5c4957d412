#ifndef DISKIMAGECACHE_H
#define DISKIMAGECACHE_H

#include <cstdint>
#include <map>
#include <utility>

class DiskImage;

// The shared, reference-counted resource images, keyed by (id, type), compared by id first,
// then by type as a signed 32-bit number. Created on first use; the images still held at
// program exit are deleted with it, after which GetDiskImage gives null and
// ReleaseDiskImage does nothing. Used from the user-interface thread only.
class DiskImageCache {
public:
    static DiskImageCache& Get();
    ~DiskImageCache();

    // The shared image, with one more reference, or null: id 0 only names the first 'HVPV'
    // picture, and an image that cannot be loaded is null.
    DiskImage* Acquire(int32_t id, uint32_t type);
    // Drops one reference of the image's entry; the last one deletes the image. Null, and
    // an image that is not the one cached for its id and type, are ignored.
    void Release(DiskImage* image);

    int32_t ReferenceCount(int32_t id, uint32_t type) const;
    int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

private:
    DiskImageCache() = default;
    DiskImageCache(const DiskImageCache&) = delete;
    DiskImageCache& operator=(const DiskImageCache&) = delete;

    struct Entry {
        DiskImage* image;
        int32_t count;
    };
    typedef std::pair<int32_t, int32_t> Key;
    static Key MakeKey(int32_t id, uint32_t type) { return Key(id, static_cast<int32_t>(type)); }

    std::map<Key, Entry> fEntries;
};

// The cache's two calls, as the rest of the framework uses them.
DiskImage* GetDiskImage(int32_t id, uint32_t type);
void ReleaseDiskImage(DiskImage* image);

#endif
