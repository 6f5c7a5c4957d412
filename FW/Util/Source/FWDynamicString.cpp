/*
 * Manages the heap buffer of a string whose text pointer and length are inherited. The
 * constructors funnel into the one taking a count and bytes, and a later move to another buffer
 * size allocates and copies before it frees. The buffer keeps room for fLength bytes plus a
 * terminating zero.
 */
#include "FWDynamicString.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

char* AllocateText(int32_t capacity)
{
    return new char[static_cast<size_t>(capacity)];
}

} // namespace

int32_t FWDynamicString::RoundCapacity(int32_t n)
{
    if (n <= 0)
        return 32;
    if (n > INT32_MAX - 31)
        throw std::bad_alloc();
    // Callers add one byte for the terminator, which decides the step: length 31 needs 32 and
    // stays at 32, length 32 needs 33 and takes 64.
    return (n + 31) / 32 * 32;
}

FWDynamicString::FWDynamicString() : FWDynamicString(0, nullptr)
{
}

FWDynamicString::FWDynamicString(const FWString& other) : FWDynamicString(other.Length(), other.CStr())
{
}

FWDynamicString::FWDynamicString(const FWDynamicString& other)
    : FWDynamicString(other.Length(), other.CStr())
{
}

FWDynamicString::FWDynamicString(const char* text)
    : FWDynamicString(text ? static_cast<int32_t>(std::strlen(text)) : 0, text)
{
}

FWDynamicString::FWDynamicString(int32_t count, const void* bytes) : FWString(), fCapacity(0)
{
    if (count < 0 || !bytes)
        count = 0;
    fCapacity = RoundCapacity(count + 1);
    fText = AllocateText(fCapacity);
    if (count > 0)
        std::memcpy(fText, bytes, static_cast<size_t>(count));
    fText[count] = 0;
    fLength = count;
}

FWDynamicString::~FWDynamicString()
{
    delete[] fText;
}

FWDynamicString& FWDynamicString::operator=(const FWString& other)
{
    Set(other);
    return *this;
}

FWDynamicString& FWDynamicString::operator=(const FWDynamicString& other)
{
    Set(other);
    return *this;
}

// Lengths so large that their buffer size would not fit in 32 bits fail like an
// exhausted allocator.
static void CheckLength(int32_t n)
{
    if (n > INT32_MAX - 32)
        throw std::bad_alloc();
}

void FWDynamicString::SetLength(int32_t n)
{
    if (n < 0)
        n = 0;
    CheckLength(n);
    if (n == fLength)
        return;
    int32_t wanted = RoundCapacity(n + 1);
    // The buffer is never smaller than the rounded size of the current length, so equal rounded
    // sizes mean the text fits in place: 5 to 20 stays in 32 bytes, 5 to 40 moves to 64.
    if (wanted != RoundCapacity(fLength + 1)) {
        // Allocate before letting go of the old text, so that a failed allocation leaves
        // the string as it was.
        char* text = AllocateText(wanted);
        std::memcpy(text, fText, static_cast<size_t>(n < fLength ? n : fLength));
        delete[] fText;
        fText = text;
        fCapacity = wanted;
    }
    // Growth sets no bytes between the old length and n; the caller has to fill them.
    fText[n] = 0;
    fLength = n;
}

void FWDynamicString::Reserve(int32_t n)
{
    if (n == fLength || n < 0)
        return;
    CheckLength(n);
    int32_t wanted = RoundCapacity(n + 1);
    if (wanted > RoundCapacity(fLength + 1)) {
        char* text = AllocateText(wanted);
        std::memcpy(text, fText, static_cast<size_t>(fLength) + 1);
        delete[] fText;
        fText = text;
        fCapacity = wanted;
    }
}
