#include "FWTextBuffer.h"

#include "Win32_FWUtils.h"

#include <cstring>
#include <vector>

bool FWTextReplaceFirst(char* buffer, int32_t& length, const char* replacement,
                        int32_t replacementLength, const char* pattern, int32_t patternLength)
{
    if (!buffer || !pattern || length < 0 || patternLength <= 0 || replacementLength < 0 ||
        (!replacement && replacementLength > 0) || patternLength > length)
        return false;

    int32_t found = -1;
    for (int32_t i = 0; i + patternLength <= length; ++i) {
        if (buffer[i] == pattern[0] &&
            std::memcmp(buffer + i + 1, pattern + 1, static_cast<size_t>(patternLength - 1)) == 0) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return false;

    int32_t tailFrom = found + patternLength;
    int32_t tailLength = length - tailFrom;
    std::memmove(buffer + found + replacementLength, buffer + tailFrom, static_cast<size_t>(tailLength));
    if (replacementLength > 0)
        std::memmove(buffer + found, replacement, static_cast<size_t>(replacementLength));
    length = length - patternLength + replacementLength;
    buffer[length] = 0;
    return true;
}

void FWTextReverse(char* text, int32_t length)
{
    if (!text || length <= 1)
        return;

    std::vector<char> out;
    out.reserve(static_cast<size_t>(length));
    // A multi-byte character is met from its last byte; groupEnd is that byte's position
    // while the character is being collected, -1 otherwise.
    int32_t groupEnd = -1;
    auto flush = [&](int32_t groupStart) {
        out.insert(out.end(), text + groupStart, text + groupEnd + 1);
        groupEnd = -1;
    };

    for (int32_t i = length - 1; i >= 0; --i) {
        switch (FWCharBoundary(text, length, i)) {
        case kFWCharTrail:
            // A trail byte while a group is open means the open group had no lead byte:
            // keep its bytes as they are rather than lose them.
            if (groupEnd >= 0)
                flush(i + 1);
            groupEnd = i;
            break;
        case kFWCharOther:
            if (groupEnd < 0)
                groupEnd = i;
            break;
        case kFWCharLead:
            if (groupEnd < 0)
                groupEnd = i;
            flush(i);
            break;
        default:
            if (groupEnd >= 0)
                flush(i + 1);
            out.push_back(text[i]);
            break;
        }
    }
    if (groupEnd >= 0)
        flush(0);
    std::memcpy(text, out.data(), static_cast<size_t>(length));
}
