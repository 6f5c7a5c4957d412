/*
 * Builds a small sample file for each of a range of old 3D formats and returns it as a string, so
 * that a test can cut or alter a known layout. Samples with binary data come back as std::string,
 * which can hold zero bytes, and those of fixed text as plain literals. Offsets are computed from
 * the sizes of the parts, but many counts are written by hand to match the data after them, so a
 * change to one has to be followed through in the other.
 */
#ifndef OLDFORMATSAMPLES_H
#define OLDFORMATSAMPLES_H

// One small valid file of each older format, laid out byte by byte, for the tests that damage
// them.

#include "OldFormatBytes.h"

#include <string>
#include <vector>

namespace old {

using namespace fact;

// Words are given as int so that negative entries can be listed: -4 is cast to FFFFFFFC, and its
// low half, FFFC, is -4 again to a signed 16-bit reader.
inline std::string Words16(std::initializer_list<int> words, bool littleEndian)
{
    std::string bytes;
    for (int w : words)
        bytes += littleEndian ? LE16(uint32_t(w)) : BE16(uint32_t(w));
    return bytes;
}

const std::vector<Point> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

inline std::string OhioState()
{
    return "det " + BE16(4) + BE16(2) + BEPoints(kSquare) + Words16({3, 1, 2, 3, 3, 1, 3, 4}, false);
}

inline std::string Phoenix()
{
    return Words16({1, 4, 6, 0}, false) + BEPoints(kSquare) + Words16({1, 2, -3, 1, 3, -4}, false);
}

inline std::string ZING()
{
    // Header, four vertices, two faces (E = 6 and 12), the six indices stored backwards.
    const std::string vertices = Words16({0, 0, 0, 16, 0, 0, 16, 16, 0, 0, 16, 0}, false);
    const std::string faces = BE32(6) + U8(0) + U8(1) + U8(2) + U8(3) + BE32(0) + BE32(12) + U8(0) +
                              U8(4) + U8(5) + U8(6) + BE32(0);
    const std::string list = Words16({3, 2, 0, 2, 1, 0}, false);
    // The header is 36 bytes: 10 of text, 2 zeros and six 32-bit values. The 24 bytes of vertices
    // put the faces at 60, the 24 bytes of faces put the list at 84, and its 12 bytes end the file
    // at 96, the first value in the header.
    const uint32_t faceStart = 36 + uint32_t(vertices.size());
    const uint32_t faceEnd = faceStart + uint32_t(faces.size());
    return std::string("Pro3D 0001") + std::string(2, '\0') + BE32(faceEnd + uint32_t(list.size())) +
           BE32(0) + BE32(36) + BE32(faceStart) + BE32(faceEnd) + BE32(0) + vertices + faces + list;
}

inline std::string FilmRoll()
{
    std::string bytes = "AutoCAD/AutoShade Film roll\r\n";
    bytes.resize(102, ' ');
    std::string entity = "E" + LE16(0) + LE32(0) + LE16(1) + "F" + LE16(0) + LE16(1) + LE16(3);
    for (int i = 0; i < 3; ++i)
        entity += "V" + LEDouble(i == 1) + LEDouble(i == 2) + LEDouble(0);
    // The text is padded to 102 and two 4-byte offsets follow, so the entity starts at 110. Its 91
    // bytes put the mesh at 201. The mesh header takes 15 bytes and the facets 16, so the offset
    // stored in it is 232, where the first V of the square stands.
    const uint32_t meshAt = 110 + uint32_t(entity.size());
    std::string facets = "P" + LE16(0) + LE16(2) + LE16(3) + "X" + LE16(0) + "X" + LE16(1) + "X" + LE16(2);
    std::string mesh = "M" + LE16(0) + LE32(0) + LE16(4) + LE32(meshAt + 15 + uint32_t(facets.size())) + LE16(1);
    mesh += facets;
    for (const Point& p : kSquare)
        mesh += "V" + LEDouble(p.x) + LEDouble(p.y) + LEDouble(2);
    return bytes + LE32(110) + LE32(meshAt) + entity + mesh;
}

inline std::string Cad3D()
{
    std::string bytes = BE16(0x3D02) + BE16(2);
    bytes.resize(36, '\0');
    for (int i = 0; i < 16; ++i)
        bytes += BE16(uint32_t(0x0100 * (i % 8) + i));
    bytes.resize(256, '\0');
    // The names hold zero bytes and are taken with an explicit length of 9. Built from the pointer
    // alone, the string would end at the first zero and shift everything after it.
    for (const char* name : {"One\0\0\0\0\0\0", "Two\0\0\0\0\0\0"}) {
        bytes += std::string(name, 9) + BE16(4) + Words16({0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0}, false);
        bytes += BE16(2) + Words16({0, 1, 2}, false) + U8(0) + U8(3) + Words16({0, 2, 3}, false) + U8(0) + U8(9);
    }
    return bytes;
}

inline std::string ArchitrionBlock(int dx, int layerByte, int extra)
{
    return Words16({dx, 0, 0, 2, dx + 1, 0, 0, 2, dx + 1, 1, 0, 2, dx, 1, 0, 2, extra, 0, layerByte << 4, 0, 0},
                   true);
}

// The first block has extra set to 1 and is followed by 32 + 10 bytes, as long as a block of 21
// words. The second has 0 and nothing after it.
inline std::string ArchitrionII()
{
    std::string extra(32, '\0');
    extra += Words16({0, 0, 0, 0, 0}, true);
    return Words16({0, 2}, true) + ArchitrionBlock(0, 251, 1) + extra + ArchitrionBlock(5, 239, 0);
}

inline std::string Quad()
{
    auto points = [](std::initializer_list<int> values) {
        std::string bytes;
        for (int v : values)
            bytes += BE32(uint32_t(v));
        return bytes;
    };
    return BE16(uint32_t(-2)) + std::string(48, '\0') + BE16(3) +
           points({0, 0, 0, 1000, 0, 0, 1000, 1000, 0, 1000, 1000, 0}) + BE16(21) +
           points({0, 0, 0, 0, 1000, 0, 0, 2000, 0, 0, 3000, 0}) + BE16(uint32_t(-3)) + std::string(30, '\0');
}

inline const char* Generic()
{
    return "SURFACE Door\nCOLOR 1 0.5 0\nNODES 4\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
           "POLYGONS 2\n3 0 1 2\n3 0 2 3\n";
}

inline const char* Contours()
{
    return "4 1\n0 0\n10 0\n10 10\n0 3\n2 5\n0 0\n1 1\n";
}

// The polygons name entries of the list of five: 1, 2 and 5 join 1-2, 2-3 and 1-3 into one
// triangle, and 3, 4 and 5 use the same diagonal for the other.
inline const char* Mac3D()
{
    return "Mac3D export\n1\nObject\n-1 5\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n5\n1 2\n2 3\n3 4\n4 1\n-2 1 3\n"
           "2\n3 1 2 5\n3 3 4 5\n";
}

inline const char* MacConcept()
{
    return "0 0 0 1 0 0 1 1 0\n2 0 0 3 0 0\n";
}

inline const char* ThreeDTurbo()
{
    return "TEXT3DT1\nL1 3\n1 0 0 0 2 * * *\n2 1 0 0 3 * * *\n3 0 0 1 1 * * *\nF 1\n1 4 3 1 2 3\n"
           "S 1\nskipped\nL2 2\n1 5 0 0 2 * * *\n2 6 0 0 * * * *\n";
}

inline std::string TWGES()
{
    std::string s = "ST:3S0\nST:OB\na\nb\nc\nd\ne\nVC 4\nPC 1\nCO 2\na\nb\nc\nd\ne\nf\ng\nNM Box\na\nb\n";
    for (const char* row : {"1 0 0", "0 0 1", "0 0 0", "0 1 0", "0 0 0"})
        s += std::string("-\nTR ") + row + "\n";
    s += "-\nSC 1\n";
    // The coordinates go through int because to_string of a float would write 1.000000. VC 4 above
    // matches the number of these lines, as LC 4 below does that of the SL lines.
    for (const Point& p : kSquare)
        s += "-\nVX " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " 0\n";
    s += "-\nLC 4\n-\n-\nCL 3\n-\n-\n-\nLL x\n";
    for (int i = 0; i < 4; ++i)
        s += "SL 0 " + std::to_string(i) + "\n-\n-\n";
    return s + "-\n-\n-\nEOF\n";
}

inline std::string Cubicomp()
{
    std::string bytes = LE16(0xAAAA) + LE16(1);
    bytes.resize(22, '\0');
    bytes += LE16(7) + LE16(3);
    bytes.resize(128, '\0');
    for (const auto& v : std::vector<std::vector<int>>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                                                        {3, 3, 0}, {3, 6, 0}, {6, 3, 0}})
        bytes += Words16({v[0], v[1], v[2], 0, 0, 0, 0}, true);
    bytes += U8(1) + U8(4) + std::string(16, '\0') + Words16({3, 0, 1, 2}, true);
    // The count of -4 is followed by a second loop: after 0 1 2 3 come a 3 and the triangle 4 5 6,
    // which lies inside the square and runs the other way round.
    bytes += U8(2) + U8(1) + std::string(16, '\0') + Words16({-4, 0, 1, 2, 3, 3, 4, 5, 6}, true);
    bytes += U8(1) + U8(1) + std::string(16, '\0') + Words16({3, 0, 2, 3}, true);
    return bytes;
}

// NLG and NLT are both 8, which makes the 64 samples the loop writes. They rise from 10000 to
// 16300, except for number 4, which holds the lowest 16-bit value.
inline std::string Cyberware()
{
    std::string samples;
    // Eight columns of eight, thinned to two by two cells by the default settings.
    for (int i = 0; i < 64; ++i)
        samples += BE16(uint32_t(i == 4 ? -32768 : 10000 + 100 * i));
    return "Cyberware Digitizer Data\nNAME=Head\nNLG=8\nLGINCR=785398\nLGMIN=0\nLGMAX=7\nNLT=8\n"
           "LTINCR=10000\nLTMIN=0\nLTMAX=7\nRSHIFT=0\nDATA=\n" + samples;
}

}  // namespace old

#endif
