#ifndef VID_ENGINE_INVENTORYIFF_H
#define VID_ENGINE_INVENTORYIFF_H

#include "Vid_Engine_Inventory.h"

// IFF ILBM pictures: read only, no settings.
class Vid_Engine_InventoryIFF : public Vid_Engine_Inventory {
public:
    uint32_t GetOutputType() override;
    Vid_Compressor* GetCompressor() override;
    // 'IFF ', 'ILBM' and 'TEXT'.
    bool AcceptsType(uint32_t fileType) override;
    bool CanRead(const Quarrix::FS_Locator& file) override;
    Vid_Engine* CreateEngine(const Quarrix::FS_Locator& file, int32_t mode) override;
};

#endif
