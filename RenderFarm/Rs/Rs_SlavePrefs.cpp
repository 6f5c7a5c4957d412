#include "Rs_SlavePrefs.h"

#include "Rs_SlavePrefsX.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "Strm_EndianStream.h"
#include "Strm_FileStream.h"
#include "Strm_TempFileStream.h"

namespace {

const int32_t kPrefsVersion = 1;
const uint32_t kRecordSize = 6;

} // namespace

void Rs_SlavePrefsLocation(Quarrix::FS_Locator& locator)
{
    Quarrix::FS_GetStandardFolder(Quarrix::kFS_LocalPreferencesDirectoryID, locator);
    locator.AppendComponent("DrovemarkSlavePrefs");
}

uint16_t Rs_ReadSlavePort()
{
    Quarrix::FS_Locator location;
    Rs_SlavePrefsLocation(location);
    if (!Quarrix::FS_FileExists(location))
        return kRs_DefaultSlavePort;
    Quarrix::Strm_FileStream file(location, 0, false);
    if (file.GetSize() < kRecordSize)
        throw Rs_SlavePrefsX();
    Quarrix::Strm_EndianStream in(file, 0);
    if (in.GetLong() != kPrefsVersion)
        throw Rs_SlavePrefsX();
    return static_cast<uint16_t>(in.GetShort());
}

void Rs_WriteSlavePort(uint16_t port)
{
    Quarrix::FS_Locator location;
    Rs_SlavePrefsLocation(location);
    // Writes beside an existing file, or in place of a missing one, and removes what it
    // wrote unless committed: a failed write never leaves an unreadable file behind.
    Quarrix::Strm_TempFileStream writer(location, 1, false);
    Quarrix::Strm_EndianStream out(writer.GetStream(), 0);
    out.PutLong(kPrefsVersion);
    out.PutShort(static_cast<int16_t>(port));
    writer.Commit();
}
