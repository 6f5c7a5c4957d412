/*
 * Recognises type keywords and number literals at the start of a character sequence. The number
 * readers return how many characters belong to the literal, 0 when there is none. Floating-point
 * literals take two steps: doubleExtent measures the text, then convertDouble turns exactly that
 * extent into a value, using the mantissa length found in the first step. No state is kept between
 * calls.
 */
#include "TokenRules.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

// Matching is exact and case-sensitive, and *token is written only on a match. A new keyword needs
// a case for its first letter, or it is never compared.
bool isKeyword(const char* name, t_operator* token) {
  // Most names are no keyword; the first character rules out nearly all of them cheaply.
  switch (name[0]) {
    case 'f':
      // float, double, int, long and bool share one token, so later stages cannot tell them apart
      // by it.
      if (std::strcmp(name, "float") == 0) { *token = operator_FLOAT; return true; }
      return false;
    case 'd':
      if (std::strcmp(name, "double") == 0) { *token = operator_FLOAT; return true; }
      if (std::strcmp(name, "data") == 0) { *token = operator_DATA; return true; }
      return false;
    case 'i':
      if (std::strcmp(name, "int") == 0) { *token = operator_FLOAT; return true; }
      return false;
    case 'l':
      if (std::strcmp(name, "long") == 0) { *token = operator_FLOAT; return true; }
      return false;
    case 'b':
      if (std::strcmp(name, "bool") == 0) { *token = operator_FLOAT; return true; }
      return false;
    case 'v':
      if (std::strcmp(name, "vec") == 0) { *token = operator_VEC; return true; }
      if (std::strcmp(name, "vec4") == 0) { *token = operator_VEC4; return true; }
      return false;
    case 's':
      if (std::strcmp(name, "string") == 0) { *token = operator_STRING; return true; }
      return false;
    case 'o':
      if (std::strcmp(name, "object") == 0) { *token = operator_OBJECT; return true; }
      return false;
    default: return false;
  }
}

// The text must end in a character that is no digit, such as a terminating zero, because no length
// is passed. Summing in a double means long literals lose precision instead of wrapping around.
// "0x1F" gives 31 and length 4.
size_t readInteger(const unsigned char* s, double* result) {
  size_t n = 0;
  double v = 0.0;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    auto hex = [](unsigned char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (hex(s[2]) >= 0) {
      n = 2;
      while (hex(s[n]) >= 0) v = v * 16.0 + hex(s[n++]);
      *result = v;
      return n;
    }
    *result = 0.0;  // "0x" without digits is the 0 alone
    return 1;
  }
  // A leading 0 means octal, and reading stops at the first other digit: "017" gives 15, while
  // "019" gives 1 with length 2, leaving the 9 unread.
  if (s[0] == '0') {
    n = 1;
    while (s[n] >= '0' && s[n] <= '7') v = v * 8.0 + (s[n++] - '0');
    *result = v;
    return n;
  }
  while (isDigit(s[n])) v = v * 10.0 + (s[n++] - '0');
  *result = v;
  return n;
}

size_t doubleExtent(const unsigned char* s, size_t* mantissaLength) {
  size_t n = 0;
  while (isDigit(s[n])) ++n;
  // A literal must start with a digit, so ".5" is refused here and *mantissaLength stays
  // unwritten.
  if (n == 0) return 0;
  size_t mantissaEnd = n;
  if (s[n] == '.') {
    ++n;
    while (isDigit(s[n])) ++n;
    mantissaEnd = n;
  }
  if (s[n] == 'e' || s[n] == 'E') {
    // The exponent counts only if a digit follows: "1.5e-3" has extent 6 and mantissa length 3,
    // but "2e+" has extent 1.
    size_t e = n + 1;
    if (s[e] == '+' || s[e] == '-') ++e;
    if (isDigit(s[e])) {
      while (isDigit(s[e])) ++e;
      n = e;
    }
  }
  *mantissaLength = mantissaEnd;
  return n;
}

double convertDouble(const unsigned char* s, size_t n, size_t mantissaEnd) {
  const char* first = reinterpret_cast<const char*>(s);
  double v = 0.0;
  auto [end, ec] = std::from_chars(first, first + n, v, std::chars_format::general);
  (void)end;
  // from_chars leaves v unchanged here and does not tell overflow from underflow, so the decimal
  // magnitude has to decide.
  if (ec == std::errc::result_out_of_range) {
    // Decimal magnitude: position of the first significant digit plus the exponent.
    long long magnitude = 0;
    bool significant = false;
    size_t intDigits = 0;
    for (size_t i = 0; i < mantissaEnd && s[i] != '.'; ++i) {
      if (s[i] != '0' || significant) { significant = true; ++intDigits; }
    }
    if (significant) magnitude = static_cast<long long>(intDigits) - 1;
    else {
      size_t i = 0;
      while (i < mantissaEnd && s[i] != '.') ++i;
      long long zeros = 0;
      for (++i; i < mantissaEnd && s[i] == '0'; ++i) ++zeros;
      // "0.001" has two zeros after the point, giving -3.
      magnitude = -zeros - 1;
    }
    if (n > mantissaEnd) {
      size_t e = mantissaEnd + 1;
      bool negative = s[e] == '-';
      if (s[e] == '+' || s[e] == '-') ++e;
      long long exponent = 0;
      // Growth stops once the exponent reaches 100000000, so a long digit string cannot overflow
      // it.
      for (; e < n; ++e) exponent = exponent < 100000000 ? exponent * 10 + (s[e] - '0') : exponent;
      magnitude += negative ? -exponent : exponent;
    }
    // The sign is enough, as such values lie far from 1: "1e400" has magnitude 400 and becomes
    // infinity, "0.001e-400" has -403 and becomes 0.
    v = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return v;
}

