#ifndef SWATCHFILES_H
#define SWATCHFILES_H

#include "FWException.h"

#include <cstdint>

class CSwatchList;
class FWFilePath;
class FWStream;
class IFFDispatcher;
class Swatch;

constexpr uint32_t kSwatchListSignature = 0x53574343;   // 'SWCC'
constexpr uint32_t kSwatchFileSignature = 0x53574348;   // 'SWCH'
constexpr uint32_t kSwatchFilesVersion = 0x010000C1;
constexpr int32_t kColorTableBytes = 768;

// A swatch in a file that claims more colours than a swatch holds (32767).
class SwatchTooManyColorsException : public FWException {
public:
    SwatchTooManyColorsException() : FWException("a swatch of the file held more than 32767 colors") {}
};

// A colour table file shorter than its 256 colours.
class ColorTableTooShortException : public FWException {
public:
    ColorTableTooShortException() : FWException("the color table file was shorter than 256 colors") {}
};

// Writers go through a temporary file that replaces the target only once all is written.
// Readers change nothing they were given unless the whole file read: a list read appends
// its swatches only then.
void WriteSwatchList(const FWFilePath& path, const CSwatchList& list);
void ReadSwatchList(const FWFilePath& path, CSwatchList& list);
void WriteSwatchFile(const FWFilePath& path, const Swatch& swatch);
void ReadSwatchFile(const FWFilePath& path, Swatch& swatch);

// The 'swcc' and 'swch' blocks on an open big-endian stream.
void WriteSwatchListBlock(FWStream& stream, IFFDispatcher& dispatcher, const CSwatchList& list);
void ReadSwatchListBlock(FWStream& stream, IFFDispatcher& dispatcher, CSwatchList& list);
void WriteSwatchBlock(FWStream& stream, IFFDispatcher& dispatcher, const Swatch& swatch);
void ReadSwatchBlock(FWStream& stream, IFFDispatcher& dispatcher, Swatch& swatch);

// 256 colours of red, green and blue bytes; what follows the 768th byte is ignored.
void ReadColorTable(const FWFilePath& path, Swatch& swatch);

#endif
