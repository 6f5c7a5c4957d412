#ifndef PHOENIX3DFORMAT_H
#define PHOENIX3DFORMAT_H

// Phoenix 3D files (version 1, big-endian): vertices and one stream of vertex numbers in
// which a negative number ends its polygon, read into one group of white polygons. Works on
// the current input buffer and reports its own failures (FormatEntries.h).
bool ImportPhoenix3D();

#endif
