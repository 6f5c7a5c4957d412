/*
 * Turns a number into its bytes in a small local array and hands them to the stream in one call,
 * or reads such bytes and assembles the number. The order is fixed at construction, so a reader
 * needs the same flag as the writer had. Longs and floats both go through the 32-bit word
 * functions.
 */
#include "Strm_EndianStream.h"

#include "Strm_ByteOrder.h"
#include "Strm_Stream.h"

namespace Quarrix {

Strm_EndianStream::Strm_EndianStream(Strm_Stream& stream, int32_t nativeOrder)
    : fStream(stream), fNativeOrder(nativeOrder)
{
}

void Strm_EndianStream::PutByte(uint8_t value)
{
    // A single byte has no order, so the flag is not consulted.
    fStream.Write(&value, 1);
}

void Strm_EndianStream::PutShort(int16_t value)
{
    uint8_t bytes[2];
    // With the flag set 0x0102 goes out as 02 01, otherwise as 01 02.
    if (IsNativeOrder())
        Strm_StoreLittle16(bytes, static_cast<uint16_t>(value));
    else
        Strm_StoreBig16(bytes, static_cast<uint16_t>(value));
    fStream.Write(bytes, sizeof bytes);
}

void Strm_EndianStream::PutWord(uint32_t value)
{
    uint8_t bytes[4];
    if (IsNativeOrder())
        Strm_StoreLittle32(bytes, value);
    else
        Strm_StoreBig32(bytes, value);
    fStream.Write(bytes, sizeof bytes);
}

void Strm_EndianStream::PutLong(int32_t value)
{
    PutWord(static_cast<uint32_t>(value));
}

void Strm_EndianStream::PutFloat(float value)
{
    PutWord(Strm_FloatBits(value));
}

uint8_t Strm_EndianStream::GetByte()
{
    uint8_t value;
    fStream.Read(&value, 1);
    return value;
}

int16_t Strm_EndianStream::GetShort()
{
    uint8_t bytes[2];
    fStream.Read(bytes, sizeof bytes);
    // The bits 0xFFFE come back as -2, undoing the cast in PutShort.
    return static_cast<int16_t>(IsNativeOrder() ? Strm_LoadLittle16(bytes) : Strm_LoadBig16(bytes));
}

uint32_t Strm_EndianStream::GetWord()
{
    uint8_t bytes[4];
    fStream.Read(bytes, sizeof bytes);
    return IsNativeOrder() ? Strm_LoadLittle32(bytes) : Strm_LoadBig32(bytes);
}

int32_t Strm_EndianStream::GetLong()
{
    return static_cast<int32_t>(GetWord());
}

float Strm_EndianStream::GetFloat()
{
    return Strm_FloatFromBits(GetWord());
}

} // namespace Quarrix
