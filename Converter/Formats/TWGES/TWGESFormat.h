#ifndef TWGESFORMAT_H
#define TWGESFORMAT_H

// TWGES text files ("ST:3S0", records of fixed lines): every object record one group, its
// vertices placed by the object's transform, coloured through the colour table 'clut' 1004
// of the converter's resource file. Works on the current input buffer and reports its own
// failures (FormatEntries.h).
bool ImportTWGES();

#endif
