#ifndef FWDRAG_H
#define FWDRAG_H

#include <cstdint>
#include <vector>

class FWDragScrap;
class ImageBuffer;

// What a drag between framework views carries: scraps (at most one per type code) and an
// optional image that receivers can read. The drag owns both; its maker owns the drag and
// deletes it after the drag.
class FWDrag {
public:
    FWDrag();
    ~FWDrag();

    // A scrap of the same type is deleted first; the drag takes the new one.
    void AddScrap(FWDragScrap* scrap);
    FWDragScrap* GetScrap(uint32_t type) const;
    bool HasScrap(uint32_t type) const { return GetScrap(type) != nullptr; }

    // Keeps a copy of the buffer (same bounds, depth and pixels); null keeps none.
    void SetImage(ImageBuffer* image);
    ImageBuffer* GetImage() const { return fImage; }

private:
    FWDrag(const FWDrag&) = delete;
    FWDrag& operator=(const FWDrag&) = delete;

    std::vector<FWDragScrap*> fScraps;
    ImageBuffer* fImage;
};

#endif
