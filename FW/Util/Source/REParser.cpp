/*
 * Parses a pattern by recursive descent with one token of lookahead, held in fKind and fCharacter.
 * Parse reads the first token, then Alternation, Concatenation, Repetition and Atom call one
 * another from the loosest binding to the tightest, and a group leads from Atom back to
 * Alternation. Leaves take their positions as the text is read, so positions rise from left to
 * right through the pattern, with the end marker's last. Errors leave as exceptions, and the
 * unique_ptr locals free the partial tree.
 */
#include "REParser.h"

#include "RECharacterSet.h"
#include "REExceptions.h"
#include "REPositionTable.h"

namespace {

// Case folding is ASCII only, as in the "C" locale, whatever locale the process runs in.
uint8_t UpperCase(uint8_t c)
{
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// Gives -1 for anything but a hex digit, the terminator included, so Scan stops at the end of the
// text instead of stepping over it.
int32_t HexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

REParser::REParser(RECharacterSet& characters, REPositionTable& positions)
    : fText(nullptr), fKind(kREEnd), fCharacter(0), fCharacters(characters), fPositions(positions),
      fCaseSensitive(true), fNesting(0)
{
}

std::unique_ptr<RENode> REParser::Parse(const char* pattern, bool caseSensitive, int16_t tokenId)
{
    fText = reinterpret_cast<const uint8_t*>(pattern ? pattern : "");
    fCaseSensitive = caseSensitive;
    // A parse that threw inside a group leaves the count raised, so it starts again from 0.
    fNesting = 0;
    Scan();
    std::unique_ptr<RENode> tree;
    if (fKind == kREEnd)
        tree = std::make_unique<REEpsilonNode>();
    else
        tree = Alternation();
    // Whatever follows a complete expression is ignored: "a)b" is "a".
    const int32_t end = fPositions.Add(0);
    // The end marker must be the right child of the root: RETokenizer::AddPattern casts the root
    // and that child to these types.
    return Checked(std::make_unique<REConcatNode>(std::move(tree), std::make_unique<REEndOfRENode>(end, tokenId)));
}

void REParser::Scan()
{
    // Blanks are dropped everywhere, even inside a class, so a pattern that needs one has to
    // escape it, as in \x20.
    while (IsBlank(*fText))
        ++fText;
    const uint8_t c = *fText;
    fCharacter = c;
    if (c == 0) {
        // The pointer stays on the terminator, so further scans give kREEnd again.
        fKind = kREEnd;
        return;
    }
    ++fText;
    switch (c) {
    case '|': fKind = kREAlternation; return;
    case '*': fKind = kREStar; return;
    case '+': fKind = kREPlus; return;
    case '?': fKind = kREQuestion; return;
    case '#': fKind = kREPound; return;
    case '%': fKind = kREPercent; return;
    case '[': fKind = kREClassOpen; return;
    case ']': fKind = kREClassClose; return;
    case '-': fKind = kRERangeMark; return;
    case '^': fKind = kRECaret; return;
    case '(': fKind = kREGroupOpen; return;
    case ')': fKind = kREGroupClose; return;
    case '\\':
        break;
    default:
        fKind = kRELiteral;
        fCharacter = fCaseSensitive ? c : UpperCase(c);
        return;
    }

    // An escape.
    const uint8_t e = *fText;
    if (e == 0) {
        fKind = kREErrorToken;
        return;
    }
    ++fText;
    if (e == 'x' || e == 'X') {
        const int32_t high = HexDigit(*fText);
        if (high < 0) {
            fKind = kREErrorToken;
            return;
        }
        ++fText;
        int32_t value = high;
        // The second digit is optional: \x4g is code 4 followed by the literal g, and \x414 is
        // code 65 followed by the literal 4.
        const int32_t low = HexDigit(*fText);
        if (low >= 0) {
            ++fText;
            value = value * 16 + low;
        }
        // Code 0 ends every text, so no pattern can match it.
        if (value == 0) {
            fKind = kREErrorToken;
            return;
        }
        fCharacter = static_cast<uint8_t>(value);
    } else {
        fCharacter = e;
    }
    fKind = kRELiteral;
    // Escapes are folded too, so \x61 becomes A just as a plain a does when case is ignored.
    if (!fCaseSensitive)
        fCharacter = UpperCase(fCharacter);
}

bool REParser::Accept(RETokenKind kind)
{
    if (fKind != kind)
        return false;
    Scan();
    return true;
}

void REParser::Expect(RETokenKind kind)
{
    if (!Accept(kind))
        throw REMatchFailed(fKind, fCharacter, kind);
}

// Long runs deepen the tree as well as nesting does: abc is built as ((a b) c), three levels high
// before the end marker is joined.
std::unique_ptr<RENode> REParser::Checked(std::unique_ptr<RENode> node) const
{
    if (node->Height() > kMaxHeight)
        throw RENestingTooDeep();
    return node;
}

std::unique_ptr<RENode> REParser::Alternation()
{
    std::unique_ptr<RENode> node = Concatenation();
    while (Accept(kREAlternation))
        node = Checked(std::make_unique<REOrNode>(std::move(node), Concatenation()));
    return node;
}

std::unique_ptr<RENode> REParser::Concatenation()
{
    std::unique_ptr<RENode> node = Repetition();
    // These are the tokens that can begin an atom; another one ends the run and is left for the
    // caller.
    while (fKind == kREClassOpen || fKind == kREGroupOpen || fKind == kRELiteral)
        node = Checked(std::make_unique<REConcatNode>(std::move(node), Repetition()));
    return node;
}

std::unique_ptr<RENode> REParser::Repetition()
{
    std::unique_ptr<RENode> node = Atom();
    for (;;) {
        if (Accept(kREStar))
            node = std::make_unique<REStarNode>(std::move(node));
        else if (Accept(kREPlus))
            node = std::make_unique<REPlusNode>(std::move(node));
        else if (Accept(kREQuestion))
            node = std::make_unique<REQuestionNode>(std::move(node));
        else if (Accept(kREPound))
            node = std::make_unique<REPoundNode>(std::move(node));
        else if (Accept(kREPercent))
            node = std::make_unique<REPercentNode>(std::move(node));
        else
            return node;
        node = Checked(std::move(node));
    }
}

std::unique_ptr<RENode> REParser::Atom()
{
    if (Accept(kREClassOpen)) {
        std::unique_ptr<RENode> node = Class();
        Expect(kREClassClose);
        return node;
    }
    if (fKind == kREGroupOpen) {
        // Checked sees a node once it is built, while nested groups recurse before that, so they
        // need a limit of their own. The 200th open group passes and the 201st throws.
        if (fNesting >= kMaxGroupNesting)
            throw RENestingTooDeep();
        Scan();
        ++fNesting;
        std::unique_ptr<RENode> node = Alternation();
        Expect(kREGroupClose);
        --fNesting;
        return node;
    }
    if (fKind == kRELiteral)
        return Literal();
    throw RECharExpected();
}

std::unique_ptr<RENode> REParser::Literal()
{
    const uint8_t c = fCharacter;
    const int32_t position = fPositions.Add(c);
    fCharacters.Add(c);
    Scan();
    return std::make_unique<RECharNode>(c, position);
}

std::unique_ptr<RENode> REParser::Class()
{
    std::unique_ptr<RENode> node;
    while (fKind == kRELiteral) {
        const uint8_t first = fCharacter;
        Scan();
        std::unique_ptr<RENode> item;
        if (Accept(kRERangeMark)) {
            if (fKind != kRELiteral)
                throw RECharExpected();
            const uint8_t last = fCharacter;
            // Equal ends are refused as well, so [a-a] throws.
            if (first >= last)
                throw REIllegalRange();
            const int32_t position = fPositions.AddRange(first, last);
            // The counter is wider than a byte so that a range ending at 255 terminates.
            for (int32_t c = first; c <= last; ++c)
                fCharacters.Add(static_cast<uint8_t>(c));
            Scan();
            item = std::make_unique<RERangeNode>(first, last, position);
        } else {
            const int32_t position = fPositions.Add(first);
            fCharacters.Add(first);
            item = std::make_unique<RECharNode>(first, position);
        }
        // [a-cx] becomes an or of a three-position range and one character.
        node = node ? Checked(std::make_unique<REOrNode>(std::move(node), std::move(item))) : std::move(item);
    }
    if (!node)
        node = std::make_unique<REEpsilonNode>();
    return node;
}
