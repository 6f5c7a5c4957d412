#ifndef THREEDMFFORMAT_H
#define THREEDMFFORMAT_H

// Binary 3D metafiles, little-endian (the file begins with the bytes F, M, D, 3): groups,
// transforms, attribute sets, references through the table of contents and the polygonal and
// curved geometry objects, tessellated as they are read; written as one group with a matrix,
// an attribute set and a mesh per model group. Both entries work on the current buffers and
// report their own failures (FormatEntries.h).
bool Import3DMF();
bool Export3DMF();

#endif
