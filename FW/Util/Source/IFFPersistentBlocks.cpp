/*
 * Carries persistent ids through a stream and keeps the registry in step with them. Writing begins
 * with IFFWriteRegistryHeader, goes on with the ids and ends with IFFPatchRegistryHeader. Reading
 * begins with IFFReadRegistryHeader, so that raw ids are checked against the declared range, and
 * ends with IFFFinishRead. What must be remembered between these calls sits in PersistentRegistry,
 * one set for the process, so two files being written, or two being read, must not be interleaved.
 */
#include "IFFPersistentBlocks.h"

#include "FWStream.h"
#include "IFFExceptions.h"
#include "PersistentRegistry.h"

namespace {

const unsigned char kRegistryVersion = 1;
const uint32_t kNoID = 0xFFFFFFFFu;

bool IsValidRange(uint32_t lowest, uint32_t highest)
{
    // A file written without any object has kNoID at both ends, as BeginWrittenRange left them.
    if (lowest == kNoID && highest == kNoID)
        return true;
    if (!PersistentRegistry::IsRegistryID(lowest) || !PersistentRegistry::IsRegistryID(highest))
        return false;
    return lowest <= highest;
}

}  // namespace

void IFFWriteObjectID(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id)
{
    dispatcher.BeginWriteBlock(stream, kIFFObjectIDID);
    stream.WriteULong(id);
    dispatcher.EndWriteBlock(stream, kIFFObjectIDID);
    // Counting 0 would pull the lowest id down to an even value, which IsValidRange refuses on
    // reading.
    if (id != 0)
        PersistentRegistry::NoteWrittenID(id);
}

uint32_t IFFReadObjectID(FWStream& stream, IFFDispatcher& dispatcher)
{
    uint32_t id = 0;
    uint32_t size = 0;
    dispatcher.BeginReadBlock(stream, id, size);
    if (id != kIFFObjectIDID)
        throw IFFUnexpectedIFF();
    const uint32_t raw = stream.ReadULong();
    dispatcher.EndReadBlock(stream, id, size);
    if (raw == 0)
        return raw;
    if (!PersistentRegistry::IsRegistryID(raw))
        throw IFFUnexpectedIFF();
    // An empty range refuses every id here, so a file that declares no objects can hold only null
    // references.
    if (PersistentRegistry::HasReadRange() && !PersistentRegistry::IsInReadRange(raw))
        throw IFFUnexpectedIFF();
    return raw;
}

int32_t IFFObjectIDSize()
{
    // Eight bytes of block header and the four-byte id.
    return 12;
}

void IFFWriteRegistryHeader(FWStream& stream, IFFDispatcher& dispatcher)
{
    dispatcher.BeginWriteBlock(stream, kIFFRegistryID);
    stream.WriteUChar(kRegistryVersion);
    // Taken after the version byte, so that patching overwrites just the two range values.
    const int32_t headerPosition = stream.GetPosition();
    // Written rather than skipped: a stream being written usually ends right here.
    stream.WriteULong(0);
    stream.WriteULong(0);
    dispatcher.EndWriteBlock(stream, kIFFRegistryID);
    PersistentRegistry::BeginWrittenRange(headerPosition);
}

void IFFPatchRegistryHeader(FWStream& stream)
{
    // The old position is restored so that writing can go on where it stopped. A header must have
    // been written before: until then the stored position is -1.
    const int32_t position = stream.GetPosition();
    stream.SetPosition(PersistentRegistry::GetHeaderPosition());
    stream.WriteULong(PersistentRegistry::GetLowestWritten());
    stream.WriteULong(PersistentRegistry::GetHighestWritten());
    stream.SetPosition(position);
}

uint32_t IFFReadRegistryHeader(FWStream& stream, IFFDispatcher& dispatcher)
{
    uint32_t id = 0;
    uint32_t size = 0;
    dispatcher.BeginReadBlock(stream, id, size);
    if (id != kIFFRegistryID)
        throw IFFUnexpectedIFF();
    if (stream.ReadUChar() != kRegistryVersion)
        throw IFFUnknownVersion();
    const uint32_t lowest = stream.ReadULong();
    const uint32_t highest = stream.ReadULong();
    dispatcher.EndReadBlock(stream, id, size);
    if (!IsValidRange(lowest, highest))
        throw IFFUnexpectedIFF();
    // The moved ids must stay below the top of the id space, or they would wrap onto the
    // ids of objects already alive.
    const uint64_t newNext = static_cast<uint64_t>(PersistentRegistry::GetNextID())
                           + static_cast<uint32_t>(highest - lowest) + 2;
    // The sum is held in 64 bits so that an overflow shows. With next id 7, a range from 5 to 9
    // gives 13 and passes; one from 1 to 0xFFFFFFFD gives 0x100000005 and is refused.
    if (newNext > kNoID)
        throw IFFUnexpectedIFF();
    // Reserving comes after every check, so a refused header leaves the registry's offset and next
    // id as they were.
    return PersistentRegistry::ReserveRange(lowest, highest);
}

void IFFFinishRead()
{
    // Lookup needs the offset while references are resolved, but it must not outlast the read,
    // even after an exception, or it would shift later lookups.
    try {
        PersistentRegistry::ResolveAll();
    } catch (...) {
        PersistentRegistry::ClearOffset();
        throw;
    }
    PersistentRegistry::ClearOffset();
}
