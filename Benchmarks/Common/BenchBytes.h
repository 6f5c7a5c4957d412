#ifndef BENCHBYTES_H
#define BENCHBYTES_H

// The bytes of a generated model file, collected in memory and written out in one go, with
// big- and little-endian numbers and sizes patched in place, for the benchmarks that make
// their own inputs.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class Bytes {
public:
    void U8(uint32_t v) { fData.push_back(char(v)); }
    void BE16(uint32_t v)
    {
        U8(v >> 8);
        U8(v);
    }
    void BE32(uint32_t v)
    {
        BE16(v >> 16);
        BE16(v);
    }
    void LE16(uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void LE32(uint32_t v)
    {
        LE16(v);
        LE16(v >> 16);
    }
    // v in `width` bytes, big-endian.
    void Index(uint32_t v, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            U8(v >> (8 * i));
    }
    void Single(float f) { BE32(Bits(f)); }
    void SingleLE(float f) { LE32(Bits(f)); }
    void Text(const char* s) { fData.append(s, std::strlen(s)); }
    void Text(const char* s, size_t n) { fData.append(s, n); }
    size_t Size() const { return fData.size(); }
    void Patch(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            fData[at + size_t(i)] = char(v >> (24 - 8 * i));
    }
    void PatchLE16(size_t at, uint32_t v)
    {
        fData[at] = char(v);
        fData[at + 1] = char(v >> 8);
    }
    void PatchLE(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            fData[at + size_t(i)] = char(v >> (8 * i));
    }
    // Starts an IFF chunk or form; answers the place of its size for End.
    size_t Begin(const char* id)
    {
        Text(id);
        const size_t at = Size();
        BE32(0);
        return at;
    }
    void End(size_t sizeAt) { Patch(sizeAt, uint32_t(Size() - sizeAt - 4)); }
    bool WriteTo(const std::string& path) const
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(fData.data(), 1, fData.size(), f) == fData.size();
        return std::fclose(f) == 0 && ok;
    }

private:
    static uint32_t Bits(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    std::string fData;
};

#endif
