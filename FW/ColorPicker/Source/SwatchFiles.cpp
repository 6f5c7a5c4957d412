/*
 * Stores swatches and swatch lists as nested, versioned blocks in big-endian files, and reads raw
 * colour tables. The public functions for swatch files wrap the block functions: WriteSafely or
 * ReadWhole opens the file, then a lambda passes the stream and its dispatcher to the block code.
 * Counts taken from a block are checked against the room left in it before memory is set aside for
 * them. Failures are thrown, and the file readers fill a local object so that the caller's changes
 * only at the end.
 */
#include "SwatchFiles.h"

#include "FWFileStream.h"
#include "FWSafeFileWriter.h"
#include "FWStr.h"
#include "IFFExceptions.h"
#include "IFFTypedBlocks.h"
#include "Swatch.h"

namespace {

constexpr uint32_t kListBlockID = IFFMakeID("swcc");
constexpr uint32_t kSwatchBlockID = IFFMakeID("swch");
constexpr unsigned char kBlockVersion = 1;
// The least a 'swch' block takes: its header, version byte, an empty 'strg' block and
// the colour count.
constexpr int64_t kLeastSwatchBlock = 8 + 1 + 9 + 4;

const char kListSignatureText[] = "the signature of the swatches file was wrong";
const char kFileSignatureText[] = "the signature of the swatch file was wrong";
const char kVersionText[] = "the version of the swatches file was unknown";

// What is left of the innermost open block from the stream's place.
int64_t BytesLeftInBlock(FWStream& stream, const IFFDispatcher& dispatcher)
{
    const IFFDispatcher::IFFBlockRecord* block = dispatcher.GetTopBlock();
    if (!block)
        return int64_t(stream.GetStreamSize()) - stream.GetPosition();
    // The size counts from just after its own four-byte field. A field at 12 with a size of 100
    // ends the block at 116, so a stream at 40 has 76 bytes left.
    return int64_t(block->sizeFieldPosition) + 4 + block->size - stream.GetPosition();
}

void OpenBlock(FWStream& stream, IFFDispatcher& dispatcher, uint32_t expected, uint32_t& size)
{
    uint32_t id = 0;
    dispatcher.BeginReadBlock(stream, id, size);
    if (id != expected)
        throw IFFUnexpectedIFF();
    // The version byte is part of the block's size, so an empty block is refused before the read
    // would run past its end. Only version 0 fails the next test; higher ones are read with the
    // layout known here.
    if (size < 1)
        throw IFFUnexpectedSize();
    if (stream.ReadUChar() < kBlockVersion)
        throw IFFUnknownVersion();
}

void WriteHeader(FWStream& stream, IFFDispatcher& dispatcher, uint32_t signature)
{
    IFFWriteSignature(stream, dispatcher, signature);
    IFFWriteVersion(stream, dispatcher, kSwatchFilesVersion);
}

void ReadHeader(FWStream& stream, IFFDispatcher& dispatcher, uint32_t signature, const char* wrong)
{
    IFFReadFileHeader(stream, dispatcher, signature, kSwatchFilesVersion, wrong, kVersionText);
}

template <class Write>
void WriteSafely(const FWFilePath& path, Write write)
{
    FWSafeFileWriter writer(FWStream::kBigEndian, path, 0);
    IFFDispatcher dispatcher;
    write(*writer.GetStream(), dispatcher);
    // Reached only when write returned; a throw leaves the target as it was.
    writer.Commit();
}

// The header, then the file's data; what it read is the caller's to keep only when all of
// it read.
template <class Read>
void ReadWhole(const FWFilePath& path, uint32_t signature, const char* wrong, Read read)
{
    FWFileStream stream(FWStream::kReadOnly, FWStream::kBigEndian, path);
    IFFDispatcher dispatcher;
    ReadHeader(stream, dispatcher, signature, wrong);
    read(stream, dispatcher);
}

}  // namespace

void WriteSwatchBlock(FWStream& stream, IFFDispatcher& dispatcher, const Swatch& swatch)
{
    dispatcher.BeginWriteBlock(stream, kSwatchBlockID);
    stream.WriteUChar(kBlockVersion);
    IFFWriteString(stream, dispatcher, swatch.Name());
    const int16_t count = swatch.Count();
    // Four bytes although the count fits in two: ReadSwatchBlock takes a long here, and
    // kLeastSwatchBlock counts four.
    stream.WriteLong(count);
    for (int32_t i = 0; i < count; ++i) {
        const RGBTriple& c = swatch.ColorAt(i);
        stream.WriteUChar(c.red);
        stream.WriteUChar(c.green);
        stream.WriteUChar(c.blue);
    }
    dispatcher.EndWriteBlock(stream, kSwatchBlockID);
}

// Name and count are set only after both checks, but a stream that fails among the colours leaves
// the swatch half filled. Callers therefore pass one they can throw away.
void ReadSwatchBlock(FWStream& stream, IFFDispatcher& dispatcher, Swatch& swatch)
{
    uint32_t size = 0;
    OpenBlock(stream, dispatcher, kSwatchBlockID, size);
    FWStr<31> name;
    IFFReadString(stream, dispatcher, name);
    const int32_t count = stream.ReadLong();
    // Checked here because SetCount would quietly cut a larger count to 32767 and leave the
    // remaining colours unread.
    if (count < 0 || count > Swatch::kMaxColors)
        throw SwatchTooManyColorsException();
    // Three bytes a colour: a count of 100 needs 300 more bytes in the block, or nothing is
    // allocated for it.
    if (int64_t(count) * 3 > BytesLeftInBlock(stream, dispatcher))
        throw IFFUnexpectedSize();
    swatch.SetName(name);
    swatch.SetCount(count);
    for (int32_t i = 0; i < count; ++i) {
        RGBTriple& c = swatch.ColorAt(i);
        c.red = stream.ReadUChar();
        c.green = stream.ReadUChar();
        c.blue = stream.ReadUChar();
    }
    dispatcher.EndReadBlock(stream, kSwatchBlockID, size);
}

void WriteSwatchListBlock(FWStream& stream, IFFDispatcher& dispatcher, const CSwatchList& list)
{
    dispatcher.BeginWriteBlock(stream, kListBlockID);
    stream.WriteUChar(kBlockVersion);
    stream.WriteULong(static_cast<uint32_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        WriteSwatchBlock(stream, dispatcher, *list.At(i));
    dispatcher.EndWriteBlock(stream, kListBlockID);
}

void ReadSwatchListBlock(FWStream& stream, IFFDispatcher& dispatcher, CSwatchList& list)
{
    uint32_t size = 0;
    OpenBlock(stream, dispatcher, kListBlockID, size);
    // Unsigned, so up to 4294967295. The product with 22 is taken in 64 bits and cannot wrap; a
    // claim of 1000 swatches needs 22000 bytes left.
    const uint32_t count = stream.ReadULong();
    // Every swatch takes room in the block: a count the block cannot hold is damage, found
    // before anything is read for it.
    if (int64_t(count) * kLeastSwatchBlock > BytesLeftInBlock(stream, dispatcher))
        throw IFFUnexpectedSize();
    for (int64_t place = 0; place < count; ++place) {
        Swatch* swatch = new Swatch;
        try {
            ReadSwatchBlock(stream, dispatcher, *swatch);
        } catch (...) {
            // The list does not own the swatch before Append, so a failed read would leak it
            // without this.
            delete swatch;
            throw;
        }
        list.Append(swatch);
    }
    dispatcher.EndReadBlock(stream, kListBlockID, size);
}

void WriteSwatchList(const FWFilePath& path, const CSwatchList& list)
{
    WriteSafely(path, [&list](FWStream& stream, IFFDispatcher& dispatcher) {
        WriteHeader(stream, dispatcher, kSwatchListSignature);
        WriteSwatchListBlock(stream, dispatcher, list);
    });
}

void WriteSwatchFile(const FWFilePath& path, const Swatch& swatch)
{
    WriteSafely(path, [&swatch](FWStream& stream, IFFDispatcher& dispatcher) {
        WriteHeader(stream, dispatcher, kSwatchFileSignature);
        WriteSwatchBlock(stream, dispatcher, swatch);
    });
}

void ReadSwatchList(const FWFilePath& path, CSwatchList& list)
{
    // ReadSwatchListBlock appends as it goes, so a failure on the third swatch leaves two in its
    // list. They land in this one, whose destructor deletes them.
    CSwatchList read;
    ReadWhole(path, kSwatchListSignature, kListSignatureText,
              [&read](FWStream& stream, IFFDispatcher& dispatcher) { ReadSwatchListBlock(stream, dispatcher, read); });
    list.TakeAll(read);
}

void ReadSwatchFile(const FWFilePath& path, Swatch& swatch)
{
    Swatch read;
    ReadWhole(path, kSwatchFileSignature, kFileSignatureText,
              [&read](FWStream& stream, IFFDispatcher& dispatcher) { ReadSwatchBlock(stream, dispatcher, read); });
    swatch = read;
}

void ReadColorTable(const FWFilePath& path, Swatch& swatch)
{
    FWFileStream stream(FWStream::kReadOnly, FWStream::kBigEndian, path);
    if (stream.GetStreamSize() < kColorTableBytes)
        throw ColorTableTooShortException();
    Swatch table(256, nullptr);
    for (int32_t i = 0; i < 256; ++i) {
        RGBTriple& c = table.ColorAt(i);
        c.red = stream.ReadUChar();
        c.green = stream.ReadUChar();
        c.blue = stream.ReadUChar();
    }
    // The assignment below replaces the name as well, so the caller's is carried over first.
    table.SetName(swatch.Name());
    swatch = table;
}
