/*
 * Turns stored video samples into frames of 32-bit ARGB pixels, and pixels back into samples.
 * QTDecodeSample checks the description, fits the frame kept in the MediaRecord to it and passes
 * the bytes to one of the decoders. That frame lives on between calls, so run-length samples that
 * change only some lines must be decoded in order. QTEncodeFrame goes the other way for the
 * run-length and raw codecs. QTReadBitmapFile presents a BMP file as a movie of one track and one
 * sample spanning the whole file, and DecodeBitmap reads the headers again from that sample. A
 * decoder that answers false may already have changed part of the frame.
 */
#include "QTRecords.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Codec codes are exactly four characters, so the trailing space is part of the code.
constexpr CodecType kRunLength = QTFourCC("rle ");
constexpr CodecType kRaw = QTFourCC("raw ");
constexpr CodecType kBitmap = QTFourCC("BMP ");

// Movie data is big-endian and BMP headers little-endian, hence both kinds of reader. Putting the
// value together from single bytes works at any alignment, but the caller must have checked that
// the bytes are there.
uint32_t Big32(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

uint32_t Little32(const uint8_t* b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint16_t Little16(const uint8_t* b)
{
    return uint16_t(b[0] | (b[1] << 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Anything but 32 counts as three bytes; QTCanDecode and QTCanEncode let only 24 and 32 through
// for the codecs that use this.
int32_t BytesPerPixel(int16_t depth)
{
    return depth == 32 ? 4 : 3;
}

// The rows of 'raw ' samples start on even bytes.
int32_t RawRowBytes(int32_t width, int16_t depth)
{
    // Adding 1 and clearing the low bit rounds up to even: 5 pixels at 24 bits take 15 bytes and
    // become 16, while 4 pixels stay at 12.
    return (width * BytesPerPixel(depth) + 1) & ~1;
}

uint32_t PixelFrom(const uint8_t* p, int16_t depth)
{
    if (depth == 32)
        return Big32(p);
    // Three-byte pixels carry no alpha, so they are made opaque.
    return 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// Reallocates only when the dimensions change; otherwise the old picture must stay, because a
// run-length sample may leave lines or pixels untouched. A new frame starts as opaque black.
void SizeFrame(const QTDescription& d, MediaRecord& media)
{
    if (media.frameWidth != d.width || media.frameHeight != d.height ||
        media.frame.size() != size_t(d.width) * size_t(d.height)) {
        media.frameWidth = d.width;
        media.frameHeight = d.height;
        media.frame.assign(size_t(d.width) * size_t(d.height), 0xFF000000u);
    }
}

// A sample of the run-length codec: its size, a header that may name the lines it changes,
// then per line a skip byte and codes until -1 (a code of 0 skips again, a positive code is
// that many pixels as they are, a negative one a pixel repeated).
bool DecodeRunLength(const QTDescription& d, const std::vector<uint8_t>& bytes, MediaRecord& media)
{
    const int32_t width = d.width;
    const int32_t height = d.height;
    const int32_t unit = BytesPerPixel(d.depth);
    size_t at = 0;
    // Compares by subtraction so that a large n cannot wrap the sum. Each advance of at follows
    // such a check, so at never passes the end.
    auto has = [&](size_t n) { return n <= bytes.size() && at <= bytes.size() - n; };
    if (!has(4))
        return false;
    // The stored size is stepped over, not compared; the length of bytes is what bounds the
    // reading.
    at += 4;
    // A sample this short changes nothing: the picture stays as the one before left it.
    if (bytes.size() < 8)
        return true;
    if (!has(2))
        return false;
    const uint16_t header = uint16_t((bytes[at] << 8) | bytes[at + 1]);
    at += 2;
    int32_t line = 0;
    int32_t lines = height;
    // With this bit set, eight bytes follow: the first line, two bytes passed over, the number of
    // lines, and two more passed over. Without it the sample covers every line.
    if (header & 0x0008) {
        if (!has(8))
            return false;
        line = (bytes[at] << 8) | bytes[at + 1];
        lines = (bytes[at + 4] << 8) | bytes[at + 5];
        at += 8;
        // Checking line first keeps the difference from going negative. With a height of 100 and a
        // first line of 90, at most 10 lines are accepted.
        if (line > height || lines > height - line)
            return false;
    }
    for (int32_t n = 0; n < lines; ++n, ++line) {
        if (!has(1))
            return false;
        // The skip byte is one more than the pixels skipped, so 1 starts at column 0. A byte of 0
        // gives -1, which the x < 0 tests below refuse as soon as a pixel code follows.
        int32_t x = int32_t(bytes[at++]) - 1;
        uint32_t* row = media.frame.data() + size_t(line) * size_t(width);
        for (;;) {
            if (!has(1))
                return false;
            const int8_t code = int8_t(bytes[at++]);
            if (code == -1)
                break;
            if (code == 0) {
                if (!has(1))
                    return false;
                // The same bias of one applies here. x may leave the row at this point, because
                // both pixel codes test it before they write.
                x += int32_t(bytes[at++]) - 1;
            } else if (code < 0) {
                // code is negative, so width + code is the last column where the run still fits:
                // in a row of 10 pixels, a code of -4 may start no later than column 6.
                if (!has(size_t(unit)) || x < 0 || x > width + code)
                    return false;
                const uint32_t pixel = PixelFrom(&bytes[at], d.depth);
                at += size_t(unit);
                for (int32_t k = 0; k < -code; ++k)
                    row[x++] = pixel;
            } else {
                // All the bytes and columns of the group are checked at once, so the copy loop
                // needs no tests of its own.
                if (!has(size_t(unit) * size_t(code)) || x < 0 || x > width - code)
                    return false;
                for (int32_t k = 0; k < code; ++k, at += size_t(unit))
                    row[x++] = PixelFrom(&bytes[at], d.depth);
            }
        }
    }
    return true;
}

// Copies the rows from top to bottom. Bytes beyond the last row are ignored, and a sample too
// short for even unpadded rows is refused before the frame is touched.
bool DecodeRaw(const QTDescription& d, const std::vector<uint8_t>& bytes, MediaRecord& media)
{
    const int32_t unit = BytesPerPixel(d.depth);
    // Rows on even bytes; a writer that does not pad is read as well.
    int32_t rowBytes = RawRowBytes(d.width, d.depth);
    // Padded rows are tried first. For 5 by 2 pixels at 24 bits they need 32 bytes; a sample of 30
    // falls back to rows of 15.
    if (bytes.size() < size_t(rowBytes) * size_t(d.height))
        rowBytes = d.width * unit;
    if (bytes.size() < size_t(rowBytes) * size_t(d.height))
        return false;
    for (int32_t y = 0; y < d.height; ++y) {
        const uint8_t* in = bytes.data() + size_t(y) * size_t(rowBytes);
        uint32_t* row = media.frame.data() + size_t(y) * size_t(d.width);
        for (int32_t x = 0; x < d.width; ++x)
            row[x] = PixelFrom(in + size_t(x) * size_t(unit), d.depth);
    }
    return true;
}

// The pixel rows of a BMP file, kept whole as its one sample: the headers first, so that
// the decoder finds its way without the file.
bool DecodeBitmap(const QTDescription& d, const std::vector<uint8_t>& bytes, MediaRecord& media)
{
    // 54 bytes are the 14 of the file header and the 40 of the smallest info header accepted by
    // QTReadBitmapFile; the fixed offsets read below all lie within them.
    if (bytes.size() < 54)
        return false;
    const uint32_t dataAt = Little32(&bytes[10]);
    const int32_t width = int32_t(Little32(&bytes[18]));
    const int32_t rawHeight = int32_t(Little32(&bytes[22]));
    const uint16_t bits = Little16(&bytes[28]);
    const uint32_t headerSize = Little32(&bytes[14]);
    uint32_t colors = Little32(&bytes[46]);
    // A negative height marks rows stored from the top down; otherwise the bottom row comes first.
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    // The frame was sized from the description, so a header that disagrees with it would send the
    // writes below outside the frame.
    if (width != d.width || height != d.height)
        return false;
    // BMP rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which round up to 128,
    // or 16 bytes.
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (dataAt > bytes.size() || rowBytes * uint64_t(height) > bytes.size() - dataAt)
        return false;
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        // A count of 0 means the full table, and a larger count than the depth can index is cut to
        // that, 16 for 4 bits.
        if (colors == 0 || colors > (1u << bits))
            colors = 1u << bits;
        // The palette comes right after the headers, at byte 54 for a header of 40. Its entries
        // are stored as blue, green, red and an unused byte.
        const uint64_t at = 14 + uint64_t(headerSize);
        if (at > bytes.size() || uint64_t(colors) * 4 > bytes.size() - at)
            return false;
        for (uint32_t i = 0; i < colors; ++i) {
            const uint8_t* e = &bytes[size_t(at + 4 * i)];
            palette.push_back(0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0]);
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        // In a bottom-up file of 3 rows, the top picture row 0 is file row 2.
        const int32_t fileRow = topDown ? y : height - 1 - y;
        const uint8_t* in = bytes.data() + dataAt + uint64_t(fileRow) * rowBytes;
        uint32_t* row = media.frame.data() + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            switch (bits) {
            case 32:
            case 24: {
                const uint8_t* p = in + size_t(x) * (bits / 8);
                // Alpha is forced to opaque, since the fourth byte of a 32-bit pixel is not alpha.
                row[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                break;
            }
            case 16: {
                const uint16_t v = Little16(in + size_t(x) * 2);
                // Five bits a channel, scaled so that 31 becomes 255 and not 248; 16 becomes 131.
                const uint32_t r = ((v >> 10) & 31) * 255 / 31, g = ((v >> 5) & 31) * 255 / 31,
                               b = (v & 31) * 255 / 31;
                row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                break;
            }
            default: {
                // The leftmost pixel sits in the highest bits of its byte. At 4 bits, pixel 3
                // starts at bit 12, which is byte 1 with a shift of 0, the low half.
                const uint32_t bit = uint32_t(x) * bits;
                const uint32_t index =
                    (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A palette may be shorter than the depth allows, so an index past its end gives
                // black.
                row[x] = index < palette.size() ? palette[index] : 0xFF000000u;
                break;
            }
            }
        }
    }
    return true;
}

// The input is always four bytes in the order alpha, red, green, blue; the alpha goes out at depth
// 32 only.
void PutPixel(std::vector<uint8_t>& out, const uint8_t* argb, int16_t depth)
{
    if (depth == 32)
        out.push_back(argb[0]);
    out.push_back(argb[1]);
    out.push_back(argb[2]);
    out.push_back(argb[3]);
}

// At depth 24 the alpha is left out of the comparison because it is not stored; differences in it
// would only break up runs.
bool SamePixel(const uint8_t* a, const uint8_t* b, int16_t depth)
{
    return depth == 32 ? std::memcmp(a, b, 4) == 0 : std::memcmp(a + 1, b + 1, 3) == 0;
}

// Writes one line in the form DecodeRunLength reads. The pixels A A A B C give 1, then -3 with A,
// then 2 with B and C, then -1.
void EncodeRunLengthLine(const uint8_t* row, int32_t width, int16_t depth, std::vector<uint8_t>& out)
{
    out.push_back(1);  // skip nothing
    int32_t x = 0;
    while (x < width) {
        int32_t run = 1;
        // A run stops at 128 because the code is a signed byte. Runs start at 2, so their codes
        // never collide with the -1 that ends a line.
        while (x + run < width && run < 128 && SamePixel(row + 4 * x, row + 4 * (x + run), depth))
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(int8_t(-run)));
            PutPixel(out, row + 4 * x, depth);
            x += run;
            continue;
        }
        // Pixels as they are up to the next pair of equal ones.
        int32_t literal = 1;
        // The literal stops before a pair so that the pair can become a run, and at 127, the
        // largest positive code. The last pixel has no neighbour to compare and joins the literal.
        while (x + literal < width && literal < 127 &&
               !(x + literal + 1 < width &&
                 SamePixel(row + 4 * (x + literal), row + 4 * (x + literal + 1), depth)))
            ++literal;
        out.push_back(uint8_t(literal));
        for (int32_t k = 0; k < literal; ++k)
            PutPixel(out, row + 4 * (x + k), depth);
        x += literal;
    }
    out.push_back(0xFF);
}

} // namespace

bool QTCanDecode(const QTDescription& d)
{
    if (d.width <= 0 || d.height <= 0)
        return false;
    if (d.codec == kRunLength || d.codec == kRaw)
        return d.depth == 24 || d.depth == 32;
    // The depth is not tested for a BMP, since DecodeBitmap takes the bit count from the file
    // header inside the sample.
    return d.codec == kBitmap;
}

// The check has to come before SizeFrame, where a negative dimension would turn into a huge
// allocation.
bool QTDecodeSample(const QTDescription& d, const std::vector<uint8_t>& bytes, MediaRecord& media)
{
    if (!QTCanDecode(d))
        return false;
    SizeFrame(d, media);
    if (d.codec == kRunLength)
        return DecodeRunLength(d, bytes, media);
    if (d.codec == kRaw)
        return DecodeRaw(d, bytes, media);
    return DecodeBitmap(d, bytes, media);
}

// BMP is missing here on purpose of use: it can be decoded but QTEncodeFrame has no form for it.
bool QTCanEncode(CodecType codec, int16_t depth)
{
    return (codec == kRunLength || codec == kRaw) && (depth == 24 || depth == 32);
}

// Takes rows of four-byte pixels, rowBytes apart, which may be more than 4 * width. A codec other
// than raw is written as run-length, so ask QTCanEncode first.
void QTEncodeFrame(CodecType codec, int16_t depth, const uint8_t* pixels, int32_t rowBytes,
                   int32_t width, int32_t height, std::vector<uint8_t>& sample)
{
    sample.clear();
    if (codec == kRaw) {
        const int32_t padded = RawRowBytes(width, depth);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = pixels + size_t(y) * size_t(rowBytes);
            const size_t start = sample.size();
            for (int32_t x = 0; x < width; ++x)
                PutPixel(sample, row + 4 * x, depth);
            // Adds the zero byte that brings an odd row to even length.
            sample.resize(start + size_t(padded), 0);
        }
        return;
    }
    // Holds the place of the sample size, which is known only once all lines are written.
    Put32(sample, 0);
    Put16(sample, 0);  // every line
    for (int32_t y = 0; y < height; ++y)
        EncodeRunLengthLine(pixels + size_t(y) * size_t(rowBytes), width, depth, sample);
    sample.push_back(0);
    // Taken after the closing zero byte, so the size counts that byte and the size field itself.
    const uint32_t size = uint32_t(sample.size());
    sample[0] = uint8_t(size >> 24);
    sample[1] = uint8_t(size >> 16);
    sample[2] = uint8_t(size >> 8);
    sample[3] = uint8_t(size);
}

const char* QTCodecName(CodecType codec)
{
    if (codec == kRunLength)
        return "Animation";
    if (codec == kRaw)
        return "None";
    if (codec == kBitmap)
        return "BMP";
    return "";
}

// Every check comes before the first change to movie, so a false answer leaves the record as it
// was.
bool QTReadBitmapFile(std::FILE* file, MovieRecord& movie)
{
    const uint64_t size = QTFileSize(file);
    uint8_t h[54];
    if (size < sizeof h || size > INT32_MAX || !QTSeek(file, 0) ||
        std::fread(h, 1, sizeof h, file) != sizeof h)
        return false;
    if (h[0] != 'B' || h[1] != 'M')
        return false;
    const uint32_t headerSize = Little32(h + 14);
    const int32_t width = int32_t(Little32(h + 18));
    const int32_t rawHeight = int32_t(Little32(h + 22));
    const uint16_t planes = Little16(h + 26);
    const uint16_t bits = Little16(h + 28);
    const uint32_t compression = Little32(h + 30);
    const uint32_t dataAt = Little32(h + 10);
    // Only uncompressed files with one plane are taken. INT32_MIN is refused because it has no
    // positive counterpart for the next step.
    if (headerSize < 40 || planes != 1 || compression != 0 || rawHeight == INT32_MIN)
        return false;
    const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    // The description keeps both dimensions in 16 signed bits, so larger ones would not survive
    // the casts below.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (dataAt > size || rowBytes * uint64_t(height) > size - dataAt)
        return false;

    auto track = std::make_unique<TrackRecord>();
    track->movie = &movie;
    track->id = 1;
    track->width = width;
    track->height = height;
    track->hasMedia = true;
    MediaRecord& media = track->media;
    // The track lives on the heap, so this pointer stays good when the unique_ptr is moved into
    // the movie.
    media.track = track.get();
    media.type = VideoMediaType;
    media.timeScale = 600;
    QTDescription d;
    d.codec = kBitmap;
    d.width = int16_t(width);
    d.height = int16_t(height);
    // The fourth byte of a 32-bit row is reserved, not alpha.
    d.depth = int16_t(bits == 32 ? 24 : bits);
    d.name = QTCodecName(kBitmap);
    media.descriptions.push_back(d);
    QTSample sample;
    // The sample is the file from its first byte, because the offsets in the BMP headers count
    // from there.
    sample.offset = 0;
    sample.size = uint32_t(size);
    // 600 units at 600 a second: the still picture lasts one second.
    sample.duration = 600;
    media.samples.push_back(sample);
    movie.timeScale = 600;
    movie.duration = 600;
    track->duration = 600;
    movie.tracks.push_back(std::move(track));
    return true;
}
