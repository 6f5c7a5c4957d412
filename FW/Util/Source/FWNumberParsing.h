#ifndef FWNUMBERPARSING_H
#define FWNUMBERPARSING_H

#include <cstdint>

class FWAngleUnit;
class FWLengthUnit;
class FWString;
class RETokenizer;

// The number kinds of number fields. Every pattern also accepts each beginning of a valid
// text, so a field that checks each keystroke lets the user type it character by character.
enum FWNumberKind : int16_t {
    kFWUnsignedIntegerNumber = 0,  // 12, +12
    kFWSignedIntegerNumber = 1,    // -12
    kFWUnsignedRealNumber = 2,     // 1.5e3, .5, 1.
    kFWSignedRealNumber = 3,       // -1.5e3
    kFWOnOffNumber = 4,            // on, off (any case)
    kFWExpressionListNumber = 5    // @, @+5;@*2, @50%, @#
};

// Start-up and shut-down of number and unit parsing, for the application's platform
// start-up and its termination: the units, then the number tokenizers; the cleanup releases
// every tokenizer made here (the length and angle tokenizers are rebuilt if used again).
// Both may be called more than once.
void FWInitNumberParsing();
void FWCleanupNumberParsing();

// Creates and compiles the eleven number tokenizers unless they exist.
void FWInitNumberPatterns();
void FWReleaseNumberPatterns();
// The tokenizer of a number kind, optionally also accepting an expression list; built when
// needed, owned here. Null for a kind outside 0..5.
RETokenizer* FWGetNumberPattern(int16_t kind, bool withExpressions);

// The tokenizers of length and angle texts, built on first use and owned here.
RETokenizer* FWGetLengthTokenizer();
RETokenizer* FWGetAngleTokenizer();
// Adds the patterns of length (angle) texts to a tokenizer after its Reset: hyphen runs as
// separators (lengths only), the bare number, then every unit's pattern in list order.
void FWAddLengthPatterns(RETokenizer& tokenizer);
void FWAddAnglePatterns(RETokenizer& tokenizer);

// Reads a text such as "5ft 3in" term by term: the first term fixes the unit, later terms
// are converted into it and added. True when the whole text was read; at the first
// character that begins no term the result is false and value and unit hold the sum read
// so far. A text of separators only gives true, 0 and no unit; the empty text true, 0 and
// the default unit.
bool FWParseLength(const FWString& text, double& value, const FWLengthUnit*& unit);
bool FWParseAngle(const FWString& text, double& value, const FWAngleUnit*& unit);

#endif
