#ifndef THREEDSTUDIOFORMAT_H
#define THREEDSTUDIOFORMAT_H

// 3D Studio mesh files: little-endian chunks, triangle meshes and their materials, one group
// per mesh object. Works on the current input buffer and reports its own failures
// (FormatEntries.h).
bool Import3DStudio();
// The plain way, for the test that compares it with the usual one: every value of the vertex
// and face lists read on its own, and no pages made resident ahead.
void SetPlain3DStudioReading(bool plain);

#endif
