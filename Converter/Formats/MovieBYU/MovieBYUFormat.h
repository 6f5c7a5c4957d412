#ifndef MOVIEBYUFORMAT_H
#define MOVIEBYUFORMAT_H

// Movie.BYU geometry files (text): a header of four counts, a part table, the coordinates and
// the connectivity list. Every part is a group. Both entries work on the current buffers and
// report their own failures (FormatEntries.h).
bool ImportMovieBYU();
bool ExportMovieBYU();

#endif
