#ifndef QUARRIX_RSRC_RESOURCEPAC_H
#define QUARRIX_RSRC_RESOURCEPAC_H

#include "FWHandle.h"

#include <cstdint>

class FWString;

namespace Quarrix {

// The platform's half of the resource wrappers: one step per wrapper, with its arguments,
// answering what the platform's resource reader answers.
class Rsrc_ResourcePAC {
public:
    static int16_t OpenResFile(const FWString& path, int16_t permission);
    static void CloseResFile(int16_t ref);
    static FWHandle GetResource(uint32_t type, int16_t id);
    static FWHandle GetIndResource(uint32_t type, int16_t index);
    static void ReleaseResource(FWHandle handle);
    static FWHandle NewHandle(int32_t size);
    static void DisposeHandle(FWHandle handle);
    static int32_t GetHandleSize(FWHandle handle);
    static void HLock(FWHandle handle);
    static void HUnlock(FWHandle handle);
    static int16_t MemError();

    Rsrc_ResourcePAC() = delete;
};

} // namespace Quarrix

#endif
