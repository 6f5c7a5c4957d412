#ifndef OHIOSTATEFORMAT_H
#define OHIOSTATEFORMAT_H

// Ohio State detail files ("det " and big-endian counts), read into one group of white
// polygons. Works on the current input buffer and reports its own failures (FormatEntries.h).
bool ImportOhioState();

#endif
