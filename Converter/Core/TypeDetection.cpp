/*
 * Works out which importer suits a file, in two stages. The end of the file's name is compared
 * with a table, and only when nothing there fits is the start of the data read into a fixed buffer
 * and tested: binary signatures first, then the first line of text, then loose keywords. The first
 * test that fits decides, so the order of the tests is part of the result. The text helpers work
 * on length-prefixed strings, with the length in byte 0 and the characters from byte 1. An abort
 * raised on the way turns the answer into "none" and is cleared before returning.
 */
#include "TypeDetection.h"

#include "FormatEntries.h"
#include "MacFileHeader.h"
#include "PString.h"
#include "QuietReporting.h"
#include "TranslationPaths.h"
#include "TranslationReporting.h"
#include "TranslationStreams.h"

#include "FWFilePath.h"
#include "FWFileStream.h"

#include <cstring>
#include <memory>

namespace {

struct ExtensionTest {
    const char* extension;  // upper case, with its full stop
    int32_t minimumName;    // the shortest name the test applies to
    int16_t type;
};

// In the order they are tried; the first match decides.
const ExtensionTest kExtensionTests[] = {
    {".DXF", 4, kImportDXF},      {".DXB", 4, kImportDXF},       {".GEOM", 6, kImportOFF},
    {".OFF", 5, kImportOFF},      {".GEO", 5, kImportMovieBYU},  {".OBJ", 5, kImportWavefront},
    {".DET", 5, kImportOhioState}, {".3DS", 5, kImport3DStudio}, {".LWO", 5, kImportLightWave},
    {".FAC", 5, kImportFACT},
};

// Compared byte for byte, so only these lower-case spellings count.
const char* const kSuper3DKeywords[] = {"normal", "point", "start", "object",
                                        "shape",  "fill",  "pen"};

int16_t TypeFromExtension(const FWString& leaf)
{
    const int32_t length = leaf.Length();
    for (const ExtensionTest& test : kExtensionTests) {
        const int32_t n = static_cast<int32_t>(std::strlen(test.extension));
        // The second condition keeps the tail from starting before the name. A minimum of 4 lets a
        // file called just ".DXF" match, while ".OBJ" asks for 5 and so for at least one character
        // before the stop.
        if (length < test.minimumName || length < n)
            continue;
        const char* tail = leaf.CStr() + length - n;
        bool same = true;
        for (int32_t i = 0; i < n && same; ++i) {
            char c = tail[i];
            // Folds ASCII letters only, independent of the locale; other bytes are compared
            // unchanged.
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            same = c == test.extension[i];
        }
        if (same)
            return test.type;
    }
    return kImportNone;
}

// Puts the byte at the lowest offset highest, whatever the host's byte order, so "FORM" reads as
// 0x464F524D. The caller must leave four bytes from the offset.
uint32_t WordAt(const unsigned char* bytes, int32_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

// Packs in the same order as WordAt, so the two compare directly. The array bound admits only four
// characters plus the terminator; a literal of another length does not compile.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

bool Equals(const unsigned char* line, const char* text)
{
    const size_t n = std::strlen(text);
    return line[0] == n && std::memcmp(line + 1, text, n) == 0;
}

// The length is checked first so that bytes beyond the line's end are never compared.
bool BeginsWith(const unsigned char* line, const char* text)
{
    const size_t n = std::strlen(text);
    return line[0] >= n && std::memcmp(line + 1, text, n) == 0;
}

bool IsTrimmed(unsigned char c)
{
    return c <= 32 || c == 127 || c == ',';
}

// A short line that is a group code: digits, perhaps with blanks around them.
bool IsShortNumberLine(const unsigned char* line)
{
    if (line[0] > 3)
        return false;
    int32_t first = 1;
    int32_t last = line[0];
    while (first <= last && IsTrimmed(line[first]))
        ++first;
    while (last >= first && IsTrimmed(line[last]))
        --last;
    // An empty line, or one of nothing but trimmed characters, is not a number.
    if (first > last)
        return false;
    for (int32_t i = first; i <= last; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
    }
    return true;
}

int16_t TypeFromContent(const unsigned char bytes[kDetectionBytes], bool skipKeywords)
{
    const uint32_t first = WordAt(bytes, 0);
    const uint32_t formType = WordAt(bytes, 8);
    // A form type not listed here falls through to the tests below.
    if (first == Code("FORM")) {
        if (formType == Code("SC3D") || formType == Code("Scen") || formType == Code("Scn2") ||
            formType == Code("Scn3") || formType == Code("TDDD"))
            return kImportSculpt3D;
        if (formType == Code("LWOB"))
            return kImportLightWave;
        if (formType == Code("3DFL") || formType == Code("FACT"))
            return kImportFACT;
    }
    // Metafiles come in either byte order: ours (and the reader's) are little-endian, where
    // the magic's bytes stand reversed.
    if (first == Code("3DMF") || first == Code("FMD3"))
        return kImport3DMF;
    if (first == Code("det "))
        return kImportOhioState;
    if (bytes[0] == 0xAA && bytes[1] == 0xAA)
        return kImportCubicomp;
    // A binary scan header gives its own length, 128, little-endian at offset 4.
    if (bytes[4] == 128 && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 0)
        return kImportCyberware;
    // Both bytes of each mark are equal, so the test holds in either byte order.
    if ((bytes[0] == 'M' && bytes[1] == 'M') || (bytes[0] == '=' && bytes[1] == '='))
        return kImport3DStudio;
    if (bytes[0] == 0x3D && bytes[1] == 0x02)
        return kImportCad3D;

    PStr255 line;
    FirstLine(bytes, line);
    if (Equals(line, "AutoCAD/AutoShade Film roll"))
        return kImportFilmRoll;
    if (Equals(line, "AutoCAD Binary DXF"))
        return kImportDXF;
    if (Equals(line, "Cyberware Digitizer Data"))
        return kImportCyberware;
    if (IsShortNumberLine(line))
        return kImportDXF;
    if (Equals(line, "TEXT3DT+") || Equals(line, "TEXT3DT1"))
        return kImport3DTurbo;
    if (BeginsWith(line, "ST:3S0"))
        return kImportTWGES;
    if (BeginsWith(line, "3DG1"))
        return kImportVideoScape;
    if (BeginsWith(line, "Mac3D"))
        return kImportMac3D;
    if (line[0] >= 10 && BeginsWith(line, "styleguide"))
        return kImportSketch;

    // Comes last because ordinary words such as "point" or "start" may turn up in other kinds of
    // text.
    if (!skipKeywords) {
        PStr255 text;
        // A length byte can count no more than 255, so the last of the 256 bytes is left out.
        text[0] = 255;
        std::memcpy(text + 1, bytes, 255);
        for (const char* keyword : kSuper3DKeywords) {
            if (IsKeywordInText(PS(keyword), text))
                return kImportSuper3D;
        }
    }
    return kImportNone;
}

// The start of the file's data (the data fork of a file with a Mac header): a shorter one is
// read whole and the rest of the bytes stays zero. False when reading failed.
bool ReadFileStart(const FWFilePath& path, unsigned char bytes[kDetectionBytes])
{
    std::memset(bytes, 0, kDetectionBytes);
    std::unique_ptr<FWFileStream> stream(OpenInputStream(path));
    const MacFileHeader header = ReadMacFileHeader(*stream);
    // With a wrapped file the fork's own length is the limit, so bytes after the data fork are not
    // taken for data. A fork of 100 bytes leaves 156 zeros in the buffer.
    int32_t count = header.wrapped ? header.dataLength : StreamSize(stream.get());
    if (count > kDetectionBytes)
        count = kDetectionBytes;
    // An empty file counts as read; its all-zero buffer matches none of the content tests.
    const bool read = count <= 0 || (StreamSeek(stream.get(), header.dataOffset) &&
                                     StreamRead(stream.get(), bytes, count));
    stream->Close();
    return read && !IsAborted();
}

} // namespace

int16_t DetectFileType(const FWFilePath& path, bool skipKeywords)
{
    // Quiet on every way out, the open failure included.
    QuietReporting quiet;
    FWDynamicString leaf;
    LeafNameOf(path, leaf);
    int16_t type = TypeFromExtension(leaf);
    // A name that matched settles the type without the file being opened here.
    if (type == kImportNone) {
        unsigned char bytes[kDetectionBytes];
        if (ReadFileStart(path, bytes))
            type = TypeFromContent(bytes, skipKeywords);
    }
    if (IsAborted())
        type = kImportNone;
    ClearAborted();
    return type;
}

bool IsKeywordInText(const unsigned char* keyword, const unsigned char* text)
{
    const int32_t n = keyword[0];
    const int32_t length = text[0];
    // An empty keyword would match everywhere and never move the search forward.
    if (n == 0)
        return false;
    auto isBoundary = [](unsigned char c) { return c == '\t' || c == 11 || c == '\r' || c == ' '; };
    // Positions are 1-based; each further occurrence is searched after the previous one.
    for (int32_t at = 1; at + n - 1 <= length;) {
        if (std::memcmp(text + at, keyword + 1, static_cast<size_t>(n)) != 0) {
            ++at;
            continue;
        }
        const int32_t after = at + n;
        const bool startOk = at == 1 || isBoundary(text[at - 1]);
        // In "pen x" the blank at position 4 is below the length 5 and ends the word; in "pen " it
        // is the last character, so there is no match.
        const bool endOk = after < length && isBoundary(text[after]);
        if (startOk && endOk)
            return true;
        at = after;
    }
    return false;
}

void FirstLine(const unsigned char bytes[kDetectionBytes], unsigned char* line)
{
    int32_t n = 0;
    // Stopping at 255 keeps the index inside the 256 bytes and lets the length fit in one byte.
    // The caller's line needs room for 256 bytes.
    while (n < 255 && bytes[n] != '\r' && bytes[n] != '\n')
        ++n;
    line[0] = static_cast<unsigned char>(n);
    std::memcpy(line + 1, bytes, static_cast<size_t>(n));
}
