#ifndef TOKENRULES_H
#define TOKENRULES_H

#include <cstddef>

#include "t_operator.h"

// How the language reads characters, names and numbers: shared by the tokenizer and by the
// walk that checks a text for the C++ translator, so that both read a text alike.

inline bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isNameChar(unsigned char c) {
  return isLetter(c) || isDigit(c) || c == '#' || c == '$' || c == '.' || c == '_';
}

// The longest name the language accepts.
constexpr int kLongestName = 127;

// A name without a dot that is a type keyword ("float", "double", "int", "long", "bool",
// "vec", "vec4", "string", "object", "data"): true and its token.
bool isKeyword(const char* name, t_operator* token);

// The integer reading of a number literal (decimal, 0x hexadecimal or a leading 0 octal):
// the characters it takes, and its value. Digits accumulate in a double, so literals beyond
// 32 bits keep their value.
size_t readInteger(const unsigned char* s, double* result);
// The floating reading: digits, an optional point with digits, an optional exponent that
// counts only with digits. Answers the characters it takes; *mantissaLength those before the
// exponent.
size_t doubleExtent(const unsigned char* s, size_t* mantissaLength);
// The value of the floating reading of n characters, without the locale; out-of-range values
// become infinity or 0 as the C conversion gives them.
double convertDouble(const unsigned char* s, size_t n, size_t mantissaEnd);

#endif
