#ifndef DYNAPERSPECTIVEFORMAT_H
#define DYNAPERSPECTIVEFORMAT_H

#include <cstdint>

// DynaPerspective files: a text header of number lines with a palette in hue, saturation and
// value, then binary point records of polygons, lines and extruded faces. The reader makes
// one group per part number; the writer writes each group as a part (at most 16 parts).
// Both entries work on the current buffers and report their own failures (FormatEntries.h).
bool ImportDynaPerspective();
bool ExportDynaPerspective();

// The colour word (flag byte 255) of a hue in degrees and a saturation and value from 0 to 1;
// channels that come out of range are held to 0 .. 255.
uint32_t DPColourWord(double hue, double saturation, double value);

// The writer's palette, as hue, saturation and value on the 0 .. 65535 scale; the reader's
// built-in palette of the newer versions.
extern const uint16_t kDPWriterPalette[30][3];

#endif
