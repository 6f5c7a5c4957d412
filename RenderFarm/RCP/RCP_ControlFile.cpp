/*
 * Loads and stores the list of file references through a seekable stream. Reading follows the
 * header's position field to the section, checks the tag, the count and the whole offset table,
 * and only then decodes entries. Writing puts down a blank table and the entries, then goes back
 * to fill the table and finally the two header fields. Entries are built from paths and paths from
 * components, and each reader leaves the stream just behind what it consumed, because the next
 * read starts there without seeking.
 */
#include "RCP_ControlFile.h"

#include "RCP_Codec.h"
#include "RCP_ExceptionX.h"

#include "FWStr.h"
#include "Strm_Stream.h"
#include "Strm_StreamUtil.h"

#include <cstdint>

using namespace Quarrix;

namespace {

// Length and position are neighbours in this order, so the writer seeks here once and then reads,
// or writes, both in a row.
constexpr uint32_t kSectionLengthOffset = 16;
constexpr uint32_t kSectionPositionOffset = 20;
// The header ends with the section position; a section cannot start inside it.
constexpr uint32_t kHeaderEnd = 24;
constexpr int32_t kSectionTag = 1002;
// link, flags, value and file type, then the date.
constexpr uint32_t kEntryFixedBytes = 16 + 7;
// An empty path is only its component count, an int32 of zero.
constexpr uint32_t kEmptyPathBytes = 4;

// Gives 0 at or past the end, so the unsigned subtraction cannot wrap to a huge number and let a
// bad count through.
uint32_t BytesLeft(Strm_Stream& stream)
{
    const uint32_t size = stream.GetSize();
    const uint32_t position = stream.GetPosition();
    return position < size ? size - position : 0;
}

// The order of the fields must match WriteEntry. One locator serves both paths because
// RCP_ReadPath clears it first and the setters copy its components.
void ReadEntry(Strm_Stream& stream, RCP_ControlFileEntry& entry)
{
    (void)Strm_GetLong(stream);  // the link is rebuilt on writing
    entry.SetFlags(Strm_GetLong(stream));
    entry.SetValue(Strm_GetLong(stream));
    entry.SetFileType(static_cast<uint32_t>(Strm_GetLong(stream)));
    FS_DateTime date;
    RCP_ReadDate(stream, date);
    entry.SetDate(date);
    FS_Locator path;
    RCP_ReadPath(stream, path);
    entry.SetOriginalPath(path);
    RCP_ReadPath(stream, path);
    entry.SetLocalPath(path);
}

void WriteEntry(Strm_Stream& stream, const RCP_ControlFileEntry& entry)
{
    // Holds the link's place; RCP_WriteControlFileEntries overwrites it once it knows where the
    // entry ends.
    Strm_PutLong(stream, 0);
    Strm_PutLong(stream, entry.GetFlags());
    Strm_PutLong(stream, entry.GetValue());
    Strm_PutLong(stream, static_cast<int32_t>(entry.GetFileType()));
    RCP_WriteDate(stream, entry.GetDate());
    FS_Locator path;
    entry.GetOriginalPath(path);
    RCP_WritePath(stream, path);
    entry.GetLocalPath(path);
    RCP_WritePath(stream, path);
}

} // namespace

void RCP_ReadPathComponent(Strm_Stream& stream, FWString& component)
{
    component.SetLength(0);
    // The count is signed on file, so a stored value of 0x8000 or more arrives negative and is
    // refused.
    const int16_t length = Strm_GetShort(stream);
    if (length < 0)
        throw RCP_ExceptionX();
    // Read whole so that the stream stands after the component however much the string keeps.
    uint8_t block[256];
    int32_t remaining = length;
    // A length of 600 is read as 256, 256 and 88 bytes; a length of 0 reads nothing and leaves the
    // component empty.
    while (remaining > 0) {
        const int32_t n = remaining < int32_t(sizeof block) ? remaining : int32_t(sizeof block);
        stream.Read(block, static_cast<uint32_t>(n));
        component.AppendBytes(n, block);
        remaining -= n;
    }
}

void RCP_WritePathComponent(Strm_Stream& stream, const FWString& component)
{
    // The count field is a signed int16, so a longer component is cut to 32767 bytes. Count and
    // data use the same number, which keeps the reader in step.
    const int32_t length = component.Length() < INT16_MAX ? component.Length() : INT16_MAX;
    Strm_PutShort(stream, static_cast<int16_t>(length));
    if (length > 0)
        stream.Write(component.CStr(), static_cast<uint32_t>(length));
}

void RCP_ReadPath(Strm_Stream& stream, FS_Locator& path)
{
    path.Clear();
    // With 10 bytes left, a count of 6 is refused because at most 5 components could follow. A
    // damaged count is thus caught before the loop runs.
    const int32_t count = Strm_GetLong(stream);
    // Every component takes at least its two count bytes.
    if (count < 0 || static_cast<uint32_t>(count) > BytesLeft(stream) / 2)
        throw RCP_ExceptionX();
    for (int32_t i = 0; i < count; ++i) {
        FWStr<255> component;
        RCP_ReadPathComponent(stream, component);
        // An empty component is consumed but not kept, so the path may end up with fewer
        // components than the count said.
        if (component.Length() > 0)
            path.AppendComponent(component);
    }
}

void RCP_WritePath(Strm_Stream& stream, const FS_Locator& path)
{
    Strm_PutLong(stream, static_cast<int32_t>(path.GetComponentCount()));
    for (uint32_t i = 0; i < path.GetComponentCount(); ++i)
        RCP_WritePathComponent(stream, path.GetComponent(i));
}

void RCP_ReadControlFileEntries(Strm_Stream& stream, RCP_ControlFileEntries& entries)
{
    entries.clear();
    stream.SetPosition(kSectionPositionOffset);
    // A negative position turns into 2147483648 or more here, which the size test refuses in any
    // file smaller than that.
    const uint32_t start = static_cast<uint32_t>(Strm_GetLong(stream));
    const uint32_t size = stream.GetSize();
    if (start < kHeaderEnd || start > size)
        throw RCP_ExceptionX();
    stream.SetPosition(start);
    if (Strm_GetLong(stream) != kSectionTag)
        throw RCP_ExceptionX();
    const int32_t count = Strm_GetLong(stream);
    // This comes to 4 + 23 + 8 = 35 bytes, the first 4 being the entry's slot in the offset table.
    // With 100 bytes left at most 2 entries fit, so a count of 3 is refused before the table is
    // allocated.
    const uint64_t smallestEntry = 4 + kEntryFixedBytes + 2 * kEmptyPathBytes;
    if (count < 0 || count > int32_t(BytesLeft(stream) / smallestEntry))
        throw RCP_ExceptionX();

    // The whole table is read before any entry, which leaves the stream at the first one.
    std::vector<uint32_t> positions(static_cast<size_t>(count));
    for (uint32_t& position : positions) {
        // Added in 64 bits so that a large offset cannot wrap back into the file: start 100 plus
        // offset 0xFFFFFFF0 would be 84 in 32 bits, but here it lies past the end and is refused.
        const uint64_t at = uint64_t(start) + static_cast<uint32_t>(Strm_GetLong(stream));
        if (at >= size)
            throw RCP_ExceptionX();
        position = static_cast<uint32_t>(at);
    }
    entries.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        // The first entry is read where the table ends, as the renderer lays it out.
        if (i > 0)
            stream.SetPosition(positions[i]);
        RCP_ControlFileEntry entry;
        // If this throws, the entries read before it stay in the caller's list.
        ReadEntry(stream, entry);
        entries.push_back(entry);
    }
}

void RCP_WriteControlFileEntries(Strm_Stream& stream, const RCP_ControlFileEntries& entries)
{
    stream.SetPosition(kSectionLengthOffset);
    const int32_t oldLength = Strm_GetLong(stream);
    const uint32_t oldStart = static_cast<uint32_t>(Strm_GetLong(stream));
    const uint32_t size = stream.GetSize();
    // Over the old section only when nothing follows it; a start that the file cannot hold
    // (a damaged header) must not send the writer into the header or past the end.
    const bool inPlace = oldStart >= kHeaderEnd && oldStart <= size &&
                         int64_t(oldStart) + oldLength >= int64_t(size);
    // An old section at 500 with length 200 is overwritten in a file of 700 bytes; in a file of
    // 900 something follows it, so the new section starts at 900.
    const uint32_t start = inPlace ? oldStart : size;

    stream.SetPosition(start);
    Strm_PutLong(stream, kSectionTag);
    Strm_PutLong(stream, static_cast<int32_t>(entries.size()));
    const uint32_t tablePosition = stream.GetPosition();
    // Zeros reserve the table, since no offset is known until its entry is reached.
    for (size_t i = 0; i < entries.size(); ++i)
        Strm_PutLong(stream, 0);

    std::vector<uint32_t> offsets;
    offsets.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint32_t entryStart = stream.GetPosition();
        offsets.push_back(entryStart - start);
        WriteEntry(stream, entries[i]);
        const uint32_t entryEnd = stream.GetPosition();
        stream.SetPosition(entryStart);
        // The link is the next entry's position in the file, unlike the table's offsets, which
        // count from the section's start. The last entry's link is 0.
        Strm_PutLong(stream, i + 1 < entries.size() ? static_cast<int32_t>(entryEnd) : 0);
        stream.SetPosition(entryEnd);
    }
    // Must be taken before the seek back to the table, while the stream still stands at the
    // section's end.
    const uint32_t length = stream.GetPosition() - start;

    stream.SetPosition(tablePosition);
    for (uint32_t offset : offsets)
        Strm_PutLong(stream, static_cast<int32_t>(offset));
    // The header changes last: if writing an appended section fails earlier, the header still
    // points to the old one.
    stream.SetPosition(kSectionLengthOffset);
    Strm_PutLong(stream, static_cast<int32_t>(length));
    Strm_PutLong(stream, static_cast<int32_t>(start));
}
