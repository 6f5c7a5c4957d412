#ifndef PORTABLEPIXMAP_H
#define PORTABLEPIXMAP_H

// Pixels (0xAARRGGBB, rows top down) as a binary portable pixmap, which netpbm turns into PNG.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline bool WritePortablePixmap(const std::string& path, const std::vector<uint32_t>& pixels,
                                int32_t width, int32_t height)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", int(width), int(height));
    for (uint32_t p : pixels) {
        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

#endif
