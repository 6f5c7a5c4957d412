#ifndef CUBICOMPFORMAT_H
#define CUBICOMPFORMAT_H

// Cubicomp model files (little-endian): a vertex table and polygon records of contours, the
// holes joined into their perimeters, one group for each group number the records carry.
// Works on the current input buffer and reports its own failures (FormatEntries.h).
bool ImportCubicomp();

#endif
