#ifndef TRANSLATIONSTREAMS_H
#define TRANSLATIONSTREAMS_H

#include <cstdint>

class FWFilePath;
class FWFileStream;
class FWSafeFileWriter;
class FWStream;

// Thin wrappers over the framework's streams for the translation code. Those that read or
// write do nothing once the translation is aborted, and a stream failure becomes a report
// (Could not read/write the file because ...) that sets the abort flag: the translation code
// sees failures only through that flag. Opening is the exception: a file that cannot be
// opened raises the framework's open failure to the caller.

// The stream's size; 0 after a failure.
int32_t StreamSize(FWStream* stream);
bool StreamSeek(FWStream* stream, int32_t offset);
bool StreamRead(FWStream* stream, void* buffer, int32_t count);
bool StreamWrite(FWStream* stream, const void* buffer, int32_t count);
// Writes the bytes in reverse order; the caller's bytes are reversed in place for the
// write and put back afterwards.
bool StreamWriteReversed(FWStream* stream, void* buffer, int32_t count);

// A read-only big-endian file stream on the path; the caller owns it.
FWFileStream* OpenInputStream(const FWFilePath& path);
// Closes and releases the stream; *stream becomes null. False when closing lost data.
bool CloseStream(FWFileStream** stream);
bool DeletePath(const FWFilePath& path);

// A safe writer on the target without backups: an existing target stays untouched until
// the writer is committed; the caller owns the writer, whose stream it writes through.
FWSafeFileWriter* OpenSafeOutput(const FWFilePath& target);

#endif
