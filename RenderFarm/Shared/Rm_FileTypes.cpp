/*
 * Registers a fixed table of extensions, each with its type and creator code, in table order.
 */
#include "Rm_FileTypes.h"

#include "FS_FileTypeRegistry.h"
#include "FWStr.h"

#include <cstdint>

namespace {

// Packs the first character into the highest byte: "TEXT" gives 0x54455854. The array bound of 5
// admits only four characters and the terminating zero.
constexpr uint32_t FourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

} // namespace

void Rm_RegisterFileTypes()
{
    static const struct {
        const char* extension;
        uint32_t type;
        uint32_t creator;
    } kTypes[] = {
        {"exe", FourCC("APPL"), FourCC("HVAM")}, {"txt", FourCC("TEXT"), FourCC("ttxt")},
        {"pct", FourCC("PICT"), FourCC("ogle")}, {"mov", FourCC("MooV"), FourCC("TVOD")},
        {"img", FourCC("HVDI"), FourCC("HVAM")}, {"fac", FourCC("FACT"), FourCC("HVAM")},
    };
    for (const auto& t : kTypes)
        Quarrix::FS_RegisterFileType(t.type, FWStr<3>(t.extension), t.creator);
}
