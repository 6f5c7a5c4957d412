/*
 * Writes and reads units described by table data: the number followed by the suffix, and a pattern
 * built around the signed number. That pattern opens a parenthesis which fPatternAfterNumber has
 * to close.
 */
#include "FWTabledUnit.h"

#include "FWAngleUnit.h"
#include "FWLengthUnit.h"
#include "FWString.h"
#include "FWUnitFormat.h"
#include "RETokenizer.h"

#include <string>

template <class Kind>
void FWTabledUnit<Kind>::Format(double value, FWString& text) const
{
    char buffer[kFWUnitTextSize];
    FWFormatNumber(value, buffer, sizeof buffer);
    text.Set(buffer);
    text.Append(fSuffix);
}

template <class Kind>
void FWTabledUnit<Kind>::AddPatterns(RETokenizer& tokenizer) const
{
    AddPattern(tokenizer, (std::string("(") + kFWSignedNumberPattern + fPatternAfterNumber).c_str());
}

template <class Kind>
void FWTabledUnit<Kind>::AddPattern(RETokenizer& tokenizer, const char* pattern) const
{
    tokenizer.AddPattern(pattern, fCode, fFactory);
}

// The two kinds of unit; their headers declare these instantiations.
template class FWTabledUnit<FWLengthUnit>;
// The template bodies are in this source file, so another Kind needs its own instantiation here.
template class FWTabledUnit<FWAngleUnit>;
