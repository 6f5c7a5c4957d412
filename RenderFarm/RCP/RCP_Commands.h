#ifndef RENDERFARM_RCP_COMMANDS_H
#define RENDERFARM_RCP_COMMANDS_H

// The command builders: each writes one whole command body (header, code, command version
// 1, arguments) at the stream's position.

#include <cstdint>

struct RCP_CommandHeader;

namespace Quarrix {
class FS_DateTime;
class Strm_Stream;
}

// A command without arguments: acquire, release, render, status and abort share it.
void RCP_BuildPlainCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header,
                           uint8_t code);

void RCP_BuildAcquireCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header);
void RCP_BuildReleaseCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header);
void RCP_BuildIsCurrentCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header,
                               const char* fileName, uint32_t fileType, int32_t fileSize,
                               const Quarrix::FS_DateTime& date);
// The chunk size written is always kRCP_ChunkSize.
void RCP_BuildPutChunkCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header,
                              const char* fileName, uint32_t fileType,
                              const Quarrix::FS_DateTime& date, int32_t chunkIndex,
                              const void* data, uint32_t dataLength);
// All of a put-chunk command but its data bytes, which follow it in the body: a chunk can
// then go from where it was read without being copied behind its head.
void RCP_BuildPutChunkHead(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header,
                           const char* fileName, uint32_t fileType,
                           const Quarrix::FS_DateTime& date, int32_t chunkIndex,
                           uint32_t dataLength);
void RCP_BuildGetChunkCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header,
                              const char* fileName, uint32_t fileType, int32_t chunkIndex,
                              int32_t chunkSize);
void RCP_BuildRenderCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header);
void RCP_BuildStatusCommand(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header);

#endif
