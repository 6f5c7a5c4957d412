#include "ByteCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Every length up to well past the short paths, every overlap either way within a window,
// against memmove on a copy of the same bytes: the whole window must come out the same, so
// that a copy writing outside its range shows too.
TEST(ByteCopyTest, EveryShortLengthAndOverlapMatchesMemmove)
{
    constexpr int kWindow = 320;
    std::vector<unsigned char> pattern(kWindow);
    uint32_t seed = 12345u;
    for (unsigned char& b : pattern) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    for (int count = 0; count <= 130; ++count) {
        for (int source = 0; source + count <= kWindow && source < 96; source += 7) {
            for (int destination = 0; destination + count <= kWindow && destination < 96;
                 destination += 5) {
                std::vector<unsigned char> fast = pattern, plain = pattern;
                CopyBytes(fast.data() + destination, fast.data() + source, size_t(count));
                std::memmove(plain.data() + destination, plain.data() + source, size_t(count));
                ASSERT_EQ(fast, plain) << "count " << count << " from " << source << " to "
                                       << destination;
            }
        }
    }
}

// Between separate buffers, as the readers use it.
TEST(ByteCopyTest, SeparateBuffersGetExactlyTheBytes)
{
    unsigned char from[80], to[96];
    for (int i = 0; i < 80; ++i)
        from[i] = static_cast<unsigned char>(i * 37 + 1);
    for (int count : {1, 2, 3, 4, 7, 8, 12, 15, 16, 24, 31, 32, 36, 48, 63, 64, 65, 80}) {
        std::memset(to, 0xEE, sizeof to);
        CopyBytes(to + 8, from, size_t(count));
        for (int i = 0; i < 96; ++i) {
            const int expected = i >= 8 && i < 8 + count ? from[i - 8] : 0xEE;
            ASSERT_EQ(int(to[i]), expected) << "count " << count << " byte " << i;
        }
    }
}

}  // namespace
