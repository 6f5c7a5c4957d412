#ifndef MPSFORMAT_H
#define MPSFORMAT_H

// MPS text files: records of integer codes for polylines, filled polygons and colour changes.
// The reader makes one group of the whole file; the writer scales the model into the signed
// 16-bit range about the centre of its bounds. Both entries work on the current buffers and
// report their own failures (FormatEntries.h).
bool ImportMPS();
bool ExportMPS();

#endif
