#ifndef RENDERFARM_RCP_CONTROLFILE_H
#define RENDERFARM_RCP_CONTROLFILE_H

// The file-reference section of the renderer's control file. The header's int32 at offset
// 20 is the section's file position, the int32 at 16 its length; the section is the tag
// 1002, the entry count, one int32 offset per entry (from the section's start) and the
// entries. Nothing else of the file is read or changed. All integers are big-endian.

#include "RCP_ControlFileEntry.h"

#include <vector>

class FWString;

namespace Quarrix {
class Strm_Stream;
}

using RCP_ControlFileEntries = std::vector<RCP_ControlFileEntry>;

// Empties the list, then reads the section in file order. A wrong tag, or a count, offset
// or path that the file cannot hold, throws RCP_ExceptionX; a file that ends early throws
// the stream's FS_EndOfDataX.
void RCP_ReadControlFileEntries(Quarrix::Strm_Stream& stream, RCP_ControlFileEntries& entries);
// Writes the section over the old one when that is the last thing in the file, else at the
// end of the file, and updates the two header fields. The stream must read and write. The
// file is never made shorter.
void RCP_WriteControlFileEntries(Quarrix::Strm_Stream& stream,
                                 const RCP_ControlFileEntries& entries);

// A path: an int32 component count, each component an int16 byte count and its bytes.
// Reading empties the locator, drops empty components and keeps at most 255 characters of
// each.
void RCP_ReadPath(Quarrix::Strm_Stream& stream, Quarrix::FS_Locator& path);
void RCP_WritePath(Quarrix::Strm_Stream& stream, const Quarrix::FS_Locator& path);
void RCP_ReadPathComponent(Quarrix::Strm_Stream& stream, FWString& component);
void RCP_WritePathComponent(Quarrix::Strm_Stream& stream, const FWString& component);

#endif
