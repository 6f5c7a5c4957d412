#ifndef FWDYNAMICSTRING_H
#define FWDYNAMICSTRING_H

#include "FWString.h"

// A string on the heap that grows without limit, in buffers of multiples of 32 bytes.
class FWDynamicString : public FWString {
public:
    FWDynamicString();
    FWDynamicString(const FWString& other);
    FWDynamicString(const FWDynamicString& other);
    FWDynamicString(const char* text);
    FWDynamicString(int32_t count, const void* bytes);
    ~FWDynamicString() override;

    FWDynamicString& operator=(const FWString& other);
    FWDynamicString& operator=(const FWDynamicString& other);

    void SetLength(int32_t n) override;
    void Reserve(int32_t n) override;

    // The buffer size for n bytes: 32 for 0, else n rounded up to a multiple of 32.
    static int32_t RoundCapacity(int32_t n);
    // The size of the current buffer in bytes.
    int32_t Capacity() const { return fCapacity; }

private:
    int32_t fCapacity;
};

#endif
