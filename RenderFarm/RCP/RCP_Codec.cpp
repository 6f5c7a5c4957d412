/*
 * Turns command headers, results, strings and dates into bytes and back. The stream readers take
 * fields in the order their writers put them, and nothing in the bytes names a field, so each pair
 * must change together. An incoming command goes through RCP_ParseCommand, which wraps the request
 * in a stream and turns running out of bytes into RCP_BadRequestX. An answer goes through
 * RCP_ReadResultHeader, which checks it by index instead and hands its code to RCP_ThrowForResult.
 */
#include "RCP_Codec.h"

#include "RCP_CommandHeader.h"
#include "RCP_ExceptionX.h"

#include "FS_DateTime.h"
#include "FS_Exception.h"
#include "FWStr.h"
#include "RTP_Request.h"
#include "Strm_MemoryStream.h"
#include "Strm_StreamUtil.h"

#include <cstring>

using namespace Quarrix;

namespace {

// Spelled out character by character, so there is no closing zero and sizeof gives exactly the 8
// bytes that are sent and compared.
const char kCommandMagic[8] = {'R', 'C', 'P', ' ', 'C', 'm', 'n', 'd'};
const char kResultMagic[8] = {'R', 'C', 'P', ' ', 'R', 's', 'l', 't'};
constexpr uint8_t kHeaderVersion = 1;

uint32_t LoadBig32(const uint8_t* bytes)
{
    // Each byte is widened before its shift, so a first byte of 128 or more does not overflow a
    // signed int. The bytes 0, 0, 1, 2 give 258.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

// The owner data of a busy result: id, name length and name, all inside the body.
[[noreturn]] void ThrowBusy(const uint8_t* body, uint32_t size, uint32_t offset)
{
    // The offset is tested first because the unsigned subtraction would wrap. With data at offset
    // 11, a body of 18 bytes leaves 7 and is refused, while 19 leaves room for the id and an empty
    // name.
    if (offset > size || size - offset < 8)
        throw RCP_BadResponseX();
    const int32_t ownerId = static_cast<int32_t>(LoadBig32(body + offset));
    const int32_t length = static_cast<int32_t>(LoadBig32(body + offset + 4));
    if (length < 0 || static_cast<uint32_t>(length) > size - offset - 8)
        throw RCP_BadResponseX();
    FWStr<255> name;
    name.SetBytes(length, body + offset + 8);
    throw RCP_SlaveIsBusyX(ownerId, name);
}

} // namespace

void RCP_WriteCString(Strm_Stream& stream, const char* text)
{
    // A null text goes out like an empty one, as a count of 0 with no bytes.
    const size_t length = text ? std::strlen(text) : 0;
    Strm_PutLong(stream, static_cast<int32_t>(length));
    if (length > 0)
        stream.Write(text, static_cast<uint32_t>(length));
}

void RCP_WriteString(Strm_Stream& stream, const FWString& text)
{
    Strm_PutLong(stream, text.Length());
    if (text.Length() > 0)
        stream.Write(text.CStr(), static_cast<uint32_t>(text.Length()));
}

void RCP_ReadString(Strm_Stream& stream, FWString& text)
{
    // Emptied before the count is read, so a refused count leaves no old text behind.
    text.SetLength(0);
    const int32_t length = Strm_GetLong(stream);
    // The count comes from the peer: it must not make us read, or reserve, more than the
    // body holds.
    const uint32_t left = stream.GetSize() - stream.GetPosition();
    if (length < 0 || static_cast<uint32_t>(length) > left)
        throw FS_EndOfDataX();
    // The bytes pass through a small block: 600 come as 256, 256 and 88. The stream moves past the
    // whole string even when text keeps less, so the next field is read from the right place.
    uint8_t block[256];
    int32_t remaining = length;
    while (remaining > 0) {
        const int32_t n = remaining < int32_t(sizeof block) ? remaining : int32_t(sizeof block);
        stream.Read(block, static_cast<uint32_t>(n));
        text.AppendBytes(n, block);
        remaining -= n;
    }
}

void RCP_WriteDate(Strm_Stream& stream, const FS_DateTime& date)
{
    // The year takes two bytes, high byte first: 2024 becomes 7 and 232, which RCP_ReadDate joins
    // again as 7 * 256 + 232.
    Strm_PutShort(stream, static_cast<int16_t>(date.GetYear()));
    Strm_PutByte(stream, date.GetMonth());
    Strm_PutByte(stream, date.GetDay());
    Strm_PutByte(stream, date.GetHour());
    Strm_PutByte(stream, date.GetMinute());
    Strm_PutByte(stream, date.GetSecond());
}

void RCP_ReadDate(Strm_Stream& stream, FS_DateTime& date)
{
    uint8_t bytes[7];
    stream.Read(bytes, sizeof bytes);
    date = FS_DateTime(static_cast<int16_t>((bytes[0] << 8) | bytes[1]), bytes[2], bytes[3],
                       bytes[4], bytes[5], bytes[6]);
}

void RCP_WriteCommandHeader(Strm_Stream& stream, const RCP_CommandHeader& header)
{
    stream.Write(kCommandMagic, sizeof kCommandMagic);
    Strm_PutByte(stream, kHeaderVersion);
    Strm_PutLong(stream, header.masterId);
    RCP_WriteString(stream, header.jobFolderName);
    RCP_WriteString(stream, header.jobDisplayName);
}

void RCP_ReadCommandHeader(Strm_Stream& stream, int32_t& masterId, FWString& jobFolderName,
                           FWString& jobDisplayName)
{
    char magic[8];
    stream.Read(magic, sizeof magic);
    if (std::memcmp(magic, kCommandMagic, sizeof magic) != 0)
        throw RCP_BadRequestX();
    if (Strm_GetByte(stream) != kHeaderVersion)
        throw RCP_BadRequestX();
    // The outputs are filled as the fields arrive, so a body that ends in a name leaves the
    // earlier ones already changed.
    masterId = Strm_GetLong(stream);
    RCP_ReadString(stream, jobFolderName);
    RCP_ReadString(stream, jobDisplayName);
}

void RCP_WriteResultHeader(Strm_Stream& stream, uint16_t code)
{
    stream.Write(kResultMagic, sizeof kResultMagic);
    Strm_PutByte(stream, kHeaderVersion);
    Strm_PutShort(stream, static_cast<int16_t>(code));
}

void RCP_ReadResultHeader(const uint8_t* body, uint32_t size, uint32_t& position)
{
    // Magic, version and code take 8 + 1 + 2 bytes, so the highest index used below is 10. A body
    // of exactly 11 bytes passes as a result without data.
    if (!body || size <= 10)
        throw RCP_BadResponseX();
    if (std::memcmp(body, kResultMagic, sizeof kResultMagic) != 0)
        throw RCP_BadResponseX();
    if (body[8] != kHeaderVersion)
        throw RCP_BadResponseX();
    const uint16_t code = static_cast<uint16_t>((body[9] << 8) | body[10]);
    // Does not return for a code other than 0, so position is set only on success.
    RCP_ThrowForResult(code, body, size, kRCP_ResultDataOffset);
    position = kRCP_ResultDataOffset;
}

void RCP_ThrowForResult(uint16_t code, const uint8_t* body, uint32_t size, uint32_t offset)
{
    switch (code) {
    case kRCP_Success: return;
    case kRCP_BadRequest: throw RCP_BadRequestX();
    case kRCP_Busy: ThrowBusy(body, size, offset);
    case kRCP_FileNotFound: throw FS_FileNotFoundX();
    case kRCP_DiskFull: throw FS_DiskFullX();
    case kRCP_EndOfData: throw FS_EndOfDataX();
    case kRCP_ReadError: throw FS_ReadErrorX();
    case kRCP_WriteError: throw FS_WriteErrorX();
    case kRCP_NoPrivilege: throw FS_InvalidPrivilegeX();
    case kRCP_PixlorNotFound: throw RCP_PixlorNotFoundX();
    case kRCP_CantLaunchPixlor: throw RCP_CantLaunchPixlorX();
    case kRCP_PixlorError: throw RCP_PixlorErrorX();
    case kRCP_PixlorWasAborted: throw RCP_PixlorWasAbortedX();
    // Also takes kRCP_Failure and any code this list does not know.
    default: throw RCP_ExceptionX();
    }
}

uint8_t RCP_ParseCommand(const RTP_Request& request, int32_t& masterId, FWString& jobFolderName,
                         FWString& jobDisplayName, uint32_t& position)
{
    // The memory stream only reads here; it never writes into the request's bytes.
    Strm_MemoryStream stream(const_cast<uint8_t*>(request.GetBytes()), request.GetSize());
    try {
        RCP_ReadCommandHeader(stream, masterId, jobFolderName, jobDisplayName);
        const uint8_t code = Strm_GetByte(stream);
        // Points at the command version byte, which is not read here. With two empty names the
        // header takes 21 bytes and the code one, so position is 22.
        position = stream.GetPosition();
        return code;
    } catch (const FS_EndOfDataX&) {
        throw RCP_BadRequestX();
    }
}
