/*
 * Implements the 'HVDI' factory: the type test compares one four-character code, while the content
 * test decodes the file header and the first frame's header without building an engine.
 */
#include "Vid_Engine_Inventory.h"
#include "Vid_Engine_InventoryIMG.h"

#include "Vid_CompressorIMG.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include "FWImageFile.h"
#include "Strm_FileStream.h"

#include <exception>

Vid_Engine_Inventory::~Vid_Engine_Inventory() = default;

uint32_t Vid_Engine_InventoryIMG::GetOutputType()
{
    return Vid_FourCC("HVDI");
}

Vid_Compressor* Vid_Engine_InventoryIMG::GetCompressor()
{
    static Vid_CompressorIMG compressor;
    return &compressor;
}

bool Vid_Engine_InventoryIMG::AcceptsType(uint32_t fileType)
{
    return fileType == Vid_FourCC("HVDI");
}

bool Vid_Engine_InventoryIMG::CanRead(const Quarrix::FS_Locator& file)
{
    try {
        Quarrix::Strm_FileStream stream(file, 0, true);
        uint8_t bytes[kFWImageFileHeaderSize + kFWImageFrameHeaderSize];
        // One read fetches both headers, which lie back to back, so the frame header is decoded at
        // offset kFWImageFileHeaderSize.
        stream.Read(bytes, sizeof bytes);
        FWImageFileHeader header;
        header.Decode(bytes);
        FWImageFrameHeader first;
        first.Decode(bytes + kFWImageFileHeaderSize);
        return header.IsReadableVersion() && header.frameCount >= 0 && first.IsReadable();
    } catch (...) {
        // A failure to open, read or decode counts as "not this kind", so a search can go on to
        // the next inventory.
        return false;
    }
}

Vid_Engine* Vid_Engine_InventoryIMG::CreateEngine(const Quarrix::FS_Locator& file, int32_t mode)
{
    return new Vid_EngineIMG(file, mode);
}
