#ifndef PIXLORFRAME_H
#define PIXLORFRAME_H

// The stand-in renderer's own part of its control file, and what its pictures show. The
// farm reads and rewrites only the file-reference section (RCP_ControlFile.h); the rest of
// the file is the renderer's, and for the stand-in it is, big-endian:
//
//   0   4  "PXCN"
//   4   4  frame number
//   8   2  width in pixels (1 to 4096)
//  10   2  height of the whole frame in pixels (1 to 4096)
//  12   2  strip: which horizontal strip of the frame to render, from 0
//  14   2  strips: how many strips the frame is cut into (1 to the height)
//  16   4  length of the file-reference section
//  20   4  file position of the file-reference section
//
// An entry with the output bit names the image to write. Every other entry names a file to
// read whole (its bytes go into the picture's checksum, in entry order), except those in a
// folder named "Temp": the renderer's scratch files, which it writes.

#include "RCP_ControlFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quarrix {
class FS_Locator;
class Strm_Stream;
}

struct PixlorFrame {
    int32_t frame = 1;
    int16_t width = 64;
    int16_t height = 48;
    int16_t strip = 0;
    int16_t strips = 1;

    // The rows of the whole frame that the strip covers: [StripTop, StripTop + StripRows).
    int32_t StripTop() const;
    int32_t StripRows() const;
};

// The side file beside the renderer that makes it misbehave: one word, "fail" (an error
// text instead of a picture), "nothing" (finished without writing), "short" (a picture cut
// short), "crash" (ends at once while attached), "noattach" (never attaches), "hang" (never
// finishes, ignoring aborts) or "slow" (a pause per row, default 100 ms, or the number that
// follows the word).
extern const char kPixlorFaultFile[];  // "Pixlor.fault"

// The renderer's log beside it, "Pixlor.log": one line for every render request it takes
// and one for how each ended, appended as it goes, so that a test can count what was
// rendered, by which renderer process, into which file:
//
//   <event> <frame> <strip>/<strips> <process id> <output file>
//
// event: "take" (the request taken, the control file read), then one of "done" (the picture
// written; "short" for a picture cut off as the side file asks, "nothing" for none at all),
// "fail" (an error text set), "abort" (stopped on an abort request) or "hang" (it will never
// finish). A control file that cannot be read gives "fail" with frame 0, strip 0/0 and an
// empty output. The output file is the rest of the line.
extern const char kPixlorLogFile[];  // "Pixlor.log"

struct PixlorLogLine {
    std::string event;
    int32_t frame = 0;
    int32_t strip = 0;
    int32_t strips = 0;
    uint32_t process = 0;
    std::string output;
};

// The log line of an event, with its line end.
std::string PixlorLogText(const PixlorLogLine& line);
// The lines of a log's text; lines that are not in the form above are left out.
std::vector<PixlorLogLine> PixlorParseLog(const std::string& text);

// Writes a whole control file: the header above and the entries' section behind it.
void PixlorWriteControlFile(const Quarrix::FS_Locator& file, const PixlorFrame& frame,
                            const RCP_ControlFileEntries& entries);
// The header of a control file; RCP_ExceptionX for a file that is not the stand-in's or
// holds sizes outside the limits above.
PixlorFrame PixlorReadControlFile(Quarrix::Strm_Stream& stream);

// The picture of a frame row (counted in the whole frame) at column x: the first row of
// every strip begins with three marks, the frame number, the strip (strip x 256 + strips)
// and the low 24 bits of the inputs' checksum, each an opaque 32-bit pixel; every other pixel
// is an opaque colour of its place, the frame and the checksum.
uint32_t PixlorPixel(const PixlorFrame& frame, uint32_t checksum, int32_t x, int32_t row);

// The checksum of the inputs: Adler-32 of their bytes one after the other, starting from 1.
uint32_t PixlorChecksum(uint32_t checksum, const void* bytes, uint32_t length);

#endif
