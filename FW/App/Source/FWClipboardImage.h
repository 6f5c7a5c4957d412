#ifndef FWCLIPBOARDIMAGE_H
#define FWCLIPBOARDIMAGE_H

#include "FWClipboardData.h"

class ImageBuffer;

// A picture on the clipboard: a copy of the image it was made from, which stays the
// caller's. Exchanged with the Windows clipboard as a bitmap.
class FWClipboardImage : public FWClipboardData {
public:
    explicit FWClipboardImage(ImageBuffer* image);
    ~FWClipboardImage() override;

    // The copy, owned by the item; null when none could be made.
    ImageBuffer* GetImage() const { return fImage; }

private:
    ImageBuffer* fImage;
};

#endif
