#ifndef FWANGLEUNITS_H
#define FWANGLEUNITS_H

#include "FWAngleUnit.h"

// The angle unit singletons (FWUnit::First lists them; look them up by code or name).

class FWRadian : public FWAngleUnit {
public:
    FWRadian();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWDegree : public FWAngleUnit {
public:
    FWDegree();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWMinuteArc : public FWAngleUnit {
public:
    FWMinuteArc();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

class FWSecondArc : public FWAngleUnit {
public:
    FWSecondArc();
    void Format(double value, FWString& text) const override;
    int16_t GetUnitCode() const override;
    const char* GetName() const override;
    void AddPatterns(RETokenizer& tokenizer) const override;
};

#endif
