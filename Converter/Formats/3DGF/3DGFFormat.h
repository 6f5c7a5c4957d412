#ifndef THREEDGFFORMAT_H
#define THREEDGFFORMAT_H

// 3DGF files: a little-endian header, then big-endian records of point lists, polygon index
// lists, mesh and height grids and colour lists. Each point list or grid starts a group.
// Both entries work on the current buffers and report their own failures (FormatEntries.h).
bool Import3DGF();
bool Export3DGF();

#endif
