#ifndef BYTECOPY_H
#define BYTECOPY_H

#include <cstddef>
#include <cstring>

// The first and the last `width` bytes of a run of `width` to 2 * `width` bytes, both loaded
// before either is stored.
template <size_t width>
inline void CopyEnds(unsigned char* d, const unsigned char* s, size_t count)
{
    unsigned char head[width], tail[width];
    std::memcpy(head, s, width);
    std::memcpy(tail, s + count - width, width);
    std::memcpy(d, head, width);
    std::memcpy(d + count - width, tail, width);
}

// memmove for the short runs the readers copy once per statement, field or polygon (a
// polygon's vertex entries, a vertex line's numbers). The C library of this platform handles
// such a copy in a call of its own with string instructions for the tail, which cost more
// than the copy: up to 64 bytes go as two fixed-size moves that may overlap, every load made
// before any store, so that the ranges may overlap as memmove allows. Longer runs go to
// memmove.
inline void CopyBytes(void* destination, const void* source, size_t count)
{
    unsigned char* d = static_cast<unsigned char*>(destination);
    const unsigned char* s = static_cast<const unsigned char*>(source);
    if (count > 64) {
        std::memmove(d, s, count);
    } else if (count >= 32) {
        CopyEnds<32>(d, s, count);
    } else if (count >= 16) {
        CopyEnds<16>(d, s, count);
    } else if (count >= 8) {
        CopyEnds<8>(d, s, count);
    } else if (count >= 4) {
        CopyEnds<4>(d, s, count);
    } else if (count > 0) {
        const unsigned char first = s[0], middle = s[count / 2], last = s[count - 1];
        d[0] = first;
        d[count / 2] = middle;
        d[count - 1] = last;
    }
}

#endif
