/*
 * Builds the tokenizers for plain numbers, lengths and angles, and parses length and angle texts
 * into a value and a unit. The tokenizers are made on first use and stay owned by file-level
 * pointers, so cleanup invalidates any pointer a caller still holds, while a later request builds
 * them anew. Both parse functions share one loop that takes a value and unit from each term's
 * action and sums them in the first term's unit. That loop sets the input of a shared tokenizer,
 * so two parses of the same family must not overlap.
 */
#include "FWNumberParsing.h"

#include "FWAngleUnit.h"
#include "FWLengthUnit.h"
#include "FWString.h"
#include "FWUnitTokenAction.h"
#include "RETokenizer.h"

#include <memory>
#include <string>

namespace {

constexpr int16_t kNumberToken = 1;
constexpr int kNumberKinds = 6;

std::unique_ptr<RETokenizer[]> sNumberTokenizers;
std::unique_ptr<RETokenizer> sLengthTokenizer;
std::unique_ptr<RETokenizer> sAngleTokenizer;

std::string NumberKindPattern(int kind)
{
    const std::string u = kFWUnsignedNumberPattern;
    const std::string item = "\\@((([\\+ \\- \\* \\/ \\^]?(" + u + ")\\%?)| [\\# \\! \\$] )?)";
    switch (kind) {
    case kFWUnsignedIntegerNumber: return "((\\+?)([0-9]+))%";
    case kFWSignedIntegerNumber: return "(([\\+ \\-]?)([0-9]+))%";
    case kFWUnsignedRealNumber: return "((\\+?)(" + u + "))%";
    case kFWSignedRealNumber: return "(([\\+ \\-]?)(" + u + "))%";
    case kFWOnOffNumber: return "(on | off)%";
    // Every kind without a case of its own gets the expression list, items separated by
    // semicolons.
    default: return "(" + item + "(\\; " + item + ")*)%";
    }
}

// The bare number of a length or angle text.
std::string BareNumberPattern()
{
    return std::string("(") + kFWSignedNumberPattern + "%)%";
}

// One term after another; Kind is the unit family of the tokenizer.
template <class Kind>
bool ParseTerms(RETokenizer& tokenizer, const FWString& text, double& value, const Kind*& unit)
{
    value = 0;
    unit = nullptr;
    tokenizer.SetInput(text);
    bool complete = false;
    for (;;) {
        std::unique_ptr<RETokenAction> action;
        const int16_t token = tokenizer.NextToken(&action, true);
        if (token == kRETokenEnd || token == kRETokenNoMatch || token == kRETokenNotReady) {
            // Reaching the end is the only success. After a mismatch the terms already summed stay
            // in value and unit, so callers must check the result before using them.
            complete = token == kRETokenEnd;
            break;
        }
        const FWUnitTokenAction* term = dynamic_cast<const FWUnitTokenAction*>(action.get());
        if (!term)
            continue;
        double v = 0;
        const FWUnit* u = nullptr;
        term->GetResult(v, u);
        const Kind* termUnit = dynamic_cast<const Kind*>(u);
        // This also skips a term that left u null, since dynamic_cast of a null pointer gives
        // null.
        if (!termUnit)
            continue;
        // The first term fixes the unit of the result and later ones are converted through the
        // internal unit. With 5 feet then 6 inches and the meter as internal unit, 6 becomes
        // 0.1524 and then 0.5 feet, so value ends as 5.5.
        if (!unit) {
            unit = termUnit;
            value = v;
        } else {
            value += unit->FromInternal(termUnit->ToInternal(v));
        }
    }
    // The tokenizer would otherwise keep pointing into the caller's text.
    tokenizer.SetInput(nullptr);
    // True does not promise a unit: a text that ends without any usable term leaves unit null and
    // value 0.
    return complete;
}

} // namespace

void FWInitNumberParsing()
{
    FWUnit::First();
    FWInitNumberPatterns();
}

void FWCleanupNumberParsing()
{
    FWReleaseNumberPatterns();
    sLengthTokenizer.reset();
    sAngleTokenizer.reset();
}

void FWInitNumberPatterns()
{
    if (sNumberTokenizers)
        return;
    // Eleven tokenizers in one array: the first six hold one kind each, the other five pair a kind
    // with the expression list, which needs no pairing with itself.
    std::unique_ptr<RETokenizer[]> tokenizers(new RETokenizer[kNumberKinds + kNumberKinds - 1]);
    for (int k = 0; k < kNumberKinds; ++k) {
        RETokenizer& t = tokenizers[k];
        t.Reset(false, false);
        t.AddPattern(NumberKindPattern(k).c_str(), kNumberToken);
        t.Compile();
    }
    for (int k = 0; k < kNumberKinds - 1; ++k) {
        RETokenizer& t = tokenizers[kNumberKinds + k];
        t.Reset(false, false);
        t.AddPattern(NumberKindPattern(k).c_str(), kNumberToken);
        t.AddPattern(NumberKindPattern(kFWExpressionListNumber).c_str(), kNumberToken);
        t.Compile();
    }
    // Stored only when all are compiled, so an exception on the way leaves the pointer null and
    // the next call starts afresh. The length and angle getters keep the same order.
    sNumberTokenizers = std::move(tokenizers);
}

void FWReleaseNumberPatterns()
{
    sNumberTokenizers.reset();
}

RETokenizer* FWGetNumberPattern(int16_t kind, bool withExpressions)
{
    if (kind < 0 || kind >= kNumberKinds)
        return nullptr;
    FWInitNumberPatterns();
    // Kind 2 is at index 2 alone and at index 8 with expressions.
    if (withExpressions && kind != kFWExpressionListNumber)
        return &sNumberTokenizers[kind + kNumberKinds];
    return &sNumberTokenizers[kind];
}

void FWAddLengthPatterns(RETokenizer& tokenizer)
{
    tokenizer.AddPattern("\\-+", kRETokenSeparator);
    tokenizer.AddPattern(BareNumberPattern().c_str(), kFWBareLengthCode, FWNewUnitAction<FWDefaultLengthAction>);
    // The list mixes unit families, so the cast picks out the length units.
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext())
        if (dynamic_cast<const FWLengthUnit*>(u))
            u->AddPatterns(tokenizer);
}

void FWAddAnglePatterns(RETokenizer& tokenizer)
{
    tokenizer.AddPattern(BareNumberPattern().c_str(), kFWBareAngleCode, FWNewUnitAction<FWDefaultAngleAction>);
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext())
        if (dynamic_cast<const FWAngleUnit*>(u))
            u->AddPatterns(tokenizer);
}

RETokenizer* FWGetLengthTokenizer()
{
    if (!sLengthTokenizer) {
        std::unique_ptr<RETokenizer> t = std::make_unique<RETokenizer>();
        t->Reset(true, false);
        FWAddLengthPatterns(*t);
        t->Compile();
        sLengthTokenizer = std::move(t);
    }
    return sLengthTokenizer.get();
}

RETokenizer* FWGetAngleTokenizer()
{
    if (!sAngleTokenizer) {
        std::unique_ptr<RETokenizer> t = std::make_unique<RETokenizer>();
        t->Reset(true, false);
        FWAddAnglePatterns(*t);
        t->Compile();
        sAngleTokenizer = std::move(t);
    }
    return sAngleTokenizer.get();
}

bool FWParseLength(const FWString& text, double& value, const FWLengthUnit*& unit)
{
    return ParseTerms(*FWGetLengthTokenizer(), text, value, unit);
}

bool FWParseAngle(const FWString& text, double& value, const FWAngleUnit*& unit)
{
    return ParseTerms(*FWGetAngleTokenizer(), text, value, unit);
}
