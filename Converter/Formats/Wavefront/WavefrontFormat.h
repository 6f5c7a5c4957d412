#ifndef WAVEFRONTFORMAT_H
#define WAVEFRONTFORMAT_H

#include <cstdint>

// Wavefront OBJ text files, read and written, and the binary NObj form, read by the same
// importer (its first four bytes tell it apart). Both entries work on the translation code's
// current buffers and report their own failures (FormatEntries.h).

// Reads the current input file; true when at least one group was built and nothing aborted.
bool ImportWavefront();

// Writes the whole model as OBJ text; true on success. After a failure the output is deleted.
bool ExportWavefront();

// The NObj reader, with the input just behind the file's magic number.
void ReadNObj();

// The plain reading (for the tests): each token taken first and converted after, where the
// usual reading converts the common forms in the pass that finds a token's end.
void SetPlainWavefrontReading(bool plain);

// The usual reading's conversions, for the tests that compare them with the plain ones. A
// number from its token's first character: false where TextToDouble would hand the token to
// the C library, else its value and where it stops.
bool WavefrontFastNumber(const char* at, const char* end, double* value, const char** stop);
// An element "v", "v/t", "v//n" or "v/t/n" of signs and at most nine digits each, ending at a
// delimiter or the end: its raw indices (0 where empty) and the number of parts.
bool WavefrontFastElement(const char* at, const char* end, int32_t raw[3], int32_t* parts,
                          const char** stop);

#endif
