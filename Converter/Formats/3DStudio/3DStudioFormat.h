#ifndef THREEDSTUDIOFORMAT_H
#define THREEDSTUDIOFORMAT_H

// 3D Studio mesh files: little-endian chunks, triangle meshes and their materials, one group
// per mesh object. Works on the current input buffer and reports its own failures
// (FormatEntries.h).
bool Import3DStudio();

#endif
