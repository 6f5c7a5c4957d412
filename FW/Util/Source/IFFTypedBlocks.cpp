/*
 * Writes and reads the standard small blocks on top of the dispatcher, which frames each with an
 * id and a size. Writers pair BeginWriteBlock with EndWriteBlock; readers check the id, then the
 * size and version where the layout fixes them, take the payload and close the block with the size
 * they were given. The text functions share WriteTextBlock and BeginReadText, and the three
 * readers differ in where the characters end up. An 'fref' block nests a text block inside its own
 * payload.
 */
#include "IFFTypedBlocks.h"

#include "FWDynamicString.h"
#include "FWFilePath.h"
#include "FWStream.h"
#include "FWString.h"
#include "IFFExceptions.h"

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Shared by 'strg' and 'fref' payloads and compared for equality, so raising it makes the readers
// here refuse texts and file references already written.
const unsigned char kBlockVersion = 1;
// Texts up to this length are read without a heap buffer.
const int32_t kStackTextSize = 256;
// An 'fref' payload holds at least its version byte, an empty 'strg' block and the separator.
const uint32_t kMinFileRefSize = 1 + 8 + 1 + 1;
// The form type is part of the payload, so the block size counts these bytes.
const uint32_t kFormTypeSize = 4;

// Serves the blocks whose whole payload is one four-byte value, the size that ReadValueBlock
// insists on.
void WriteValueBlock(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id, uint32_t value)
{
    dispatcher.BeginWriteBlock(stream, id);
    stream.WriteULong(value);
    dispatcher.EndWriteBlock(stream, id);
}

// Opens the next block, which must have the id; answers its size.
uint32_t BeginReadBlockOf(FWStream& stream, IFFDispatcher& dispatcher, uint32_t expected)
{
    uint32_t id = 0;
    uint32_t size = 0;
    dispatcher.BeginReadBlock(stream, id, size);
    if (id != expected)
        throw IFFUnexpectedIFF();
    return size;
}

uint32_t ReadValueBlock(FWStream& stream, IFFDispatcher& dispatcher, uint32_t expected)
{
    const uint32_t size = BeginReadBlockOf(stream, dispatcher, expected);
    // A longer payload is refused as well as a shorter one, since its extra bytes would still be
    // unread when the block is closed.
    if (size != 4)
        throw IFFUnexpectedSize();
    const uint32_t value = stream.ReadULong();
    dispatcher.EndReadBlock(stream, expected, size);
    return value;
}

void WriteTextBlock(FWStream& stream, IFFDispatcher& dispatcher, const char* text, size_t length)
{
    // The payload size must fit the block header and the stream's count.
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 16))
        throw IFFUnexpectedSize();
    dispatcher.BeginWriteBlock(stream, kIFFStringID);
    stream.WriteUChar(kBlockVersion);
    // An empty text may come with a null pointer, which must not reach Write. The block then holds
    // the version byte alone.
    if (length > 0)
        stream.Write(text, static_cast<int32_t>(length));
    dispatcher.EndWriteBlock(stream, kIFFStringID);
}

// Opens a 'strg' block and reads its version byte; answers the number of characters that
// follow. The dispatcher has already checked the size against the data that holds the
// block, so the count can be trusted for an allocation.
int32_t BeginReadText(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& size)
{
    // The size goes back to the caller with the version byte still counted, because EndReadBlock
    // needs the size of the whole payload.
    size = BeginReadBlockOf(stream, dispatcher, kIFFStringID);
    // Without even the version byte the count of characters would wrap around.
    if (size == 0 || size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        throw IFFUnexpectedSize();
    if (stream.ReadUChar() != kBlockVersion)
        throw IFFUnknownVersion();
    // A size of 6 is the version byte and five characters.
    return static_cast<int32_t>(size - 1);
}

// Reads n characters into the caller's setter, on the stack for short texts.
template <class Store>
void ReadCharacters(FWStream& stream, int32_t n, Store store)
{
    // No terminator is added, so exactly 256 characters still fit on the stack. The setter must go
    // by the count: with n at 0 the buffer has never been filled.
    if (n <= kStackTextSize) {
        char buffer[kStackTextSize];
        if (n > 0)
            stream.Read(buffer, n);
        store(buffer, n);
        return;
    }
    // The unique_ptr frees the buffer even when the read or the setter throws.
    std::unique_ptr<char[]> buffer(new char[n]);
    stream.Read(buffer.get(), n);
    store(buffer.get(), n);
}

}  // namespace

void IFFBeginWriteForm(FWStream& stream, IFFDispatcher& dispatcher, uint32_t formType)
{
    // The block stays open after the type, so that the form's own blocks nest inside it until
    // IFFEndWriteForm closes it.
    dispatcher.BeginWriteBlock(stream, kIFFFormID);
    stream.WriteULong(formType);
}

void IFFEndWriteForm(FWStream& stream, IFFDispatcher& dispatcher)
{
    dispatcher.EndWriteBlock(stream, kIFFFormID);
}

void IFFBeginReadForm(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& size, uint32_t& formType)
{
    const uint32_t blockSize = BeginReadBlockOf(stream, dispatcher, kIFFFormID);
    // The form type itself must lie inside the block.
    if (blockSize < kFormTypeSize)
        throw IFFUnexpectedSize();
    formType = stream.ReadULong();
    // The caller hands this size unchanged to IFFEndReadForm. The nested blocks fill what is left
    // after the form type: a size of 30 leaves them 26 bytes.
    size = blockSize;
}

void IFFEndReadForm(FWStream& stream, IFFDispatcher& dispatcher, uint32_t size)
{
    dispatcher.EndReadBlock(stream, kIFFFormID, size);
}

void IFFSkipBlock(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id, uint32_t size)
{
    // The skip takes a signed count, and a larger size would turn negative in the cast below.
    if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        throw IFFUnexpectedSize();
    if (size != 0)
        FWStreamSkip(stream, static_cast<int32_t>(size));
    dispatcher.EndReadBlock(stream, id, size);
}

void IFFWriteVersion(FWStream& stream, IFFDispatcher& dispatcher, uint32_t version)
{
    WriteValueBlock(stream, dispatcher, kIFFVersionID, version);
}

void IFFReadVersion(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& version)
{
    version = ReadValueBlock(stream, dispatcher, kIFFVersionID);
}

void IFFWriteSignature(FWStream& stream, IFFDispatcher& dispatcher, uint32_t signature)
{
    WriteValueBlock(stream, dispatcher, kIFFSignatureID, signature);
}

void IFFReadSignature(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& signature)
{
    signature = ReadValueBlock(stream, dispatcher, kIFFSignatureID);
}

uint32_t IFFReadFileHeader(FWStream& stream, IFFDispatcher& dispatcher, uint32_t signature,
                           uint32_t leastVersion, const char* wrongSignature, const char* unknownVersion)
{
    uint32_t found = 0;
    // The signature is judged before the version is read, so a file of another kind gets the
    // message about its signature even when no 'vers' block follows.
    IFFReadSignature(stream, dispatcher, found);
    if (found != signature)
        throw FWException(wrongSignature);
    uint32_t version = 0;
    IFFReadVersion(stream, dispatcher, version);
    if (version < leastVersion)
        throw FWException(unknownVersion);
    return version;
}

void IFFWriteString(FWStream& stream, IFFDispatcher& dispatcher, const char* text)
{
    // A null pointer is written as an empty text, so a reader cannot tell the two apart.
    WriteTextBlock(stream, dispatcher, text, text != nullptr ? std::strlen(text) : 0);
}

void IFFWriteString(FWStream& stream, IFFDispatcher& dispatcher, const FWString& text)
{
    WriteTextBlock(stream, dispatcher, text.CStr(), static_cast<size_t>(text.Length()));
}

void IFFWriteString(FWStream& stream, IFFDispatcher& dispatcher, const std::string& text)
{
    // The length comes from the string and not from a terminator, so zero bytes inside the text
    // are written too.
    WriteTextBlock(stream, dispatcher, text.data(), text.size());
}

void IFFReadString(FWStream& stream, IFFDispatcher& dispatcher, FWString& text)
{
    uint32_t size = 0;
    const int32_t n = BeginReadText(stream, dispatcher, size);
    // The whole text has been read from the stream before SetBytes sees it, so the block closes at
    // the right place however many characters the destination keeps.
    ReadCharacters(stream, n, [&text](const char* bytes, int32_t count) { text.SetBytes(count, bytes); });
    dispatcher.EndReadBlock(stream, kIFFStringID, size);
}

void IFFReadString(FWStream& stream, IFFDispatcher& dispatcher, std::string& text)
{
    uint32_t size = 0;
    const int32_t n = BeginReadText(stream, dispatcher, size);
    // The old text is replaced only after the characters have been read, so an exception from that
    // read leaves it unchanged.
    ReadCharacters(stream, n, [&text](const char* bytes, int32_t count) { text.assign(bytes, static_cast<size_t>(count)); });
    dispatcher.EndReadBlock(stream, kIFFStringID, size);
}

void IFFReadString(FWStream& stream, IFFDispatcher& dispatcher, char* buffer, int32_t limit)
{
    uint32_t size = 0;
    const int32_t n = BeginReadText(stream, dispatcher, size);
    if (buffer == nullptr || limit < 0) {
        // Nowhere to put even the terminator: the text is passed over.
        FWStreamSkip(stream, n);
    } else if (n < limit) {
        if (n > 0)
            stream.Read(buffer, n);
        buffer[n] = '\0';
    } else {
        // With a limit of 8 and eleven characters, eight are kept, the zero goes into buffer[8]
        // and three are skipped. A text of exactly the limit also comes here and skips none; a
        // limit of 0 stores just the zero.
        if (limit > 0)
            stream.Read(buffer, limit);
        buffer[limit] = '\0';
        FWStreamSkip(stream, n - limit);
    }
    dispatcher.EndReadBlock(stream, kIFFStringID, size);
}

void IFFWriteFileRef(FWStream& stream, IFFDispatcher& dispatcher, const FWFilePath& path)
{
    dispatcher.BeginWriteBlock(stream, kIFFFileRefID);
    stream.WriteUChar(kBlockVersion);
    // The cast selects the FWString overload, which takes the length from the string itself.
    IFFWriteString(stream, dispatcher, static_cast<const FWString&>(path));
    stream.WriteChar(path.GetSeparator());
    dispatcher.EndWriteBlock(stream, kIFFFileRefID);
}

void IFFReadFileRef(FWStream& stream, IFFDispatcher& dispatcher, FWFilePath& path)
{
    const uint32_t size = BeginReadBlockOf(stream, dispatcher, kIFFFileRefID);
    // Settles before any payload is read that the fixed parts can be there, 11 bytes in all. The
    // nested text block still has its own size and version checked.
    if (size < kMinFileRefSize)
        throw IFFUnexpectedSize();
    if (stream.ReadUChar() != kBlockVersion)
        throw IFFUnknownVersion();
    // Text and separator go into locals, and the block is closed, before the path is touched. That
    // order is what leaves the path unchanged when the read fails.
    FWDynamicString text;
    IFFReadString(stream, dispatcher, text);
    const char separator = stream.ReadChar();
    dispatcher.EndReadBlock(stream, kIFFFileRefID, size);
    path.Set(text.CStr());
    // Must come after Set, because it converts the text the path holds at that moment.
    path.ConvertSeparators(separator);
}
