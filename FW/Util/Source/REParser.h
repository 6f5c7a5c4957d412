#ifndef REPARSER_H
#define REPARSER_H

#include "RENode.h"

#include <cstdint>
#include <memory>

class RECharacterSet;
class REPositionTable;

// Token kinds of the pattern text.
enum RETokenKind : int32_t {
    kREAlternation,   // |
    kREStar,          // *
    kREPlus,          // +
    kREQuestion,      // ?
    kREPound,         // #
    kREPercent,       // %
    kREClassOpen,     // [
    kREClassClose,    // ]
    kRERangeMark,     // -
    kRECaret,         // ^ (no rule accepts it)
    kREGroupOpen,     // (
    kREGroupClose,    // )
    kRELiteral,
    kREErrorToken,    // a bad escape
    kREEnd
};

// Turns one pattern into its syntax tree, taking positions from the position table and
// recording the characters it can match in the tokenizer's character set. Made for one
// RETokenizer::AddPattern call.
class REParser {
public:
    REParser(RECharacterSet& characters, REPositionTable& positions);

    // The pattern's tree followed by its end marker. Throws one of the pattern errors
    // (REExceptions.h); the nodes built so far are destroyed, the positions taken stay taken.
    std::unique_ptr<RENode> Parse(const char* pattern, bool caseSensitive, int16_t tokenId);

    // Deep enough for every pattern that fits the 2048 positions, shallow enough for the
    // recursive walks over the tree (empty classes and postfix operators take no positions,
    // so the positions alone do not bound the height). Deeper patterns give RENestingTooDeep.
    static constexpr int32_t kMaxGroupNesting = 200;
    static constexpr int32_t kMaxHeight = 2048 + 256;

private:
    void Scan();
    bool Accept(RETokenKind kind);
    void Expect(RETokenKind kind);

    std::unique_ptr<RENode> Alternation();
    std::unique_ptr<RENode> Concatenation();
    std::unique_ptr<RENode> Repetition();
    std::unique_ptr<RENode> Atom();
    std::unique_ptr<RENode> Class();
    std::unique_ptr<RENode> Literal();
    std::unique_ptr<RENode> Checked(std::unique_ptr<RENode> node) const;

    const uint8_t* fText;
    RETokenKind fKind;
    uint8_t fCharacter;
    RECharacterSet& fCharacters;
    REPositionTable& fPositions;
    bool fCaseSensitive;
    int32_t fNesting;
};

#endif
