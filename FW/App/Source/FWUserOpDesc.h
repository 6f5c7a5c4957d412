#ifndef FWUSEROPDESC_H
#define FWUSEROPDESC_H

#include "FWUserOp.h"

#include <cstdint>

// A static description of one operation, for building menus from tables. A descriptor with
// a sub-array and a count above 0 describes a sub-menu. FWUserOpPDesc is the same record
// with a length-prefixed name (a length byte, then the characters).
struct FWUserOpDesc {
    const char* name;
    int32_t commandID;
    uint32_t flags;
    int32_t pictureID;
    int32_t altPictureID;
    FWUserOpProc update;
    FWUserOpProc command;
    FWUserOpProc aux;
    int8_t key;
    uint16_t modifiers;
    const FWUserOpDesc* subDescs;
    int32_t subCount;
};

struct FWUserOpPDesc {
    const unsigned char* name;
    int32_t commandID;
    uint32_t flags;
    int32_t pictureID;
    int32_t altPictureID;
    FWUserOpProc update;
    FWUserOpProc command;
    FWUserOpProc aux;
    int8_t key;
    uint16_t modifiers;
    const FWUserOpPDesc* subDescs;
    int32_t subCount;
};

#endif
