#ifndef CHANNELVALUES_H
#define CHANNELVALUES_H

#include <cstdint>

// Channel values between the host's raw forms (tagged by a four-character data type, at most
// 256 bytes) and the language's doubles. Number classes: 1 one number, 2 three, 3 four.

// Fills values and *kind from raw; other types touch neither.
void GetBufferValue(double values[4], int32_t* kind, const unsigned char* raw, uint32_t type);
// Writes values (clamped and scaled in place) into raw; true when the raw value changed.
bool SetBufferValue(unsigned char* raw, uint32_t type, double values[4]);
bool feq(double a, double b);
// True when the two raw values of one type are equal within the tolerance.
bool nifty_comparevaluebuffer(const unsigned char* oldRaw, const unsigned char* newRaw,
                              uint32_t type);
// The bytes a raw value of that type has (256 for a text, 0 for a type not known here).
uint32_t RawValueSize(uint32_t type);

#endif
