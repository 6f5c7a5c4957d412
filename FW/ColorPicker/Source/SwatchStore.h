#ifndef SWATCHSTORE_H
#define SWATCHSTORE_H

#include "FWStr.h"

#include <cstdint>

class CSwatchList;
class FWFilePath;
class FWString;

// The program's swatches, kept in the preference file "Color Swatches" and shared by every
// swatch picker; user-interface thread only.
CSwatchList& ProgramSwatches();
FWStr<31>& CurrentSwatchName();
void SetSwatchFileCreator(uint32_t creator);
uint32_t SwatchFileCreator();

// "System", "Black Body", "Gray Scale", "Spectrum" and "Metals", 256 colours each, appended.
void AppendBuiltInSwatches(CSwatchList& list);

// The preference file in the given folder; an empty folder (an application that names none)
// takes the portability library's preferences folder, never the current one; empty when
// neither names a folder.
void SwatchPreferencePath(const FWFilePath& folder, FWFilePath& path);

// Fills the program's list when it is empty: from the file, or with the built-ins when there
// is no file or it holds no swatch; an empty path (no folder to keep it in) reads and writes
// nothing (the built-ins are then written). A file that does not
// read whole is kept as it is and never written over in this run; the built-ins stand in
// for it and the failure's text is given back (false), so that one damaged file does not
// close every opening of the picker.
bool LoadOrCreateSwatches(const FWFilePath& path, FWString* failure);
// Writes the program's list unless its file could not be read; false with the failure's
// text when writing fails. Never called from a destructor: a failure must reach the user.
bool SaveProgramSwatches(const FWFilePath& path, FWString* failure);
// The list emptied and the file's state forgotten (tests, and the program's end).
void ResetProgramSwatches();

#endif
