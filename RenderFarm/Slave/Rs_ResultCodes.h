#ifndef RS_RESULTCODES_H
#define RS_RESULTCODES_H

#include <cstdint>

namespace Quarrix {
class Env_ExceptionX;
}

// The result code that answers a failed render request: looked up by the exception's class
// name (FS_FileNotFoundX and FS_DirectoryNotFoundX 4, FS_DiskFullX 5, FS_EndOfDataX 6,
// FS_ReadErrorX 7, FS_WriteErrorX and the duplicates 8, the privilege and access failures 9,
// RCP_SlaveIsBusyX 3, the renderer's four 10 to 13); every other class gives 1.
uint16_t Rs_ResultCodeFor(const Quarrix::Env_ExceptionX& failure);

#endif
