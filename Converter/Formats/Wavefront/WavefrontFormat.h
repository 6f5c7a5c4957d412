#ifndef WAVEFRONTFORMAT_H
#define WAVEFRONTFORMAT_H

// Wavefront OBJ text files, read and written, and the binary NObj form, read by the same
// importer (its first four bytes tell it apart). Both entries work on the translation code's
// current buffers and report their own failures (FormatEntries.h).

// Reads the current input file; true when at least one group was built and nothing aborted.
bool ImportWavefront();

// Writes the whole model as OBJ text; true on success. After a failure the output is deleted.
bool ExportWavefront();

// The NObj reader, with the input just behind the file's magic number.
void ReadNObj();

#endif
