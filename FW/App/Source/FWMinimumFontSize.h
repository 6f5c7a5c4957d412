#ifndef FWMINIMUMFONTSIZE_H
#define FWMINIMUMFONTSIZE_H

#include <cstdint>

namespace Quarrix {
class FS_Locator;
}

// The preference that decides the smallest font size, and with it the display scale, at
// start-up: "MinimumFontSize.prf" in the preferences folder, two bytes (the standard-scale
// flag, 1 meaning true, then the size in points). Needs the file-system package.

enum : int32_t { kFWDefaultMinimumFontSize = 9 };

// The file: the preferences folder plus the file name.
void FWMinimumFontSizeLocator(Quarrix::FS_Locator& locator);
// Never fails: a missing, short or unreadable file gives flag true and size 9.
void FWReadMinimumFontSize(bool& standardScale, int32_t& size);
// Writes the two bytes at the file's start (creating it when missing, keeping anything
// after them); a failure is dropped, the preference being a convenience.
void FWWriteMinimumFontSize(bool standardScale, int32_t size);
// Writes flag true and size 9.
void FWResetMinimumFontSize();

#endif
