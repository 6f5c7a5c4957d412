/*
 * Fills two static arrays of opaque colours and hands out read-only pointers to them. Both getters
 * run the builder first, so callers need no set-up call, and a flag makes later builds return at
 * once. The arrays last as long as the program, so callers never free them.
 */
#include "DiskImagePalettes.h"

namespace {

FWColor gPalette256[256];
FWColor gPalette16[16];
bool gBuilt = false;

constexpr uint8_t kCubeSteps[6] = {255, 204, 153, 102, 51, 0};
constexpr uint8_t kRampSteps[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};

constexpr uint8_t kPalette16[16][3] = {
    {255, 255, 255}, {252, 243, 5},   {255, 100, 2},   {221, 8, 6},
    {242, 8, 132},   {70, 0, 165},    {0, 0, 212},     {2, 171, 234},
    {31, 183, 20},   {0, 100, 17},    {86, 44, 5},     {144, 113, 58},
    {192, 192, 192}, {128, 128, 128}, {64, 64, 64},    {0, 0, 0},
};

} // namespace

void BuildDiskImagePalettes()
{
    if (gBuilt)
        return;
    int32_t n = 0;
    // Blue changes fastest: index 0 is white and index 1 is 255, 255, 204.
    for (uint8_t r : kCubeSteps)
        for (uint8_t g : kCubeSteps)
            for (uint8_t b : kCubeSteps)
                if (r != 0 || g != 0 || b != 0)
                    gPalette256[n++] = FWColor(255, r, g, b);
    for (uint8_t v : kRampSteps)
        gPalette256[n++] = FWColor(255, v, 0, 0);
    for (uint8_t v : kRampSteps)
        gPalette256[n++] = FWColor(255, 0, v, 0);
    for (uint8_t v : kRampSteps)
        gPalette256[n++] = FWColor(255, 0, 0, v);
    for (uint8_t v : kRampSteps)
        gPalette256[n++] = FWColor(255, v, v, v);
    // The cube gives 215 colours and the four ramps 40, so n is 255 here and black lands in the
    // last slot.
    gPalette256[n] = FWColor(255, 0, 0, 0);

    for (int32_t i = 0; i < 16; ++i)
        gPalette16[i] = FWColor(255, kPalette16[i][0], kPalette16[i][1], kPalette16[i][2]);
    gBuilt = true;
}

const FWColor* DiskImagePalette256()
{
    BuildDiskImagePalettes();
    return gPalette256;
}

const FWColor* DiskImagePalette16()
{
    BuildDiskImagePalettes();
    return gPalette16;
}
