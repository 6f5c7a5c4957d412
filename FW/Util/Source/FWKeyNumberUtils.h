#ifndef FWKEYNUMBERUTILS_H
#define FWKEYNUMBERUTILS_H

#include <cstdint>

// Key character codes as the event layer produces them.
enum : uint8_t {
    kFWHomeKey = 1,
    kFWEndKey = 4,
    kFWPageUpKey = 11,
    kFWPageDownKey = 12,
    kFWLeftArrowKey = 28,
    kFWRightArrowKey = 29,
    kFWUpArrowKey = 30,
    kFWDownArrowKey = 31
};

bool FWIsArrowKey(uint8_t c);
// The arrow keys, home, end, page up and page down.
bool FWIsNavigationKey(uint8_t c);
// Whether the key that types c in the current keyboard layout is held down.
bool FWIsCharKeyDown(char c);

// A "nice" number (1, 2 or 5 times a power of ten) near x: the nearest one when rounding,
// else the smallest one not below x. Zero for x that is not a positive finite number.
double FWNiceNumber(double x, bool rounding);

// Axis labelling between min and max with about tickCount ticks (2 or more; fewer count as
// 2). Fills the outputs that are given: the graph's ends, the step between labels and the
// number of fraction digits the labels need. When no nice step exists (max not above min,
// or values that are not finite) the ends are min and max, the step 0 and the digits 0.
void FWNiceAxis(double min, double max, int32_t tickCount, double* graphMin = nullptr,
                double* graphMax = nullptr, double* step = nullptr, int32_t* fractionDigits = nullptr);

// The ELF hash of the text (0 for null), reduced modulo modulus when that is not 0.
uint32_t FWHashString(const char* text, uint32_t modulus = 0);

// The process-wide large-font flag, 0 at start-up.
void SetUseLargeFont(int16_t flag);
int16_t UseLargeFont();

#endif
