#ifndef SCULPT3DFORMAT_H
#define SCULPT3DFORMAT_H

// IFF scene files: Sculpt3D scenes ('SC3D', 'Scen', 'Scn2', 'Scn3': one vertex table, one
// face table and a named object hierarchy, each object a group) and Imagine objects ('TDDD':
// each object description a group). The writer writes a 'Scn2' scene. Both entries work on
// the current buffers and report their own failures (FormatEntries.h).
bool ImportSculpt3D();
bool ExportSculpt3D();

#endif
