#ifndef MACFILEHEADER_H
#define MACFILEHEADER_H

#include <cstdint>

class FWFilePath;
class FWStream;

// A model file that travelled from a Mac may come in MacBinary II or AppleSingle (version 2)
// form: a header that carries the file's Mac type and creator, then its forks. Readers want
// the data fork only; the type and creator tell some formats apart. A plain file is its own
// data and has neither code.
struct MacFileHeader {
    bool wrapped;        // false: a plain file
    uint32_t fileType;   // 0 when the file does not say
    uint32_t creator;    // 0 when the file does not say
    int32_t dataOffset;  // where the data fork starts in the file
    int32_t dataLength;  // the data fork's bytes the file holds (a cut fork is what is there)
};

// The header at the start of the stream; a plain file answers the whole stream as its data.
// A failed read counts as a plain file: the reader of the data then meets the failure itself.
MacFileHeader ReadMacFileHeader(FWStream& stream);
// The same for a file, opened and closed here (an open failure is raised as by every opening).
MacFileHeader ReadMacFileHeader(const FWFilePath& path);

// The application's step before each import: the input's type and creator, as its header
// gives them (both 0 for a plain file), become inputFileType and inputCreator of the state.
void TakeInputFileCodes(const FWFilePath& path);

#endif
