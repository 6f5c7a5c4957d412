/*
 * Reads Macintosh resource forks held in AppleSingle or MacBinary files and hands out their
 * resources as handles. Opening probes the head of the file, finds the fork in one of the two
 * forms, parses its map into a record and puts the record in a numbered slot; a reference is the
 * slot's index plus one. Lookups then walk the parsed types and entries, and a resource's bytes
 * are read on first request and kept in its entry until detached, released or closed. The slot
 * table, the current reference and the last error code are shared by all calls, without locking.
 * FWResInit empties the table, so it belongs before the first open.
 */
#include "FWResourceFile.h"

#include "FWBlockAllocator.h"
#include "FWMacBinary2Rec.h"
#include "PString.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

// Everything read from a file is checked against what holds it (the file, the fork, the map
// or the data area) before it is used, so that a damaged or hostile file is refused or its
// resource left unloaded, and never makes the reader touch memory it does not own. The map
// is checked whole when the file opens; a resource's data is checked when it is loaded.

namespace {

// One resource of the map. While the handle is set, the entry holds the loaded copy: closing the
// file disposes it, and detaching clears it here and leaves the block to the caller.
struct RefEntry {
    int16_t id;
    uint16_t nameOffset;  // from the start of the name list; kNoName for none
    uint8_t attributes;
    uint32_t dataOffset;  // from the start of the resource data
    FWHandle handle;      // null until loaded
};

struct TypeEntry {
    uint32_t type;
    int16_t countMinusOne;
    uint16_t refListOffset;  // from the start of the type list
    // Points into the record's single entry block, so it is not freed on its own.
    RefEntry* refs;          // countMinusOne + 1 entries, in map order
};

// All that is kept for one open file. Once it is in a slot it owns the stream, the three blocks it
// points to and the handles still set in its entries.
struct FWResFileRec {
    char path[256];
    std::FILE* file;
    FWMacBinary2Rec header;  // MacBinary files only
    uint32_t forkOffset;
    uint32_t forkLength;
    uint32_t dataOffset;  // the fork header, native order
    uint32_t mapOffset;
    uint32_t dataLength;
    uint32_t mapLength;
    uint8_t mapHeader[28];
    uint16_t typeListOffset;
    uint16_t nameListOffset;
    int16_t typeCountMinusOne;
    TypeEntry* types;
    RefEntry* refs;  // every type's entries, one block
    uint8_t* map;    // the map as read, for the names
};

constexpr uint16_t kNoName = 0xFFFF;
constexpr uint32_t kForkHeaderSize = 16;
constexpr uint32_t kMapHeaderSize = 28;
constexpr uint32_t kAppleSingleMagic = 0x00051600;
constexpr uint32_t kAppleSingleVersion2 = 0x00020000;
constexpr uint32_t kAppleSingleHeaderSize = 26;
constexpr uint32_t kAppleSingleEntrySize = 12;
constexpr uint32_t kReferenceSize = 12;
constexpr uint32_t kTypeEntrySize = 8;
constexpr size_t kProbeSize = 136;

FWResFileRec* gSlots[kFWResMaxFiles];
int16_t gCurrent = 1;
int16_t gResError = 0;

// The multi-byte numbers of the fork and of AppleSingle headers are big-endian, so they are put
// together byte by byte, whatever the processor's own order or the pointer's alignment.
uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t Get24(const uint8_t* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

uint32_t Get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Whether [offset, offset + length) lies within [0, limit). 64-bit sums: no wrap-around.
bool Fits(uint64_t offset, uint64_t length, uint64_t limit)
{
    // The subtraction is reached only when offset is within limit, so it cannot go below zero.
    // With limit 256, offset 250 and length 10, 10 is compared with 6 and the range is refused.
    return offset <= limit && length <= limit - offset;
}

// The ranges are half-open, so neighbours may touch: 84 bytes at 16 and a block at 100 do not
// overlap. An empty range overlaps nothing, which lets a fork with no data give any offset for it
// that fits.
bool Overlap(uint64_t a, uint64_t aLength, uint64_t b, uint64_t bLength)
{
    return aLength != 0 && bLength != 0 && a < b + bLength && b < a + aLength;
}

// Each read seeks first, so no caller depends on where the last one left the stream. Offsets past
// 0x7FFFFFFF are refused because long has only 32 bits on some platforms. A short read counts as a
// failure.
bool ReadAt(std::FILE* file, uint64_t offset, void* buffer, size_t count)
{
    if (offset > 0x7FFFFFFF)
        return false;
    if (std::fseek(file, long(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, count, file) == count;
}

// The file's size; -1 when it cannot be told or passes what a long offset reaches.
long FileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(file);
}

// Turns a reference into its record. Reference 0, which a failed open answers, and numbers out of
// range give null, as an empty slot does; FWResUseResFile stores its argument unchecked, so this
// test is what keeps the index in bounds.
FWResFileRec* SlotRecord(int16_t ref)
{
    return ref >= 1 && ref <= kFWResMaxFiles ? gSlots[ref - 1] : nullptr;
}

FWResFileRec* CurrentRecord()
{
    return SlotRecord(gCurrent);
}

// The lowest empty slot is taken, so a closed file's reference is given out again by a later open.
int FreeSlot()
{
    for (int i = 0; i < kFWResMaxFiles; ++i)
        if (!gSlots[i])
            return i;
    return -1;
}

int32_t TypeCount(const FWResFileRec* rec)
{
    // The map stores counts less one. Widening before the addition lets a stored 32767 become
    // 32768 rather than overflow 16 bits, and -1 become 0.
    return int32_t(rec->typeCountMinusOne) + 1;
}

int32_t RefCount(const TypeEntry& type)
{
    return int32_t(type.countMinusOne) + 1;
}

// The first match wins: if a map lists a type twice, lookups by type reach only the first listing.
TypeEntry* FindType(FWResFileRec* rec, uint32_t type)
{
    for (int32_t i = 0; i < TypeCount(rec); ++i)
        if (rec->types[i].type == type)
            return &rec->types[i];
    return nullptr;
}

RefEntry* FindID(TypeEntry* type, int16_t id)
{
    for (int32_t i = 0; i < RefCount(*type); ++i)
        if (type->refs[i].id == id)
            return &type->refs[i];
    return nullptr;
}

// The entry's name as a length-prefixed string inside the map (checked at open), or null.
const unsigned char* NameOf(const FWResFileRec* rec, const RefEntry& ref)
{
    if (ref.nameOffset == kNoName)
        return nullptr;
    // The result points into the map block and lasts only until the file is closed.
    return rec->map + rec->nameListOffset + ref.nameOffset;
}

// Also takes a record refused half-built, whose unset pointers are still null from the clearing in
// ReadFork. It neither closes the stream nor disposes loaded handles; FWResCloseResFile does both
// before calling it.
void FreeRecord(FWResFileRec* rec)
{
    if (!rec)
        return;
    FWFreeBlock(rec->refs);
    FWFreeBlock(rec->types);
    FWFreeBlock(rec->map);
    FWFreeBlock(rec);
}

// The resource's data in a handle of its own: from the file on first use, then the same
// handle until it is released. Null when its length or place does not fit the data area,
// when it is empty or 8 MB or more, or when memory or the read fails.
FWHandle Load(FWResFileRec* rec, RefEntry& ref)
{
    if (ref.handle)
        return ref.handle;
    // The four length bytes must themselves lie in the data area before they are read.
    if (!Fits(ref.dataOffset, 4, rec->dataLength))
        return nullptr;
    // Three nested offsets add up to a place in the file. With the fork at 128, its data area at
    // 256 and the resource at 10, the length is read at 394 and the bytes start at 398.
    const uint64_t start = uint64_t(rec->forkOffset) + rec->dataOffset + ref.dataOffset;
    uint8_t lengthBytes[4];
    if (!ReadAt(rec->file, start, lengthBytes, 4))
        return nullptr;
    const uint32_t length = Get32(lengthBytes);
    // The comparison is unsigned, so a length with its top bit set is refused as too large instead
    // of turning negative in the int32_t cast below.
    if (length == 0 || length >= uint32_t(kFWResMaxSize))
        return nullptr;
    // The bytes follow their length, so the four are counted in: in a data area of 100, a resource
    // at 90 may hold at most 6 bytes.
    if (!Fits(uint64_t(ref.dataOffset) + 4, length, rec->dataLength))
        return nullptr;
    FWHandle handle = FWNewHandle(int32_t(length));
    if (!handle || FWMemError() != 0)
        return nullptr;
    // The entry takes the handle only after a complete read. On failure it stays null, and the
    // next request tries again.
    if (!ReadAt(rec->file, start + 4, *handle, length)) {
        FWDisposeHandle(handle);
        return nullptr;
    }
    ref.handle = handle;
    return handle;
}

// What the getters answer: the resource's handle, or null with the not-loaded error.
FWHandle LoadForCaller(FWResFileRec* rec, RefEntry& ref)
{
    FWHandle handle = Load(rec, ref);
    // Only failure writes the code. A success leaves it as it was, so the getters that promise a
    // clean code reset it before they get here.
    if (!handle)
        gResError = kFWResNotLoaded;
    return handle;
}

// Uses Load rather than LoadForCaller, so a preload that fails does not leave a resource error on
// a file that opened well. The resource is tried again when it is asked for.
void Preload(FWResFileRec* rec)
{
    for (int32_t t = 0; t < TypeCount(rec); ++t)
        for (int32_t r = 0; r < RefCount(rec->types[t]); ++r)
            if (rec->types[t].refs[r].attributes & kFWResPreload)
                Load(rec, rec->types[t].refs[r]);  // one that cannot be loaded is skipped
}

// Refuses a file: the resource error code for a file that does not hold up, the memory
// error code for memory that could not be had. Answers 0, the failed open's reference.
int16_t Refuse(FWResFileRec* rec, bool memory)
{
    // The stream stays open, because the opener may still try the same file in its other form; it
    // closes the stream itself once both have failed.
    FreeRecord(rec);
    if (memory)
        FWSetMemError(kFWMemFullErr);
    else
        gResError = kFWResMapError;
    return 0;
}

// Reads and checks the fork at [forkOffset, forkOffset + forkLength) of the file, already
// checked to lie within it, and fills a slot with it.
int16_t ReadFork(const char* path, std::FILE* file, uint32_t forkOffset, uint32_t forkLength,
                 const FWMacBinary2Rec* header)
{
    // A full table is reported as lack of memory, and is found out before anything is read or
    // allocated.
    const int slot = FreeSlot();
    if (slot < 0)
        return Refuse(nullptr, true);

    // Four 32-bit numbers: where the data and the map start within the fork, then their lengths.
    uint8_t forkHeader[kForkHeaderSize];
    if (forkLength < kForkHeaderSize || !ReadAt(file, forkOffset, forkHeader, kForkHeaderSize))
        return Refuse(nullptr, false);
    const uint32_t dataOffset = Get32(forkHeader);
    const uint32_t mapOffset = Get32(forkHeader + 4);
    const uint32_t dataLength = Get32(forkHeader + 8);
    const uint32_t mapLength = Get32(forkHeader + 12);
    // Both areas must lie in the fork, clear of its 16-byte header and of each other. The map
    // needs at least 30 bytes, its header and the type count. A fork of 386 bytes with 50 of data
    // at 256 and 80 of map at 306 passes, since 306 + 80 = 386.
    if (!Fits(dataOffset, dataLength, forkLength) || !Fits(mapOffset, mapLength, forkLength) ||
        mapLength < kMapHeaderSize + 2 || Overlap(dataOffset, dataLength, 0, kForkHeaderSize) ||
        Overlap(mapOffset, mapLength, 0, kForkHeaderSize) ||
        Overlap(dataOffset, dataLength, mapOffset, mapLength))
        return Refuse(nullptr, false);

    FWResFileRec* rec = static_cast<FWResFileRec*>(FWAllocateBlock(sizeof(FWResFileRec)));
    if (!rec)
        return Refuse(nullptr, true);
    // Later steps rely on the zeros: Refuse can free a half-built record, the copied path ends in
    // a zero byte, and the MacBinary header stays blank for an AppleSingle file.
    std::memset(rec, 0, sizeof *rec);
    rec->map = static_cast<uint8_t*>(FWAllocateBlock(mapLength));
    if (!rec->map)
        return Refuse(rec, true);
    if (!ReadAt(file, uint64_t(forkOffset) + mapOffset, rec->map, mapLength))
        return Refuse(rec, false);
    const uint8_t* map = rec->map;

    std::memcpy(rec->mapHeader, map, kMapHeaderSize);
    rec->typeListOffset = Get16(map + 24);
    rec->nameListOffset = Get16(map + 26);
    if (!Fits(rec->typeListOffset, 2, mapLength))
        return Refuse(rec, false);
    // Read as signed: 0xFFFF is -1 and means no types, while 0x8000 and the other values below -1
    // are refused.
    rec->typeCountMinusOne = int16_t(Get16(map + rec->typeListOffset));
    if (rec->typeCountMinusOne < -1)
        return Refuse(rec, false);
    const uint32_t typeCount = uint32_t(TypeCount(rec));
    // The type entries follow the two-byte count. With the list at 28 they start at 30, and three
    // types of 8 bytes end at 54.
    const uint32_t typeEntries = rec->typeListOffset + 2u;
    if (!Fits(typeEntries, uint64_t(kTypeEntrySize) * typeCount, mapLength))
        return Refuse(rec, false);

    rec->types = static_cast<TypeEntry*>(FWAllocateBlock(sizeof(TypeEntry) * typeCount));
    if (!rec->types)
        return Refuse(rec, true);
    uint32_t refTotal = 0;
    for (uint32_t t = 0; t < typeCount; ++t) {
        const uint8_t* entry = map + typeEntries + kTypeEntrySize * t;
        TypeEntry& type = rec->types[t];
        type.type = Get32(entry);
        type.countMinusOne = int16_t(Get16(entry + 4));
        type.refListOffset = Get16(entry + 6);
        type.refs = nullptr;
        // A listed type must have at least one resource, unlike the type list, which may be empty.
        // The reference list's offset counts from the start of the type list, not of the map.
        if (type.countMinusOne < 0 ||
            !Fits(uint64_t(rec->typeListOffset) + type.refListOffset,
                  uint64_t(kReferenceSize) * uint32_t(RefCount(type)), mapLength))
            return Refuse(rec, false);
        // Counted per type, so two types that point at the same list bytes each get entries of
        // their own. At most 32768 types of 32768 resources give 2^30, which fits 32 bits.
        refTotal += uint32_t(RefCount(type));
    }

    rec->refs = static_cast<RefEntry*>(FWAllocateBlock(sizeof(RefEntry) * refTotal));
    if (!rec->refs)
        return Refuse(rec, true);
    // The second pass deals the block out in map order. With counts of 2 and 3, the first type's
    // entries start at 0 and the second's at 2. The first pass has already checked that each list
    // lies in the map.
    RefEntry* next = rec->refs;
    for (uint32_t t = 0; t < typeCount; ++t) {
        TypeEntry& type = rec->types[t];
        type.refs = next;
        const uint8_t* entry = map + rec->typeListOffset + type.refListOffset;
        for (int32_t r = 0; r < RefCount(type); ++r, entry += kReferenceSize, ++next) {
            next->id = int16_t(Get16(entry));
            next->nameOffset = Get16(entry + 2);
            next->attributes = entry[4];
            // The attributes byte and the 24-bit offset share four bytes, hence the odd start at
            // 5. The offset is not checked here but in Load, so one bad resource does not cost the
            // whole file.
            next->dataOffset = Get24(entry + 5);
            next->handle = nullptr;
            if (next->nameOffset != kNoName) {
                const uint64_t name = uint64_t(rec->nameListOffset) + next->nameOffset;
                // The order matters: the first test proves that the length byte can be read, and
                // the second uses it. In a map of 100 bytes, a name at 95 may have length 4 (96 +
                // 4 = 100) but not 5.
                if (!Fits(name, 1, mapLength) || !Fits(name + 1, map[name], mapLength))
                    return Refuse(rec, false);
            }
        }
    }

    // Copies at most 255 characters; the last byte remains the zero set above.
    std::strncpy(rec->path, path, sizeof rec->path - 1);
    rec->file = file;
    if (header)
        rec->header = *header;
    rec->forkOffset = forkOffset;
    rec->forkLength = forkLength;
    rec->dataOffset = dataOffset;
    rec->mapOffset = mapOffset;
    rec->dataLength = dataLength;
    rec->mapLength = mapLength;
    // The record enters the table only when complete, so lookups do not meet a half-filled one.
    // From here on the stream belongs to it, and the file just opened becomes the current one.
    gSlots[slot] = rec;
    gCurrent = int16_t(slot + 1);
    gResError = 0;  // an earlier reading of the file in the other form may have failed
    // Comes last because Load needs the stream, the offsets and the data length set above.
    Preload(rec);
    return int16_t(slot + 1);
}

// Asks for the magic number, version 2, sixteen zero filler bytes and at least one entry. The
// length test comes first, so bytes beyond what was read are not taken for header.
bool LooksAppleSingle(const uint8_t* head, size_t count)
{
    if (count < kAppleSingleHeaderSize || Get32(head) != kAppleSingleMagic ||
        Get32(head + 4) != kAppleSingleVersion2)
        return false;
    for (int i = 8; i < 24; ++i)
        if (head[i] != 0)
            return false;
    return Get16(head + 24) != 0;
}

// There is no magic number to test, only bytes that must be zero and a name length below 64. A
// match therefore just means the form is worth trying; the checks in ReadMacBinary and ReadFork
// decide.
bool LooksMacBinary(const uint8_t* head, size_t count)
{
    if (count < size_t(kFWMacBinaryHeaderSize) || head[74] != 0 || head[82] != 0 || head[1] >= 64)
        return false;
    for (int i = 102; i <= 115; ++i)
        if (head[i] != 0)
            return false;
    return true;
}

int16_t ReadAppleSingle(const char* path, std::FILE* file, uint64_t fileSize, const uint8_t* head)
{
    const uint32_t entries = Get16(head + 24);
    // The whole entry table must lie in the file. Entries start at 26 and take 12 bytes each, so
    // the second is read at 38.
    if (!Fits(kAppleSingleHeaderSize, uint64_t(kAppleSingleEntrySize) * entries, fileSize))
        return Refuse(nullptr, false);
    bool haveData = false, haveResource = false;
    uint32_t dataFork[2] = {0, 0}, resourceFork[2] = {0, 0};
    for (uint32_t i = 0; i < entries; ++i) {
        uint8_t entry[kAppleSingleEntrySize];
        if (!ReadAt(file, kAppleSingleHeaderSize + kAppleSingleEntrySize * i, entry, sizeof entry))
            return Refuse(nullptr, false);
        const uint32_t id = Get32(entry);
        // Only ids 1 and 2 matter, and the first entry of each counts; repeats and other ids are
        // passed over.
        uint32_t* target = id == 1 && !haveData ? dataFork
                           : id == 2 && !haveResource ? resourceFork
                                                      : nullptr;
        if (!target)
            continue;
        (id == 1 ? haveData : haveResource) = true;
        target[0] = Get32(entry + 4);
        target[1] = Get32(entry + 8);
    }
    // The data-fork entry, when there is one, is taken for the resources: such files carry
    // their resource data in exactly one of the two.
    const uint32_t* fork = haveData ? dataFork : haveResource ? resourceFork : nullptr;
    // ReadFork expects its range to have been checked against the file, which happens here.
    if (!fork || !Fits(fork[0], fork[1], fileSize))
        return Refuse(nullptr, false);
    return ReadFork(path, file, fork[0], fork[1], nullptr);
}

int16_t ReadMacBinary(const char* path, std::FILE* file, uint64_t fileSize, const uint8_t* head)
{
    FWMacBinary2Rec header;
    ExpandMacBinary2Rec(head, header);
    // Rounds up to whole 128-byte blocks: 0 stays 0, 1 becomes 128, 128 stays, and 300 becomes
    // 384.
    auto padded = [](uint64_t n) { return (n + 127) / 128 * 128; };
    // The resource fork follows the header, any secondary header and the data fork, the last two
    // padded. With no secondary header and 300 bytes of data, it starts 384 bytes after the
    // header.
    const uint64_t forkOffset = kFWMacBinaryHeaderSize + padded(header.secondaryHeaderLength) +
                                padded(header.dataForkLength);
    if (!Fits(forkOffset, header.resourceForkLength, fileSize))
        return Refuse(nullptr, false);
    return ReadFork(path, file, uint32_t(forkOffset), header.resourceForkLength, &header);
}

}  // namespace

// Answers a reference from 1 up, or 0. A missing path, a file that cannot be opened or one that
// looks like neither form leaves the resource error at 0; a damaged one sets kFWResMapError.
int16_t FWResOpenResFileCPath(const char* path)
{
    gResError = 0;
    if (!path)
        return 0;
    struct stat status;
    if (stat(path, &status) != 0)
        return 0;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    const long size = FileSize(file);
    if (size < 0) {
        // Too large for the reader's offsets, or not measurable: not a file it can serve.
        std::fclose(file);
        gResError = kFWResMapError;
        return 0;
    }
    uint8_t head[kProbeSize] = {};
    size_t count = 0;
    if (size > 0) {
        count = size_t(size) < kProbeSize ? size_t(size) : kProbeSize;
        if (!ReadAt(file, 0, head, count))
            count = 0;
    }
    int16_t ref = 0;
    if (LooksAppleSingle(head, count))
        ref = ReadAppleSingle(path, file, uint64_t(size), head);
    // A file refused as AppleSingle is still tried as MacBinary. If that succeeds, ReadFork clears
    // the error left by the first try.
    if (ref <= 0 && LooksMacBinary(head, count))
        ref = ReadMacBinary(path, file, uint64_t(size), head);
    // Both forms leave the stream open when they refuse, so this is where it is closed. After a
    // success the record keeps it until FWResCloseResFile.
    if (ref <= 0) {
        std::fclose(file);
        return 0;
    }
    return ref;
}

int16_t FWResOpenResFilePath(const unsigned char* path)
{
    if (!path) {
        gResError = 0;
        return 0;
    }
    // Room for the 255 characters a length byte can count, and the terminator.
    char buffer[256];
    return FWResOpenResFileCPath(PToCString(path, buffer));
}

int16_t FWResOpenResFile(const unsigned char* name, int16_t kind)
{
    if (kind != kFWResSideFileKind || !name)
        return FWResOpenResFilePath(name);
    char text[256];
    char path[300];
    // The fixed parts take 18 characters, so even a name of 255 needs 274 bytes with its
    // terminator and is not cut.
    std::snprintf(path, sizeof path, "./ZA Dodurar/%s.rsrc", PToCString(name, text));
    return FWResOpenResFileCPath(path);
}

// Answers ref after closing, 0 for an empty slot, and an out-of-range ref unchanged. Handles still
// held by the entries are disposed, so a caller that wants to keep one must detach it first. The
// current reference is not moved: if it named this file, the one-file calls report
// kFWResNoCurrentFile until another file is chosen or opened.
int16_t FWResCloseResFile(int16_t ref)
{
    if (ref < 1 || ref > kFWResMaxFiles)
        return ref;
    FWResFileRec* rec = gSlots[ref - 1];
    if (!rec)
        return 0;
    for (int32_t t = 0; t < TypeCount(rec); ++t)
        for (int32_t r = 0; r < RefCount(rec->types[t]); ++r)
            if (rec->types[t].refs[r].handle)
                FWDisposeHandle(rec->types[t].refs[r].handle);
    std::fclose(rec->file);
    FreeRecord(rec);
    gSlots[ref - 1] = nullptr;
    return ref;
}

void FWResInit()
{
    // Clears the slots without closing anything; records still in them would be lost along with
    // their streams.
    for (FWResFileRec*& slot : gSlots)
        slot = nullptr;
    gCurrent = 1;
    gResError = 0;
}

int16_t FWResCurResFile()
{
    return gCurrent;
}

void FWResUseResFile(int16_t ref)
{
    // Any number is accepted; one without an open file shows up later as kFWResNoCurrentFile.
    gCurrent = ref;
}

int16_t FWResError()
{
    return gResError;
}

FWHandle FWResGetResource(uint32_t type, int16_t id)
{
    // A success clears what an earlier lookup left, as the one-file lookup does: callers
    // that test the code after a found resource must not see another's failure.
    gResError = 0;
    // Searches from the highest slot down, so if slots 1 and 3 both hold the resource, the one in
    // 3 is used. Slots are refilled from the bottom, so this need not be the file opened last.
    for (int16_t ref = kFWResMaxFiles; ref >= 1; --ref) {
        FWResFileRec* rec = SlotRecord(ref);
        TypeEntry* entry = rec ? FindType(rec, type) : nullptr;
        RefEntry* found = entry ? FindID(entry, id) : nullptr;
        if (!found)
            continue;
        // The first match settles it: if its data cannot be loaded, the answer is null and lower
        // slots are not tried.
        return LoadForCaller(rec, *found);
    }
    gResError = kFWResMapError;
    return nullptr;
}

FWHandle FWResGet1Resource(uint32_t type, int16_t id)
{
    // Cleared first for the same reason as above, and again only the first entry with the id
    // counts.
    gResError = 0;
    FWResFileRec* rec = CurrentRecord();
    if (!rec) {
        gResError = kFWResNoCurrentFile;
        return nullptr;
    }
    TypeEntry* entry = FindType(rec, type);
    RefEntry* found = entry ? FindID(entry, id) : nullptr;
    if (!found) {
        gResError = kFWResMapError;
        return nullptr;
    }
    return LoadForCaller(rec, *found);
}

FWHandle FWResGetNamedResource(uint32_t type, const unsigned char* name)
{
    FWResFileRec* rec = nullptr;
    // Stops at the lowest occupied slot. Only that file is searched, whichever is current, and
    // entries without a name are skipped.
    for (int16_t ref = 1; ref <= kFWResMaxFiles && !rec; ++ref)
        rec = SlotRecord(ref);
    TypeEntry* entry = rec && name ? FindType(rec, type) : nullptr;
    if (entry) {
        for (int32_t r = 0; r < RefCount(*entry); ++r) {
            const unsigned char* candidate = NameOf(rec, entry->refs[r]);
            if (candidate && PStrCompare(candidate, name) == 0)
                return LoadForCaller(rec, entry->refs[r]);
        }
    }
    gResError = kFWResMapError;
    return nullptr;
}

FWHandle FWResGetIndResource(uint32_t type, int16_t index)
{
    if (index < 1)
        return nullptr;
    // The index runs on through the files in slot order. With 3 resources of the type in the first
    // file and 4 in the second, index 5 leaves 2 and gives the second file's second entry. An
    // index past the end answers null without setting an error.
    int32_t remaining = index;
    for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref) {
        FWResFileRec* rec = SlotRecord(ref);
        TypeEntry* entry = rec ? FindType(rec, type) : nullptr;
        if (!entry)
            continue;
        if (remaining <= RefCount(*entry))
            return LoadForCaller(rec, entry->refs[remaining - 1]);
        remaining -= RefCount(*entry);
    }
    return nullptr;
}

FWHandle FWResGet1IndResource(uint32_t type, int16_t index)
{
    FWResFileRec* rec = CurrentRecord();
    if (!rec) {
        gResError = kFWResNoCurrentFile;
        return nullptr;
    }
    TypeEntry* entry = FindType(rec, type);
    // An unknown type or an index outside 1 to the count answers null and leaves the error code
    // alone.
    if (!entry || index < 1 || index > RefCount(*entry))
        return nullptr;
    return LoadForCaller(rec, entry->refs[index - 1]);
}

int16_t FWResCount1Types()
{
    FWResFileRec* rec = CurrentRecord();
    if (!rec) {
        gResError = kFWResNoCurrentFile;
        // -1 tells the lack of a current file from a file with no types, which answers 0.
        return -1;
    }
    return int16_t(TypeCount(rec));
}

int16_t FWResCountTypes()
{
    int32_t total = 0;
    // Adds up the files' lists, so a type present in two files counts twice.
    for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref)
        if (FWResFileRec* rec = SlotRecord(ref))
            total += TypeCount(rec);
    return int16_t(total);
}

void FWResGet1IndType(uint32_t* type, int16_t index)
{
    FWResFileRec* rec = CurrentRecord();
    if (!rec) {
        gResError = kFWResNoCurrentFile;
        if (type)
            *type = 0;
        return;
    }
    // Type 0 stands for an index out of range, so a caller can step upwards from 1 until it
    // appears.
    if (type)
        *type = index >= 1 && index <= TypeCount(rec) ? rec->types[index - 1].type : 0;
}

int16_t FWResCount1Resources(uint32_t type)
{
    FWResFileRec* rec = CurrentRecord();
    if (!rec) {
        gResError = kFWResNoCurrentFile;
        return 0;
    }
    TypeEntry* entry = FindType(rec, type);
    if (!entry) {
        // The result is 0 here as well as with no current file; only the error code tells the two
        // apart.
        gResError = kFWResNotFound;
        return 0;
    }
    return int16_t(RefCount(*entry));
}

int16_t FWResCountResources(uint32_t type)
{
    int32_t total = 0;
    for (int16_t ref = 1; ref <= kFWResMaxFiles; ++ref) {
        FWResFileRec* rec = SlotRecord(ref);
        if (TypeEntry* entry = rec ? FindType(rec, type) : nullptr)
            total += RefCount(*entry);
    }
    // Set only when no open file has the type; otherwise an earlier error code stays.
    if (total == 0)
        gResError = kFWResNotFound;
    return int16_t(total);
}

void FWResGetResInfo(FWHandle handle, int16_t* id, uint32_t* type, unsigned char* name)
{
    // Finds the entry by comparing handles, so only loaded, undetached resources are known. The
    // null test is needed because entries not yet loaded hold null and would match. When nothing
    // is found, the outputs are not written.
    for (int16_t ref = 1; handle && ref <= kFWResMaxFiles; ++ref) {
        FWResFileRec* rec = SlotRecord(ref);
        for (int32_t t = 0; rec && t < TypeCount(rec); ++t) {
            for (int32_t r = 0; r < RefCount(rec->types[t]); ++r) {
                const RefEntry& entry = rec->types[t].refs[r];
                if (entry.handle != handle)
                    continue;
                if (id)
                    *id = entry.id;
                if (type)
                    *type = rec->types[t].type;
                if (name) {
                    const unsigned char* stored = NameOf(rec, entry);
                    name[0] = 0;
                    // Copies the length byte and up to 255 characters, so the caller's buffer must
                    // have room for 256 bytes.
                    if (stored)
                        std::memcpy(name, stored, size_t(stored[0]) + 1);
                }
                return;
            }
        }
    }
    gResError = kFWResNotFound;
}

void FWResDetachResource(FWHandle handle)
{
    bool found = false;
    // A null handle is kept out, as it would match every entry not yet loaded.
    for (int16_t ref = 1; handle && ref <= kFWResMaxFiles; ++ref) {
        FWResFileRec* rec = SlotRecord(ref);
        for (int32_t t = 0; rec && t < TypeCount(rec); ++t)
            for (int32_t r = 0; r < RefCount(rec->types[t]); ++r)
                if (rec->types[t].refs[r].handle == handle) {
                    // The block now belongs to the caller, and closing the file will not dispose
                    // it. The next request for the resource reads a new copy from the file.
                    rec->types[t].refs[r].handle = nullptr;
                    found = true;
                }
    }
    if (!found)
        FWSetMemError(kFWResNotFound);
}

void FWResReleaseResource(FWHandle handle)
{
    // The entry must let go before the block is disposed; otherwise a later lookup would answer
    // the dead handle and closing the file would dispose it again.
    FWResDetachResource(handle);
    FWDisposeHandle(handle);
}
