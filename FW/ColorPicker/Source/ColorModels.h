#ifndef COLORMODELS_H
#define COLORMODELS_H

#include <cstdint>

// Conversions between RGB and the models the pickers and ramps show. Floating forms take
// components 0..1 and hue in degrees; byte forms take 0..255 for every component (hue too:
// six sectors of 42.5 steps) and keep to integer arithmetic, since ramps run them per pixel.
// Results go through the out-parameters in the order named; nothing else is written.

bool IsNearlyZero(double x);
bool NearlyEqual(double a, double b);

float MaxOf(float a, float b);
float MinOf(float a, float b);
uint8_t MaxOfByte(uint8_t a, uint8_t b);
uint8_t MinOfByte(uint8_t a, uint8_t b);

void RGBToHSV(float r, float g, float b, float& h, float& s, float& v);
void RGBToHue(float r, float g, float b, float& h);
void HSVToRGB(float h, float s, float v, float& r, float& g, float& b);
void HueValueToRGB(float h, float v, float& r, float& g, float& b);
void HueToRGB(float h, float& r, float& g, float& b);
void RGBToHLS(float r, float g, float b, float& h, float& l, float& s);
void HLSToRGB(float h, float l, float s, float& r, float& g, float& b);
void HueLightnessToRGB(float h, float l, float& r, float& g, float& b);
void RGBToHWB(float r, float g, float b, float& h, float& w, float& bl);
void HWBToRGB(float h, float w, float bl, float& r, float& g, float& b);
void RGBToCMY(float r, float g, float b, float& c, float& m, float& y);
void CMYToRGB(float c, float m, float y, float& r, float& g, float& b);
void RGBToCMYK(float r, float g, float b, float& c, float& m, float& y, float& k);
void CMYKToRGB(float c, float m, float y, float k, float& r, float& g, float& b);
float Luminance(float r, float g, float b);

void RGBToHSVByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& s, uint8_t& v);
void RGBToHueByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h);
void HSVToRGBByte(uint8_t h, uint8_t s, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b);
void HueValueToRGBByte(uint8_t h, uint8_t v, uint8_t& r, uint8_t& g, uint8_t& b);
void HueToRGBByte(uint8_t h, uint8_t& r, uint8_t& g, uint8_t& b);
void RGBToHLSByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& l, uint8_t& s);
void HLSToRGBByte(uint8_t h, uint8_t l, uint8_t s, uint8_t& r, uint8_t& g, uint8_t& b);
void HueLightnessToRGBByte(uint8_t h, uint8_t l, uint8_t& r, uint8_t& g, uint8_t& b);
void RGBToHWBByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& w, uint8_t& bl);
void HWBToRGBByte(uint8_t h, uint8_t w, uint8_t bl, uint8_t& r, uint8_t& g, uint8_t& b);
void RGBToCMYByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y);
void CMYToRGBByte(uint8_t c, uint8_t m, uint8_t y, uint8_t& r, uint8_t& g, uint8_t& b);
void RGBToCMYKByte(uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y,
                   uint8_t& k);
void CMYKToRGBByte(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g,
                   uint8_t& b);
uint8_t GrayLevel(uint8_t r, uint8_t g, uint8_t b);

#endif
