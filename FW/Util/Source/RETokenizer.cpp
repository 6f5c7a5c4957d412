/*
 * Turns a set of patterns into a packed state table and reads tokens with it, preferring the
 * longest match. Reset, AddPattern and Compile come in that order: patterns take positions from
 * the shared table, Compile joins their trees, BuildTables derives a deterministic automaton and
 * Minimise shrinks it. The result goes into fBase, fNext and fCheck, with fToken and fFactory
 * indexed by state. After that SetInput sets the text and NextToken walks the tables. The trees
 * and positions are discarded once Compile has used them.
 */
#include "RETokenizer.h"

#include "FWString.h"
#include "REExceptions.h"
#include "RENode.h"
#include "REParser.h"
#include "REPositionTable.h"

#include <climits>
#include <deque>
#include <unordered_map>
#include <utility>

// A parsed pattern waiting for Compile. endPosition is kept apart from the tree because Compile
// moves the trees out before the states are classified.
struct RETokenizer::Entry {
    std::unique_ptr<RENode> tree;
    int16_t tokenId;
    RETokenActionFactory factory;
    int32_t endPosition;
};

namespace {

// Codes 1 to 255 give at most 255 classes, numbered 0 to 254, so 255 stays free as the mark for
// none.
constexpr uint8_t kNoClass = 255;

// Has to fold exactly as the parser does, since patterns that ignore case are stored in upper
// case.
uint8_t UpperCase(uint8_t c)
{
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// An automaton state while the tables are being built.
struct BuildState {
    // The set identifies the state while building: equal sets are one state.
    REPositionSet positions;
    // (class, target state), ascending by class.
    std::vector<std::pair<int32_t, int32_t>> transitions;
    int16_t token = kRETokenNoMatch;
    RETokenActionFactory factory = nullptr;
    int32_t group = 0;
    int32_t newGroup = 0;
    // A state's move to newGroup waits until the pass ends, so that comparisons within a pass see
    // the same groups.
    bool marked = false;
    bool deleted = false;
    bool live = false;
    bool reached = false;
};

// Whether q leaves its group on some class because its targets' groups differ from f's;
// a missing transition counts as group 0xFFFF, so differing classes differ.
bool LeavesGroup(const std::deque<BuildState>& states, const BuildState& q, const BuildState& f)
{
    // Both lists ascend by class, so comparing them index by index is enough.
    if (q.transitions.size() != f.transitions.size())
        return true;
    for (size_t i = 0; i < q.transitions.size(); ++i) {
        if (q.transitions[i].first != f.transitions[i].first)
            return true;
        if (states[static_cast<size_t>(q.transitions[i].second)].group !=
            states[static_cast<size_t>(f.transitions[i].second)].group)
            return true;
    }
    return false;
}

// Merges states that no further input can tell apart and drops useless ones by setting deleted;
// the vector keeps its size, and BuildTables renumbers the rest. For ab|cb the states after a and
// after c start in one group with the start state. The first pass splits both off, because the
// start state has two transitions and they have one. The second finds that they agree, so they
// become one state.
void Minimise(std::deque<BuildState>& states)
{
    const size_t n = states.size();

    // Initial groups: same token and same action, numbered in order of appearance.
    std::vector<const BuildState*> groupFirst;
    for (BuildState& s : states) {
        size_t g = 0;
        // The action counts as well as the token, since merging would otherwise lose one of two
        // factories.
        while (g < groupFirst.size() && (groupFirst[g]->token != s.token || groupFirst[g]->factory != s.factory))
            ++g;
        if (g == groupFirst.size())
            groupFirst.push_back(&s);
        s.group = static_cast<int32_t>(g);
        s.marked = false;
    }
    int32_t groups = static_cast<int32_t>(groupFirst.size());

    // Refinement: a group's later states whose targets lie in other groups than its first
    // state's split off into one new group; passes repeat until nothing changes. Only which
    // states share a group matters, not the numbers the groups get.
    std::vector<int32_t> firstOfGroup;
    std::vector<int32_t> splitInto;
    // A pass that changes something adds at least one group and there can be no more groups than
    // states, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        firstOfGroup.assign(static_cast<size_t>(groups), -1);
        splitInto.assign(static_cast<size_t>(groups), -1);
        for (size_t i = 0; i < n; ++i) {
            int32_t& first = firstOfGroup[static_cast<size_t>(states[i].group)];
            if (first < 0)
                first = static_cast<int32_t>(i);
        }
        for (size_t i = 0; i < n; ++i) {
            BuildState& q = states[i];
            const size_t g = static_cast<size_t>(q.group);
            if (firstOfGroup[g] == static_cast<int32_t>(i) ||
                !LeavesGroup(states, q, states[static_cast<size_t>(firstOfGroup[g])]))
                continue;
            // The new number lies beyond both vectors, which is fine because it is not used as an
            // index until the next pass has resized them.
            if (splitInto[g] < 0)
                splitInto[g] = groups++;
            q.marked = true;
            q.newGroup = splitInto[g];
            changed = true;
        }
        for (BuildState& s : states) {
            if (s.marked) {
                s.group = s.newGroup;
                s.marked = false;
            }
        }
    }

    // Merging: every group keeps its first state.
    std::vector<int32_t> representative(static_cast<size_t>(groups), -1);
    for (size_t i = 0; i < n; ++i) {
        int32_t& r = representative[static_cast<size_t>(states[i].group)];
        if (r < 0)
            r = static_cast<int32_t>(i);
        else
            states[i].deleted = true;
    }
    // From here on no transition leads to a merged-away state, so such a state has no incoming
    // entries below.
    for (BuildState& s : states)
        for (auto& t : s.transitions)
            t.second = representative[static_cast<size_t>(states[static_cast<size_t>(t.second)].group)];

    // Live: accepting, or leading to a live state. Reached: from state 0.
    std::vector<std::vector<int32_t>> incoming(n);
    for (size_t i = 0; i < n; ++i)
        if (!states[i].deleted)
            for (const auto& t : states[i].transitions)
                incoming[static_cast<size_t>(t.second)].push_back(static_cast<int32_t>(i));
    std::vector<int32_t> queue;
    for (size_t i = 0; i < n; ++i) {
        if (states[i].token != kRETokenNoMatch) {
            states[i].live = true;
            queue.push_back(static_cast<int32_t>(i));
        }
    }
    // The queue grows while it is walked, so it is indexed; iterators could be invalidated by
    // push_back.
    for (size_t head = 0; head < queue.size(); ++head) {
        for (int32_t from : incoming[static_cast<size_t>(queue[head])]) {
            BuildState& s = states[static_cast<size_t>(from)];
            if (!s.deleted && !s.live) {
                s.live = true;
                queue.push_back(from);
            }
        }
    }
    queue.assign(1, 0);
    states[0].reached = true;
    for (size_t head = 0; head < queue.size(); ++head) {
        for (const auto& t : states[static_cast<size_t>(queue[head])].transitions) {
            BuildState& s = states[static_cast<size_t>(t.second)];
            if (!s.reached) {
                s.reached = true;
                queue.push_back(t.second);
            }
        }
    }

    // The start state stays even when no token can be read from it.
    for (size_t i = 1; i < n; ++i)
        if (!states[i].live || !states[i].reached)
            states[i].deleted = true;
    states[0].deleted = false;
    // Leaves transitions between kept states only, so that BuildTables finds a number for each
    // target. Their order by class is preserved.
    for (BuildState& s : states) {
        std::vector<std::pair<int32_t, int32_t>> kept;
        for (const auto& t : s.transitions)
            if (!states[static_cast<size_t>(t.second)].deleted)
                kept.push_back(t);
        s.transitions.swap(kept);
    }
}

} // namespace

RETokenizer::RETokenizer()
    : fPosition(nullptr), fCount(0), fAwaitingCompilation(true), fCaseSensitive(true)
{
    for (uint8_t& c : fClassMap)
        c = kNoClass;
}

RETokenizer::~RETokenizer() = default;

void RETokenizer::FreeTables()
{
    fBase.clear();
    fNext.clear();
    fCheck.clear();
    fToken.clear();
    fFactory.clear();
    for (uint8_t& c : fClassMap)
        c = kNoClass;
}

// Starts a new pattern set. Clearing the shared table also discards the positions of any other
// tokenizer that has not compiled yet.
void RETokenizer::Reset(bool addSpaceSeparator, bool caseSensitive)
{
    FreeTables();
    fPosition = nullptr;
    fCount = 0;
    fEntries.clear();
    fCharacters.Clear();
    REPositionTable::Shared().Clear();
    // Must precede the AddPattern call below, which parses with this setting.
    fCaseSensitive = caseSensitive;
    fAwaitingCompilation = true;
    // The space is written as an escape because the parser skips plain blanks. Being added first,
    // this pattern wins over a later one that matches the same text.
    if (addSpaceSeparator)
        AddPattern("\\x20+", kRETokenSeparator, nullptr);
}

void RETokenizer::AddPattern(const char* pattern, int16_t tokenId, RETokenActionFactory factory)
{
    // NextToken returns these two ids for its own purposes, so a pattern that used them could not
    // be told apart.
    if (tokenId == kRETokenEnd || tokenId == kRETokenNotReady)
        return;
    try {
        REParser parser(fCharacters, REPositionTable::Shared());
        std::unique_ptr<RENode> tree = parser.Parse(pattern, fCaseSensitive, tokenId);
        const auto& marker = static_cast<const REEndOfRENode&>(static_cast<const REConcatNode&>(*tree).Right());
        // Moving the tree hands over the pointer and leaves the nodes where they are, so marker is
        // still valid here.
        fEntries.push_back(Entry{std::move(tree), tokenId, factory, marker.Position()});
    } catch (const REException&) {
        // The pattern is dropped; its characters stay in the set and get classes that no
        // transition uses.
    }
}

void RETokenizer::AddPattern(const FWString& pattern, int16_t tokenId, RETokenActionFactory factory)
{
    AddPattern(pattern.CStr() ? pattern.CStr() : "", tokenId, factory);
}

// Drops every pattern with this id and keeps the order of the others, which decides ties. The
// positions it took stay in the table, but no state will hold them.
void RETokenizer::RemovePattern(int16_t tokenId)
{
    std::vector<Entry> kept;
    for (Entry& e : fEntries)
        if (e.tokenId != tokenId)
            kept.push_back(std::move(e));
    fEntries.swap(kept);
}

// Does nothing when the tables are already built or there are no patterns. Either outcome of a
// build uses up the patterns, so after a failure they have to be added again.
bool RETokenizer::Compile()
{
    if (!fAwaitingCompilation || fEntries.empty())
        return IsReady();

    std::unique_ptr<RENode> root = std::move(fEntries[0].tree);
    // Joining the trees does not set priority; that comes from the order of fEntries, which
    // therefore has to outlive BuildTables.
    for (size_t i = 1; i < fEntries.size(); ++i)
        root = std::make_unique<REOrNode>(std::move(root), std::move(fEntries[i].tree));

    const bool built = BuildTables(*root);

    root.reset();
    fEntries.clear();
    REPositionTable::Shared().Clear();
    if (built) {
        fAwaitingCompilation = false;
    } else {
        FreeTables();
    }
    return IsReady();
}

// Subset construction: a state is the set of positions that may match next, and its target on a
// character is the union of the follow sets of its positions with that label. For a+b with
// positions a 0, b 1 and end 2, the start {0} goes on a to {0, 1}, which goes on a to itself and
// on b to {2}, the accepting state. Returns false when there are too many states or the rows do
// not fit; Compile then frees what was filled in.
bool RETokenizer::BuildTables(RENode& root)
{
    const REPositionTable& table = REPositionTable::Shared();

    // Classes: one per character that a pattern uses, in ascending code order.
    std::vector<uint8_t> used;
    for (int32_t c = 1; c < 256; ++c) {
        if (fCharacters.Contains(static_cast<uint8_t>(c))) {
            fClassMap[c] = static_cast<uint8_t>(used.size());
            used.push_back(static_cast<uint8_t>(c));
        } else {
            fClassMap[c] = kNoClass;
        }
    }
    fClassMap[0] = kNoClass;
    const int32_t classes = static_cast<int32_t>(used.size());

    // The follow sets are derived from the first and last sets, so these come first.
    root.ComputePositions();
    REFollowTable follow(static_cast<size_t>(table.Count()));
    root.ComputeFollow(follow);

    // A state accepts the token of the first pattern, in the order added, whose end marker
    // it holds.
    auto classify = [&](BuildState& s) {
        for (const Entry& e : fEntries) {
            if (s.positions.Contains(e.endPosition)) {
                s.token = e.tokenId;
                s.factory = e.factory;
                return;
            }
        }
    };

    std::deque<BuildState> states;
    // Finds a state by the hash of its set. It is a multimap because different sets can share a
    // hash, and so the sets themselves are compared below.
    std::unordered_multimap<uint64_t, int32_t> bySet;
    states.emplace_back();
    states[0].positions = root.FirstPositions();
    classify(states[0]);
    bySet.emplace(states[0].positions.Hash(), 0);

    REPositionSet target;
    // States appended by the body are visited in turn, so the loop ends once no new set turns up.
    for (size_t s = 0; s < states.size(); ++s) {
        for (int32_t k = 0; k < classes; ++k) {
            const uint8_t c = used[static_cast<size_t>(k)];
            target.Clear();
            bool any = false;
            for (int16_t p : table.PositionsOf(c)) {
                if (states[s].positions.Contains(p)) {
                    target.Union(follow[static_cast<size_t>(p)]);
                    any = true;
                }
            }
            // No transition is stored for a dead end; NextToken stops at the missing entry. End
            // markers have label 0, which is not in used, so they lead nowhere.
            if (!any || target.IsEmpty())
                continue;
            const uint64_t hash = target.Hash();
            int32_t to = -1;
            for (auto range = bySet.equal_range(hash); range.first != range.second; ++range.first) {
                if (states[static_cast<size_t>(range.first->second)].positions == target) {
                    to = range.first->second;
                    break;
                }
            }
            if (to < 0) {
                if (static_cast<int32_t>(states.size()) >= kMaxBuildStates)
                    return false;
                to = static_cast<int32_t>(states.size());
                states.emplace_back();
                states.back().positions = target;
                classify(states.back());
                bySet.emplace(hash, to);
            }
            // Classes are visited in ascending order, which keeps the list sorted as LeavesGroup
            // and the packing expect. The state is indexed afresh because states may have grown
            // above.
            states[s].transitions.emplace_back(k, to);
        }
    }
    bySet.clear();

    Minimise(states);

    // State 0 is kept by Minimise and so gets number 0, where NextToken starts.
    std::vector<int32_t> number(states.size(), -1);
    int32_t kept = 0;
    for (size_t i = 0; i < states.size(); ++i)
        if (!states[i].deleted)
            number[i] = kept++;

    // Comb packing: each state's transitions go into one shared row at the first offset
    // where none of its slots is taken.
    std::vector<bool> taken(kPackingSlots, false);
    std::vector<uint16_t> base;
    int32_t largestBase = 0;
    for (const BuildState& s : states) {
        if (s.deleted)
            continue;
        // A state without transitions keeps offset 0; no slot names it in fCheck, so its lookups
        // fail.
        int32_t offset = 0;
        if (!s.transitions.empty()) {
            const int32_t highest = s.transitions.back().first;
            // With classes 0 and 2 placed at offset 0, a state using class 1 also fits at offset
            // 0. One using classes 0 and 1 then finds slots 0, 1 and 2 taken and goes to offset 3.
            for (offset = 0; offset + highest < kPackingSlots; ++offset) {
                bool free = true;
                for (const auto& t : s.transitions) {
                    if (taken[static_cast<size_t>(offset + t.first)]) {
                        free = false;
                        break;
                    }
                }
                if (free)
                    break;
            }
            if (offset + highest >= kPackingSlots)
                return false;
            for (const auto& t : s.transitions)
                taken[static_cast<size_t>(offset + t.first)] = true;
        }
        // Pushed in the same order as the numbers were given, so base is indexed by the new state
        // number.
        base.push_back(static_cast<uint16_t>(offset));
        if (offset > largestBase)
            largestBase = offset;
    }

    // Long enough for the largest offset plus the highest class. In fCheck, -1 marks a free slot,
    // which equals no state number.
    const size_t rowSize = static_cast<size_t>(largestBase + classes);
    fNext.assign(rowSize, -1);
    fCheck.assign(rowSize, -1);
    fToken.clear();
    fFactory.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        const BuildState& s = states[i];
        if (s.deleted)
            continue;
        const int32_t self = number[i];
        for (const auto& t : s.transitions) {
            const size_t slot = static_cast<size_t>(base[static_cast<size_t>(self)] + t.first);
            fNext[slot] = static_cast<int16_t>(number[static_cast<size_t>(t.second)]);
            // Rows overlap, so a slot records its owner; without that, a state would follow its
            // neighbours' transitions.
            fCheck[slot] = static_cast<int16_t>(self);
        }
        fToken.push_back(s.token);
        fFactory.push_back(s.factory);
    }
    fBase.swap(base);
    return true;
}

// Ignored until Compile has succeeded. The text is not copied, so it must stay in place while
// tokens are read. A null pointer makes NextToken answer kRETokenNotReady.
void RETokenizer::SetInput(const char* text)
{
    if (fAwaitingCompilation)
        return;
    fPosition = reinterpret_cast<const uint8_t*>(text);
    fCount = 0;
}

void RETokenizer::SetInput(const FWString& text)
{
    SetInput(text.CStr() ? text.CStr() : "");
}

// Reads on past an accepting state in the hope of a longer token and falls back to the last one
// accepted. With patterns a and abc, the text abd gives a, and the next call starts at b. A token
// that starts before the terminator has at least one character.
int16_t RETokenizer::NextToken(std::unique_ptr<RETokenAction>* action, bool skipSeparators)
{
    for (;;) {
        if (!IsReady() || !fPosition)
            return kRETokenNotReady;

        int16_t result = kRETokenNoMatch;
        RETokenActionFactory factory = nullptr;
        const uint8_t* const start = fPosition;
        const uint8_t* end = start;  // just past the longest match so far
        if (*start == 0) {
            // The empty text is a token only as the first one read.
            if (fCount == 0 && fToken[0] != kRETokenNoMatch) {
                result = fToken[0];
                factory = fFactory[0];
            } else {
                // fPosition is not moved, so later calls keep returning the end.
                result = kRETokenEnd;
            }
        } else {
            int32_t state = 0;
            for (const uint8_t* p = start; *p;) {
                const uint8_t cls = fClassMap[fCaseSensitive ? *p : UpperCase(*p)];
                if (cls == kNoClass)
                    break;
                // The base of the state plus the class gives the slot; an owner other than this
                // state means there is no transition.
                const size_t slot = static_cast<size_t>(fBase[static_cast<size_t>(state)]) + cls;
                if (slot >= fCheck.size() || fCheck[slot] != state)
                    break;
                state = fNext[slot];
                ++p;
                if (fToken[static_cast<size_t>(state)] != kRETokenNoMatch) {
                    result = fToken[static_cast<size_t>(state)];
                    factory = fFactory[static_cast<size_t>(state)];
                    end = p;
                }
            }
            // Text that matches nothing costs one character, so a caller that goes on after
            // kRETokenNoMatch still advances.
            fPosition = end > start ? end : start + 1;
        }

        // Stops at the maximum instead of overflowing. Skipped separators count too, so after one
        // the empty text is no longer the first token.
        if (fCount < INT32_MAX)
            ++fCount;
        if (skipSeparators && result == kRETokenSeparator)
            continue;
        // On kRETokenNoMatch the caller's pointer is left as it was, while at the end of the text
        // it is reset because factory is null.
        if (result != kRETokenNoMatch && action) {
            if (!factory) {
                action->reset();
            } else {
                std::unique_ptr<RETokenAction> made = factory();
                if (made) {
                    // The action gets the input as written, not the folded characters.
                    made->SetText(reinterpret_cast<const char*>(start), static_cast<int32_t>(end - start));
                    made->Execute();
                }
                *action = std::move(made);
            }
        }
        return result;
    }
}

// Separators around the token are skipped. The reading state is saved and put back, so this can be
// called between two NextToken calls without losing the place, and a null action keeps factories
// from running.
bool RETokenizer::IsSingleToken(const char* text)
{
    if (!IsReady())
        return false;
    const ReadState saved = SaveInput();
    SetInput(text ? text : "");
    const int16_t first = NextToken(nullptr, true);
    const bool single = first != kRETokenNoMatch && NextToken(nullptr, true) == kRETokenEnd;
    RestoreInput(saved);
    return single;
}

bool RETokenizer::IsSingleToken(const FWString& text)
{
    return IsSingleToken(text.CStr());
}

// Accepts tokens with at least one separator between neighbours, and separators at either end.
// With a pattern a and spaces as separators, "a a " passes, while "aa" fails because the second
// token follows the first directly.
bool RETokenizer::IsTokenSequence(const char* text)
{
    if (!IsReady())
        return false;
    const ReadState saved = SaveInput();
    SetInput(text ? text : "");

    bool accepted = false;
    int16_t t = NextToken(nullptr, false);
    while (t == kRETokenSeparator)
        t = NextToken(nullptr, false);
    if (t != kRETokenNoMatch) {
        for (;;) {
            t = NextToken(nullptr, false);
            if (t == kRETokenEnd) {
                accepted = true;
                break;
            }
            // Another token or unmatched text directly after a token ends the check with accepted
            // still false.
            if (t != kRETokenSeparator)
                break;
            while (t == kRETokenSeparator)
                t = NextToken(nullptr, false);
            // Separators that run up to the end of the text are allowed.
            if (t == kRETokenEnd) {
                accepted = true;
                break;
            }
            if (t == kRETokenNoMatch)
                break;
        }
    }

    RestoreInput(saved);
    return accepted;
}

bool RETokenizer::IsTokenSequence(const FWString& text)
{
    return IsTokenSequence(text.CStr());
}
