#ifndef QUARRIX_RSRC_RESOURCE_H
#define QUARRIX_RSRC_RESOURCE_H

// The library's way to Mac-style resources and memory handles: disk images, cursors and
// view records fetch their resources here. Each call goes through the platform's half
// (Rsrc_ResourcePAC) to the framework's resource reader (FWResourceFile.h, FWHandle.h),
// whose handles, type codes, references and error codes these are.

#include "FWHandle.h"

#include <cstdint>

class FWString;

namespace Quarrix {

// Opens the resource file at the path; the permission is ignored (files are only read).
// The reference 1..10, or 0 when the file is missing or not a resource file.
int32_t Rsrc_OpenResFile(const FWString& path, int16_t permission);
void Rsrc_CloseResFile(int16_t ref);
FWHandle Rsrc_GetResource(uint32_t type, int16_t id);  // null when missing
FWHandle Rsrc_GetIndResource(uint32_t type, int16_t index);  // index from 1; null when missing
void Rsrc_ReleaseResource(FWHandle handle);

FWHandle Rsrc_NewHandle(int32_t size);  // null on failure, with memory error -108
void Rsrc_DisposeHandle(FWHandle handle);
int32_t Rsrc_GetHandleSize(FWHandle handle);
void Rsrc_HLock(FWHandle handle);
FWHandle Rsrc_HUnlock(FWHandle handle);  // answers the same handle
int32_t Rsrc_MemError();

} // namespace Quarrix

#endif
