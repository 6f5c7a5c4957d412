#ifndef IFFTYPEDBLOCKS_H
#define IFFTYPEDBLOCKS_H

#include "IFFDispatcher.h"

#include <cstdint>
#include <string>

class FWFilePath;
class FWStream;
class FWString;

// The framework's standard blocks. Files begin with an 'sgtr' block (the signature) and a
// 'vers' block (the format version), then their data blocks. Readers check the block's id
// and, where the layout fixes them, its size and version byte.
constexpr uint32_t kIFFFormID = IFFMakeID("FORM");
constexpr uint32_t kIFFVersionID = IFFMakeID("vers");
constexpr uint32_t kIFFSignatureID = IFFMakeID("sgtr");
constexpr uint32_t kIFFStringID = IFFMakeID("strg");
constexpr uint32_t kIFFFileRefID = IFFMakeID("fref");

// A 'FORM' block: the form type, then the form's blocks. The size returned on reading
// counts the form type.
void IFFBeginWriteForm(FWStream& stream, IFFDispatcher& dispatcher, uint32_t formType);
void IFFEndWriteForm(FWStream& stream, IFFDispatcher& dispatcher);
void IFFBeginReadForm(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& size, uint32_t& formType);
void IFFEndReadForm(FWStream& stream, IFFDispatcher& dispatcher, uint32_t size);

// Passes over the payload of a block just opened with BeginReadBlock and closes it.
void IFFSkipBlock(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id, uint32_t size);

void IFFWriteVersion(FWStream& stream, IFFDispatcher& dispatcher, uint32_t version);
void IFFReadVersion(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& version);
void IFFWriteSignature(FWStream& stream, IFFDispatcher& dispatcher, uint32_t signature);
void IFFReadSignature(FWStream& stream, IFFDispatcher& dispatcher, uint32_t& signature);
// The 'sgtr' and 'vers' blocks that begin a file of one kind: a signature other than the
// kind's throws FWException with wrongSignature, a version below the least one with
// unknownVersion; later versions are read. Answers the version.
uint32_t IFFReadFileHeader(FWStream& stream, IFFDispatcher& dispatcher, uint32_t signature,
                           uint32_t leastVersion, const char* wrongSignature, const char* unknownVersion);

// A 'strg' block: a version byte and the characters, without terminator or length.
void IFFWriteString(FWStream& stream, IFFDispatcher& dispatcher, const char* text);
void IFFWriteString(FWStream& stream, IFFDispatcher& dispatcher, const FWString& text);
void IFFWriteString(FWStream& stream, IFFDispatcher& dispatcher, const std::string& text);
// A fixed-capacity destination keeps the first characters that fit.
void IFFReadString(FWStream& stream, IFFDispatcher& dispatcher, FWString& text);
void IFFReadString(FWStream& stream, IFFDispatcher& dispatcher, std::string& text);
// The buffer holds limit + 1 bytes; at most limit characters are kept, then a zero.
void IFFReadString(FWStream& stream, IFFDispatcher& dispatcher, char* buffer, int32_t limit);

// An 'fref' block: a version byte, the path's text as a 'strg' block and the writing
// machine's separator, which the reader turns into its own. A failed read leaves the path
// unchanged.
void IFFWriteFileRef(FWStream& stream, IFFDispatcher& dispatcher, const FWFilePath& path);
void IFFReadFileRef(FWStream& stream, IFFDispatcher& dispatcher, FWFilePath& path);

#endif
