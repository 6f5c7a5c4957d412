#ifndef DISKIMAGEPALETTES_H
#define DISKIMAGEPALETTES_H

#include "FWColor.h"

// The colour icons' fixed palettes, all entries opaque. Built together on first use.
//   256: the 8-bit system palette: the 6 x 6 x 6 cube of 255, 204, 153, 102, 51, 0 (red
//        slowest) from white, without black; ten reds, greens, blues and greys of 238, 221,
//        187, 170, 136, 119, 85, 68, 34, 17; black last.
//   16:  the 4-bit system palette, white first and black last.
void BuildDiskImagePalettes();
const FWColor* DiskImagePalette256();
const FWColor* DiskImagePalette16();

#endif
