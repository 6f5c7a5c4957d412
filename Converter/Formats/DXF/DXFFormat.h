#ifndef DXFFORMAT_H
#define DXFFORMAT_H

// DXF drawings. The reader takes the text form and the old binary form ("AutoCAD Binary
// DXF"), with layers, blocks and inserts, and makes groups by layer, by colour or by block;
// the writer writes the text form with one layer per group. Both take their colours from
// the colour table 'clut' 1000 of the application's resource file, work on the current
// buffers and report their own failures (FormatEntries.h).
bool ImportDXF();
bool ExportDXF();

#endif
