/*
 * Takes 16- and 32-bit values apart into bytes and puts them together again with shifts alone, so
 * the result is the same on any machine. Floats travel as the 32-bit integer that holds their
 * bits, through the same 32-bit functions. The caller provides room for the two or four bytes.
 */
#ifndef QUARRIX_STRM_BYTEORDER_H
#define QUARRIX_STRM_BYTEORDER_H

// Explicit byte order for the typed readers and writers, independent of the machine's.

#include <cstdint>
#include <cstring>

namespace Quarrix {

inline void Strm_StoreBig16(uint8_t* bytes, uint16_t value)
{
    // The cast keeps the low eight bits: 0x1234 gives 0x12, then 0x34.
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

inline void Strm_StoreBig32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

inline void Strm_StoreLittle16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

inline void Strm_StoreLittle32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

inline uint16_t Strm_LoadBig16(const uint8_t* bytes)
{
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline uint32_t Strm_LoadBig32(const uint8_t* bytes)
{
    // Widened before the shift: a byte of 0x80 or more, promoted to int and shifted by 24, would
    // reach the sign bit.
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

inline uint16_t Strm_LoadLittle16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t Strm_LoadLittle32(const uint8_t* bytes)
{
    return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline uint32_t Strm_FloatBits(float value)
{
    static_assert(sizeof(float) == 4, "IEEE single expected");
    uint32_t bits;
    // Copying the bytes keeps the bit pattern without the undefined behaviour of reading a float
    // through an integer pointer.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float Strm_FloatFromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace Quarrix

#endif
