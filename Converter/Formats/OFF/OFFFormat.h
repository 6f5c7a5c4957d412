#ifndef OFFFORMAT_H
#define OFFFORMAT_H

// OFF object files (text), read into one group, with the polygon colours of a companion
// ".pcol" file when one lies beside the input. Works on the current input buffer and reports
// its own failures (FormatEntries.h).
bool ImportOFF();
// For tests: true writes the vertex table and builds the polygons behind it, as a reader
// must when the table's entries are not known otherwise (the result is the same).
void SetPlainOFFReading(bool plain);

#endif
