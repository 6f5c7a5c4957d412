#ifndef FILMROLLFORMAT_H
#define FILMROLLFORMAT_H

// Film roll files ("AutoCAD/AutoShade Film roll", then little-endian records): the chains
// of entity and mesh records, read in file order into one group of white polygons. Works on
// the current input buffer and reports its own failures (FormatEntries.h).
bool ImportFilmRoll();

#endif
