#ifndef DISKIMAGE_H
#define DISKIMAGE_H

#include "FWDynamicString.h"
#include "ImageBuffer.h"

#include <cstdint>

class FWStream;

// A 32-bit image decoded from the application's resources (icon families, 'cicn', 'ppat',
// 'argb', and version-2 pictures as 'PICT' or 'HVPV') or read from one of the suite's image
// files. Transparency ends up in the alpha bytes and, for resource images, in the mask.
// Shared images come from the cache (GetDiskImage, DiskImageCache.h).
class DiskImage : public ImageBuffer {
public:
    static constexpr uint32_t kNoResourceType = 0x2A2A2A2A;  // '****'

    // Empty: no resource, no file.
    DiskImage();
    // An image file; nothing is read until Load.
    explicit DiskImage(const FWString& path);
    // Loads the resource at once; throws DiskImageAllocateFailureX when it is missing or
    // its data is damaged.
    DiskImage(int32_t id, uint32_t type);
    ~DiskImage() override;

    void SetFile(const FWString& path);
    void SetResID(int32_t id);

    // From the resources when the id is not 0 or the type is 'HVPV' (false when the
    // resource is missing; damaged data throws the stream's exception); else the image at
    // `offset` in the file (when above 0) or the index-th (0-based) image of the file.
    // A file's stream failures propagate as the stream's exceptions, a file whose numbers
    // contradict its bytes throws FWImageDataException.
    bool Load(int32_t index = 0, int32_t offset = 0);

    int32_t GetResID() const { return fResID; }
    uint32_t GetResType() const { return fResType; }
    // Of a file image: its bits per pixel with the alpha bits (24 with 8 alpha bits counts as
    // 32; Z-depth and dynamic frames are 32); 0 otherwise.
    int32_t GetSourceDepth() const { return fSourceDepth; }
    const FWDynamicString& GetFilePath() const { return fFilePath; }
    // Set for images made from a file or from resources: 32-bit file pixels are then
    // flattened over the background colour.
    bool GetFlatten() const { return fFlatten; }
    const FWColor& GetBackgroundColor() const { return fBackground; }

private:
    bool LoadFromResources();
    void LoadFromFile(int32_t index, int32_t offset);
    void ReadFileImage(FWStream& stream);

    int32_t fResID;
    uint32_t fResType;
    int32_t fSourceDepth;
    FWDynamicString fFilePath;
    bool fFlatten;
    FWColor fBackground;
};

#endif
