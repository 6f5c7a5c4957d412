#ifndef MACCONCEPTFORMAT_H
#define MACCONCEPTFORMAT_H

// MacConcept text files: the points (x, y, z) of each line make one polyline of white line
// polygons, all in one group. Works on the current input buffer (FormatEntries.h).
bool ImportMacConcept();

#endif
