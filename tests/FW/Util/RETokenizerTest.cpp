#include "RETokenAction.h"
#include "RETokenizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A tokenizer holding the given patterns, ids 1, 2, 3, ... in order.
std::unique_ptr<RETokenizer> Compiled(std::vector<std::string> patterns, bool caseSensitive = true,
                                      bool spaceSeparator = false)
{
    auto t = std::make_unique<RETokenizer>();
    t->Reset(spaceSeparator, caseSensitive);
    int16_t id = 1;
    for (const std::string& p : patterns)
        t->AddPattern(p.c_str(), id++);
    t->Compile();
    return t;
}

// The ids that NextToken yields for the text, up to and including the end (-1).
std::vector<int16_t> Tokens(RETokenizer& t, const char* text, bool skipSeparators = false)
{
    std::vector<int16_t> ids;
    t.SetInput(text);
    for (int i = 0; i < 100; ++i) {
        const int16_t id = t.NextToken(nullptr, skipSeparators);
        ids.push_back(id);
        if (id == kRETokenEnd || id == kRETokenNotReady)
            break;
    }
    return ids;
}

struct SingleTokenCase {
    const char* pattern;
    bool caseSensitive;
    const char* text;
    bool single;
};

// IsSingleToken over patterns of every construct. The empty text is always accepted, so the
// cases of the empty match are in EmptyMatch below.
const SingleTokenCase kSingleTokenCases[] = {
    // Number kinds, as the number fields use them.
    {"((\\+?)([0-9]+))%", false, "12", true},
    {"((\\+?)([0-9]+))%", false, "+12", true},
    {"((\\+?)([0-9]+))%", false, "-12", false},
    {"(([\\+ \\-]?)([0-9]+))%", false, "-12", true},
    {"(([\\+ \\-]?)([0-9]+))%", false, "+-12", false},
    {"(on | off)%", false, "o", true},
    {"(on | off)%", false, "on", true},
    {"(on | off)%", false, "OF", true},
    {"(on | off)%", false, "off", true},
    {"(on | off)%", false, "oN", true},
    {"(on | off)%", false, "ox", false},
    {"(on | off)%", false, "offf", false},
    {"(on | off)%", false, "onoff", false},
    {"(on | off)%", true, "ON", false},  // case-sensitive: the upper case has no class
    // Repetition and the prefix closures.
    {"ab*", true, "a", true},
    {"ab*", true, "abbb", true},
    {"ab+", true, "a", false},
    {"ab+", true, "abb", true},
    {"ab?c", true, "ac", true},
    {"ab?c", true, "abbc", false},
    {"(abc)#", true, "a", true},
    {"(abc)#", true, "ab", true},
    {"(abc)#", true, "abc", true},
    {"(abc)#", true, "abca", false},
    {"(abc)#", true, "b", false},
    {"(m(eter)% | m.?)%", true, "m", true},
    {"(m(eter)% | m.?)%", true, "me", true},
    {"(m(eter)% | m.?)%", true, "met", true},
    {"(m(eter)% | m.?)%", true, "meter", true},
    {"(m(eter)% | m.?)%", true, "m.", true},
    {"(m(eter)% | m.?)%", true, "mx", false},  // "." is a literal point, not any character
    {"(m(eter)% | m.?)%", true, "meters", false},
    {"(a%?)b", true, "b", true},
    {"(a%?)b", true, "ab", true},
    // Alternation leans left and takes the union.
    {"a | bc | d", true, "bc", true},
    {"a | bc | d", true, "ad", false},
    // Classes and ranges.
    {"[a-c]+", true, "abcabc", true},
    {"[a-c]+", true, "abd", false},
    {"[\\+ \\-]", true, "+", true},
    {"[\\+ \\-]", true, "-", true},
    {"[\\+ \\-]", true, " ", false},
    {"[a-z]+", false, "abcXYZ", true},  // read as [A-Z] and matching both cases
    {"[\\x80-\\xff]+", true, "\x80\xc3\xff", true},
    // Escapes.
    {"\\x41", true, "A", true},
    {"\\x41", true, "a", false},
    {"\\x41", false, "a", true},
    {"\\X4", true, "\x04", true},
    {"\\x4g", true, "\x04g", true},  // one hex digit, then the literal g
    {"\\n", true, "n", true},
    {"\\ a", true, " a", true},
    {"a b", true, "ab", true},  // blanks in patterns are ignored
    {"\\(\\)\\[\\]\\|\\*", true, "()[]|*", true},
    // Tokens left over after a complete expression are ignored.
    {"a)b", true, "a", true},
    {"a)b", true, "ab", false},
};

TEST(RETokenizerTest, SingleTokenTable)
{
    for (const SingleTokenCase& c : kSingleTokenCases) {
        auto t = Compiled({c.pattern}, c.caseSensitive);
        ASSERT_TRUE(t->IsReady()) << c.pattern;
        EXPECT_EQ(c.single, t->IsSingleToken(c.text)) << c.pattern << " on \"" << c.text << '"';
    }
}

struct EmptyMatchCase {
    const char* pattern;
    bool matchesEmpty;
};

TEST(RETokenizerTest, EmptyMatch)
{
    const EmptyMatchCase cases[] = {
        {"x%", true}, {"x#", false}, {"(a?)+", false}, {"(a?)#", false}, {"[]", true},
        {"   ", true}, {"", true}, {"a*", true}, {"(on | off)%", true}, {"a", false},
    };
    for (const EmptyMatchCase& c : cases) {
        auto t = Compiled({c.pattern, "z"});
        ASSERT_TRUE(t->IsReady()) << c.pattern;
        std::vector<int16_t> expected = {kRETokenEnd};
        if (c.matchesEmpty)
            expected = {1, kRETokenEnd};  // one empty token, and only the first time
        EXPECT_EQ(expected, Tokens(*t, "")) << c.pattern;
    }
    // "[]" matches only the empty text.
    auto t = Compiled({"[]", "z"});
    EXPECT_EQ((std::vector<int16_t>{2, kRETokenEnd}), Tokens(*t, "z"));
}

struct SequenceCase {
    const char* text;
    std::vector<int16_t> ids;
};

// Longest match first; between patterns accepting the same longest text, the one added first.
TEST(RETokenizerTest, LongestMatchAndTieBreaks)
{
    auto t = Compiled({"a", "ab", "abc", "[a-c]+"});
    const SequenceCase cases[] = {
        {"a", {1, -1}},          // "a" and "[a-c]+": the first added
        {"ab", {2, -1}},
        {"abc", {3, -1}},        // "abc" and "[a-c]+": the first added
        {"abcc", {4, -1}},       // only the class reaches four characters
        {"abd", {2, -3, -1}},    // d is in no pattern: it ends the token and is skipped
        {"dab", {-3, 2, -1}},
        {"ba", {4, -1}},
    };
    for (const SequenceCase& c : cases)
        EXPECT_EQ(c.ids, Tokens(*t, c.text)) << c.text;

    // A hyphen run is a separator, a signed number beats it when it is longer.
    RETokenizer n;
    n.Reset(false, false);
    n.AddPattern("\\-+", kRETokenSeparator);
    n.AddPattern("(([\\+ \\-]?)([0-9]+))%", 7);
    ASSERT_TRUE(n.Compile());
    EXPECT_EQ((std::vector<int16_t>{-2, -1}), Tokens(n, "-"));
    EXPECT_EQ((std::vector<int16_t>{7, -1}), Tokens(n, "-3"));
    EXPECT_EQ((std::vector<int16_t>{-2, 7, -1}), Tokens(n, "--3"));
    EXPECT_EQ((std::vector<int16_t>{7, 7, -1}), Tokens(n, "3-3"));
}

TEST(RETokenizerTest, FixedTokenIds)
{
    RETokenizer t;
    EXPECT_EQ(kRETokenNotReady, t.NextToken(nullptr, false)) << "never compiled";
    EXPECT_FALSE(t.IsReady());

    t.Reset(true, true);
    t.AddPattern("a+", 1);
    t.AddPattern("b", kRETokenEnd);       // refused
    t.AddPattern("c", kRETokenNotReady);  // refused
    t.AddPattern("d", kRETokenNoMatch);   // kept, but never a token
    t.SetInput("a");                      // ignored while awaiting compilation
    EXPECT_EQ(kRETokenNotReady, t.NextToken(nullptr, false));
    EXPECT_FALSE(t.IsSingleToken("a"));
    EXPECT_FALSE(t.IsTokenSequence("a"));
    ASSERT_TRUE(t.Compile());

    EXPECT_EQ(kRETokenNotReady, t.NextToken(nullptr, false)) << "no input yet";
    EXPECT_EQ((std::vector<int16_t>{1, -2, 1, -1}), Tokens(t, "aa  a"));
    EXPECT_EQ((std::vector<int16_t>{1, 1, -1}), Tokens(t, "aa  a", true));
    EXPECT_EQ((std::vector<int16_t>{-3, -3, -3, 1, -1}), Tokens(t, "bcda"));

    t.SetInput("");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kRETokenEnd, t.NextToken(nullptr, false)) << "the end repeats";

    // Ids -1 and -4 alone leave nothing to compile.
    RETokenizer refused;
    refused.Reset(false, true);
    refused.AddPattern("a", kRETokenEnd);
    refused.AddPattern("a", kRETokenNotReady);
    EXPECT_FALSE(refused.Compile());
    EXPECT_EQ(kRETokenNotReady, refused.NextToken(nullptr, false));
}

TEST(RETokenizerTest, WholeTextChecks)
{
    auto t = Compiled({"a", "b"}, true, true);
    const struct {
        const char* text;
        bool single;
        bool sequence;
    } cases[] = {
        {"", true, true},     {"   ", true, true},  {"a", true, true},   {" a ", true, true},
        {"a b", false, true}, {"ab", false, false}, {"a x", false, false}, {"x", false, false},
        {"a  b a", false, true}, {"a b ", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.single, t->IsSingleToken(c.text)) << '"' << c.text << '"';
        EXPECT_EQ(c.sequence, t->IsTokenSequence(c.text)) << '"' << c.text << '"';
    }

    // The checks put the reading where they found it.
    t->SetInput("a b");
    EXPECT_EQ(1, t->NextToken(nullptr, false));
    EXPECT_TRUE(t->IsSingleToken("b"));
    EXPECT_FALSE(t->IsTokenSequence("ab"));
    EXPECT_EQ(kRETokenSeparator, t->NextToken(nullptr, false));
    EXPECT_EQ(2, t->NextToken(nullptr, false));
    EXPECT_EQ(kRETokenEnd, t->NextToken(nullptr, false));
}

// Records what the tokenizer gives it.
class RecordingAction : public RETokenAction {
public:
    void Execute() override { ++fExecuted; }
    int fExecuted = 0;
};

std::unique_ptr<RETokenAction> NewRecordingAction()
{
    return std::make_unique<RecordingAction>();
}

TEST(RETokenizerTest, Actions)
{
    RETokenizer t;
    t.Reset(true, false);
    t.AddPattern("[a-z]+", 1, NewRecordingAction);
    t.AddPattern("[0-9]+", 2);
    t.AddPattern("x%", 3, NewRecordingAction);
    ASSERT_TRUE(t.Compile());

    t.SetInput("Word 42 ?");
    std::unique_ptr<RETokenAction> action;
    ASSERT_EQ(1, t.NextToken(&action, true));
    auto* recorded = dynamic_cast<RecordingAction*>(action.get());
    ASSERT_NE(nullptr, recorded);
    EXPECT_STREQ("Word", recorded->GetText().CStr()) << "the text as typed, not upper-cased";
    EXPECT_EQ(1, recorded->fExecuted);

    ASSERT_EQ(2, t.NextToken(&action, true));
    EXPECT_EQ(nullptr, action) << "a pattern without factory gives no action";

    action = NewRecordingAction();
    RETokenAction* before = action.get();
    ASSERT_EQ(kRETokenNoMatch, t.NextToken(&action, true));
    EXPECT_EQ(before, action.get()) << "no match leaves the slot alone";

    // The empty token has an empty text.
    t.SetInput("");
    ASSERT_EQ(3, t.NextToken(&action, true));
    ASSERT_NE(nullptr, action);
    EXPECT_EQ(0, action->GetText().Length());

    // A long token reaches the action cut to 255 characters.
    const std::string longWord(300, 'q');
    t.SetInput(longWord.c_str());
    ASSERT_EQ(1, t.NextToken(&action, true));
    EXPECT_EQ(std::string(255, 'q'), action->GetText().CStr());
    EXPECT_EQ(kRETokenEnd, t.NextToken(&action, true));
}

TEST(RETokenizerTest, PatternLifecycle)
{
    RETokenizer t;
    t.Reset(false, true);
    t.AddPattern("a", 1);
    t.AddPattern("b", 2);
    t.AddPattern("c", 2);
    t.RemovePattern(2);
    ASSERT_TRUE(t.Compile());
    EXPECT_EQ((std::vector<int16_t>{1, -3, -3, -1}), Tokens(t, "abc"));

    // Patterns added after a compile change nothing until the tokenizer is rebuilt.
    t.AddPattern("d", 4);
    EXPECT_TRUE(t.Compile());
    EXPECT_EQ((std::vector<int16_t>{-3, -1}), Tokens(t, "d"));

    t.Reset(false, true);
    t.AddPattern("d", 4);
    ASSERT_TRUE(t.Compile());
    EXPECT_EQ((std::vector<int16_t>{4, -1}), Tokens(t, "d"));
    EXPECT_EQ((std::vector<int16_t>{-3, -1}), Tokens(t, "a"));
}

// Equivalent states are merged, and states from which no token can be reached are dropped
// with the transitions into them.
TEST(RETokenizerTest, TablesAreMinimised)
{
    auto merged = Compiled({"ab | cb"});
    ASSERT_TRUE(merged->IsReady());
    EXPECT_EQ(3, merged->StateCount()) << "after a and after c are one state";
    EXPECT_TRUE(merged->IsSingleToken("cb"));
    EXPECT_FALSE(merged->IsSingleToken("ac"));

    RETokenizer dead;
    dead.Reset(false, true);
    dead.AddPattern("a", 1);
    dead.AddPattern("abc", kRETokenNoMatch);
    ASSERT_TRUE(dead.Compile());
    EXPECT_EQ(2, dead.StateCount()) << "the states after ab and abc lead to no token";
    EXPECT_EQ((std::vector<int16_t>{1, -3, -3, -1}), Tokens(dead, "abc"));
}

// Patterns with errors are dropped; the good patterns beside them still work, and the
// characters the bad pattern had recorded begin no token.
TEST(RETokenizerTest, PatternErrorsAreDropped)
{
    const struct {
        const char* pattern;
        const char* text;  // what it would have matched
    } cases[] = {
        {"a|", "a"},      {"*a", "a"},      {"()", "a"},      {"[a-]", "a"},    {"^", "^"},
        {"\\", "\\"},     {"\\xg", "g"},    {"\\x00", "x"},   {"a|\\", "a"},    {"(ab", "ab"},
        {"[ab", "a"},     {"[b-a]", "a"},   {"[a-a]", "a"},   {"a(|b)", "a"},   {"a[b-]c", "abc"},
    };
    for (const auto& c : cases) {
        auto t = Compiled({c.pattern, "z"});
        ASSERT_TRUE(t->IsReady()) << c.pattern;
        EXPECT_FALSE(t->IsSingleToken(c.text)) << c.pattern;
        EXPECT_TRUE(t->IsSingleToken("z")) << c.pattern;
        EXPECT_EQ((std::vector<int16_t>{2, -1}), Tokens(*t, "z")) << "the good pattern keeps id 2";
    }
}

TEST(RETokenizerTest, PositionLimit)
{
    // 2047 literals and the end marker take all 2048 positions.
    const std::string fits(2047, 'a');
    auto t = Compiled({fits});
    ASSERT_TRUE(t->IsReady());
    EXPECT_TRUE(t->IsSingleToken(fits.c_str()));
    EXPECT_FALSE(t->IsSingleToken((fits + "a").c_str()));

    // One more is dropped, leaving nothing to compile.
    auto dropped = Compiled({fits + "a"});
    EXPECT_FALSE(dropped->IsReady());

    // A pattern that would pass the limit after others is dropped alone.
    auto later = Compiled({std::string(2000, 'b'), "c", "[\\x01-\\x7f]+"});
    ASSERT_TRUE(later->IsReady());
    EXPECT_EQ((std::vector<int16_t>{2, -1}), Tokens(*later, "c"));
    EXPECT_FALSE(later->IsSingleToken("d"));

    // A range takes one position per character.
    auto range = Compiled({"[\\x01-\\xff]+", "!"});
    ASSERT_TRUE(range->IsReady());
    EXPECT_TRUE(range->IsSingleToken("any \x01 text \xff"));
}

// Past the 2048 slots of the packing row the compile fails: the tokenizer stays not ready
// (-4, checks false) until it is reset and rebuilt.
TEST(RETokenizerTest, PackingRowOverflowFailsCleanly)
{
    // "The 11th character from the end is an a": 2048 states of two transitions each.
    std::string pattern = "(a|b)*a";
    for (int i = 0; i < 10; ++i)
        pattern += "(a|b)";
    RETokenizer t;
    t.Reset(false, true);
    t.AddPattern(pattern.c_str(), 1);
    EXPECT_FALSE(t.Compile());
    EXPECT_FALSE(t.IsReady());
    t.SetInput("b");
    EXPECT_EQ(kRETokenNotReady, t.NextToken(nullptr, false));
    EXPECT_FALSE(t.IsSingleToken("b"));
    EXPECT_FALSE(t.IsTokenSequence("b"));
    EXPECT_FALSE(t.Compile()) << "nothing left to compile";

    t.Reset(false, true);
    t.AddPattern("[b-z]", 2);
    ASSERT_TRUE(t.Compile());
    EXPECT_TRUE(t.IsSingleToken("q"));

    // Inside the limit: a chain of 2047 states takes 2047 slots.
    auto chain = Compiled({std::string(2047, 'a')});
    ASSERT_TRUE(chain->IsReady());
    EXPECT_EQ(2047, chain->SlotCount());

    // The row may run past 2048 slots when the occupied ones stay inside: the chain's
    // transitions sit above the 26 slots of the start state, the last at 2024 + class 0,
    // and the row ends a whole set of classes after it.
    auto wide = Compiled({std::string(2000, 'a'), "[b-z]"});
    ASSERT_TRUE(wide->IsReady());
    EXPECT_GT(wide->SlotCount(), 2048);
    EXPECT_TRUE(wide->IsSingleToken(std::string(2000, 'a').c_str()));
    EXPECT_TRUE(wide->IsSingleToken("q"));
}

TEST(RETokenizerTest, StateExplosionFailsInBoundedTime)
{
    // The automaton of "the 16th character from the end is an a" needs 2^16 states.
    std::string pattern = "(a|b)*a";
    for (int i = 0; i < 15; ++i)
        pattern += "(a|b)";
    const auto start = std::chrono::steady_clock::now();
    RETokenizer t;
    t.Reset(false, true);
    t.AddPattern(pattern.c_str(), 1);
    EXPECT_FALSE(t.Compile());
    EXPECT_EQ(kRETokenNotReady, t.NextToken(nullptr, false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // Eight from the end fits.
    pattern = "(a|b)*a";
    for (int i = 0; i < 7; ++i)
        pattern += "(a|b)";
    t.Reset(false, true);
    t.AddPattern(pattern.c_str(), 1);
    ASSERT_TRUE(t.Compile());
    EXPECT_EQ(256, t.StateCount()) << "one state per window of the last 8 characters";
    EXPECT_TRUE(t.IsSingleToken("bbbabbbbbbb"));
    EXPECT_FALSE(t.IsSingleToken("bbbabbbbbbbb"));
}

// Nesting that the recursive tree walks could not take is refused like any pattern error.
TEST(RETokenizerTest, DeepNestingIsDropped)
{
    const struct {
        std::string pattern;
        bool kept;
    } cases[] = {
        {std::string(150, '(') + "a" + std::string(150, ')'), true},
        {std::string(300, '(') + "a" + std::string(300, ')'), false},
        {std::string(100000, '('), false},
        {"a" + std::string(200, '*'), true},
        {"a" + std::string(5000, '*'), false},
        {std::string(10000, '[') , false},
        {"a" + [] { std::string s; for (int i = 0; i < 5000; ++i) s += "[]"; return s; }(), false},
    };
    for (const auto& c : cases) {
        auto t = Compiled({c.pattern, "z"});
        ASSERT_TRUE(t->IsReady());
        EXPECT_EQ(c.kept, t->IsSingleToken("a")) << c.pattern.substr(0, 20) << "... of " << c.pattern.size();
        EXPECT_TRUE(t->IsSingleToken("z"));
    }
}

// The deepest trees that the limits let through: many patterns of one position each beside
// one tall pattern, all under one root.
TEST(RETokenizerTest, LargestTreesCompile)
{
    RETokenizer t;
    t.Reset(false, true);
    std::string tall = "a";
    for (int i = 0; i < 2290; ++i)
        tall += "[]";
    t.AddPattern(tall.c_str(), 1);
    for (int i = 0; i < 2040; ++i)
        t.AddPattern("", static_cast<int16_t>(i + 2));
    ASSERT_TRUE(t.Compile());
    EXPECT_TRUE(t.IsSingleToken("a"));
}

TEST(RETokenizerTest, RandomPatternsAndTextsNeverCrash)
{
    std::mt19937 random(20240611u);
    const char alphabet[] = "ab01.()[]-|*+?#%^\\x \\x41";
    for (int round = 0; round < 300; ++round) {
        RETokenizer t;
        t.Reset(round % 2 == 0, round % 3 == 0);
        const int patterns = 1 + static_cast<int>(random() % 4);
        for (int p = 0; p < patterns; ++p) {
            std::string pattern;
            const int length = static_cast<int>(random() % 24);
            for (int i = 0; i < length; ++i)
                pattern += alphabet[random() % (sizeof alphabet - 1)];
            t.AddPattern(pattern.c_str(), static_cast<int16_t>(static_cast<int>(random() % 9) - 4));
        }
        t.Compile();
        for (int k = 0; k < 10; ++k) {
            std::string text;
            const int length = static_cast<int>(random() % 32);
            for (int i = 0; i < length; ++i)
                text += static_cast<char>(1 + random() % 255);
            t.IsSingleToken(text.c_str());
            t.IsTokenSequence(text.c_str());
            t.SetInput(text.c_str());
            std::unique_ptr<RETokenAction> action;
            int16_t id = 0;
            for (int i = 0; i < 100 && id != kRETokenEnd && id != kRETokenNotReady; ++i)
                id = t.NextToken(&action, true);
            EXPECT_TRUE(id == kRETokenEnd || id == kRETokenNotReady) << "every call consumes a character";
        }
    }
}

} // namespace
