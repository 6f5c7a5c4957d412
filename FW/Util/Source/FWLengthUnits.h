/*
 * Declares the concrete length units, whose constructors hand the shared base a factor, code,
 * name, suffix, pattern and action. A class overrides a method only where it departs from the
 * base: the compound imperial forms replace Format, and the inch alone replaces AddPatterns.
 */
#ifndef FWLENGTHUNITS_H
#define FWLENGTHUNITS_H

#include "FWLengthUnit.h"
#include "FWTabledUnit.h"

// The length unit singletons (FWUnit::First lists them; look them up by code or name).
// The floating inch reads and writes decimal inches (3.5 and the inch mark); the inch reads
// whole numbers with fractions (5 3/4 and the mark).

extern template class FWTabledUnit<FWLengthUnit>;

class FWMeter : public FWTabledUnit<FWLengthUnit> {
public:
    FWMeter();
};

class FWCentimeter : public FWTabledUnit<FWLengthUnit> {
public:
    FWCentimeter();
};

class FWDecimeter : public FWTabledUnit<FWLengthUnit> {
public:
    FWDecimeter();
    bool IsCommon() const override { return false; }
};

class FWMillimeter : public FWTabledUnit<FWLengthUnit> {
public:
    FWMillimeter();
};

class FWKilometer : public FWTabledUnit<FWLengthUnit> {
public:
    FWKilometer();
};

// The base gets neither suffix nor pattern here, so both Format and AddPatterns must be supplied
// by this class.
class FWInch : public FWTabledUnit<FWLengthUnit> {
public:
    FWInch();
    void Format(double value, FWString& text) const override;
    bool IsImperial() const override { return true; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

// Format writes the sign itself: for -5.5 it puts down the minus and passes 5.5 to
// FWFormatFeetInches.
class FWFoot : public FWTabledUnit<FWLengthUnit> {
public:
    FWFoot();
    void Format(double value, FWString& text) const override;
    bool IsImperial() const override { return true; }
};

class FWYard : public FWTabledUnit<FWLengthUnit> {
public:
    FWYard();
    void Format(double value, FWString& text) const override;
    bool IsImperial() const override { return true; }
    bool IsCommon() const override { return false; }
};

class FWMile : public FWTabledUnit<FWLengthUnit> {
public:
    FWMile();
    void Format(double value, FWString& text) const override;
    bool IsImperial() const override { return true; }
};

// Has the inch's factor of 0.0254 but its own code, name and pattern. It keeps the base's Format,
// unlike the other imperial units.
class FWFloatingInch : public FWTabledUnit<FWLengthUnit> {
public:
    FWFloatingInch();
    bool IsImperial() const override { return true; }
    bool IsCommon() const override { return false; }
};

class FWDecameter : public FWTabledUnit<FWLengthUnit> {
public:
    FWDecameter();
    bool IsCommon() const override { return false; }
};

#endif
