/*
 * Forwards each resource and handle call to the matching Rsrc_ResourcePAC member with its
 * arguments unchanged, and keeps no state of its own, so results and errors are the platform
 * half's.
 */
#include "Rsrc_Resource.h"

#include "Rsrc_ResourcePAC.h"

namespace Quarrix {

int32_t Rsrc_OpenResFile(const FWString& path, int16_t permission)
{
    return Rsrc_ResourcePAC::OpenResFile(path, permission);
}

void Rsrc_CloseResFile(int16_t ref)
{
    Rsrc_ResourcePAC::CloseResFile(ref);
}

FWHandle Rsrc_GetResource(uint32_t type, int16_t id)
{
    return Rsrc_ResourcePAC::GetResource(type, id);
}

FWHandle Rsrc_GetIndResource(uint32_t type, int16_t index)
{
    return Rsrc_ResourcePAC::GetIndResource(type, index);
}

void Rsrc_ReleaseResource(FWHandle handle)
{
    Rsrc_ResourcePAC::ReleaseResource(handle);
}

FWHandle Rsrc_NewHandle(int32_t size)
{
    return Rsrc_ResourcePAC::NewHandle(size);
}

void Rsrc_DisposeHandle(FWHandle handle)
{
    Rsrc_ResourcePAC::DisposeHandle(handle);
}

int32_t Rsrc_GetHandleSize(FWHandle handle)
{
    return Rsrc_ResourcePAC::GetHandleSize(handle);
}

void Rsrc_HLock(FWHandle handle)
{
    Rsrc_ResourcePAC::HLock(handle);
}

FWHandle Rsrc_HUnlock(FWHandle handle)
{
    Rsrc_ResourcePAC::HUnlock(handle);
    // The answer is the caller's own handle, not a result of the unlock, so it says nothing about
    // whether the unlock worked.
    return handle;
}

int32_t Rsrc_MemError()
{
    return Rsrc_ResourcePAC::MemError();
}

} // namespace Quarrix
