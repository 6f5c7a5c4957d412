#ifndef QUADGENERICFORMAT_H
#define QUADGENERICFORMAT_H

// Quad files (file type 'QNMD': big-endian records of four points and a 16-colour palette)
// and, for every other file type, Generic text in its contour or keyword form. Works on the
// current input buffer and reports its own failures (FormatEntries.h).
bool ImportQuadGeneric();

#endif
