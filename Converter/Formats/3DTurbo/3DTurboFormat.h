#ifndef THREEDTURBOFORMAT_H
#define THREEDTURBOFORMAT_H

// 3D Turbo text files ("TEXT3DT+" or "TEXT3DT1"): layers of connected points and faces, one
// group a layer, coloured through the colour table 'clut' 1003 of the converter's resource
// file. Works on the current input buffer and reports its own failures (FormatEntries.h).
bool Import3DTurbo();

#endif
