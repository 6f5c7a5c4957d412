#ifndef SUPER3DFORMAT_H
#define SUPER3DFORMAT_H

// Super3D text files of named objects: drawing statements and placements of other objects.
// The reader makes one group per placed object, nested as the placements nest; the writer
// writes one object per group. The file's z runs the other way: both negate it. Both entries
// work on the current buffers and report their own failures (FormatEntries.h).
bool ImportSuper3D();
bool ExportSuper3D();

#endif
