#ifndef FACTFORMAT_H
#define FACTFORMAT_H

// The suite's own model format: an IFF file whose outer form '3DFL' holds a header form and
// one form per model group. Both entries work on the translation code's current buffers and
// report their own failures (FormatEntries.h).

// Reads the current input file into the model memory; true when at least one group was read
// and nothing aborted.
bool ImportFACT();

// Writes the whole model to the current output file; true on success. After a failure the
// output is deleted.
bool ExportFACT();

#endif
