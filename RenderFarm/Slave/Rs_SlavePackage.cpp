#include "Rs_SlavePackage.h"

#include "Comm_Package.h"
#include "Comm_PackageGuard.h"
#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "FS_FileTypeRegistry.h"
#include "FS_Package.h"
#include "FS_PackageGuard.h"
#include "FWStr.h"
#include "RCP_Package.h"
#include "RCP_PackageGuard.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;

constexpr uint32_t FourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

void RegisterFileTypes()
{
    static const struct {
        const char* extension;
        uint32_t type;
        uint32_t creator;
    } kTypes[] = {
        {"exe", FourCC("APPL"), FourCC("HVAM")}, {"txt", FourCC("TEXT"), FourCC("ttxt")},
        {"pct", FourCC("PICT"), FourCC("ogle")}, {"mov", FourCC("MooV"), FourCC("TVOD")},
        {"img", FourCC("HVDI"), FourCC("HVAM")}, {"fac", FourCC("FACT"), FourCC("HVAM")},
        {"ccn", FourCC("HVDC"), FourCC("HVAR")},
    };
    for (const auto& t : kTypes)
        FS_RegisterFileType(t.type, FWStr<3>(t.extension), t.creator);
}

} // namespace

void Rs_SlavePackage::Init()
{
    if (!gCounter.ShouldInit())
        return;
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    FS_PackageGuard files;
    Comm_PackageGuard events;
    RCP_PackageGuard protocol;
    RegisterFileTypes();
    protocol.Release();
    events.Release();
    files.Release();
    counted.Release();
}

void Rs_SlavePackage::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    RCP_Package::CleanUp();
    Comm_Package::CleanUp();
    FS_Package::CleanUp();
}

int32_t Rs_SlavePackage::GetUserCount()
{
    return gCounter.GetCount();
}
