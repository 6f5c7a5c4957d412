#ifndef HEXBYTES_H
#define HEXBYTES_H

// Bytes written as hexadecimal digit pairs. Whatever else stands between the digits (spaces,
// the pieces of a layout) is passed over, so a test can set a file out field by field.

#include <string>

inline std::string FromHex(const std::string& hex)
{
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        int digit = (c >= '0' && c <= '9') ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes += char(high * 16 + digit);
            high = -1;
        }
    }
    return bytes;
}

#endif
