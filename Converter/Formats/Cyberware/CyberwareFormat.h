#ifndef CYBERWAREFORMAT_H
#define CYBERWAREFORMAT_H

#include <cstdint>

// Range scans of Cyberware digitizers: a header (binary, or text up to "DATA=") describing a
// grid of radius samples over longitude and latitude, then the samples, 16-bit big-endian,
// one column after another. The grid becomes one group of quadrilaterals (or triangles).
// Works on the current input buffer; a header that cannot be read as a grid is refused
// without a message of its own (FormatEntries.h).
bool ImportCyberware();

struct CyberwareHeader {
    int32_t lgMin, lgMax, nlg, lgIncr;
    int32_t ltMin, ltMax, nlt, ltIncr;
    int32_t rShift, rMin, rMax;
    int16_t space;  // 1 cylindrical, 2 cartesian, 3 spherical
    unsigned char name[256];
    int32_t dataStart;  // file offset of the first sample
    // Set by the acceptance step.
    int32_t rows;          // output samples per column
    int32_t columns;       // output columns
    int32_t connect;       // columns joined to the next (the last wraps round when all are)
    int32_t progressMax;
    int32_t voidSample;    // the sample value that marks no measurement
};

// Whether the grid can be read from this file: its sizes positive, the ranges in use inside
// them, every sample of the columns in use inside the file. Fills the output figures.
bool AcceptCyberwareHeader(CyberwareHeader* header, int32_t fileSize);

#endif
