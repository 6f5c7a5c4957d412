/*
 * Converts between the raw bytes of a host channel value and up to four doubles, with the
 * four-character type deciding the layout. Reading yields the numbers and a class: 1 for a scalar,
 * 2 for three numbers, 3 for four. Writing first compares with the bytes already in the buffer and
 * reports whether they changed, so callers pass in the current value and can skip a needless key.
 * A separate comparison, with a tolerance for doubles, tells whether two stored values still
 * agree.
 */
#include "ChannelValues.h"

#include <cmath>
#include <cstring>

#include "PluginSupport.h"

namespace {

constexpr uint32_t kREAL = FourCC("REAL"), kUREL = FourCC("UREL"), kSINT = FourCC("SINT"),
                   kUINT = FourCC("UINT"), kBOOL = FourCC("BOOL"), kCORD = FourCC("CORD"),
                   kCRGB = FourCC("CRGB"), kCHSV = FourCC("CHSV"), kARGB = FourCC("ARGB"),
                   kAHSV = FourCC("AHSV"), kMTX4 = FourCC("MTX4"), kPSTR = FourCC("PSTR");

// Turns NaN and magnitudes below 1e-9 into 0, so rounding noise does not read as a value.
double flush(double d) {
  if (std::isnan(d)) return 0;
  return std::fabs(d) < 1e-9 ? 0 : d;
}

double getDouble(const unsigned char* raw, int i) {
  double d;
  std::memcpy(&d, raw + 8 * i, 8);
  return d;
}
void putDouble(unsigned char* raw, int i, double d) { std::memcpy(raw + 8 * i, &d, 8); }
uint16_t getU16(const unsigned char* raw, int i) {
  uint16_t v;
  std::memcpy(&v, raw + 2 * i, 2);
  return v;
}
void putU16(unsigned char* raw, int i, uint16_t v) { std::memcpy(raw + 2 * i, &v, 2); }

double clamp(double d) {
  if (d > 1e22) return 1e22;
  if (d < -1e22) return -1e22;
  return d;
}

// The factor 257 spreads 0..255 over 0..65535 and puts the same number in both bytes: 128 becomes
// 32896, and the shift by 8 in GetBufferValue gives 128 again.
uint16_t scaleComponent(double d) {
  if (d < 0) d = 0;
  if (d > 255) d = 255;
  return uint16_t(std::lround(d) * 257);
}

// Compares after scaling, so 128.3 over a stored 128 counts as unchanged. Alpha is last in v but
// first in the raw bytes.
bool writeColour(unsigned char* raw, double* v, int components, bool alphaFirst) {
  uint16_t scaled[4];
  if (alphaFirst) {
    scaled[0] = scaleComponent(v[3]);
    for (int i = 0; i < 3; ++i) scaled[i + 1] = scaleComponent(v[i]);
  } else {
    for (int i = 0; i < 3; ++i) scaled[i] = scaleComponent(v[i]);
  }
  bool same = true;
  for (int i = 0; i < components; ++i) same = same && scaled[i] == getU16(raw, i);
  if (same) return false;
  for (int i = 0; i < components; ++i) putU16(raw, i, scaled[i]);
  return true;
}

int componentsOf(uint32_t type) {
  if (type == kCORD || type == kCRGB || type == kCHSV) return 3;
  if (type == kARGB || type == kAHSV) return 4;
  return 1;
}

}  // namespace

uint32_t RawValueSize(uint32_t type) {
  if (type == kREAL || type == kUREL) return 8;
  if (type == kSINT || type == kUINT) return 4;
  if (type == kBOOL) return 1;
  if (type == kCORD) return 24;
  if (type == kCRGB || type == kCHSV) return 6;
  if (type == kARGB || type == kAHSV) return 8;
  if (type == kMTX4) return 128;
  if (type == kPSTR) return 256;
  return 0;
}

// For a type not handled here values and kind stay untouched, so the caller must set them
// beforehand.
void GetBufferValue(double values[4], int32_t* kind, const unsigned char* raw, uint32_t type) {
  if (type == kREAL || type == kUREL) {
    values[0] = flush(getDouble(raw, 0));
    *kind = 1;
  } else if (type == kSINT || type == kUINT) {
    int32_t i;
    std::memcpy(&i, raw, 4);
    values[0] = i;
    *kind = 1;
  } else if (type == kBOOL) {
    values[0] = raw[0] == 1 ? 1.0 : 0.0;
    *kind = 1;
  } else if (type == kCORD) {
    for (int i = 0; i < 3; ++i) values[i] = flush(getDouble(raw, i));
    *kind = 2;
  } else if (type == kCRGB || type == kCHSV) {
    for (int i = 0; i < 3; ++i) values[i] = getU16(raw, i) >> 8;
    *kind = 2;
  } else if (type == kARGB || type == kAHSV) {
    values[3] = getU16(raw, 0) >> 8;
    for (int i = 0; i < 3; ++i) values[i] = getU16(raw, i + 1) >> 8;
    *kind = 3;
  }
}

// Rounding to float hides differences a float cannot hold: 1.0 and 1.00000001 are equal.
bool feq(double a, double b) { return float(flush(a)) == float(flush(b)); }

// Answers true only when raw was changed. A NaN refuses the write, and large values are clamped in
// the caller's own array.
bool SetBufferValue(unsigned char* raw, uint32_t type, double values[4]) {
  int n = componentsOf(type);
  if (RawValueSize(type) == 0 || type == kMTX4 || type == kPSTR) return false;
  for (int i = 0; i < n; ++i) {
    if (std::isnan(values[i])) return false;
    values[i] = clamp(values[i]);
  }
  if (type == kREAL || type == kUREL) {
    double old = getDouble(raw, 0);
    if (float(flush(old)) == float(flush(values[0]))) return false;
    putDouble(raw, 0, values[0]);
    return true;
  }
  if (type == kCORD) {
    if (feq(getDouble(raw, 0), values[0]) && feq(getDouble(raw, 1), values[1]) &&
        feq(getDouble(raw, 2), values[2]))
      return false;
    for (int i = 0; i < 3; ++i) putDouble(raw, i, values[i]);
    return true;
  }
  if (type == kSINT || type == kUINT) {
    double t = std::trunc(values[0]);
    // The limits are tested before the cast, which is undefined out of range: 2.9 gives 2 and 3e9
    // gives 2147483647.
    int32_t v = t >= 2147483647.0 ? 2147483647 : t <= -2147483648.0 ? INT32_MIN : int32_t(t);
    int32_t old;
    std::memcpy(&old, raw, 4);
    if (old == v) return false;
    std::memcpy(raw, &v, 4);
    return true;
  }
  if (type == kBOOL) {
    uint8_t v = values[0] >= 0.5 ? 1 : 0;
    if (raw[0] == v) return false;
    raw[0] = v;
    return true;
  }
  if (type == kCRGB || type == kCHSV) return writeColour(raw, values, 3, false);
  return writeColour(raw, values, 4, true);
}

bool nifty_comparevaluebuffer(const unsigned char* oldRaw, const unsigned char* newRaw,
                              uint32_t type) {
  int doubles = type == kCORD ? 3 : (type == kREAL || type == kUREL) ? 1 : type == kMTX4 ? 16 : 0;
  if (doubles > 0) {
    for (int i = 0; i < doubles; ++i) {
      double a = getDouble(oldRaw, i), b = getDouble(newRaw, i);
      // The tolerance grows with the values: 100000 and 100001 differ by 1, within the allowed
      // 2.00001, and agree. The negated <= makes a NaN count as a difference.
      if (!(std::fabs(a - b) <= (std::fabs(a) + std::fabs(b)) * 1e-05)) {
        DebugMessagef("%0.16lf != %0.16lf", a, b);
        return false;
      }
    }
    return true;
  }
  uint32_t n = RawValueSize(type);
  // Strings and unlisted types are compared over 256 bytes, so both buffers must be that long.
  if (n == 0 || type == kPSTR) n = 256;
  return std::memcmp(oldRaw, newRaw, n) == 0;
}
