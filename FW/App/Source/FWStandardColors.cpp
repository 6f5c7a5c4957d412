#include "FWStandardColors.h"

namespace {

struct RGB {
    uint8_t red, green, blue;
};

const RGB kStandardValues[kFWStandardColorCount] = {
    {204, 204, 204}, {255, 255, 255}, {119, 119, 119}, {134, 134, 134}, {165, 165, 165},
    {173, 173, 173}, {188, 188, 188}, {219, 219, 219}, {223, 223, 223}, {154, 154, 154},
    {144, 144, 144}, {255, 255, 102}, {0, 0, 0},
    // 13..27: a grey ramp down from white in steps of 17.
    {255, 255, 255}, {238, 238, 238}, {221, 221, 221}, {204, 204, 204}, {187, 187, 187},
    {170, 170, 170}, {153, 153, 153}, {136, 136, 136}, {119, 119, 119}, {102, 102, 102},
    {85, 85, 85}, {68, 68, 68}, {51, 51, 51}, {34, 34, 34}, {17, 17, 17}};

// Static storage: zero (transparent black) before the program runs, so the table reads as
// "not filled yet" from any static initialiser, and it lives until the program ends.
FWColor gStandardColors[kFWStandardColorCount];

} // namespace

void FWInitStandardColors()
{
    for (int32_t i = 0; i < kFWStandardColorCount; ++i) {
        const RGB& value = kStandardValues[i];
        gStandardColors[i].Set(255, value.red, value.green, value.blue);
    }
}

FWColor FWGetStandardColor(int32_t index)
{
    if (index < 0 || index >= kFWStandardColorCount)
        return FWColor();
    return gStandardColors[index];
}
