/*
 * Cleans, compares and cuts texts whose first byte holds the length and whose characters start at
 * index 1, next to a few functions for zero-ended text. Host names pass through two steps, the
 * removal of file suffixes and then a pass over the characters, and the name comparisons run those
 * same steps on local copies. Number texts are made by one formatter, which both public number
 * functions share. Line functions take 0-based offsets into zero-ended text and treat the carriage
 * return as the line end.
 */
#include "StringUtils.h"

#include "PString.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The order matters: ".tiff" comes before ".tif", since removing ".tif" first would turn
// "wood.tiff" into "woodf".
const char* const kPictureSuffixes[] = {".bmp", ".tiff", ".tif", ".iff", ".image",
                                        ".img", ".jpg", ".shd"};

// Channel groups of the host; a channel's group is never the object that owns it.
const char* const kChannelGroupNames[] = {
    "X-Form",       "Stereo",   "Focus",   "Shadow Option", "Fog Option", "Glow Option",
    "Light Option", "Material", "Viduror", "Deformation",   "Morph",      "Textures",
    "Bone",         "Smoke Option", "Filter", "Special",    "Geometry"};

const unsigned char kBlank = ' ';
const unsigned char kTab = '\t';
const unsigned char kReturn = 13;
const unsigned char kLineFeed = 10;

// Punctuation that neither a host name nor an identifier may keep.
bool IsClassA(unsigned char c)
{
    // A blank is not in this class, so CleanTail and ReplaceAll test for it themselves.
    return (c >= 33 && c <= 38) || (c >= 40 && c <= 47) || (c >= 58 && c <= 62) || c == 91 ||
           c == 93 || c == 94 || c == 123 || c == 125;
}

// The same without the point, which channel names use for their members.
bool IsClassB(unsigned char c)
{
    return c != '.' && IsClassA(c);
}

unsigned char FoldCase(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

void RemoveCSuffix(unsigned char* str, const char* suffix)
{
    removesuffix(str, PS(suffix));
}

// From the second character on: blanks are deleted, illegal characters become '_'.
void CleanTail(unsigned char* name, bool (*illegal)(unsigned char))
{
    // Without this return an empty name would get length 1 from the last line, as out starts at 2.
    if (name[0] == 0)
        return;
    // The first character is kept whatever it is. out never runs ahead of in, so the name can be
    // rewritten in place: "a b-c" becomes "ab_c" and the length drops from 5 to 4.
    uint32_t out = 2;
    for (uint32_t in = 2; in <= name[0]; ++in) {
        const unsigned char c = name[in];
        if (c == kBlank)
            continue;
        name[out++] = illegal(c) ? '_' : c;
    }
    name[0] = static_cast<unsigned char>(out - 1);
}

void ReplaceAll(unsigned char* name, bool (*illegal)(unsigned char))
{
    // Unlike CleanTail this keeps the length and starts at the first character: "a b" becomes
    // "a_b", not "ab".
    for (uint32_t i = 1; i <= name[0]; ++i)
        if (name[i] == kBlank || illegal(name[i]))
            name[i] = '_';
}

void SetText(unsigned char* out, const char* bytes, uint32_t count)
{
    // The length must fit in one byte, so longer input is cut to its first 255 characters.
    if (count > static_cast<uint32_t>(kPStrMaxLength))
        count = kPStrMaxLength;
    // memmove allows bytes to overlap out, and the length byte is written only after the
    // characters have been moved.
    std::memmove(out + 1, bytes, count);
    out[0] = static_cast<unsigned char>(count);
}

// Length of text, counting no further than limit.
uint32_t BoundedLength(const char* text, uint32_t limit)
{
    uint32_t n = 0;
    // The limit is tested first, so text[limit] is never read.
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

// The number text as a C string of at most 255 characters, into out (256 bytes).
void FloatText(double theNum, char* out)
{
    // The C libraries disagree on whether a NaN shows its sign; it never does here.
    if (std::isnan(theNum))
        theNum = std::fabs(theNum);
    // A double has at most 309 digits before the point; with sign, point and ten decimals
    // the fixed text stays well below this size.
    char text[400];
    const int written = std::snprintf(text, sizeof text, "%1.*f", 10, theNum);
    // snprintf returns the length it needed, or a negative number on failure; either a failure or
    // a text that did not fit ends up as an empty text.
    size_t length = written > 0 ? static_cast<size_t>(written) : 0;
    if (length >= sizeof text)
        length = 0;
    text[length] = 0;
    // Only a text with a point is trimmed, which leaves "inf" and "nan" alone. The zeros of an
    // integer part survive because the loop stops at the point: "100.0000000000" becomes "100."
    // and then "100".
    if (std::memchr(text, '.', length)) {
        while (length > 0 && text[length - 1] == '0')
            --length;
        if (length > 0 && text[length - 1] == '.')
            --length;
        text[length] = 0;
    }
    // Besides negative zero this catches small negative numbers that round away: -1e-12 prints as
    // "-0.0000000000" and is trimmed to "-0".
    if (std::strcmp(text, "-0") == 0) {
        std::strcpy(text, "0");
        length = 1;
    }
    // 1e300 has 301 digits in fixed notation and so becomes "1e+300".
    if (length > static_cast<size_t>(kPStrMaxLength)) {
        // Too long for a length-prefixed text: exponent notation keeps the value readable
        // where cutting would drop digits from its integer part.
        const int exponentForm = std::snprintf(text, sizeof text, "%.10g", theNum);
        length = exponentForm > 0 ? static_cast<size_t>(exponentForm) : 0;
        text[length] = 0;
    }
    // length is at most 255 here, so the text and its zero fit the 256 bytes of out.
    std::memcpy(out, text, length + 1);
}

}  // namespace

int32_t PStrCompareNoCase(const unsigned char* a, const unsigned char* b)
{
    const uint32_t shorter = a[0] < b[0] ? a[0] : b[0];
    for (uint32_t i = 1; i <= shorter; ++i) {
        // Folding goes to upper case, which places '_' (95) after the letters (65 to 90); folding
        // to lower case would put it before them.
        const unsigned char ca = FoldCase(a[i]);
        const unsigned char cb = FoldCase(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With equal characters the shorter text comes first. The result is then the difference in
    // length, such as -2 for "AB" and "abcd", so callers should use only its sign.
    return static_cast<int32_t>(a[0]) - static_cast<int32_t>(b[0]);
}

int32_t BlockCompare(const void* s1, const void* s2, uint32_t n)
{
    const unsigned char* a = static_cast<const unsigned char*>(s1);
    const unsigned char* b = static_cast<const unsigned char*>(s2);
    for (uint32_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
    return 0;
}

bool StringsSorted(const unsigned char* a, const unsigned char* b)
{
    return PStrCompare(a, b) <= 0;
}

bool CStrEq(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

int32_t PStrCompareObject(const unsigned char* a, const unsigned char* b)
{
    // The cleaning functions work in place, so they get copies. Different names can compare equal:
    // "a b" and "a_b" both become "a_b".
    PStr255 first;
    PStr255 second;
    PStrCpy(first, a);
    PStrCpy(second, b);
    CorrectPStringObject(first);
    CorrectPStringObject(second);
    return PStrCompare(first, second);
}

int32_t PStrCompareParent(const unsigned char* a, const unsigned char* b)
{
    PStr255 first;
    PStr255 second;
    PStrCpy(first, a);
    PStrCpy(second, b);
    // Underscores are stripped after cleaning because cleaning can create them: "Box!" becomes
    // "Box_" and then "Box".
    MakeGoodParentName(first);
    StripTrailingUnderscores(first);
    MakeGoodParentName(second);
    StripTrailingUnderscores(second);
    return PStrCompare(first, second);
}

bool GoodParentName(const unsigned char* name, const unsigned char* channelname)
{
    if (PStrPos(name, channelname) != 0)
        return false;
    // The group names are spelled with their blanks and hyphens, so the test needs the name before
    // cleaning; MakeGoodParentName turns "X-Form" into "X_Form", which matches none of them.
    for (const char* group : kChannelGroupNames)
        if (PStrCompare(name, PS(group)) == 0)
            return false;
    return true;
}

void removesuffix(unsigned char* str, const unsigned char* suffix)
{
    // Positions count from 1, which leaves 0 to mean that the suffix does not occur.
    const uint32_t at = PStrPos(suffix, str);
    if (at != 0)
        PStrDelete(str, static_cast<int32_t>(at), suffix[0]);
}

void MakeGoodParentName(unsigned char* name)
{
    // Suffixes go first, because CleanTail turns their point into '_' and they would no longer
    // match: "Wood.bmp" has to become "Wood", not "Wood_bmp".
    for (const char* suffix : kPictureSuffixes)
        RemoveCSuffix(name, suffix);
    CleanTail(name, IsClassA);
}

void ReplaceIllegalChannelChars(unsigned char* name)
{
    for (const char* suffix : kPictureSuffixes)
        RemoveCSuffix(name, suffix);
    // With the point kept, "My Box.pos.X" becomes "MyBox.pos.X" and its member can still be split
    // off by RemoveMember.
    CleanTail(name, IsClassB);
}

void StripTrailingUnderscores(unsigned char* name)
{
    // A name made only of underscores ends up empty.
    while (name[0] > 0 && name[name[0]] == '_')
        --name[0];
}

void CorrectPStringVariable(unsigned char* name)
{
    ReplaceAll(name, IsClassB);
}

void CorrectPStringObject(unsigned char* name)
{
    // The longer suffix goes first; removing ".plm" alone would leave " Group" behind, which would
    // end up as "_Group".
    RemoveCSuffix(name, ".plm Group");
    RemoveCSuffix(name, ".plm");
    // The length test keeps a stale byte behind an empty name from being taken for a digit. "2
    // Ball.plm" becomes "2 Ball", "_2 Ball" and finally "_2_Ball".
    if (name[0] > 0 && name[1] >= '0' && name[1] <= '9')
        PStrInsert(PS("_"), name, 1);
    ReplaceAll(name, IsClassA);
}

void CStrAppend(char* dst, const char* src)
{
    // dst must already be zero-ended and have room for both texts and the final zero, as strcat
    // checks no size.
    std::strcat(dst, src);
}

int32_t FindSubstring(const char* text, const char* pattern)
{
    const char* found = std::strstr(text, pattern);
    return found ? static_cast<int32_t>(found - text) : 0;
}

void PStrTrim(unsigned char* str)
{
    // The end is trimmed first, so a text of blanks is already empty when the start is examined.
    while (str[0] > 0 && str[str[0]] == kBlank)
        --str[0];
    uint32_t lead = 0;
    while (lead < str[0] && str[lead + 1] == kBlank)
        ++lead;
    if (lead > 0)
        PStrDelete(str, 1, static_cast<int32_t>(lead));
}

void StripStartingBlanks(unsigned char* str)
{
    uint32_t lead = 0;
    while (lead < str[0] && (str[lead + 1] == kBlank || str[lead + 1] == kTab))
        ++lead;
    if (lead > 0)
        PStrDelete(str, 1, static_cast<int32_t>(lead));
}

uint32_t GetLineNum(const char* text, uint32_t ofs)
{
    uint32_t line = 1;
    for (uint32_t i = 0; i < ofs && text[i] != 0; ++i)
        if (static_cast<unsigned char>(text[i]) == kReturn)
            ++line;
    return line;
}

void CopyLineUntilStart(unsigned char* out, const char* text, uint32_t startofs)
{
    out[0] = 0;
    // An offset behind the text's end reads no further than its terminator.
    const uint32_t length = BoundedLength(text, startofs + 1);
    // The text ends at or before startofs, so its last character is used instead: "ab" with offset
    // 5 continues with offset 1. An empty text gives an empty line.
    if (length <= startofs) {
        if (length == 0)
            return;
        startofs = length - 1;
    }
    if (static_cast<unsigned char>(text[startofs]) == kReturn)
        return;
    uint32_t lineStart = startofs;
    while (lineStart > 0 && static_cast<unsigned char>(text[lineStart - 1]) != kReturn)
        --lineStart;
    uint32_t count = startofs + 1 - lineStart;
    // The characters nearest startofs are kept: a count of 300 moves lineStart on by 45.
    if (count > static_cast<uint32_t>(kPStrMaxLength)) {
        lineStart += count - kPStrMaxLength;
        count = kPStrMaxLength;
    }
    SetText(out, text + lineStart, count);
    StripStartingBlanks(out);
}

void CopyLineUntilEnd(unsigned char* out, const char* text, uint32_t startofs)
{
    out[0] = 0;
    // An offset exactly at the terminator passes this test and gives an empty line; one beyond it
    // returns here, before text[startofs] is read.
    if (BoundedLength(text, startofs) < startofs)
        return;
    uint32_t count = 0;
    while (count < static_cast<uint32_t>(kPStrMaxLength) && text[startofs + count] != 0 &&
           static_cast<unsigned char>(text[startofs + count]) != kReturn)
        ++count;
    SetText(out, text + startofs, count);
}

char* PCLineBreaks(const char* text, uint32_t* size)
{
    const uint32_t count = *size;
    // In the worst case each byte is a line end and grows to two, plus the final zero. The size_t
    // arithmetic keeps the doubling from wrapping at 32 bits on 64-bit systems.
    char* result = static_cast<char*>(std::malloc(2 * static_cast<size_t>(count) + 1));
    if (!result)
        return nullptr;
    size_t out = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != kReturn && c != kLineFeed) {
            result[out++] = text[i];
            continue;
        }
        // A pair of the two different line-end bytes is one line end.
        if (i + 1 < count) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            // Two equal bytes are two line ends: CR CR LF gives two pairs, the first CR alone and
            // then CR LF together.
            if ((next == kReturn || next == kLineFeed) && next != c)
                ++i;
        }
        result[out++] = static_cast<char>(kReturn);
        result[out++] = static_cast<char>(kLineFeed);
    }
    result[out] = 0;
    *size = static_cast<uint32_t>(out);
    return result;
}

bool ValidateExpression(char* expressionText, uint32_t expressionTextSize)
{
    bool blanked = false;
    for (uint32_t i = 0; i < expressionTextSize; ++i) {
        const unsigned char c = static_cast<unsigned char>(expressionText[i]);
        if (c == kLineFeed) {
            if (i + 1 < expressionTextSize &&
                static_cast<unsigned char>(expressionText[i + 1]) == kReturn) {
                // The carriage return that follows stays and ends the line, so the text keeps its
                // length.
                expressionText[i] = ' ';
                blanked = true;
            } else {
                // This change is not reported: a text in which only lone line feeds were replaced
                // still returns false.
                expressionText[i] = static_cast<char>(kReturn);
            }
        } else if (c == 3 || c == 127) {
            expressionText[i] = ' ';
            blanked = true;
        }
    }
    if (expressionTextSize > 0)
        expressionText[expressionTextSize] = 0;
    return blanked;
}

unsigned char* PStrFloatStrBetter(double theNum)
{
    // The text is built here first because its length has to go in front of it.
    char text[kPStrMaxLength + 1];
    FloatText(theNum, text);
    unsigned char* result = PStrNext();
    SetText(result, text, static_cast<uint32_t>(std::strlen(text)));
    return result;
}

char* CStrFloatStrBetter(double theNum)
{
    // The ring slot is used as a plain C string, so it must hold the 256 bytes FloatText may fill,
    // and its first byte is a character, not a length.
    char* result = reinterpret_cast<char*>(PStrNext());
    FloatText(theNum, result);
    return result;
}

unsigned char* ExtractFilename(const unsigned char* fullpath)
{
    uint32_t start = 1;
    for (uint32_t i = 1; i <= fullpath[0]; ++i)
        if (fullpath[i] == '\\')
            start = i + 1;
    // For "dir\a.cpp" the length is 9 and start is 5, so count is 5. A path that ends in a
    // backslash gives an empty name.
    const int32_t count = static_cast<int32_t>(fullpath[0] + 1 - start);
    return PStrSub(fullpath, static_cast<int32_t>(start), count);
}

bool RemoveMember(unsigned char* name)
{
    const uint32_t length = name[0];
    // Characters count from 1, so the one before the last is at length - 1: "pos.X" has its point
    // at 4 and is cut to length 3. "pos.XY" stays as it is.
    if (length < 2 || name[length - 1] != '.')
        return false;
    name[0] = static_cast<unsigned char>(length - 2);
    return true;
}

bool RemoveMember(char* name)
{
    const size_t length = std::strlen(name);
    // The same test with 0-based indexes, hence length - 2.
    if (length < 2 || name[length - 2] != '.')
        return false;
    name[length - 2] = 0;
    return true;
}
