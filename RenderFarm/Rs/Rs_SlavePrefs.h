#ifndef RS_SLAVEPREFS_H
#define RS_SLAVEPREFS_H

// The slave's one stored setting, its TCP port: "DrovemarkSlavePrefs" in the program's
// "Preferences" folder, 6 bytes big-endian: version 1 (int32), then the port (uint16).
// The file-system package must be up. No range is checked here; the slave's port setting
// allows 1024 to 65535.

#include <cstdint>

namespace Quarrix {
class FS_Locator;
}

enum : uint16_t { kRs_DefaultSlavePort = 1616 };

void Rs_SlavePrefsLocation(Quarrix::FS_Locator& locator);

// The stored port, or 1616 when there is no file (none is created). A file of another
// version or shorter than 6 bytes throws Rs_SlavePrefsX; one that cannot be opened or read,
// the file system's exception.
uint16_t Rs_ReadSlavePort();

// Replaces the file only once the new one is complete: on any failure the file system's
// exception propagates and the old file stays as it was.
void Rs_WriteSlavePort(uint16_t port);

#endif
