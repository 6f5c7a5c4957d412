/*
 * Writes, checks and reads the control file's header, computes strips and pixels, and turns log
 * lines into text and back. The strip arithmetic relies on the limits PixlorReadControlFile
 * enforces, so a frame filled in by hand must keep them too. The header's writer and reader must
 * agree on field order and widths, just as PixlorLogText and PixlorParseLog must agree on the line
 * format.
 */
#include "PixlorFrame.h"

#include "FS_Locator.h"
#include "RCP_ExceptionX.h"
#include "RTP_Packet.h"
#include "Strm_FileStream.h"
#include "Strm_StreamUtil.h"

#include <cstdio>
#include <cstring>
#include <sstream>

using namespace Quarrix;

const char kPixlorFaultFile[] = "Pixlor.fault";
const char kPixlorLogFile[] = "Pixlor.log";

namespace {

const char kMagic[4] = {'P', 'X', 'C', 'N'};
constexpr int16_t kLargestSide = 4096;
constexpr uint32_t kHeaderSize = 24;

} // namespace

int32_t PixlorFrame::StripTop() const
{
    return int32_t(strip) * height / strips;
}

// The difference of two rounded-down tops, so neighbouring strips meet without gap or overlap: 48
// rows in 5 strips start at 0, 9, 19, 28 and 38 and hold 9, 10, 9, 10 and 10 rows.
int32_t PixlorFrame::StripRows() const
{
    return (int32_t(strip) + 1) * height / strips - StripTop();
}

void PixlorWriteControlFile(const FS_Locator& file, const PixlorFrame& frame,
                            const RCP_ControlFileEntries& entries)
{
    {
        Strm_FileStream stream(file, 1, false);
        stream.Write(kMagic, 4);
        Strm_PutLong(stream, frame.frame);
        Strm_PutShort(stream, frame.width);
        Strm_PutShort(stream, frame.height);
        Strm_PutShort(stream, frame.strip);
        Strm_PutShort(stream, frame.strips);
        Strm_PutLong(stream, 0);                   // an empty section...
        Strm_PutLong(stream, int32_t(kHeaderSize)); // ...at the end of the file
    }
    // The block above has closed its stream by now, so the header is complete before the file is
    // opened again.
    Strm_FileStream stream(file, 2, false);
    RCP_WriteControlFileEntries(stream, entries);
}

PixlorFrame PixlorReadControlFile(Strm_Stream& stream)
{
    stream.SetPosition(0);
    char magic[4];
    stream.Read(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        throw RCP_ExceptionX();
    PixlorFrame frame;
    frame.frame = Strm_GetLong(stream);
    frame.width = Strm_GetShort(stream);
    frame.height = Strm_GetShort(stream);
    frame.strip = Strm_GetShort(stream);
    frame.strips = Strm_GetShort(stream);
    // At least one strip keeps StripTop from dividing by zero; no more strips than rows leaves
    // none of them empty.
    if (frame.width < 1 || frame.width > kLargestSide || frame.height < 1 ||
        frame.height > kLargestSide || frame.strips < 1 || frame.strips > frame.height ||
        frame.strip < 0 || frame.strip >= frame.strips)
        throw RCP_ExceptionX();
    return frame;
}

uint32_t PixlorPixel(const PixlorFrame& frame, uint32_t checksum, int32_t x, int32_t row)
{
    if (row == frame.StripTop()) {
        if (x == 0)
            return 0xFF000000u | (uint32_t(frame.frame) & 0xFFFFFF);
        // Strip 2 of 5 gives 0xFF000205. A frame narrower than three columns carries only the
        // marks that fit.
        if (x == 1)
            return 0xFF000000u | (uint32_t(uint16_t(frame.strip)) << 8 & 0xFFFF00u) |
                   (uint32_t(frame.strips) & 0xFF);
        if (x == 2)
            return 0xFF000000u | (checksum & 0xFFFFFF);
    }
    // Dividing by the last column makes red run from 0 to 255; a width of 1 divides by 1 instead
    // of 0.
    const uint32_t red = uint32_t(x) * 255 / uint32_t(frame.width > 1 ? frame.width - 1 : 1);
    const uint32_t green = uint32_t(row) * 255 / uint32_t(frame.height > 1 ? frame.height - 1 : 1);
    const uint32_t blue = (uint32_t(frame.frame) * 37 + checksum) & 0xFF;
    return 0xFF000000u | (red & 0xFF) << 16 | (green & 0xFF) << 8 | blue;
}

uint32_t PixlorChecksum(uint32_t checksum, const void* bytes, uint32_t length)
{
    return RTP_Adler32Update(checksum, bytes, length);
}

std::string PixlorLogText(const PixlorLogLine& line)
{
    char head[96];
    std::snprintf(head, sizeof head, "%s %d %d/%d %u ", line.event.c_str(), int(line.frame),
                  int(line.strip), int(line.strips), unsigned(line.process));
    return head + line.output + "\r\n";
}

std::vector<PixlorLogLine> PixlorParseLog(const std::string& text)
{
    std::vector<PixlorLogLine> lines;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        char event[16];
        int frame = 0, strip = 0, strips = 0;
        unsigned process = 0;
        int consumed = 0;
        // %n is not counted in the result, so 5 means that every number was read. It marks where
        // the output path starts, which may be empty or hold blanks.
        if (std::sscanf(row.c_str(), "%15s %d %d/%d %u %n", event, &frame, &strip, &strips,
                        &process, &consumed) < 5)
            continue;
        PixlorLogLine line;
        line.event = event;
        line.frame = frame;
        line.strip = strip;
        line.strips = strips;
        line.process = process;
        line.output = row.substr(size_t(consumed));
        lines.push_back(line);
    }
    return lines;
}
