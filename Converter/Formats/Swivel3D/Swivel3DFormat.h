#ifndef SWIVEL3DFORMAT_H
#define SWIVEL3DFORMAT_H

// Swivel3D models, kept in the resource part of the input file (so read only from files in
// MacBinary II or AppleSingle form): one 'SWIV' resource per object, linked into a tree by
// resource numbers, each object one group nested as the objects nest and placed by its own
// scale, rotation and position. Frees and reallocates the model memory itself and reports
// its own failures (FormatEntries.h).
bool ImportSwivel3D();

#endif
