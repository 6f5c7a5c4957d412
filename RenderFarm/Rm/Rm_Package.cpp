#include "Rm_Package.h"

#include "Comm_PackageGuard.h"
#include "Dbg_InitCounter.h"
#include "Env_InitGuard.h"
#include "FS_FileTypeRegistry.h"
#include "FS_PackageGuard.h"
#include "FWStr.h"
#include "Net_Package.h"
#include "NullPackageGuard.h"
#include "RCP_PackageGuard.h"
#include "Rm_PackageGuards.h"

using namespace Quarrix;

namespace {

Dbg_InitCounter gCounter;
Dbg_InitCounter gTextsCounter;
void (*gNetworkInit)() = nullptr;

constexpr uint32_t FourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

void NetworkInit()
{
    (gNetworkInit ? gNetworkInit : &Net_Package::Init)();
}

using NetworkGuard = PackageGuard<&NetworkInit, &Net_Package::CleanUp>;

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
        FS_RegisterFileType(t.type, FWStr<3>(t.extension), t.creator);
}

void Rm_Package::Init()
{
    if (!gCounter.ShouldInit())
        return;
    Env_InitGuard counted([] { gCounter.WithdrawInit(); });
    Env_PackageGuard environment;
    NullPackageGuard null;
    Strm_PackageGuard streams;
    FS_PackageGuard files;
    NetworkGuard network;
    Comm_PackageGuard events;
    RCP_PackageGuard protocol;
    Rm_RCPTextsGuard texts;
    Rm_RegisterFileTypes();
    environment.Release();
    null.Release();
    streams.Release();
    files.Release();
    network.Release();
    events.Release();
    protocol.Release();
    texts.Release();
    counted.Release();
}

void Rm_Package::CleanUp()
{
    if (!gCounter.ShouldCleanUp())
        return;
    Rm_RCPTexts::CleanUp();
    RCP_Package::CleanUp();
    Comm_Package::CleanUp();
    Net_Package::CleanUp();
    FS_Package::CleanUp();
    Strm_Package::CleanUp();
    NullPackage::CleanUp();
    Env_Package::CleanUp();
}

int32_t Rm_Package::GetUserCount()
{
    return gCounter.GetCount();
}

void Rm_Package::SetNetworkInitForTest(void (*init)())
{
    gNetworkInit = init;
}

void Rm_RCPTexts::Init()
{
    gTextsCounter.ShouldInit();
}

void Rm_RCPTexts::CleanUp()
{
    gTextsCounter.ShouldCleanUp();
}

int32_t Rm_RCPTexts::GetUserCount()
{
    return gTextsCounter.GetCount();
}
