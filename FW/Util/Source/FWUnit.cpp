#include "FWUnit.h"

#include "RETokenizer.h"

// The number texts: digits; a decimal with digits before or after the point ("." is a
// literal here), with an optional exponent; or digits with an exponent.
#define FW_UNSIGNED_NUMBER                                                                     \
    "([0-9]+)|(((((([0-9]+).)(([0-9]+)?)) |((([0-9]+)?)(.([0-9]+))))(((e|E)([\\+ \\-]?)([0-9]+))?)) " \
    "|(([0-9]+)((e|E)([\\+ \\-]?)([0-9]+))))"

const char kFWUnsignedNumberPattern[] = FW_UNSIGNED_NUMBER;
const char kFWSignedNumberPattern[] = "(([\\+ \\-]?)(" FW_UNSIGNED_NUMBER "))";

#undef FW_UNSIGNED_NUMBER

FWUnit* FWUnit::sFirst = nullptr;

FWUnit::FWUnit(double factor) : fFactor(factor), fNext(sFirst)
{
    sFirst = this;
}

// The list lives as long as the units; nothing is unlinked at exit.
FWUnit::~FWUnit() = default;

bool FWUnit::IsImperial() const
{
    return false;
}

bool FWUnit::IsCommon() const
{
    return true;
}

void FWUnit::AddPatterns(RETokenizer&) const
{
}

bool FWCompareUnits(const FWUnit* a, const FWUnit* b)
{
    if (a->IsImperial() != b->IsImperial())
        return !a->IsImperial();
    return a->ToInternal(1.0) > b->ToInternal(1.0);
}
