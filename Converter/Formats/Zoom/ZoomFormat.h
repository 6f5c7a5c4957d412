#ifndef ZOOMFORMAT_H
#define ZOOMFORMAT_H

// Zoom files: layers of faces, points and edges, then materials and group names. Each layer
// is a group; the writer writes each group as a layer. Both entries work on the current
// buffers and report their own failures (FormatEntries.h).
bool ImportZoom();
bool ExportZoom();

#endif
