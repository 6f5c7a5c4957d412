/*
 * Builds command bodies by appending to the caller's stream. BeginCommand writes the part they
 * share, and each builder adds its arguments in a fixed order with no tags between them, so
 * changing an order or a width changes the protocol. The stream is never rewound here; a caller
 * that reuses one sets its position first.
 */
#include "RCP_Commands.h"

#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"

#include "Strm_Stream.h"
#include "Strm_StreamUtil.h"

using namespace Quarrix;

namespace {

constexpr uint8_t kCommandVersion = 1;

void BeginCommand(Strm_Stream& stream, const RCP_CommandHeader& header, uint8_t code)
{
    RCP_WriteCommandHeader(stream, header);
    Strm_PutByte(stream, code);
    Strm_PutByte(stream, kCommandVersion);
}

} // namespace

void RCP_BuildPlainCommand(Strm_Stream& stream, const RCP_CommandHeader& header, uint8_t code)
{
    // The code is written as given, without a check that it belongs to a command without
    // arguments.
    BeginCommand(stream, header, code);
}

void RCP_BuildAcquireCommand(Strm_Stream& stream, const RCP_CommandHeader& header)
{
    BeginCommand(stream, header, kRCP_AcquireCommand);
}

void RCP_BuildReleaseCommand(Strm_Stream& stream, const RCP_CommandHeader& header)
{
    BeginCommand(stream, header, kRCP_ReleaseCommand);
}

void RCP_BuildIsCurrentCommand(Strm_Stream& stream, const RCP_CommandHeader& header,
                               const char* fileName, uint32_t fileType, int32_t fileSize,
                               const FS_DateTime& date)
{
    BeginCommand(stream, header, kRCP_IsCurrentCommand);
    RCP_WriteCString(stream, fileName);
    Strm_PutLong(stream, static_cast<int32_t>(fileType));
    Strm_PutLong(stream, fileSize);
    RCP_WriteDate(stream, date);
}

void RCP_BuildPutChunkCommand(Strm_Stream& stream, const RCP_CommandHeader& header,
                              const char* fileName, uint32_t fileType, const FS_DateTime& date,
                              int32_t chunkIndex, const void* data, uint32_t dataLength)
{
    // The head ends with dataLength, so the data must follow it directly. A file of exactly 260240
    // bytes ends with an empty second chunk, which is a head alone.
    RCP_BuildPutChunkHead(stream, header, fileName, fileType, date, chunkIndex, dataLength);
    if (dataLength > 0)
        stream.Write(data, dataLength);
}

void RCP_BuildPutChunkHead(Strm_Stream& stream, const RCP_CommandHeader& header,
                           const char* fileName, uint32_t fileType, const FS_DateTime& date,
                           int32_t chunkIndex, uint32_t dataLength)
{
    BeginCommand(stream, header, kRCP_PutChunkCommand);
    RCP_WriteCString(stream, fileName);
    Strm_PutLong(stream, static_cast<int32_t>(fileType));
    RCP_WriteDate(stream, date);
    Strm_PutLong(stream, chunkIndex);
    // The full chunk size goes out even when this chunk is shorter: the second chunk of a
    // 300000-byte file carries index 1, size 260240 and length 39760.
    Strm_PutLong(stream, static_cast<int32_t>(kRCP_ChunkSize));
    Strm_PutLong(stream, static_cast<int32_t>(dataLength));
}

void RCP_BuildGetChunkCommand(Strm_Stream& stream, const RCP_CommandHeader& header,
                              const char* fileName, uint32_t fileType, int32_t chunkIndex,
                              int32_t chunkSize)
{
    BeginCommand(stream, header, kRCP_GetChunkCommand);
    RCP_WriteCString(stream, fileName);
    Strm_PutLong(stream, static_cast<int32_t>(fileType));
    Strm_PutLong(stream, chunkIndex);
    // Unlike in the put-chunk head, the size is the caller's choice.
    Strm_PutLong(stream, chunkSize);
}

void RCP_BuildRenderCommand(Strm_Stream& stream, const RCP_CommandHeader& header)
{
    BeginCommand(stream, header, kRCP_RenderCommand);
}

void RCP_BuildStatusCommand(Strm_Stream& stream, const RCP_CommandHeader& header)
{
    // Differs from a render command only in the code byte, 7 instead of 6.
    BeginCommand(stream, header, kRCP_StatusCommand);
}
