#ifndef FACTFILEINFO_H
#define FACTFILEINFO_H

#include <cstdint>

// The file information record of the suite's own model format ('FINF', 52 bytes on file).
struct FACTFileInfo {
    int32_t totalCoordinates;
    int32_t totalElements;
    int32_t groupCount;
    float minimum[3];
    float maximum[3];
    int32_t reserved;
    float centre[3];
};

static_assert(sizeof(FACTFileInfo) == 52, "the file information record is 52 bytes");

void ClearFileInfo(FACTFileInfo* info);

#endif
