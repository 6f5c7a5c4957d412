#ifndef FWFLOATCOLOR_H
#define FWFLOATCOLOR_H

class FWStream;
class FWIOStream;

// A colour in floats, each component meant to lie in 0..1. The fields lie in the same order
// as FWColor's bytes (blue, green, red, alpha); constructors take alpha first.
class FWFloatColor {
public:
    constexpr FWFloatColor() : blue(0.0f), green(0.0f), red(0.0f), alpha(0.0f) {}
    constexpr FWFloatColor(float a, float r, float g, float b)
        : blue(b), green(g), red(r), alpha(a) {}

    bool operator==(const FWFloatColor& other) const;
    bool operator!=(const FWFloatColor& other) const { return !(*this == other); }

    float blue;
    float green;
    float red;
    float alpha;
};

// The fixed float colours (alpha, red, green, blue in the comments' order of the names).
// gFWFloatBlack is transparent: its alpha is 0, not 1.
extern const FWFloatColor gFWFloatBlack;
extern const FWFloatColor gFWFloatGray87;
extern const FWFloatColor gFWFloatGray75;
extern const FWFloatColor gFWFloatGray62;
extern const FWFloatColor gFWFloatGray50;
extern const FWFloatColor gFWFloatGray37;
extern const FWFloatColor gFWFloatGray25;
extern const FWFloatColor gFWFloatGray12;
extern const FWFloatColor gFWFloatWhite;
extern const FWFloatColor gFWFloatRed;
extern const FWFloatColor gFWFloatGreen;
extern const FWFloatColor gFWFloatBlue;
extern const FWFloatColor gFWFloatCyan;
extern const FWFloatColor gFWFloatMagenta;
extern const FWFloatColor gFWFloatYellow;
extern const FWFloatColor gFWFloatAmber;
extern const FWFloatColor gFWFloatPink;
extern const FWFloatColor gFWFloatLeafGreen;
extern const FWFloatColor gFWFloatLightGray;

// The stream forms: four floats alpha, red, green, blue, each in the stream's byte order.
void FWReadFloatColor(FWStream& stream, FWFloatColor& color);
void FWWriteFloatColor(FWStream& stream, const FWFloatColor& color);
void FWReadFloatColor(FWIOStream& stream, FWFloatColor& color);
void FWWriteFloatColor(FWIOStream& stream, const FWFloatColor& color);

#endif
