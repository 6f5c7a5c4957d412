/*
 * Gives FWString a buffer inside the object itself, so the text pointer has to refer to this
 * object's own array and must never be taken over from another.
 */
#ifndef FWSTR_H
#define FWSTR_H

#include "FWString.h"

#include <cstring>

// A string of at most N characters kept inside the object; longer texts are cut silently.
template <int N>
class FWStr : public FWString {
public:
    FWStr() { Init(); }
    FWStr(const char* text) { Init(); if (text) Set(text); }
    FWStr(const FWString& other) { Init(); Set(other); }
    // The base is default-constructed and Init runs before Set, which needs the buffer in place.
    FWStr(const FWStr& other) : FWString() { Init(); Set(other); }

    FWStr& operator=(const FWString& other) { Set(other); return *this; }
    FWStr& operator=(const FWStr& other)
    {
        if (this != &other) {
            Set(other);
            // Also carries over the bytes beyond the current length.
            std::memcpy(fBuffer, other.fBuffer, sizeof fBuffer);
        }
        return *this;
    }
    FWStr& operator=(const char* text) { if (text) Set(text); else SetLength(0); return *this; }

    void SetLength(int32_t n) override
    {
        if (n > N) n = N;
        if (n < 0) n = 0;
        fLength = n;
        fBuffer[n] = 0;
    }

    static constexpr int Capacity = N;

private:
    void Init() { fText = fBuffer; fLength = 0; fBuffer[0] = 0; }
    char fBuffer[N + 1];
};

#endif
