#ifndef ZINGFORMAT_H
#define ZINGFORMAT_H

// ZING files ("Pro3D 0001", big-endian): a vertex table, a face table and a list of vertex
// indices stored backwards, read into one group. Works on the current input buffer and
// reports its own failures (FormatEntries.h).
bool ImportZING();

#endif
