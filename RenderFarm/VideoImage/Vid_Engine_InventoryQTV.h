#ifndef VID_ENGINE_INVENTORYQTV_H
#define VID_ENGINE_INVENTORYQTV_H

#include "Vid_Engine_Inventory.h"

// Movies: 'MooV' written; 'BMP ', 'JPEG', 'MooV' and 'SWFL' taken, and any file the movie
// layer opens.
class Vid_Engine_InventoryQTV : public Vid_Engine_Inventory {
public:
    uint32_t GetOutputType() override;
    Vid_Compressor* GetCompressor() override;
    bool AcceptsType(uint32_t fileType) override;
    bool CanRead(const Quarrix::FS_Locator& file) override;
    Vid_Engine* CreateEngine(const Quarrix::FS_Locator& file, int32_t mode) override;
};

#endif
