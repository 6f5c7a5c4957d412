#ifndef VID_ENGINE_INVENTORYIMG_H
#define VID_ENGINE_INVENTORYIMG_H

#include "Vid_Engine_Inventory.h"

// The suite's own image files, 'HVDI'.
class Vid_Engine_InventoryIMG : public Vid_Engine_Inventory {
public:
    uint32_t GetOutputType() override;
    // The one Vid_CompressorIMG, made on the first call and kept until the program ends.
    Vid_Compressor* GetCompressor() override;
    bool AcceptsType(uint32_t fileType) override;
    // The content test: a version of 1 to 5, no negative frame count, and a first frame that
    // its header says is readable.
    bool CanRead(const Quarrix::FS_Locator& file) override;
    Vid_Engine* CreateEngine(const Quarrix::FS_Locator& file, int32_t mode) override;
};

#endif
