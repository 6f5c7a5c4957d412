#ifndef QUARRIX_STRM_STREAMUTIL_H
#define QUARRIX_STRM_STREAMUTIL_H

// Numbers on any stream, always big-endian (Strm_EndianStream chooses the order), and
// block moves. Each reader takes exactly its width through Strm_Stream::Read, so a stream
// that runs short throws what it throws (FS_EndOfDataX for memory and file streams).

#include <cstdint>

namespace Quarrix {

class Strm_Stream;

void Strm_PutByte(Strm_Stream& stream, uint8_t value);
void Strm_PutShort(Strm_Stream& stream, int16_t value);
void Strm_PutLong(Strm_Stream& stream, int32_t value);
// The IEEE single's bit pattern, big-endian.
void Strm_PutFloat(Strm_Stream& stream, float value);

uint8_t Strm_GetByte(Strm_Stream& stream);
int16_t Strm_GetShort(Strm_Stream& stream);
int32_t Strm_GetLong(Strm_Stream& stream);
float Strm_GetFloat(Strm_Stream& stream);

// Moves count bytes from the current position of one stream to the current position of
// the other, in blocks of 4096 bytes; the destination is told first how large it will be.
void Strm_Copy(Strm_Stream& from, Strm_Stream& to, uint32_t count);
// Moves the position on by count; a position that would not fit in 32 bits throws
// FS_EndOfDataX.
void Strm_Skip(Strm_Stream& stream, uint32_t count);

} // namespace Quarrix

#endif
