/*
 * The master's side of the commands: a request builds its command in a memory stream, sends it
 * over the connection, has the result header checked and then reads the data it expects behind
 * that header. Most requests go through Exchange; the two chunk requests call Transact themselves,
 * to pass on a callback and, for a put, the chunk as a separate block. Sizes are checked before
 * the bytes they cover are read, and an answer that does not fit is thrown as RCP_BadResponseX.
 */
#include "RCP_Transactions.h"

#include "RCP_Codec.h"
#include "RCP_Commands.h"
#include "RCP_ExceptionX.h"

#include "RTP_Connection.h"
#include "RTP_Response.h"
#include "Strm_MemoryStream.h"

#include <cstring>
#include <memory>

using namespace Quarrix;

namespace {

// Builds the number byte by byte, high byte first, so neither the machine's byte order nor the
// alignment of bytes matters: 0, 1, 0, 2 gives 65538. Each byte is widened before its shift, since
// a high byte of 128 or more would not fit a signed int.
uint32_t LoadBig32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

// Sends the command and answers the checked result; data is where its result data begins.
std::unique_ptr<RTP_Response> Exchange(RTP_Connection& connection, Strm_MemoryStream& command,
                                       uint32_t& data)
{
    std::unique_ptr<RTP_Response> response =
        connection.Transact(command.GetBuffer(), command.GetSize());
    // data becomes an offset into this response's bytes, so the caller gets the response along
    // with it and must keep it while reading.
    RCP_ReadResultHeader(response->GetBytes(), response->GetSize(), data);
    return response;
}

// For the commands whose result carries no data.
void ExchangePlain(RTP_Connection& connection, Strm_MemoryStream& command)
{
    uint32_t data;
    Exchange(connection, command, data);
}

} // namespace

void RCP_RequestAcquire(RTP_Connection& connection, const RCP_CommandHeader& header)
{
    Strm_MemoryStream command;
    RCP_BuildAcquireCommand(command, header);
    ExchangePlain(connection, command);
}

void RCP_RequestRelease(RTP_Connection& connection, const RCP_CommandHeader& header)
{
    Strm_MemoryStream command;
    RCP_BuildReleaseCommand(command, header);
    ExchangePlain(connection, command);
}

bool RCP_RequestIsCurrent(RTP_Connection& connection, const RCP_CommandHeader& header,
                          const char* fileName, uint32_t fileType, int32_t fileSize,
                          const FS_DateTime& date)
{
    Strm_MemoryStream command;
    RCP_BuildIsCurrentCommand(command, header, fileName, fileType, fileSize, date);
    uint32_t data;
    const std::unique_ptr<RTP_Response> response = Exchange(connection, command, data);
    if (response->GetSize() < data + 1)
        throw RCP_BadResponseX();
    // Only 0 and 1 are answers; another value is refused instead of being read as yes.
    const uint8_t answer = response->GetBytes()[data];
    if (answer > 1)
        throw RCP_BadResponseX();
    return answer == 1;
}

void RCP_RequestPutChunk(RTP_Connection& connection, const RCP_CommandHeader& header,
                         const char* fileName, uint32_t fileType, const FS_DateTime& date,
                         int32_t chunkIndex, const void* data, uint32_t dataLength,
                         Strm_MemoryStream& scratch, const std::function<void()>& meanwhile)
{
    // The stream keeps the size of its longest head; this one ends where it was written.
    scratch.SetPosition(0);
    RCP_BuildPutChunkHead(scratch, header, fileName, fileType, date, chunkIndex, dataLength);
    // The length sent is the position, not the size: when an 80-byte head follows one of 90, the
    // size would add 10 old bytes between the head and the chunk.
    std::unique_ptr<RTP_Response> response =
        connection.Transact(scratch.GetBuffer(), scratch.GetPosition(), data, dataLength,
                            meanwhile);
    uint32_t position;
    RCP_ReadResultHeader(response->GetBytes(), response->GetSize(), position);
}

// length goes in as the number of bytes asked for, which buffer must have room for, and comes out
// as the number received, possibly 0. When the answer is refused, the exception leaves both buffer
// and length as they were.
void RCP_RequestGetChunk(RTP_Connection& connection, const RCP_CommandHeader& header,
                         const char* fileName, uint32_t fileType, int32_t chunkIndex,
                         void* buffer, uint32_t& length, const std::function<void()>& meanwhile)
{
    Strm_MemoryStream command;
    RCP_BuildGetChunkCommand(command, header, fileName, fileType, chunkIndex,
                             static_cast<int32_t>(length));
    uint32_t data;
    const std::unique_ptr<RTP_Response> response =
        connection.Transact(command.GetBuffer(), command.GetSize(), nullptr, 0, meanwhile);
    RCP_ReadResultHeader(response->GetBytes(), response->GetSize(), data);
    const uint8_t* bytes = nullptr;
    uint32_t received = 0;
    RCP_ReadChunkAnswer(response->GetBytes(), response->GetSize(), data, length, bytes, received);
    if (received > 0)
        std::memcpy(buffer, bytes, received);
    length = received;
}

// Copies nothing: bytes points into body and is valid only as long as the response that holds it.
// Both outputs are set only after every check has passed.
void RCP_ReadChunkAnswer(const uint8_t* body, uint32_t size, uint32_t data, uint32_t asked,
                         const uint8_t*& bytes, uint32_t& length)
{
    // The chunk's length takes the first four bytes of the result data. This test also keeps the
    // subtraction below from wrapping under zero.
    if (size < data + 4)
        throw RCP_BadResponseX();
    // With a size of 110 and data at 6, there is room for 110 - 6 - 4 = 100 bytes: a length of 100
    // passes if that many were asked for, 101 is refused. Read as signed, a length with its top
    // bit set is negative and refused too.
    const int32_t received = static_cast<int32_t>(LoadBig32(body + data));
    // The slave's number decides how much lands in the caller's file: more than was asked
    // for, or than the answer holds, is a bad answer.
    if (received < 0 || static_cast<uint32_t>(received) > asked ||
        static_cast<uint32_t>(received) > size - data - 4)
        throw RCP_BadResponseX();
    bytes = body + data + 4;
    length = static_cast<uint32_t>(received);
}

void RCP_RequestStartRendering(RTP_Connection& connection, const RCP_CommandHeader& header)
{
    Strm_MemoryStream command;
    RCP_BuildRenderCommand(command, header);
    ExchangePlain(connection, command);
}

void RCP_RequestStatus(RTP_Connection& connection, const RCP_CommandHeader& header,
                       int32_t& rendering, uint16_t& progress)
{
    Strm_MemoryStream command;
    RCP_BuildStatusCommand(command, header);
    uint32_t data;
    const std::unique_ptr<RTP_Response> response = Exchange(connection, command, data);
    // Four bytes are read: one that must be 1, the rendering flag, and the progress in two.
    if (response->GetSize() < data + 4)
        throw RCP_BadResponseX();
    const uint8_t* bytes = response->GetBytes() + data;
    if (bytes[0] != 1 || bytes[1] > 1)
        throw RCP_BadResponseX();
    rendering = bytes[1];
    // High byte first: 1 and 244 give 256 + 244 = 500.
    progress = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
}
