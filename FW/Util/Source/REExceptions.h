#ifndef REEXCEPTIONS_H
#define REEXCEPTIONS_H

#include <cstdint>

// Pattern errors. They end the parse of one pattern and never leave RETokenizer::AddPattern,
// which drops the pattern; so they carry no reason text for the user.
class REException {
public:
    virtual ~REException() = default;
};

// A "]" or ")" was expected. The kinds are REParser token kinds.
class REMatchFailed : public REException {
public:
    REMatchFailed(int32_t foundKind, uint8_t character, int32_t expectedKind)
        : fFoundKind(foundKind), fCharacter(character), fExpectedKind(expectedKind) {}

    int32_t FoundKind() const { return fFoundKind; }
    uint8_t Character() const { return fCharacter; }
    int32_t ExpectedKind() const { return fExpectedKind; }

private:
    int32_t fFoundKind;
    uint8_t fCharacter;
    int32_t fExpectedKind;
};

// An atom, or the character after a range mark, is missing.
class RECharExpected : public REException {};

// The patterns of one tokenizer need more than 2048 positions together.
class RETooManyPositions : public REException {};

// A range whose first character is not below its last.
class REIllegalRange : public REException {};

// Groups or postfix operators nested so deep that walking the tree could exhaust the stack.
class RENestingTooDeep : public REException {};

#endif
