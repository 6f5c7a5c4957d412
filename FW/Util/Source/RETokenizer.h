#ifndef RETOKENIZER_H
#define RETOKENIZER_H

#include "RECharacterSet.h"
#include "RETokenAction.h"

#include <cstdint>
#include <memory>
#include <vector>

class FWString;
class RENode;

// Token ids with a fixed meaning in results.
enum : int16_t {
    kRETokenEnd = -1,        // the end of the text
    kRETokenSeparator = -2,  // a token that callers may skip
    kRETokenNoMatch = -3,    // a character that begins no token (also: a non-accepting state)
    kRETokenNotReady = -4    // the tokenizer awaits compilation or has no input
};

// A compiled set of patterns that splits text into tokens, always taking the longest match;
// between patterns that accept the same longest text, the one added first wins.
//
// Construct, Reset, AddPattern as often as needed, Compile; then SetInput and NextToken, or
// the whole-text checks. Patterns are parsed as they are added, using the process's one
// position table, so only one tokenizer at a time may be between its Reset and its Compile.
class RETokenizer {
public:
    RETokenizer();
    ~RETokenizer();
    RETokenizer(const RETokenizer&) = delete;
    RETokenizer& operator=(const RETokenizer&) = delete;

    // Forgets tables, input and patterns; with addSpaceSeparator, runs of spaces become
    // separators (the pattern "\x20+" with id -2).
    void Reset(bool addSpaceSeparator, bool caseSensitive);
    // Ids -1 and -4 are refused; a pattern with an error (or one that would take the
    // positions past 2048) is dropped. Nothing is reported either way.
    void AddPattern(const char* pattern, int16_t tokenId, RETokenActionFactory factory = nullptr);
    void AddPattern(const FWString& pattern, int16_t tokenId, RETokenActionFactory factory = nullptr);
    void RemovePattern(int16_t tokenId);

    // Builds the automaton from the patterns added since Reset. Does nothing unless the
    // tokenizer awaits compilation and has patterns. When the automaton is too large (a
    // state whose transitions find no room in the 2048 slots of the packing row, or more
    // than kMaxBuildStates states while building), the patterns are discarded and the
    // tokenizer stays not ready: NextToken answers -4 and the whole-text checks answer false
    // until it is Reset and rebuilt. Answers IsReady().
    bool Compile();
    bool IsReady() const { return !fAwaitingCompilation && !fToken.empty(); }

    // The tokenizer keeps the pointer: the caller keeps the text alive while reading it. A
    // null text forgets the input. Ignored while awaiting compilation.
    void SetInput(const char* text);
    void SetInput(const FWString& text);

    // The next token id, or -1, -3 (the offending character is skipped) or -4. When action
    // is given, a token (or -1) puts the token's new action there, or none when the pattern
    // has no factory; after -3 and -4 it is left as it was.
    int16_t NextToken(std::unique_ptr<RETokenAction>* action, bool skipSeparators);

    // Whether the text is one token, separators aside (the empty text always is).
    bool IsSingleToken(const char* text);
    bool IsSingleToken(const FWString& text);
    // Whether the text is a sequence of tokens with separators between them.
    bool IsTokenSequence(const char* text);
    bool IsTokenSequence(const FWString& text);

    // Upper bound on automaton states before minimisation, well above what the system's
    // tokenizers need; it keeps patterns that blow up from taking unbounded time and memory.
    static constexpr int32_t kMaxBuildStates = 8192;
    static constexpr int32_t kPackingSlots = 2048;

    // Sizes of the compiled tables (0 before a compile), for diagnostics.
    int32_t StateCount() const { return static_cast<int32_t>(fToken.size()); }
    int32_t SlotCount() const { return static_cast<int32_t>(fNext.size()); }

private:
    struct Entry;
    struct ReadState {
        const uint8_t* position;
        int32_t count;
    };

    void FreeTables();
    bool BuildTables(RENode& root);
    ReadState SaveInput() const { return {fPosition, fCount}; }
    void RestoreInput(const ReadState& state) { fPosition = state.position; fCount = state.count; }

    uint8_t fClassMap[256];
    const uint8_t* fPosition;
    int32_t fCount;
    std::vector<uint16_t> fBase;
    std::vector<int16_t> fNext;
    std::vector<int16_t> fCheck;
    std::vector<int16_t> fToken;
    std::vector<RETokenActionFactory> fFactory;
    std::vector<Entry> fEntries;
    bool fAwaitingCompilation;
    bool fCaseSensitive;
    RECharacterSet fCharacters;
};

#endif
