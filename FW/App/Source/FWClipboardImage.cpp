/*
 * Copies a picture into a buffer of its own with the same bounds and depth.
 */
#include "FWClipboardImage.h"

#include "FWDrawContext.h"
#include "ImageBuffer.h"

FWClipboardImage::FWClipboardImage(ImageBuffer* image) : fImage(nullptr)
{
    if (!image)
        return;
    fImage = new ImageBuffer(image->GetBounds(), image->GetDepth());
    if (image->IsValid() && fImage->IsValid()) {
        FWRect whole = image->GetBounds();
        // One rectangle serves as source and target, so the copy is not scaled.
        whole.ZeroOrigin();
        if (FWDrawContext* context = fImage->GetDrawContext())
            context->CopyImage(image, whole, whole);
    }
}

FWClipboardImage::~FWClipboardImage()
{
    delete fImage;
}
