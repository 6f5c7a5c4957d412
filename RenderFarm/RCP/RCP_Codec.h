#ifndef RENDERFARM_RCP_CODEC_H
#define RENDERFARM_RCP_CODEC_H

// The byte layout shared by master and slave. Everything is big-endian; a string is an int32
// byte count and the bytes, a date seven bytes (int16 year, then month from 0, day from 0,
// hour, minute, second). A command body is "RCP Cmnd", version 1, the command header, the
// command code, command version 1 and the arguments; a result body is "RCP Rslt", version
// 1, the int16 code and the result data.

#include <cstdint>

class FWString;
class RTP_Request;
struct RCP_CommandHeader;

namespace Quarrix {
class FS_DateTime;
class Strm_Stream;
}

// Files travel in chunks of this many bytes; a shorter chunk ends a file.
constexpr uint32_t kRCP_ChunkSize = 260240;

enum : uint8_t {
    kRCP_AcquireCommand = 1,
    kRCP_ReleaseCommand = 2,
    kRCP_IsCurrentCommand = 3,
    kRCP_PutChunkCommand = 4,
    kRCP_GetChunkCommand = 5,
    kRCP_RenderCommand = 6,
    kRCP_StatusCommand = 7,
    kRCP_AbortCommand = 8
};

enum : uint16_t {
    kRCP_Success = 0,
    kRCP_Failure = 1,
    kRCP_BadRequest = 2,
    kRCP_Busy = 3,
    kRCP_FileNotFound = 4,
    kRCP_DiskFull = 5,
    kRCP_EndOfData = 6,
    kRCP_ReadError = 7,
    kRCP_WriteError = 8,
    kRCP_NoPrivilege = 9,
    kRCP_PixlorNotFound = 10,
    kRCP_CantLaunchPixlor = 11,
    kRCP_PixlorError = 12,
    kRCP_PixlorWasAborted = 13
};

// Where the result data begins in a result body.
constexpr uint32_t kRCP_ResultDataOffset = 11;

void RCP_WriteCString(Quarrix::Strm_Stream& stream, const char* text);
void RCP_WriteString(Quarrix::Strm_Stream& stream, const FWString& text);
// Empties the string, then appends the bytes; a fixed-capacity string keeps what fits. A
// count that is negative or larger than what is left in the stream throws FS_EndOfDataX
// before anything is read.
void RCP_ReadString(Quarrix::Strm_Stream& stream, FWString& text);

void RCP_WriteDate(Quarrix::Strm_Stream& stream, const Quarrix::FS_DateTime& date);
void RCP_ReadDate(Quarrix::Strm_Stream& stream, Quarrix::FS_DateTime& date);

void RCP_WriteCommandHeader(Quarrix::Strm_Stream& stream, const RCP_CommandHeader& header);
// A wrong magic or version throws RCP_BadRequestX; a body that ends early throws the
// stream's FS_EndOfDataX.
void RCP_ReadCommandHeader(Quarrix::Strm_Stream& stream, int32_t& masterId,
                           FWString& jobFolderName, FWString& jobDisplayName);

void RCP_WriteResultHeader(Quarrix::Strm_Stream& stream, uint16_t code);
// Checks the header of a result body and throws the exception of a code other than 0
// (RCP_ThrowForResult); on 0 sets position to where the result data begins. A body of 10
// bytes or fewer, a wrong magic or version throw RCP_BadResponseX.
void RCP_ReadResultHeader(const uint8_t* body, uint32_t size, uint32_t& position);
// Returns for code 0 and throws the code's exception otherwise. A busy result whose owner
// data does not fit in the body throws RCP_BadResponseX.
void RCP_ThrowForResult(uint16_t code, const uint8_t* body, uint32_t size, uint32_t offset);

// Decodes the command header and code of a request; position is left after the code. Every
// failure, a body that ends early included, throws RCP_BadRequestX.
uint8_t RCP_ParseCommand(const RTP_Request& request, int32_t& masterId,
                         FWString& jobFolderName, FWString& jobDisplayName,
                         uint32_t& position);

#endif
