// Encodes the image test fixtures: a native program the Windows build runs on the build
// machine. Each image starts as a picture of known pixels (or indices); the encoder writes
// it in a resource format, byte by byte after the format's description, to NAME.bin, and
// the pixels a decoder must give back to NAME.gold. The resource compiler then packs the
// .bin files (Resources/Images.rsrcdef). Nothing here shares code with the decoders.
//
// Golden file, all big-endian: bounds left, top, right, bottom (int32 each), then each row's
// pixels as alpha, red, green, blue bytes. Cursor golden files: hot spot v, h (int16),
// source depth, depth, row bytes (int32), the 64 mask bytes, 16 rows of pixels, the colour
// count (int32) and the colours as blue, green, red, 0.
//
//     ImageFixtureEncoder OUTPUT_FOLDER

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Set once by main before any encoder runs; WriteFile puts it in front of every file name.
std::string gOutput;

// The field order matters: the brace initializers below rely on alpha, red, green, blue.
struct Pixel {
    uint8_t a, r, g, b;
};

const Pixel kClear = {0, 0, 0, 0};
const Pixel kOpaqueBlack = {255, 0, 0, 0};
const Pixel kOpaqueWhite = {255, 255, 255, 255};

// A growing byte string in big-endian order. The setters patch bytes already written, for fields
// such as a picture's size that are known only at the end.
class Bytes {
public:
    void U8(uint32_t v) { fData.push_back(static_cast<uint8_t>(v)); }
    // Keeps the low 16 bits of v and drops the rest, high byte first: 0x1234 becomes 0x12, 0x34.
    void U16(uint32_t v) { U8(v >> 8); U8(v); }
    void U32(uint32_t v) { U16(v >> 16); U16(v & 0xFFFF); }
    void Fill(size_t n, uint8_t v = 0) { fData.insert(fData.end(), n, v); }
    void Append(const std::vector<uint8_t>& bytes) { fData.insert(fData.end(), bytes.begin(), bytes.end()); }
    // A QuickDraw rectangle: top, left, bottom, right.
    void Rect(int left, int top, int right, int bottom)
    {
        // The casts let a negative coordinate wrap to its two's complement, so -1 is written as
        // 0xFFFF.
        U16(uint16_t(top)); U16(uint16_t(left)); U16(uint16_t(bottom)); U16(uint16_t(right));
    }
    // Evenness counts from the start of this byte string, so padding works only on the string that
    // holds the whole resource, not on a row built separately.
    void PadToEven() { if (fData.size() % 2) U8(0); }
    size_t Size() const { return fData.size(); }
    // Both bytes must have been written already: this neither grows the data nor checks the
    // position.
    void Set16(size_t at, uint32_t v) { fData[at] = uint8_t(v >> 8); fData[at + 1] = uint8_t(v); }
    void Set32(size_t at, uint32_t v) { Set16(at, v >> 16); Set16(at + 2, v & 0xFFFF); }
    const std::vector<uint8_t>& Data() const { return fData; }

private:
    std::vector<uint8_t> fData;
};

// The expected image, row by row, with right and bottom exclusive. A default one has zero bounds
// and no pixels, which stands for an image without a bitmap.
struct Golden {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<Pixel> pixels;

    Golden() = default;
    Golden(int l, int t, int r, int b, Pixel fill = kClear)
        : left(l), top(t), right(r), bottom(b), pixels(size_t((r - l) * (b - t)), fill) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // x and y count from the corner of the bounds, not in their coordinates: with left 3 and top
    // 2, At(0, 0) is the pixel at (3, 2).
    Pixel& At(int x, int y) { return pixels[size_t(y * Width() + x)]; }
};

// A file that cannot be opened or takes fewer bytes than given ends the program with status 1, so
// the build step fails instead of going on with an incomplete set of fixtures.
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = gOutput + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// Decoded images carry their transparency in a mask: a pixel with alpha 0 is then
// transparent black.
void WriteImage(const std::string& name, const Bytes& data, Golden golden)
{
    // golden is a copy, so clearing pixels here leaves the caller's image as it was. For example,
    // {0, 15, 77, 200} goes into the golden file as four zeros.
    bool opaque = true;
    for (const Pixel& p : golden.pixels)
        opaque = opaque && p.a == 255;
    if (!opaque)
        for (Pixel& p : golden.pixels)
            if (p.a == 0)
                p = kClear;
    // Sixteen bytes of bounds and four for each pixel; the reader rejects a file of any other
    // length. The bounds go left first, unlike Bytes::Rect, which starts with the top.
    Bytes gold;
    gold.U32(uint32_t(golden.left)); gold.U32(uint32_t(golden.top));
    gold.U32(uint32_t(golden.right)); gold.U32(uint32_t(golden.bottom));
    for (const Pixel& p : golden.pixels) {
        gold.U8(p.a); gold.U8(p.r); gold.U8(p.g); gold.U8(p.b);
    }
    WriteFile(name + ".bin", data.Data());
    WriteFile(name + ".gold", gold.Data());
}

// ---- palettes, as the system defines them ----

std::vector<Pixel> Palette256()
{
    // The position is the palette index: 215 cube colours, 40 ramp colours and black make 256.
    // Within the cube the index is 36r + 6g + b, so white is 0.
    std::vector<Pixel> p;
    const uint8_t cube[6] = {255, 204, 153, 102, 51, 0};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                if (r != 5 || g != 5 || b != 5)
                    p.push_back({255, cube[r], cube[g], cube[b]});
    // Multiples of 17 that are not multiples of 51; the others are already in the cube, so no
    // colour comes twice.
    const uint8_t ramp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    for (uint8_t v : ramp) p.push_back({255, v, 0, 0});
    for (uint8_t v : ramp) p.push_back({255, 0, v, 0});
    for (uint8_t v : ramp) p.push_back({255, 0, 0, v});
    for (uint8_t v : ramp) p.push_back({255, v, v, v});
    // The cube loop left black out so that it can be the last entry, index 255.
    p.push_back(kOpaqueBlack);
    return p;
}

std::vector<Pixel> Palette16()
{
    // The order gives the index: white is 0 and black is 15.
    const uint8_t c[16][3] = {
        {255, 255, 255}, {252, 243, 5}, {255, 100, 2}, {221, 8, 6}, {242, 8, 132}, {70, 0, 165},
        {0, 0, 212}, {2, 171, 234}, {31, 183, 20}, {0, 100, 17}, {86, 44, 5}, {144, 113, 58},
        {192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {0, 0, 0}};
    std::vector<Pixel> p;
    for (auto& e : c)
        p.push_back({255, e[0], e[1], e[2]});
    return p;
}

// ---- packed rows ----

// Pixels of `bits` each, most significant first, in rows of rowBytes.
std::vector<uint8_t> PackRow(const std::vector<uint32_t>& values, int bits, int rowBytes)
{
    // Bytes after the last pixel stay 0. The values must fit in `bits`, and `bits` must be 1, 2, 4
    // or 8, so that no pixel crosses a byte boundary.
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    for (size_t x = 0; x < values.size(); ++x) {
        const size_t bit = x * size_t(bits);
        // Pixels beyond rowBytes are dropped.
        if (bit / 8 >= row.size())
            break;
        // With 4 bits, pixel 0 is shifted by 8 - 4 - 0 = 4 into the high half of the byte, and
        // pixel 1 by 8 - 4 - 4 = 0 into the low half.
        row[bit / 8] |= uint8_t(values[x] << (8 - bits - int(bit % 8)));
    }
    return row;
}

// PackBits in units of 1 or 2 bytes: runs of three or more equal units repeat, the rest
// are literals; a no-op flag (128) first when asked.
std::vector<uint8_t> PackBits(const std::vector<uint8_t>& data, size_t unit, bool noOpFirst = false)
{
    std::vector<uint8_t> out;
    // A decoder must step over this flag without reading any data for it.
    if (noOpFirst)
        out.push_back(128);
    // Whole units only: with a unit of 2, an odd last byte would be left out, so callers pass rows
    // of full units.
    const size_t units = data.size() / unit;
    auto same = [&](size_t i, size_t j) {
        for (size_t k = 0; k < unit; ++k)
            if (data[i * unit + k] != data[j * unit + k])
                return false;
        return true;
    };
    size_t i = 0;
    while (i < units) {
        size_t run = 1;
        // One flag byte covers at most 128 units, so a longer run is split and goes on in the next
        // round.
        while (i + run < units && run < 128 && same(i, i + run))
            ++run;
        if (run >= 3) {
            // The flag is 257 - run: 254 for a run of 3, down to 129 for 128, which stays clear of
            // the no-op 128. One unit follows, however long the run is.
            out.push_back(uint8_t(257 - run));
            for (size_t k = 0; k < unit; ++k)
                out.push_back(data[i * unit + k]);
            i += run;
            continue;
        }
        size_t start = i, n = 0;
        while (i < units && n < 128) {
            // Looks ahead just far enough to see whether three equal units start here. If so, the
            // literal ends and the outer loop writes the run. Two equal units stay inside the
            // literal: A A B becomes 2, A, A, B.
            size_t r = 1;
            while (i + r < units && r < 3 && same(i, i + r))
                ++r;
            if (r >= 3)
                break;
            ++i;
            ++n;
        }
        // n is at least 1, because the outer loop has just found no run of three at this place; so
        // the count byte lies between 0 and 127.
        out.push_back(uint8_t(n - 1));
        for (size_t k = start * unit; k < (start + n) * unit; ++k)
            out.push_back(data[k]);
    }
    return out;
}

void PackedRow(Bytes& out, const std::vector<uint8_t>& row, int rowBytes, size_t unit,
               bool noOpFirst = false)
{
    // The length in front counts the packed bytes, the no-op flag included.
    const std::vector<uint8_t> packed = PackBits(row, unit, noOpFirst);
    // The choice follows the row bytes of the pixel map's header, not the length of this row. A
    // byte is enough up to 250: that many literal bytes pack into 252 with their two flags, or 253
    // with a no-op.
    if (rowBytes > 250)
        out.U16(uint32_t(packed.size()));
    else
        out.U8(uint32_t(packed.size()));
    out.Append(packed);
}

// ---- icon families ----

bool IconBit(int x, int y) { return (x / 2 + y) % 3 == 0; }
// True where the icon is opaque. Cut out are a triangle at the top left, a 4 x 4 square at the
// bottom right and the middle column, so a flipped or shifted mask shows up. Cicn passes its width
// as the size, even where the height differs.
bool IconMask(int x, int y, int size)
{
    return !(x + y < 6 || (x > size - 5 && y > size - 5) || x == size / 2);
}
// The index wraps within the palette: (31, 31) gives 248 + 93 = 341, which becomes 85.
uint32_t Icon8(int x, int y) { return uint32_t(x * 8 + y * 3) & 255; }
uint32_t Icon4(int x, int y) { return uint32_t(x + 2 * y) & 15; }

void OneBitRows(Bytes& out, int size, int rowPixels, const std::function<bool(int, int)>& bit)
{
    // A 12-pixel icon has rows of 16 pixels, 2 bytes; the four columns past it are written as 0.
    for (int y = 0; y < size; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < rowPixels; ++x)
            v.push_back(x < size && bit(x, y) ? 1 : 0);
        out.Append(PackRow(v, 1, rowPixels / 8));
    }
}

void OneBitIcon(const std::string& name, int size, int rowPixels)
{
    // The resource holds all the image rows first, then the mask rows of the same layout.
    Bytes data;
    OneBitRows(data, size, rowPixels, IconBit);
    OneBitRows(data, size, rowPixels, [&](int x, int y) { return IconMask(x, y, size); });
    Golden g(0, 0, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Takes the colour from the image bit, then the alpha from the mask; WriteImage clears
            // the colour wherever the mask cut the pixel out.
            Pixel p = IconBit(x, y) ? kOpaqueBlack : kOpaqueWhite;
            p.a = IconMask(x, y, size) ? 255 : 0;
            g.At(x, y) = p;
        }
    WriteImage(name, data, g);
}

// Columns past the image in the data rows hold the highest index, which must not show.
void ColorIcon(const std::string& name, int size, int rowPixels, int bits, bool masked)
{
    // Writes index rows but no mask. With masked set, the golden image expects the mask that
    // OneBitIcon writes for the same size; otherwise the icon is expected fully opaque.
    const std::vector<Pixel> palette = bits == 8 ? Palette256() : Palette16();
    auto index = [&](int x, int y) { return bits == 8 ? Icon8(x, y) : Icon4(x, y); };
    Bytes data;
    for (int y = 0; y < size; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < rowPixels; ++x)
            v.push_back(x < size ? index(x, y) : (1u << bits) - 1);
        data.Append(PackRow(v, bits, rowPixels * bits / 8));
    }
    Golden g(0, 0, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Pixel p = palette[index(x, y)];
            if (masked)
                p.a = IconMask(x, y, size) ? 255 : 0;
            g.At(x, y) = p;
        }
    WriteImage(name, data, g);
}

// ---- 'cicn' ----

struct CicnFixture {
    // pixelSize up to 8 means indices into the colour table; 16 and 32 hold the colours directly
    // and come with no entries. The row bytes may exceed what the pixels need: cicn_8bit has 22
    // for 20 pixels.
    std::string name;
    int left, top, width, height;
    int pixelSize;
    int rowBytes;                    // of the colour pixels
    int maskRowBytes;
    std::vector<uint16_t> values;    // colour-table entries, by value (in the order written)
};

Pixel TableColor(uint32_t value)
{
    // Unsigned arithmetic cut to a byte, so large values wrap: value 12 gives red 40 + 444 = 484,
    // stored as 228. The golden images call this too, so table and expectation agree.
    return {255, uint8_t(40 + value * 37), uint8_t(200 - value * 11), uint8_t(value * 53)};
}

uint32_t CicnIndex(int x, int y, int bits) { return uint32_t(x * 3 + y) % (1u << bits); }
// Five bits each for red, green and blue; the top bit stays 0.
uint16_t Cicn16(int x, int y) { return uint16_t(((x * 7) % 32) << 10 | ((y * 5) % 32) << 5 | ((x + y) % 32)); }
Pixel Cicn32(int x, int y) { return {255, uint8_t(x * 20), uint8_t(y * 30), uint8_t(x ^ y)}; }

// Repeats the top three bits below the five, so that 31 becomes 255 and 0 stays 0; 16 becomes 132.
// The mask at the start lets callers pass a shifted word with other bits still above.
uint8_t Widen5(uint32_t v) { v &= 31; return uint8_t(v << 3 | v >> 2); }

void Cicn(const CicnFixture& s)
{
    // The order of the parts is fixed: the three headers, the mask rows, the bitmap rows, the
    // colour table and last the colour pixels.
    const int bitmapRowBytes = 2;
    Bytes d;
    d.U32(0);
    // The high bit marks a pixel map rather than a bitmap, so 22 row bytes are written as 0x8016.
    // The mask and the bitmap below have it clear.
    d.U16(0x8000 | uint32_t(s.rowBytes));
    d.Rect(s.left, s.top, s.left + s.width, s.top + s.height);
    d.U16(0); d.U16(0); d.U32(0); d.U32(0x00480000); d.U32(0x00480000);
    d.U16(s.pixelSize > 8 ? 16 : 0);
    d.U16(uint32_t(s.pixelSize));
    d.U16(s.pixelSize > 8 ? 3 : 1); d.U16(s.pixelSize > 8 ? 8 : uint32_t(s.pixelSize));
    d.U32(0); d.U32(0); d.U32(0);
    d.U32(0);                                   // the mask's base address
    d.U16(uint32_t(s.maskRowBytes));
    d.Rect(0, 0, s.width, s.height);
    d.U32(0);                                   // the bitmap's base address
    d.U16(bitmapRowBytes);
    d.Rect(0, 0, s.width, s.height);
    d.U32(0);                                   // the icon data handle
    for (int y = 0; y < s.height; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < s.width; ++x)
            v.push_back(IconMask(x, y, s.width) ? 1 : 0);
        d.Append(PackRow(v, 1, s.maskRowBytes));
    }
    // Filler for the black and white image, which plays no part in the golden pixels; a decoder
    // that used it or skipped too few bytes would show it.
    d.Fill(size_t(bitmapRowBytes * s.height), 0x5A);
    d.U32(0); d.U16(0);
    // The table states its number of entries less one, so an empty table is written as 0xFFFF.
    d.U16(uint16_t(int(s.values.size()) - 1));
    for (uint16_t value : s.values) {
        const Pixel c = TableColor(value);
        // Channels are 16 bits wide in the table; times 0x101 doubles the byte, 0x28 to 0x2828, so
        // the high byte is the colour again.
        d.U16(value); d.U16(c.r * 0x101u); d.U16(c.g * 0x101u); d.U16(c.b * 0x101u);
    }
    // Number of colours the pixel size can address: 4 for 2-bit pixels. Direct pixels have no
    // table, hence 0.
    const int capacity = s.pixelSize <= 8 ? 1 << s.pixelSize : 0;
    Golden g(s.left, s.top, s.left + s.width, s.top + s.height);
    for (int y = 0; y < s.height; ++y) {
        Bytes row;
        for (int x = 0; x < s.width; ++x) {
            Pixel p = kClear;
            if (s.pixelSize == 16) {
                const uint16_t w = Cicn16(x, y);
                row.U16(w);
                p = {0, Widen5(w >> 10), Widen5(w >> 5), Widen5(w)};
            } else if (s.pixelSize == 32) {
                p = Cicn32(x, y);
                // The first byte of a 32-bit pixel is filler: the alpha must come from the mask,
                // not from this 0x77.
                row.U8(0x77); row.U8(p.r); row.U8(p.g); row.U8(p.b);
            } else {
                // An index whose entry is missing, or was placed outside the table, keeps
                // the pixel black.
                const uint32_t index = CicnIndex(x, y, s.pixelSize);
                for (uint16_t value : s.values)
                    if (value == index && int(value) < capacity)
                        p = TableColor(value);
            }
            // Replaces whatever alpha was set above, for all pixel sizes.
            p.a = IconMask(x, y, s.width) ? 255 : 0;
            g.At(x, y) = p;
        }
        if (s.pixelSize <= 8) {
            // Indices are packed a whole row at a time, since several can share a byte.
            std::vector<uint32_t> v;
            for (int x = 0; x < s.width; ++x)
                v.push_back(CicnIndex(x, y, s.pixelSize));
            d.Append(PackRow(v, s.pixelSize, s.rowBytes));
        } else {
            std::vector<uint8_t> r = row.Data();
            // Fills the row up to its row bytes with a value that must not appear: nine 16-bit
            // pixels take 18 bytes, and two of filler bring them to 20.
            r.resize(size_t(s.rowBytes), 0xEE);
            d.Append(r);
        }
    }
    WriteImage(s.name, d, g);
}

// ---- 'ppat' ----

void PatternRecord(Bytes& d, int type, uint32_t mapOffset, uint32_t dataOffset,
                   const uint8_t pattern[8])
{
    // Comes to 2 + 4 + 4 + 10 + 8 = 28 bytes, which is why the pixel map of a full-colour pattern
    // starts at offset 28.
    d.U16(uint32_t(type));
    d.U32(mapOffset);
    d.U32(dataOffset);
    d.Fill(10);
    for (int i = 0; i < 8; ++i)
        d.U8(pattern[i]);
}

void PpatOneBit()
{
    const uint8_t pattern[8] = {0x80, 0x41, 0x22, 0x14, 0xFF, 0x00, 0xA5, 0x3C};
    Bytes d;
    PatternRecord(d, 0, 0, 0, pattern);
    Golden g(0, 0, 8, 8);
    // The leftmost pixel is the highest bit: row 0 is 0x80, one black pixel at the left and seven
    // white ones.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            g.At(x, y) = (pattern[y] >> (7 - x) & 1) ? kOpaqueBlack : kOpaqueWhite;
    WriteImage("ppat_type0", d, g);
}

void PpatRGB()
{
    const uint8_t pattern[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    Bytes d;
    d.U16(2);
    d.Fill(14);
    // The golden colour keeps the high byte of each channel. 0x56FF tells cutting from rounding:
    // it must give 0x56, not 0x57.
    d.U16(0x1234); d.U16(0xABCD); d.U16(0x56FF);
    d.Fill(6);
    for (int i = 0; i < 8; ++i)
        d.U8(pattern[i]);
    WriteImage("ppat_type2", d, Golden(0, 0, 8, 8, {255, 0x12, 0xAB, 0x56}));
}

// Full colour, with `entries` colours in order (more than the table of the pixel size
// holds when asked: the extra ones are dropped).
void PpatFullColor(const std::string& name, int width, int height, int bits, int rowBytes,
                   int entries)
{
    const uint8_t pattern[8] = {};
    const uint32_t mapOffset = 28;
    // 50 is the size of the pixel-map record written below. For ppat_type1 the pixels start at 78
    // and, after 8 rows of 8 bytes, the colour table at 142. A field added to the record must
    // change this number too.
    const uint32_t dataOffset = mapOffset + 50;
    const uint32_t tableOffset = dataOffset + uint32_t(rowBytes * height);
    Bytes d;
    PatternRecord(d, 1, mapOffset, dataOffset, pattern);
    d.U32(0);
    d.U16(0x8000 | uint32_t(rowBytes));
    d.Rect(0, 0, width, height);
    d.U16(0); d.U16(0); d.U32(0); d.U32(0x00480000); d.U32(0x00480000); d.U16(0);
    d.U16(uint32_t(bits));
    d.U16(1); d.U16(uint32_t(bits)); d.U32(0);
    // The pixel map refers to its colour table by the offset from the start of the resource.
    d.U32(tableOffset);
    d.U32(0);
    auto index = [&](int x, int y) { return uint32_t(x * 5 + y * 3) % (1u << bits); };
    for (int y = 0; y < height; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < width; ++x)
            v.push_back(index(x, y));
        d.Append(PackRow(v, bits, rowBytes));
    }
    d.U32(0); d.U16(0);
    d.U16(uint32_t(entries - 1));
    for (int i = 0; i < entries; ++i) {
        const Pixel c = TableColor(uint32_t(i));
        // All entries carry the same value, 0x4000, so it cannot serve as an index: the colours
        // count by their position.
        d.U16(0x4000); d.U16(c.r * 0x101u); d.U16(c.g * 0x101u); d.U16(c.b * 0x101u);
    }
    // Opaque black is what remains where an index has no entry. ppat_type1 has 40 colours but
    // indices up to 7 * 5 + 7 * 3 = 56.
    Golden g(0, 0, width, height, kOpaqueBlack);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (int(index(x, y)) < entries)
                g.At(x, y) = TableColor(index(x, y));
    WriteImage(name, d, g);
}

// ---- 'argb' ----

Pixel ArgbPixel(int n)
{
    // Every fifth pixel is fully transparent; the others have an alpha from 249 to 255, so a lost
    // or shifted alpha byte is noticed.
    return {uint8_t(n % 5 == 0 ? 0 : 255 - n % 7), uint8_t(n * 3), uint8_t(255 - n), uint8_t(n * 7)};
}

// Runs with the control bytes 0, 127, 128 and 255, then one run of two.
void Argb()
{
    // 20 x 13 is 260 pixels, exactly the sum of the runs below: 1 + 128 + 1 + 128 + 2. The two
    // must be changed together.
    const int width = 20, height = 13;
    std::vector<Pixel> seq;
    Bytes d;
    d.U32(uint32_t(width)); d.U32(uint32_t(height));
    auto value = [&](const Pixel& p) { d.U8(p.a); d.U8(p.r); d.U8(p.g); d.U8(p.b); };
    // A control byte up to 127 is followed by one pixel that stands for control + 1 pixels: 0
    // gives one, 127 gives 128.
    auto repeat = [&](int control, const Pixel& p) {
        d.U8(uint32_t(control)); value(p);
        for (int i = 0; i <= control; ++i) seq.push_back(p);
    };
    // From 128 on, control - 127 separate pixels follow: 128 brings one, 255 brings 128.
    auto literal = [&](int control, int first) {
        d.U8(uint32_t(control));
        for (int i = 0; i < control - 127; ++i) {
            const Pixel p = ArgbPixel(first + i);
            value(p);
            seq.push_back(p);
        }
    };
    repeat(0, {255, 10, 20, 30});
    repeat(127, {200, 1, 2, 3});
    literal(128, 7);
    literal(255, 11);
    // Transparent but with a colour, which WriteImage turns into zeros in the golden file.
    repeat(1, {0, 9, 9, 9});
    Golden g(0, 0, width, height);
    // Reads one entry of seq per image pixel, so the runs must add up to at least the image's
    // size.
    for (int i = 0; i < width * height; ++i)
        g.pixels[size_t(i)] = seq[size_t(i)];
    WriteImage("argb_runs", d, g);

    // A run longer than what is left: the image takes what fits.
    Bytes o;
    // Nine pixels to fill and a run of 128: the decoder has to stop at the end of the image.
    o.U32(3); o.U32(3);
    o.U8(127); o.U8(255); o.U8(50); o.U8(60); o.U8(70);
    WriteImage("argb_overlong", o, Golden(0, 0, 3, 3, {255, 50, 60, 70}));
}

// ---- pictures ----

class Picture {
public:
    // Writes everything up to the first drawing opcode: size, frame, version and, for version 2,
    // the header and a clip region equal to the frame. The caller adds opcodes to d, then calls
    // Align and End.
    Picture(int left, int top, int right, int bottom, bool version2 = true)
    {
        // Holds the place of the picture's size, which End fills in.
        d.U16(0);
        d.Rect(left, top, right, bottom);
        if (!version2) {
            d.U16(0x1101);
            return;
        }
        d.U16(0x0011); d.U16(0x02FF);
        d.U16(0x0C00); d.U16(0xFFFE); d.U16(0); d.U32(0x00480000); d.U32(0x00480000);
        d.Rect(left, top, right, bottom); d.U32(0);
        d.U16(0x001E);
        // A region of 10 bytes is its own size and a rectangle, nothing more.
        d.U16(0x0001); d.U16(10); d.Rect(left, top, right, bottom);
    }
    Bytes d;
    // Must come last: the size written at the start counts the bytes so far, the end opcode among
    // them.
    void End()
    {
        d.U16(0x00FF);
        d.Set16(0, uint32_t(d.Size()));
    }
    // Version 2 opcodes start at even offsets, so this is needed after any data that may have an
    // odd length, packed rows above all.
    void Align() { d.PadToEven(); }

    // The pixel-map record of the copy-bits opcodes (without its base address).
    void PixMapHeader(int rowBytes, int width, int height, int packType, int pixelSize,
                      int components)
    {
        d.U16(0x8000 | uint32_t(rowBytes));
        d.Rect(0, 0, width, height);
        d.U16(0); d.U16(uint32_t(packType)); d.U32(0); d.U32(0x00480000); d.U32(0x00480000);
        // Above 8 bits the map holds direct pixels, type 16, with 8-bit components; otherwise the
        // pixels are indices and the component is as wide as the pixel.
        d.U16(pixelSize > 8 ? 16 : 0);
        d.U16(uint32_t(pixelSize)); d.U16(uint32_t(components));
        d.U16(pixelSize > 8 ? 8 : uint32_t(pixelSize));
        d.U32(0); d.U32(0); d.U32(0);
    }
    void Rects(int width, int height, int destLeft, int destTop, int mode)
    {
        // Source and destination have the same size, so the map is drawn without scaling.
        d.Rect(0, 0, width, height);
        d.Rect(destLeft, destTop, destLeft + width, destTop + height);
        d.U16(uint32_t(mode));
    }
};

Pixel DirectPixel(int x, int y, bool alpha)
{
    // Without an alpha plane the pixels are opaque. With one, (0, 0) has alpha 0 and ends up
    // transparent; the colours wrap at 256 in wide images.
    return {uint8_t(alpha ? (x * 40 + y * 10) % 256 : 255), uint8_t(x * 9 + 1),
            uint8_t(y * 40 + 2), uint8_t((x * y) % 256)};
}

// 0x9A, pack type 4: component planes, with or without an alpha plane. The picture's frame
// is larger than the pixel map, and the map is drawn at an offset inside it.
void PictDirectPlanes(const std::string& name, int width, int height, bool alpha)
{
    // The frame starts away from 0, and the map covers all but a border of it. The border keeps
    // the golden image's clear fill, so both pictures need a mask, even the one without alpha.
    const int left = 100, top = 50;
    const int frameW = width + 3, frameH = height + 2;
    const int destX = left + 2, destY = top + 1;
    Picture p(left, top, left + frameW, top + frameH);
    p.d.U16(0x009A);
    p.d.U32(0xFF);
    // Stays at four bytes a pixel even when three planes are stored: for a width of 10 the header
    // says 40, while a row unpacks to 30 bytes.
    const int rowBytes = width * 4;
    p.PixMapHeader(rowBytes, width, height, 4, 32, alpha ? 4 : 3);
    p.Rects(width, height, destX, destY, 0);
    Golden g(left, top, left + frameW, top + frameH);
    for (int y = 0; y < height; ++y) {
        // A row is stored plane by plane, all alphas, then all reds, greens and blues, and packed
        // as one piece, so a run may cross from one plane into the next.
        std::vector<uint8_t> planes;
        for (int plane = alpha ? 0 : 1; plane < 4; ++plane)
            for (int x = 0; x < width; ++x) {
                const Pixel px = DirectPixel(x, y, alpha);
                planes.push_back(plane == 0 ? px.a : plane == 1 ? px.r : plane == 2 ? px.g : px.b);
            }
        // The first row begins with a no-op flag, so the decoder meets one before any pixel.
        PackedRow(p.d, planes, rowBytes, 1, y == 0);
        for (int x = 0; x < width; ++x)
            g.At(destX - left + x, destY - top + y) = DirectPixel(x, y, alpha);
    }
    p.Align();
    p.End();
    WriteImage(name, p.d, g);
}

// Opcodes whose data has an odd length, each followed by a pad byte, then a one-pixel-wide
// direct map (row bytes below 8: not packed).
void PictOddLengths()
{
    // Frame of 2 x 3 with the map drawn in column 1, so column 0 stays transparent. A wrong length
    // or a missed pad byte in any opcode before the map would throw the reader off before it gets
    // there.
    Picture p(0, 0, 2, 3);
    p.d.U16(0x0004); p.d.U8(1); p.Align();                    // text face: one byte
    // A long comment: its kind, a size of 3 and three bytes, 7 after the opcode, so a pad byte
    // follows.
    p.d.U16(0x00A1); p.d.U16(100); p.d.U16(3); p.d.U8('a'); p.d.U8('b'); p.d.U8('c'); p.Align();
    p.d.U16(0x0029); p.d.U8(0); p.d.U8(3); p.d.U8('x'); p.d.U8('y'); p.d.U8('z'); p.Align();
    p.d.U16(0x00A0); p.d.U16(7);                               // short comment
    p.d.U16(0x0008); p.d.U16(8);                               // pen mode
    p.d.U16(0x8200); p.d.U32(3); p.d.U8(1); p.d.U8(2); p.d.U8(3); p.Align();  // long data
    p.d.U16(0x009A);
    p.d.U32(0xFF);
    // Four row bytes are under the limit for packing, so the rows follow as they are, without
    // lengths or flags.
    p.PixMapHeader(4, 1, 3, 1, 32, 3);
    p.Rects(1, 3, 1, 0, 0);
    Golden g(0, 0, 2, 3);
    for (int y = 0; y < 3; ++y) {
        // The first byte of the raw pixel counts as alpha: the middle row has 0 there and comes
        // out transparent.
        const Pixel px = {uint8_t(y == 1 ? 0 : 255), uint8_t(10 * y + 5), 77, 200};
        p.d.U8(px.a); p.d.U8(px.r); p.d.U8(px.g); p.d.U8(px.b);
        g.At(1, y) = px;
    }
    p.Align();
    p.End();
    WriteImage("pict_oddlengths", p.d, g);
}

// 0x9A, pack type 2: three bytes a pixel, unpacked.
void PictDropPad()
{
    const int width = 4, height = 2, rowBytes = width * 4;
    Picture p(0, 0, width, height);
    p.d.U16(0x009A);
    p.d.U32(0xFF);
    // The header gives 16 row bytes, but a row is stored in 4 * 3 = 12, without the unused byte of
    // each pixel.
    p.PixMapHeader(rowBytes, width, height, 2, 32, 3);
    // Transfer mode 64 must be drawn just like mode 0.
    p.Rects(width, height, 0, 0, 64);
    Golden g(0, 0, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel px = DirectPixel(x, y, false);
            p.d.U8(px.r); p.d.U8(px.g); p.d.U8(px.b);
            g.At(x, y) = px;
        }
    p.Align();
    p.End();
    WriteImage("pict_packtype2", p.d, g);
}

// 0x9A, 16-bit pixels of pack type 3: PackBits in words.
void Pict16()
{
    const int width = 12, height = 3, rowBytes = width * 2;
    Picture p(0, 0, width, height);
    p.d.U16(0x009A);
    p.d.U32(0xFF);
    p.PixMapHeader(rowBytes, width, height, 3, 16, 3);
    p.Rects(width, height, 0, 0, 0);
    Golden g(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            // The first six pixels of a row are equal and make a run of words: pure red, green and
            // blue in turn, as 0x7C00 moves down by 5 bits to 0x03E0 and 0x001F. The other six
            // differ and become a literal.
            const uint16_t w = x < 6 ? uint16_t(0x7C00 >> (5 * y)) : uint16_t(x * 1000 + y);
            row.U16(w);
            g.At(x, y) = {255, Widen5(w >> 10), Widen5(w >> 5), Widen5(w)};
        }
        // With a unit of 2 the flags count words, not bytes.
        PackedRow(p.d, row.Data(), rowBytes, 2);
    }
    p.Align();
    p.End();
    WriteImage("pict_16bit", p.d, g);
}

// 0x98 with an 8-bit colour table of a few entries: an index past them draws nothing.
void PictIndexed()
{
    const int width = 30, height = 4, rowBytes = 30, entries = 5;
    Picture p(0, 0, width, height);
    p.d.U16(0x0098);
    p.PixMapHeader(rowBytes, width, height, 0, 8, 1);
    // Colour table between the pixel-map header and the rectangles, its count given less one.
    p.d.U32(0); p.d.U16(0); p.d.U16(entries - 1);
    for (int i = 0; i < entries; ++i) {
        const Pixel c = TableColor(uint32_t(i));
        p.d.U16(uint32_t(i)); p.d.U16(c.r * 0x101u); p.d.U16(c.g * 0x101u); p.d.U16(c.b * 0x101u);
    }
    p.Rects(width, height, 0, 0, 0);
    Golden g(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x) {
            // Ten equal pixels start each row as a run. The rest reach indices 5 and 6, which the
            // five entries do not cover, so those pixels stay transparent in the golden image.
            const uint8_t index = uint8_t(x < 10 ? y : (x * y + x) % 7);
            row.push_back(index);
            if (index < entries)
                g.At(x, y) = TableColor(index);
        }
        PackedRow(p.d, row, rowBytes, 1, y == 2);
    }
    p.Align();
    p.End();
    WriteImage("pict_indexed", p.d, g);
}

// 0x90 with a bitmap (no pixel-map flag): rows of 2 bytes, not packed, black and white.
void PictBitmap()
{
    const int width = 11, height = 3;
    Picture p(0, 0, width, height);
    p.d.U16(0x0090);
    // The high bit is clear, which tells a bitmap from a pixel map; no colour table follows, and a
    // set bit is black.
    p.d.U16(2);
    p.d.Rect(0, 0, width, height);
    p.Rects(width, height, 0, 0, 0);
    Golden g(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < width; ++x) {
            const bool bit = (x + y) % 3 == 0;
            v.push_back(bit);
            g.At(x, y) = bit ? kOpaqueBlack : kOpaqueWhite;
        }
        p.d.Append(PackRow(v, 1, 2));
    }
    p.Align();
    p.End();
    WriteImage("pict_bitmap", p.d, g);
}

// Pixel maps that are not drawn (another transfer mode; a mask region), and a colour
// pattern, all skipped; then one that is drawn.
void PictSkipped()
{
    // Each skipped item must be stepped over by its exact length, or the next opcode is read from
    // the middle of its data. The filler bytes differ from item to item, and the last map covers
    // the whole frame.
    const int width = 3, height = 2, rowBytes = 12;
    Picture p(0, 0, width, height);
    auto rows = [&](uint8_t value) {
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row(size_t(rowBytes), value);
            PackedRow(p.d, row, rowBytes, 1);
        }
    };
    p.d.U16(0x009A); p.d.U32(0xFF);
    // Pack type 1 stores the rows raw although 12 row bytes would otherwise be packed, so the
    // length to skip is 12 * 2 = 24 bytes.
    p.PixMapHeader(rowBytes, width, height, 1 /* raw */, 32, 3);
    p.Rects(width, height, 0, 0, 1);  // srcOr: skipped
    for (int i = 0; i < rowBytes * height; ++i) p.d.U8(0x11);
    p.Align();
    p.d.U16(0x009B); p.d.U32(0xFF);
    p.PixMapHeader(rowBytes, width, height, 0, 32, 3);
    p.Rects(width, height, 0, 0, 0);
    // Comes after the transfer mode and before the rows; its first word is its own size, 10.
    p.d.U16(10); p.d.Rect(0, 0, width, height);  // the mask region
    rows(0x22);
    p.Align();
    p.d.U16(0x0012);                               // a colour background pattern
    // Type 1, so after the 8 pattern bytes come a whole pixel map, a table of two colours and the
    // pixels, all of which have to be measured.
    p.d.U16(1); p.d.Fill(8, 0xAA); p.d.U32(0);
    p.PixMapHeader(2, 8, 8, 0, 1, 1);
    p.d.U32(0); p.d.U16(0); p.d.U16(1);
    p.d.U16(0); p.d.U16(0xFFFF); p.d.U16(0xFFFF); p.d.U16(0xFFFF);
    p.d.U16(1); p.d.U16(0); p.d.U16(0); p.d.U16(0);
    p.d.Fill(16, 0x0F);                            // 8 rows of 2 bytes, not packed
    p.Align();
    // Type 2 has a fixed length: the 8 pattern bytes and a colour of 6.
    p.d.U16(0x0013); p.d.U16(2); p.d.Fill(14, 0x33);  // an RGB pen pattern
    p.d.U16(0x009A); p.d.U32(0xFF);
    p.PixMapHeader(rowBytes, width, height, 4, 32, 3);
    p.Rects(width, height, 0, 0, 0);
    Golden g(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> planes;
        // Three planes, so red is at x, green at width + x and blue at 2 * width + x. The largest
        // value is 160 + 40 + 1 = 201, so nothing wraps.
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < width; ++x)
                planes.push_back(uint8_t(plane * 80 + x * 20 + y));
        PackedRow(p.d, planes, rowBytes, 1);
        for (int x = 0; x < width; ++x)
            g.At(x, y) = {255, planes[size_t(x)], planes[size_t(width + x)], planes[size_t(2 * width + x)]};
    }
    p.Align();
    p.End();
    WriteImage("pict_skipped", p.d, g);
}

// Version 1 pictures are not drawn: the image keeps no bitmap.
void PictVersion1()
{
    Picture p(0, 0, 4, 4, false);
    // Opcodes are single bytes in version 1, so End, which writes a two-byte one, cannot be used
    // and the size is set by hand.
    p.d.U8(0xA0); p.d.U16(0); p.d.U8(0xFF);
    p.d.Set16(0, uint32_t(p.d.Size()));
    WriteImage("pict_version1", p.d, Golden());
}

// ---- 'crsr' ----

struct CursorFixture {
    std::string name;
    int pixelSize;
    int hotV, hotH;
    // Entries may lie outside the table, to be dropped, and indices may lack an entry.
    std::vector<uint16_t> indices;  // colour entries given (index values)
};

bool CursorMask(int x, int y) { return (x * y) % 5 != 1; }
uint32_t CursorPixel(int x, int y, int bits)
{
    // Reaches 0xFF1F1D at (15, 15), so the top byte of a 32-bit pixel stays 0.
    if (bits >= 16)
        return uint32_t(x * 0x010203 + y * 0x100010);
    return uint32_t(x + y * 3) % (1u << bits);
}

void Cursor(const CursorFixture& s)
{
    const int bits = s.pixelSize;
    const int rowBytes = bits * 16 / 8;
    Bytes d;
    d.U16(0x8001);
    d.Fill(18);
    // Filler for the black and white image, which the golden file does not hold.
    d.Fill(32, 0xC3);
    std::vector<uint8_t> mask;
    for (int y = 0; y < 16; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < 16; ++x)
            v.push_back(CursorMask(x, y));
        const std::vector<uint8_t> row = PackRow(v, 1, 2);
        d.Append(row);
        mask.insert(mask.end(), row.begin(), row.end());
        // The golden mask has rows of four bytes, the two of the resource and two zeros: 16 rows
        // make the 64 bytes.
        mask.push_back(0);
        mask.push_back(0);
    }
    d.U16(uint32_t(s.hotV)); d.U16(uint32_t(s.hotH));
    d.Fill(12);
    // In the pixel map just the row bytes and the pixel size are set; the remaining fields are
    // zeros.
    d.U16(0x8000 | uint32_t(rowBytes));
    d.Fill(26);
    d.U16(uint32_t(bits));
    d.Fill(16);

    // Two-bit pixels are expected widened to four bits; the other sizes keep their depth.
    const int depth = bits == 2 ? 4 : bits;
    // Rounds a row up to a multiple of four bytes: 1 bit gives (16 + 31) / 32 * 4 = 4, 4 bits give
    // 8.
    const int dibRowBytes = (16 * depth + 31) / 32 * 4;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y) {
        std::vector<uint32_t> v;
        for (int x = 0; x < 16; ++x)
            v.push_back(CursorPixel(x, y, bits));
        if (bits <= 8) {
            d.Append(PackRow(v, bits, rowBytes));
            // The same indices packed again at the decoded depth, so a 2-bit index 3 becomes a
            // 4-bit 3.
            const std::vector<uint8_t> wide = PackRow(v, depth, dibRowBytes);
            pixels.insert(pixels.end(), wide.begin(), wide.end());
        } else {
            Bytes row;
            for (int x = 0; x < 16; ++x)
                bits == 16 ? row.U16(v[size_t(x)] & 0x7FFF) : row.U32(v[size_t(x)]);
            d.Append(row.Data());
            pixels.insert(pixels.end(), row.Data().begin(), row.Data().end());
        }
    }
    std::vector<Pixel> colors;
    if (bits <= 8) {
        // The count follows the source depth, so a 2-bit cursor has 4 colours although its pixels
        // are widened. Colours without an entry stay zero.
        colors.assign(size_t(1) << bits, kClear);
        d.U32(0); d.U16(0);
        d.U16(uint32_t(s.indices.size()) - 1);
        for (uint16_t index : s.indices) {
            const Pixel c = TableColor(index);
            d.U16(index); d.U16(c.r * 0x101u); d.U16(c.g * 0x101u); d.U16(c.b * 0x101u);
            // Drops indices past the table: 300 for 8 bits, 4 for 2 bits, 16 and 0x7FFF for 4
            // bits.
            if (index < colors.size())
                colors[index] = c;
        }
    }
    Bytes gold;
    gold.U16(uint32_t(s.hotV)); gold.U16(uint32_t(s.hotH));
    gold.U32(uint32_t(bits)); gold.U32(uint32_t(depth)); gold.U32(uint32_t(dibRowBytes));
    gold.Append(mask);
    gold.Append(pixels);
    gold.U32(uint32_t(colors.size()));
    for (const Pixel& c : colors) {
        gold.U8(c.b); gold.U8(c.g); gold.U8(c.r); gold.U8(0);
    }
    WriteFile(s.name + ".bin", d.Data());
    WriteFile(s.name + ".gold", gold.Data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ImageFixtureEncoder OUTPUT_FOLDER\n");
        return 2;
    }
    // Has to be set before the first encoder runs, as WriteFile builds its paths from it.
    gOutput = argv[1];

    OneBitIcon("icon_ICN", 32, 32);
    OneBitIcon("icon_ics", 16, 16);
    OneBitIcon("icon_icm", 12, 16);
    ColorIcon("icon_icl8", 32, 32, 8, true);
    ColorIcon("icon_icl4", 32, 32, 4, true);
    // The "alone" icons expect no transparency, as if no mask came with them.
    ColorIcon("icon_icl8_alone", 32, 32, 8, false);
    ColorIcon("icon_icl4_alone", 32, 32, 4, false);
    ColorIcon("icon_ics8", 16, 16, 8, true);
    ColorIcon("icon_ics4", 16, 16, 4, true);
    ColorIcon("icon_icm8", 12, 16, 8, true);
    ColorIcon("icon_icm4", 12, 16, 4, true);

    // Entries out of order; rows with unused bytes at their ends; bounds away from 0.
    Cicn({"cicn_8bit", 0, 0, 20, 12, 8, 22, 4, {5, 0, 3, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12}});
    Cicn({"cicn_16bit", 3, 2, 9, 7, 16, 20, 2, {}});
    Cicn({"cicn_1bit", 0, 0, 16, 16, 1, 2, 2, {1, 0}});
    Cicn({"cicn_2bit", 0, 0, 10, 5, 2, 4, 2, {3, 2, 1, 0}});
    Cicn({"cicn_4bit", 0, 0, 10, 5, 4, 6, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}});
    Cicn({"cicn_32bit", 0, 0, 6, 4, 32, 24, 1, {}});
    // Entries whose values lie outside the 4-entry table of 2-bit pixels (and far outside
    // any table) are dropped; index 1 has no entry and stays black.
    Cicn({"cicn_badtable", 0, 0, 10, 5, 2, 4, 2, {3, 9, 0, 0xFFFF, 2, 300}});

    PpatOneBit();
    PpatRGB();
    PpatFullColor("ppat_type1", 8, 8, 8, 8, 40);
    // 300 entries in order for a 16-entry table.
    PpatFullColor("ppat_manyentries", 16, 4, 4, 8, 300);

    Argb();

    PictDirectPlanes("pict_planes3", 10, 6, false);
    // 70 pixels make 280 row bytes, over 250, so the row lengths are words here; the picture
    // before it, with 40, has them in single bytes.
    PictDirectPlanes("pict_planes4", 70, 3, true);
    PictOddLengths();
    PictDropPad();
    Pict16();
    PictIndexed();
    PictBitmap();
    PictSkipped();
    PictVersion1();

    Cursor({"crsr_8bit", 8, 3, 9, {0, 1, 2, 3, 4, 5, 300, 6, 7, 8, 9, 10, 11, 12, 13}});
    Cursor({"crsr_2bit", 2, 15, 0, {3, 2, 1, 0, 4}});
    Cursor({"crsr_1bit", 1, 0, 7, {0, 1}});
    Cursor({"crsr_4bit", 4, 8, 8, {0, 5, 10, 15, 16, 0x7FFF}});
    Cursor({"crsr_32bit", 32, 1, 2, {}});
    return 0;
}
