#ifndef FWANGLEUNITS_H
#define FWANGLEUNITS_H

#include "FWAngleUnit.h"
#include "FWTabledUnit.h"

// The angle unit singletons (FWUnit::First lists them; look them up by code or name).

extern template class FWTabledUnit<FWAngleUnit>;

class FWRadian : public FWTabledUnit<FWAngleUnit> {
public:
    FWRadian();
};

class FWDegree : public FWTabledUnit<FWAngleUnit> {
public:
    FWDegree();
};

class FWMinuteArc : public FWTabledUnit<FWAngleUnit> {
public:
    FWMinuteArc();
};

class FWSecondArc : public FWTabledUnit<FWAngleUnit> {
public:
    FWSecondArc();
};

#endif
