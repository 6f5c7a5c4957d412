#ifndef FWSTRING_H
#define FWSTRING_H

#include <cstdint>

// The framework's string: a counted byte text in the ANSI code page, always followed by a
// zero byte. The subclasses own the storage; every change goes through SetLength, so a
// fixed-capacity string (FWStr<N>) cuts what does not fit and a dynamic string
// (FWDynamicString) grows.
class FWString {
public:
    virtual ~FWString() = default;

    // Makes the length n and writes the terminator there. The characters between the old
    // and the new length are undefined until the caller fills them.
    virtual void SetLength(int32_t n) = 0;
    // Makes room for n characters without changing the text.
    virtual void Reserve(int32_t n);

    int32_t Length() const { return fLength; }
    const char* CStr() const { return fText; }
    char* CharPtr(int32_t i) { return fText + i; }
    const char* CharAt(int32_t i) const { return fText + i; }

    void SetBytes(int32_t n, const void* bytes);
    void Set(const FWString& other);
    void Set(const char* text);
    void SetIfNotNull(const char* text);
    void CopyTo(FWString& destination) const;

    void AppendBytes(int32_t n, const void* bytes);
    void Append(const FWString& other);
    void Append(const char* text);
    void Append(char c);
    void AppendIfNotNull(const char* text);

    void SetLong(int32_t value);
    void SetLongPadded(int32_t value, int32_t width);
    void SetFloat(double value, int16_t width, int16_t precision, bool keepZeros);
    void SetDuration(int32_t ticks);
    void SetByteSize(int32_t bytes);

    int32_t ToLong() const;
    double ToFloat() const;

    void Delete(int32_t from, int32_t to);
    void Insert(const FWString* text, int32_t from, int32_t to);
    void SubString(int32_t from, int32_t to, FWString& destination) const;
    bool ReplaceParam(const FWString& value, int digit);

    // Case-sensitive, locale-aware comparison of the counted texts.
    bool operator==(const FWString& other) const;
    bool operator==(const char* other) const;
    bool operator!=(const FWString& other) const { return !(*this == other); }
    bool operator!=(const char* other) const { return !(*this == other); }
    bool operator<(const FWString& other) const;
    bool operator<(const char* other) const;

protected:
    FWString() : fText(nullptr), fLength(0) {}
    FWString(const FWString&) = delete;
    FWString& operator=(const FWString&) = delete;

    char* fText;
    int32_t fLength;
};

#endif
