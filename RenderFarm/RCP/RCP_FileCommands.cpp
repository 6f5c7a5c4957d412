/*
 * Decodes the file commands from a request's bytes into the caller's variables. Each parser runs
 * its body inside Decode, which supplies the stream and turns a short body into a bad request. The
 * three Parse functions start with BeginFileCommand, so ownership, code and version are settled
 * before any argument is read. RCP_ReadFileCommandBlock reads the header itself because it must
 * not ask for the owner.
 */
#include "RCP_FileCommands.h"

#include "RCP_Codec.h"
#include "RCP_ExceptionX.h"
#include "RCP_Owner.h"

#include "FS_DateTime.h"
#include "FS_Exception.h"
#include "FWDynamicString.h"
#include "RTP_Request.h"
#include "Strm_MemoryStream.h"
#include "Strm_StreamUtil.h"

using namespace Quarrix;

namespace {

constexpr uint8_t kCommandVersion = 1;
// File positions are signed 32-bit on both sides.
constexpr int64_t kLargestPosition = INT32_MAX;

// Reads the header and checks the owner, the code and the version; the stream is left at
// the first argument.
void BeginFileCommand(Strm_MemoryStream& stream, uint32_t peerAddress, uint8_t code)
{
    int32_t masterId;
    FWDynamicString folderName;
    FWDynamicString displayName;
    RCP_ReadCommandHeader(stream, masterId, folderName, displayName);
    // Tested before the code and version, so a master that does not own the slave hears that it is
    // busy even when the rest of its command is wrong.
    if (!RCP_Owner::IsOwnedBy(masterId, peerAddress)) {
        int32_t ownerId;
        FWDynamicString ownerName;
        FWDynamicString ownerFolderName;
        RCP_Owner::Get(ownerId, ownerName, ownerFolderName);
        throw RCP_SlaveIsBusyX(ownerId, ownerName);
    }
    // The code is compared with the one the calling parser expects, so a request handed to the
    // wrong parser stops before its arguments are misread.
    if (Strm_GetByte(stream) != code)
        throw RCP_BadRequestX();
    if (Strm_GetByte(stream) != kCommandVersion)
        throw RCP_BadRequestX();
}

// A body too short for what it announces is a bad request, not a file that ended.
template <class Body>
void Decode(const RTP_Request& request, Body decode)
{
    // The cast is needed because the stream takes a writable pointer. The request is const, so the
    // decoding bodies must only read.
    Strm_MemoryStream stream(const_cast<uint8_t*>(request.GetBytes()), request.GetSize());
    try {
        // Only the end-of-data failure is translated; the busy and bad-request failures thrown by
        // the body pass through unchanged.
        decode(stream);
    } catch (const FS_EndOfDataX&) {
        throw RCP_BadRequestX();
    }
}

} // namespace

void RCP_ParseIsCurrentCommand(const RTP_Request& request, uint32_t peerAddress,
                               FWString& fileName, uint32_t& fileType, int32_t& fileSize,
                               FS_DateTime& date)
{
    // The results are filled in as they are read, so after an exception some may be set and others
    // not. The same holds for the other parsers here.
    Decode(request, [&](Strm_MemoryStream& stream) {
        BeginFileCommand(stream, peerAddress, kRCP_IsCurrentCommand);
        RCP_ReadString(stream, fileName);
        fileType = static_cast<uint32_t>(Strm_GetLong(stream));
        fileSize = Strm_GetLong(stream);
        RCP_ReadDate(stream, date);
    });
}

void RCP_ParsePutChunkCommand(const RTP_Request& request, uint32_t peerAddress,
                              FWString& fileName, uint32_t& fileType, FS_DateTime& date,
                              int32_t& chunkIndex, int32_t& chunkSize, uint32_t& dataLength,
                              uint32_t& dataOffset)
{
    Decode(request, [&](Strm_MemoryStream& stream) {
        BeginFileCommand(stream, peerAddress, kRCP_PutChunkCommand);
        RCP_ReadString(stream, fileName);
        fileType = static_cast<uint32_t>(Strm_GetLong(stream));
        RCP_ReadDate(stream, date);
        chunkIndex = Strm_GetLong(stream);
        chunkSize = Strm_GetLong(stream);
        const int32_t length = Strm_GetLong(stream);
        // Taken right after the length field, where the data starts. The data itself is not read
        // here; the caller gets its offset and length.
        dataOffset = stream.GetPosition();
        // These numbers decide where the slave writes and how much it copies out of the
        // request: each must be what a master sends, or nothing is written.
        if (chunkSize != static_cast<int32_t>(kRCP_ChunkSize) || chunkIndex < 0 || length < 0 ||
            length > chunkSize)
            throw RCP_BadRequestX();
        // The product is formed in 64 bits so that it cannot overflow before the test. If the
        // chunk size were 65536, index 32767 would start at 2147418112 and could carry 65535
        // bytes; one more would be refused.
        if (int64_t(chunkIndex) * chunkSize + length > kLargestPosition)
            throw RCP_BadRequestX();
        // The subtraction cannot wrap: the fields before the data were read successfully, so the
        // offset is at most the request's size.
        if (static_cast<uint32_t>(length) > request.GetSize() - dataOffset)
            throw RCP_BadRequestX();
        dataLength = static_cast<uint32_t>(length);
    });
}

void RCP_ParseGetChunkCommand(const RTP_Request& request, uint32_t peerAddress,
                              FWString& fileName, uint32_t& fileType, int32_t& chunkIndex,
                              int32_t& chunkSize)
{
    Decode(request, [&](Strm_MemoryStream& stream) {
        BeginFileCommand(stream, peerAddress, kRCP_GetChunkCommand);
        RCP_ReadString(stream, fileName);
        fileType = static_cast<uint32_t>(Strm_GetLong(stream));
        chunkIndex = Strm_GetLong(stream);
        chunkSize = Strm_GetLong(stream);
        // Unlike a put, a get may ask for less than the full chunk size, but not for zero.
        if (chunkSize < 1 || chunkSize > static_cast<int32_t>(kRCP_ChunkSize) || chunkIndex < 0)
            throw RCP_BadRequestX();
        // Only the chunk's start is tested, as its end depends on the file. With size 2, index
        // 1073741823 starts at 2147483646 and passes; the next index is refused.
        if (int64_t(chunkIndex) * chunkSize > kLargestPosition)
            throw RCP_BadRequestX();
    });
}

void RCP_ReadFileCommandBlock(const RTP_Request& request, FWString& fileName,
                              uint32_t& chunkIndex)
{
    Decode(request, [&](Strm_MemoryStream& stream) {
        int32_t masterId;
        FWDynamicString folderName;
        FWDynamicString displayName;
        RCP_ReadCommandHeader(stream, masterId, folderName, displayName);
        const uint8_t code = Strm_GetByte(stream);
        // The code has already been read and the version is read within this test, so the stream
        // moves past both bytes in their order before the name.
        if ((code != kRCP_PutChunkCommand && code != kRCP_GetChunkCommand) ||
            Strm_GetByte(stream) != kCommandVersion)
            throw RCP_BadRequestX();
        RCP_ReadString(stream, fileName);
        Strm_GetLong(stream);  // the file type
        // Only a put carries a date ahead of the index; without this step the date's bytes would
        // be taken for the index.
        if (code == kRCP_PutChunkCommand) {
            FS_DateTime date;
            RCP_ReadDate(stream, date);
        }
        chunkIndex = static_cast<uint32_t>(Strm_GetLong(stream));
    });
}
