/*
 * Builds 3D Studio files as strings from the inside out, because a chunk's size comes from its
 * finished contents. Vertices and Faces give the pieces of a mesh, Object wraps them with a name,
 * and File3DS puts objects and materials together under the outermost chunk.
 */
#ifndef THREEDSTUDIOBYTES_H
#define THREEDSTUDIOBYTES_H

// 3D Studio files set out chunk by chunk (little-endian ids and sizes that count the 6-byte
// header), for the tests that make their own files.

#include "FACTBytes.h"

#include <cstring>
#include <string>
#include <vector>

namespace fact {

inline std::string Chunk3DS(uint16_t id, const std::string& contents)
{
    return LE16(id) + LE32(uint32_t(contents.size() + 6)) + contents;
}

inline std::string Vertices(const std::vector<Point>& points)
{
    std::string c = LE16(uint32_t(points.size()));
    for (const Point& p : points)
        c += LEFloat(p.x) + LEFloat(p.y) + LEFloat(p.z);
    return Chunk3DS(0x4110, c);
}

// Each face needs at least three indices, counted from 0; further ones are ignored. subChunks
// lands inside the face chunk, after the list, which is where a MaterialGroup belongs.
inline std::string Faces(const std::vector<std::vector<int>>& faces, const std::string& subChunks = "")
{
    std::string c = LE16(uint32_t(faces.size()));
    for (const std::vector<int>& f : faces)
        c += LE16(uint32_t(f[0])) + LE16(uint32_t(f[1])) + LE16(uint32_t(f[2])) + LE16(7);
    return Chunk3DS(0x4120, c + subChunks);
}

// The numbers in faces are positions in the face list of the enclosing chunk, counted from 0.
inline std::string MaterialGroup(const std::string& name, const std::vector<int>& faces)
{
    std::string c = name + '\0' + LE16(uint32_t(faces.size()));
    for (int f : faces)
        c += LE16(uint32_t(f));
    return Chunk3DS(0x4130, c);
}

inline std::string Object(const std::string& name, const std::string& mesh)
{
    return Chunk3DS(0x4000, name + '\0' + Chunk3DS(0x4100, mesh));
}

inline std::string Colour24(uint8_t r, uint8_t g, uint8_t b)
{
    return Chunk3DS(0x0011, U8(r) + U8(g) + U8(b));
}

// The value is widened to 16 bits, so 35 is stored as the bytes 23 00.
inline std::string Percent(uint8_t value)
{
    return Chunk3DS(0x0030, LE16(value));
}

inline std::string Material(const std::string& name, const std::string& more)
{
    return Chunk3DS(0xAFFF, Chunk3DS(0xA000, name + '\0') + more);
}

inline std::string File3DS(const std::string& meshData)
{
    return Chunk3DS(0x4D4D, Chunk3DS(0x0002, LE32(3)) + Chunk3DS(0x3D3D, meshData));
}

}  // namespace fact

#endif
