#ifndef ARCHITRIONIIFORMAT_H
#define ARCHITRIONIIFORMAT_H

#include <cstdint>

// ArchitrionII block models (little-endian): every block a prism of six quadrilaterals, one
// group per layer in use. Needs the colour table 'clut' 1002 of the converter's resource
// file. Works on the current input buffer and reports its own failures (FormatEntries.h).
bool ImportArchitrionII();

// The layer (1 to 8) of a block's layer word, 0 unless exactly one bit of its byte is clear.
int32_t ArchitrionLayer(uint16_t word);

#endif
