#ifndef RENDERFARM_RCP_CONTROLFILEENTRY_H
#define RENDERFARM_RCP_CONTROLFILEENTRY_H

#include "FS_DateTime.h"
#include "FS_Locator.h"

#include <cstdint>

// One file that a frame needs or produces, as the renderer's control file lists it: where
// the file was when the control file was written and where the renderer is to find it now.
// Both paths share the entry's file type.
class RCP_ControlFileEntry {
public:
    // Flag bits.
    enum : int32_t {
        kOutputFile = 0x01,
        kTemporaryFile = 0x04,
        kPlugIn = 0x10,
        kShader = 0x20
    };

    RCP_ControlFileEntry();
    RCP_ControlFileEntry(const RCP_ControlFileEntry& other);
    RCP_ControlFileEntry& operator=(const RCP_ControlFileEntry& other);
    ~RCP_ControlFileEntry();

    int32_t GetFlags() const { return fFlags; }
    void SetFlags(int32_t flags) { fFlags = flags; }
    uint32_t GetFileType() const { return fFileType; }
    void SetFileType(uint32_t type) { fFileType = type; }
    // Kept for the renderer; this side only carries it.
    int32_t GetValue() const { return fValue; }
    void SetValue(int32_t value) { fValue = value; }
    const Quarrix::FS_DateTime& GetDate() const { return fDate; }
    void SetDate(const Quarrix::FS_DateTime& date) { fDate = date; }

    // The path with the entry's file type.
    void GetOriginalPath(Quarrix::FS_Locator& path) const;
    void GetLocalPath(Quarrix::FS_Locator& path) const;
    // Only the components are taken; the type stays the entry's.
    void SetOriginalPath(const Quarrix::FS_Locator& path);
    void SetLocalPath(const Quarrix::FS_Locator& path);

private:
    int32_t fFlags;
    uint32_t fFileType;
    int32_t fValue;
    Quarrix::FS_DateTime fDate;
    Quarrix::FS_Locator fOriginalPath;
    Quarrix::FS_Locator fLocalPath;
};

#endif
