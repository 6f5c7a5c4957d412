#ifndef TRANSLATIONDISPATCH_H
#define TRANSLATIONDISPATCH_H

#include "FWHandle.h"

#include <cstdint>

class FWFilePath;
class FWString;

// Import and export of one file by type code (FormatEntries.h).

// Opens the file on the current input buffer (a file that cannot be opened raises the
// framework's open failure) and runs the importer of the code. A code without a built
// importer answers as an unknown code does: "Couldn't determine file type.  Set type
// manually and try again." is shown and the answer is false. An importer that answers false
// without aborting, or true without a polygon, gets "A problem was detected while importing
// the selected model file." and "No information was read from the file" (joined by a tab)
// reported here, once for every format. The input is closed afterwards.
bool ImportByType(const FWFilePath& path, int16_t code);

// The import of a file as the converter application makes it: the model memory allocated
// (with `reserve` bytes of the setting held back) and ImportByType run. When the model memory
// runs out, the import runs again with twice the memory, up to the largest size the setting
// takes (kLargestMemorySize) or the largest the system gives, before the memory's report is
// shown: then with the size tried and the "Model memory" preference named. The setting
// itself is left as it was. Where the block for the largest size can be had, the runs with
// more memory that the checks of the model memory call for are made inside the one run
// (ModelRoom in ModelMemory.h), with the same model, messages and reports. False after a failure, which has been reported (and the model
// memory freed); a file that cannot be opened raises the framework's open failure.
bool ImportModelFile(const FWFilePath& path, int16_t code, int32_t reserve);

// Runs the exporter of the code on the current output buffer, writing a new file beside the
// target that takes the target's place only when the exporter succeeds: a failed export
// leaves an existing target as it was and no file of its own. A target that cannot be
// created raises the framework's open failure. An exporter that is not built is refused
// with "<format> files cannot be written by this version." before anything is written.
bool ExportByType(const FWFilePath& path, int16_t code);

// The input file's leaf name (inputName) with the extension of the export code: ".dxf",
// ".fac", ".lwo" or ".obj", none for the other codes.
void DefaultExportExtension(FWString& name);

// Fill inputName and inputFolder, or outputName and outputFolder, from a path.
void NameInputFile(const FWFilePath& path);
void NameOutputFile(const FWFilePath& path);

// Codes 1 to 7 bake every group's transform into its coordinates and then swap (1 x-y,
// 2 x-z, 3 y-z) or negate (4 x, 5 y, 6 z, 7 all, normals only) their axes; code 8 reverses
// every polygon. Bounds and display names are computed again except after code 8.
void ReorientModel(int16_t code);
void ReorientPoint(float* x, float* y, float* z, int16_t code);

// The colour table resource of that id, or null when it is missing.
FWHandle GetClutResource(int16_t id);

// A colour table ('clut') is an 8-byte header (seed, flags, the entry count less one) and
// 8-byte entries of value, red, green and blue, each 16 bits big-endian. These read it
// without trusting either the header or the handle: an entry exists only when the header
// counts it and the handle holds all of its bytes.
// The entries that exist (0 for a null or damaged table).
int32_t ClutEntryCount(FWHandle table);
// Red, green and blue of the entry (their high bytes); false when there is no such entry.
bool ClutEntryColour(FWHandle table, int32_t index, uint8_t rgb[3]);
// The model's colour word of entry (number modulo 256): 255, then the high bytes of red,
// green and blue. White (all four bytes 255) when the table has no such entry.
uint32_t ClutColourWord(FWHandle table, int32_t number);

#endif
