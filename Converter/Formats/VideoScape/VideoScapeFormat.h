#ifndef VIDEOSCAPEFORMAT_H
#define VIDEOSCAPEFORMAT_H

// VideoScape "3DG1" text files: vertices, then polygons coloured from a 16-colour palette.
// The file is one group; the writer puts every group's vertices into one list. Both entries
// work on the current buffers and report their own failures (FormatEntries.h).
bool ImportVideoScape();
bool ExportVideoScape();

#endif
