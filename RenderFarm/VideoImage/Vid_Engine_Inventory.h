#ifndef VID_ENGINE_INVENTORY_H
#define VID_ENGINE_INVENTORY_H

#include <cstdint>

class Vid_Compressor;
class Vid_Engine;

namespace Quarrix {
class FS_Locator;
}

// The factory of one kind of engine: what it writes, which file types it takes, whether a
// file's contents are its kind, and the engine itself.
class Vid_Engine_Inventory {
public:
    virtual ~Vid_Engine_Inventory();

    // The file type written.
    virtual uint32_t GetOutputType() = 0;
    // The kind's settings object, or null for a kind without settings.
    virtual Vid_Compressor* GetCompressor() = 0;
    virtual bool AcceptsType(uint32_t fileType) = 0;
    // Never throws.
    virtual bool CanRead(const Quarrix::FS_Locator& file) = 0;
    // A new engine, owned by the caller; mode Vid_Engine::kRead or kWrite.
    virtual Vid_Engine* CreateEngine(const Quarrix::FS_Locator& file, int32_t mode) = 0;

protected:
    Vid_Engine_Inventory() = default;
    Vid_Engine_Inventory(const Vid_Engine_Inventory&) = delete;
    Vid_Engine_Inventory& operator=(const Vid_Engine_Inventory&) = delete;
};

#endif
