#include "Rsrc_ResourcePAC.h"

#include "FWResourceFile.h"
#include "FWString.h"

// On Windows the framework's own reader serves the resource files, as on every platform
// the framework runs on; this half only hands the calls over.

namespace Quarrix {

int16_t Rsrc_ResourcePAC::OpenResFile(const FWString& path, int16_t)
{
    return FWResOpenResFileCPath(path.CStr());
}

void Rsrc_ResourcePAC::CloseResFile(int16_t ref)
{
    FWResCloseResFile(ref);
}

FWHandle Rsrc_ResourcePAC::GetResource(uint32_t type, int16_t id)
{
    return FWResGetResource(type, id);
}

FWHandle Rsrc_ResourcePAC::GetIndResource(uint32_t type, int16_t index)
{
    return FWResGetIndResource(type, index);
}

void Rsrc_ResourcePAC::ReleaseResource(FWHandle handle)
{
    FWResReleaseResource(handle);
}

FWHandle Rsrc_ResourcePAC::NewHandle(int32_t size)
{
    return FWNewHandle(size);
}

void Rsrc_ResourcePAC::DisposeHandle(FWHandle handle)
{
    FWDisposeHandle(handle);
}

int32_t Rsrc_ResourcePAC::GetHandleSize(FWHandle handle)
{
    return FWGetHandleSize(handle);
}

void Rsrc_ResourcePAC::HLock(FWHandle handle)
{
    FWHLock(handle);
}

void Rsrc_ResourcePAC::HUnlock(FWHandle handle)
{
    FWHUnlock(handle);
}

int16_t Rsrc_ResourcePAC::MemError()
{
    return FWMemError();
}

} // namespace Quarrix
