#ifndef IFFPERSISTENTBLOCKS_H
#define IFFPERSISTENTBLOCKS_H

#include "IFFDispatcher.h"

#include <cstdint>

class FWStream;

// The blocks that carry persistent ids. A file with objects begins with an 'oreg' block
// recording the range of ids it uses; each id, of an object or of a reference to one, is
// an 'oid1' block.
constexpr uint32_t kIFFObjectIDID = IFFMakeID("oid1");
constexpr uint32_t kIFFRegistryID = IFFMakeID("oreg");

// A reference to no object is written as id 0; it is not part of the file's id range.
void IFFWriteObjectID(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id);
// The raw id as the writing process knew it. Refuses (IFFUnexpectedIFF) an even id other
// than 0, which a reference field would take for a pointer, and, while an 'oreg' range is
// in force, an id outside it.
uint32_t IFFReadObjectID(FWStream& stream, IFFDispatcher& dispatcher);
// Bytes of one 'oid1' block, header included.
int32_t IFFObjectIDSize();

// Writes the 'oreg' block with its range left blank and starts counting the ids written;
// IFFPatchRegistryHeader fills the range in once the objects are written.
void IFFWriteRegistryHeader(FWStream& stream, IFFDispatcher& dispatcher);
void IFFPatchRegistryHeader(FWStream& stream);
// Reads the 'oreg' block and reserves a fresh range for the file's ids; answers the new
// next id. A range that is not a range of registry ids, or that does not fit in what is
// left of the id space, is refused with IFFUnexpectedIFF.
uint32_t IFFReadRegistryHeader(FWStream& stream, IFFDispatcher& dispatcher);
// Resolves the references of every registered object and ends the read's id offset.
void IFFFinishRead();

#endif
