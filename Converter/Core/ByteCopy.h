#ifndef BYTECOPY_H
#define BYTECOPY_H

#include <cstddef>
#include <cstring>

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
        unsigned char head[32], tail[32];
        std::memcpy(head, s, 32);
        std::memcpy(tail, s + count - 32, 32);
        std::memcpy(d, head, 32);
        std::memcpy(d + count - 32, tail, 32);
    } else if (count >= 16) {
        unsigned char head[16], tail[16];
        std::memcpy(head, s, 16);
        std::memcpy(tail, s + count - 16, 16);
        std::memcpy(d, head, 16);
        std::memcpy(d + count - 16, tail, 16);
    } else if (count >= 8) {
        unsigned char head[8], tail[8];
        std::memcpy(head, s, 8);
        std::memcpy(tail, s + count - 8, 8);
        std::memcpy(d, head, 8);
        std::memcpy(d + count - 8, tail, 8);
    } else if (count >= 4) {
        unsigned char head[4], tail[4];
        std::memcpy(head, s, 4);
        std::memcpy(tail, s + count - 4, 4);
        std::memcpy(d, head, 4);
        std::memcpy(d + count - 4, tail, 4);
    } else if (count > 0) {
        const unsigned char first = s[0], middle = s[count / 2], last = s[count - 1];
        d[0] = first;
        d[count / 2] = middle;
        d[count - 1] = last;
    }
}

#endif
