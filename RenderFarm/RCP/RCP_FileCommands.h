#ifndef RENDERFARM_RCP_FILECOMMANDS_H
#define RENDERFARM_RCP_FILECOMMANDS_H

// The slave's readers of the file commands (3, 4 and 5). Each decodes the whole command
// from the request and requires, in this order: a sound command header; that the master
// (the header's id, coming from peerAddress) owns the slave, else RCP_SlaveIsBusyX with the
// owner's data (a slave that nobody owns refuses them all); the command's own code and
// command version 1; arguments that the body holds. Everything else that is wrong with the
// command throws RCP_BadRequestX. The file name is not checked here.

#include <cstdint>

class FWString;
class RTP_Request;

namespace Quarrix {
class FS_DateTime;
}

void RCP_ParseIsCurrentCommand(const RTP_Request& request, uint32_t peerAddress,
                               FWString& fileName, uint32_t& fileType, int32_t& fileSize,
                               Quarrix::FS_DateTime& date);
// The chunk size must be kRCP_ChunkSize, the index 0 or more with the chunk's end inside
// the largest file position, and the data length at most the chunk size and at most the
// bytes that follow in the body. dataOffset is where the data begins in the body.
void RCP_ParsePutChunkCommand(const RTP_Request& request, uint32_t peerAddress,
                              FWString& fileName, uint32_t& fileType,
                              Quarrix::FS_DateTime& date, int32_t& chunkIndex,
                              int32_t& chunkSize, uint32_t& dataLength, uint32_t& dataOffset);
// The chunk size must be 1 to kRCP_ChunkSize, so that the answer fits one response, and the
// index 0 or more with the chunk's start inside the largest file position.
void RCP_ParseGetChunkCommand(const RTP_Request& request, uint32_t peerAddress,
                              FWString& fileName, uint32_t& fileType, int32_t& chunkIndex,
                              int32_t& chunkSize);

// The file name and chunk index of a put-chunk or get-chunk command, for telling what went
// over the connection; the owner is not asked again (whoever serves the connection decided
// that once for the request). Anything else is RCP_BadRequestX.
void RCP_ReadFileCommandBlock(const RTP_Request& request, FWString& fileName,
                              uint32_t& chunkIndex);

#endif
