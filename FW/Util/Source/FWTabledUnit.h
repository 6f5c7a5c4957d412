#ifndef FWTABLEDUNIT_H
#define FWTABLEDUNIT_H

#include "FWUnit.h"
#include "RETokenAction.h"

// A unit given by its row of the unit table, for Kind FWLengthUnit or FWAngleUnit: its code
// and name, the suffix it writes after the number and what its pattern reads after the
// signed number. Most units are nothing more; a unit that writes or reads otherwise
// overrides Format or AddPatterns (and then passes null for the suffix or the pattern).
template <class Kind>
class FWTabledUnit : public Kind {
public:
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override { return fCode; }
    const char* GetName() const override { return fName; }
    void AddPatterns(RETokenizer& tokenizer) const override;

protected:
    FWTabledUnit(double factor, int16_t code, const char* name, const char* suffix,
                 const char* patternAfterNumber, RETokenActionFactory factory)
        : Kind(factor), fCode(code), fName(name), fSuffix(suffix), fPatternAfterNumber(patternAfterNumber),
          fFactory(factory)
    {
    }

    // Adds a whole pattern with the unit's code and action factory.
    void AddPattern(RETokenizer& tokenizer, const char* pattern) const;

private:
    int16_t fCode;
    const char* fName;
    const char* fSuffix;
    const char* fPatternAfterNumber;
    RETokenActionFactory fFactory;
};

#endif
