#ifndef RENDERFARM_RCP_TRANSACTIONS_H
#define RENDERFARM_RCP_TRANSACTIONS_H

// The master's exchanges, one per command: build the command, send it through the
// transport, check the result and read its data. A result code other than 0 throws its
// exception (RCP_ThrowForResult); an answer without the data its command calls for throws
// RCP_BadResponseX.

#include <cstdint>
#include <functional>

class RTP_Connection;
struct RCP_CommandHeader;

namespace Quarrix {
class FS_DateTime;
class Strm_MemoryStream;
}

void RCP_RequestAcquire(RTP_Connection& connection, const RCP_CommandHeader& header);
void RCP_RequestRelease(RTP_Connection& connection, const RCP_CommandHeader& header);
bool RCP_RequestIsCurrent(RTP_Connection& connection, const RCP_CommandHeader& header,
                          const char* fileName, uint32_t fileType, int32_t fileSize,
                          const Quarrix::FS_DateTime& date);
// The command's head is built in scratch, which one transfer reuses for all its chunks; the
// data goes from the caller's buffer behind it. meanwhile (may be empty) is done while the
// slave writes the chunk (RTP_Connection::Transact).
void RCP_RequestPutChunk(RTP_Connection& connection, const RCP_CommandHeader& header,
                         const char* fileName, uint32_t fileType,
                         const Quarrix::FS_DateTime& date, int32_t chunkIndex,
                         const void* data, uint32_t dataLength,
                         Quarrix::Strm_MemoryStream& scratch,
                         const std::function<void()>& meanwhile);
// length: the chunk size to ask for, then the bytes received into buffer (which holds at
// least the size asked for). meanwhile (may be empty) is done while the slave reads the
// chunk (RTP_Connection::Transact).
void RCP_RequestGetChunk(RTP_Connection& connection, const RCP_CommandHeader& header,
                         const char* fileName, uint32_t fileType, int32_t chunkIndex,
                         void* buffer, uint32_t& length, const std::function<void()>& meanwhile);
// The data of a get-chunk answer whose result code was 0: where its bytes lie in the answer,
// and how many; a number beyond asked, or than the answer holds, is RCP_BadResponseX.
void RCP_ReadChunkAnswer(const uint8_t* body, uint32_t size, uint32_t data, uint32_t asked,
                         const uint8_t*& bytes, uint32_t& length);
void RCP_RequestStartRendering(RTP_Connection& connection, const RCP_CommandHeader& header);
void RCP_RequestStatus(RTP_Connection& connection, const RCP_CommandHeader& header,
                       int32_t& rendering, uint16_t& progress);

#endif
