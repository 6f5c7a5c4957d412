#ifndef OFFFORMAT_H
#define OFFFORMAT_H

// OFF object files (text), read into one group, with the polygon colours of a companion
// ".pcol" file when one lies beside the input. Works on the current input buffer and reports
// its own failures (FormatEntries.h).
bool ImportOFF();

#endif
