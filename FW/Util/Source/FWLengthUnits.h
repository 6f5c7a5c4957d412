#ifndef FWLENGTHUNITS_H
#define FWLENGTHUNITS_H

#include "FWLengthUnit.h"

// The length unit singletons (FWUnit::First lists them; look them up by code or name).
// The floating inch reads and writes decimal inches (3.5 and the inch mark); the inch reads
// whole numbers with fractions (5 3/4 and the mark).

class FWMeter : public FWLengthUnit {
public:
    FWMeter();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWCentimeter : public FWLengthUnit {
public:
    FWCentimeter();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWDecimeter : public FWLengthUnit {
public:
    FWDecimeter();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsCommon() const override { return false; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWMillimeter : public FWLengthUnit {
public:
    FWMillimeter();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWKilometer : public FWLengthUnit {
public:
    FWKilometer();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWInch : public FWLengthUnit {
public:
    FWInch();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsImperial() const override { return true; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWFoot : public FWLengthUnit {
public:
    FWFoot();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsImperial() const override { return true; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWYard : public FWLengthUnit {
public:
    FWYard();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsImperial() const override { return true; }
    bool IsCommon() const override { return false; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWMile : public FWLengthUnit {
public:
    FWMile();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsImperial() const override { return true; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWFloatingInch : public FWLengthUnit {
public:
    FWFloatingInch();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsImperial() const override { return true; }
    bool IsCommon() const override { return false; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWDecameter : public FWLengthUnit {
public:
    FWDecameter();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    bool IsCommon() const override { return false; }
    void AddPatterns(RETokenizer& tokenizer) const override;
};

#endif
