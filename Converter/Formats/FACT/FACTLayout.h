#ifndef FACTLAYOUT_H
#define FACTLAYOUT_H

#include <cstdint>

// The chunk ids and the index widths shared by the reader and the writer. Every number in
// the file is big-endian, and chunks carry no pad byte.

constexpr uint32_t FACTCode(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

constexpr uint32_t kFACT_FORM = FACTCode("FORM");
constexpr uint32_t kFACT_3DFL = FACTCode("3DFL");
constexpr uint32_t kFACT_FACT = FACTCode("FACT");  // the older form type, and facet chunks
constexpr uint32_t kFACT_FHDR = FACTCode("FHDR");
constexpr uint32_t kFACT_GRUP = FACTCode("GRUP");
constexpr uint32_t kFACT_GHDR = FACTCode("GHDR");
constexpr uint32_t kFACT_TVER = FACTCode("TVER");
constexpr uint32_t kFACT_FINF = FACTCode("FINF");
constexpr uint32_t kFACT_GINF = FACTCode("GINF");
constexpr uint32_t kFACT_GATR = FACTCode("GATR");
constexpr uint32_t kFACT_CORD = FACTCode("CORD");
constexpr uint32_t kFACT_DCOR = FACTCode("DCOR");
constexpr uint32_t kFACT_XCOR = FACTCode("XCOR");
constexpr uint32_t kFACT_CVRT = FACTCode("CVRT");
constexpr uint32_t kFACT_NVRT = FACTCode("NVRT");
constexpr uint32_t kFACT_TVRT = FACTCode("TVRT");
constexpr uint32_t kFACT_BVRT = FACTCode("BVRT");
constexpr uint32_t kFACT_ELEM = FACTCode("ELEM");
constexpr uint32_t kFACT_SURF = FACTCode("SURF");
constexpr uint32_t kFACT_POLY = FACTCode("POLY");

constexpr int32_t kFACTFileInfoSize = 52;
constexpr int32_t kFACTVersionSize = 8;

// Element forms: a short element holds up to four indices; a long element holds a whole
// polygon and is followed by its pieces as short elements; other forms are skipped.
constexpr uint8_t kFACTShortElement = 0;
constexpr uint8_t kFACTLongElement = 1;

// Bytes per vertex index: the fewest that hold the group's vertex count.
constexpr int32_t FACTIndexWidth(int64_t vertexCount)
{
    return vertexCount < 256 ? 1 : vertexCount <= 0xFFFF ? 2 : vertexCount <= 0xFFFFFF ? 3 : 4;
}

#endif
