// FWString's string lists live here, beside the resource reader, so that the string library
// itself needs no resources.

#include "FWString.h"

#include "FWResourceFile.h"

// The index-th (1-based) string of the 'STR#' resource `listID`: a 16-bit big-endian count,
// then that many length-prefixed strings. A missing list, an index out of 1..count, or a
// list whose strings end before the one asked for (a count larger than the resource holds)
// leaves the string unchanged and answers false.
bool FWString::SetFromStringList(int16_t listID, int16_t index)
{
    FWHandle list = FWResGetResource(FWResMakeType("STR#"), listID);
    if (!list || index <= 0)
        return false;
    const int32_t size = FWGetHandleSize(list);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(*list);
    if (size < 2 || (data[0] << 8 | data[1]) < index)
        return false;
    int32_t at = 2;
    for (int16_t i = 1; i < index; ++i) {
        if (at >= size)
            return false;
        at += 1 + data[at];
    }
    if (at >= size || at + 1 + data[at] > size)
        return false;
    SetBytes(data[at], data + at + 1);
    return true;
}
