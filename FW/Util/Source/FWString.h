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
    void Set(const char* text);  // a null text empties the string
    void SetIfNotNull(const char* text);
    bool SetFromStringList(int16_t listID, int16_t index);  // a 'STR#' entry (in FWApp)
    void CopyTo(FWString& destination) const;

    void AppendBytes(int32_t n, const void* bytes);
    void Append(const FWString& other);
    void Append(const char* text);
    void Append(char c);
    void AppendIfNotNull(const char* text);

    void SetLong(int32_t value);
    // "%d" right-aligned in width characters, '0'-filled on the left (before any minus
    // sign). Widths above 255 count as 255, so the number itself is always kept.
    void SetLongPadded(int32_t value, int32_t width);
    // "%*.*f" of the value; unless keepZeros, trailing zeros after the point are dropped
    // down to one ("2.0"), and "-0.0" becomes "0.0". Widths beyond +/-255 count as
    // +/-255; a text still longer than 255 characters (1e300, a huge precision) is cut
    // there before the zeros are dropped.
    void SetFloat(double value, int16_t width, int16_t precision, bool keepZeros);
    // "1 hr, 2 min, 30 sec" from ticks of 1/60 s.
    void SetDuration(int32_t ticks);
    // "1 byte", "%d bytes", "%0.1f KB" or "%0.1f MB".
    void SetByteSize(int32_t bytes);

    int32_t ToLong() const;
    // atof of the text, but 0 for the empty text, a lone '.' and a lone '-'.
    double ToFloat() const;

    // Positions out of range are clamped to the text (from to [0, length], to to
    // [from, length]); nothing outside the text is touched.
    // Removes [from, to).
    void Delete(int32_t from, int32_t to);
    // Replaces [from, to) by text; a null text does nothing. A fixed string keeps the first
    // N characters of the result.
    void Insert(const FWString* text, int32_t from, int32_t to);
    // The destination receives characters from..to, both included (clamped to the text;
    // empty when to < from).
    void SubString(int32_t from, int32_t to, FWString& destination) const;
    // Replaces the first "^<digit>" marker by value; false (text unchanged) when there is
    // none or the digit is outside 0-9.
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
