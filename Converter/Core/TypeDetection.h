#ifndef TYPEDETECTION_H
#define TYPEDETECTION_H

#include <cstdint>

class FWFilePath;

// The import type code of a file (FormatEntries.h), 0 when unknown: by the name's extension
// first, then by tests on the first 256 bytes. Runs quietly and leaves the abort flag clear;
// a file that cannot be opened raises the framework's open failure. With skipKeywords
// false, a text holding one of the Super3D keywords counts as Super3D.
int16_t DetectFileType(const FWFilePath& path, bool skipKeywords);

// Bytes that detection reads from the start of a file.
constexpr int32_t kDetectionBytes = 256;

// Whether the keyword occurs in the text as a word: after the text's start or a tab,
// vertical tab, CR or blank, and before one of those four that is not the text's last
// character. Both are length-prefixed.
bool IsKeywordInText(const unsigned char* keyword, const unsigned char* text);
// The bytes up to the first CR or LF, at most 255, as a length-prefixed string in line.
void FirstLine(const unsigned char bytes[kDetectionBytes], unsigned char* line);

#endif
