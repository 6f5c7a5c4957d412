/*
 * Holds what a drag carries and owns it: scraps handed in become the drag's to delete, while an
 * image is copied and the original stays with the caller.
 */
#include "FWDrag.h"

#include "FWDragScrap.h"
#include "ImageBuffer.h"

#include <cstring>

FWDrag::FWDrag() : fImage(nullptr) {}

FWDrag::~FWDrag()
{
    delete fImage;
    for (FWDragScrap* scrap : fScraps)
        delete scrap;
}

void FWDrag::AddScrap(FWDragScrap* scrap)
{
    if (!scrap)
        return;
    // Types are unique in the list, so one match ends the search. Adding a scrap that is already
    // held changes nothing, so it is neither deleted nor listed twice.
    for (size_t i = 0; i < fScraps.size(); ++i) {
        if (fScraps[i] != scrap && fScraps[i]->Type() == scrap->Type()) {
            delete fScraps[i];
            fScraps.erase(fScraps.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        if (fScraps[i] == scrap)
            return;
    }
    fScraps.push_back(scrap);
}

FWDragScrap* FWDrag::GetScrap(uint32_t type) const
{
    for (FWDragScrap* scrap : fScraps) {
        if (scrap->Type() == type)
            return scrap;
    }
    return nullptr;
}

void FWDrag::SetImage(ImageBuffer* image)
{
    delete fImage;
    fImage = nullptr;
    if (!image)
        return;
    fImage = new ImageBuffer(image->GetBounds(), image->GetDepth());
    if (image->IsValid() && fImage->IsValid()) {
        const int32_t rows = image->GetHeight();
        // Row strides may differ between the two buffers, so each row copies only what both hold.
        const int32_t bytes = image->GetRowBytes() < fImage->GetRowBytes() ? image->GetRowBytes()
                                                                          : fImage->GetRowBytes();
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(fImage->GetRow(y), image->GetRow(y), static_cast<size_t>(bytes));
    }
}
