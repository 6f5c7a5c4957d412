#ifndef FWUNIT_H
#define FWUNIT_H

#include <cstdint>

class FWString;
class RETokenizer;

// Unit codes; they double as the token ids of the units' patterns.
enum : int16_t {
    kFWBareLengthCode = -10,  // a number without a unit in a length text
    kFWMeterCode = -100,
    kFWCentimeterCode = -101,
    kFWDecimeterCode = -102,
    kFWMillimeterCode = -103,
    kFWKilometerCode = -104,
    kFWInchCode = -105,
    kFWFootCode = -106,
    kFWYardCode = -107,
    kFWMileCode = -108,
    kFWFloatingInchCode = -109,
    kFWDecameterCode = -110,
    kFWBareAngleCode = -200,  // a number without a unit in an angle text
    kFWRadianCode = -201,
    kFWDegreeCode = -202,
    kFWMinuteArcCode = -203,
    kFWSecondArcCode = -204
};

// A measurement unit: a singleton that converts between itself and the internal unit of its
// kind, writes values in its own style, and gives the unit tokenizers its pattern.
class FWUnit {
public:
    // Writes a value given in this unit.
    virtual void Format(double value, FWString& text) const = 0;
    virtual int16_t GetUnitCode() const = 0;
    // The lower-case name ("meter", "floating inch").
    virtual const char* GetName() const = 0;
    virtual bool IsImperial() const;
    virtual bool IsCommon() const;
    virtual ~FWUnit();
    // Adds this unit's pattern, with its code as token id and its action factory.
    virtual void AddPatterns(RETokenizer& tokenizer) const;

    double ToInternal(double x) const { return x * fFactor; }
    double FromInternal(double x) const { return x / fFactor; }
    // Internal units per unit.
    double GetFactor() const { return fFactor; }

    // The unit list: meter, mile, millimeter, yard, floating inch, inch, foot, kilometer,
    // centimeter, decimeter, decameter, second of arc, minute of arc, degree, radian. The
    // order decides which unit wins when two patterns accept the same text.
    static const FWUnit* First();
    const FWUnit* GetNext() const { return fNext; }

protected:
    // Puts the unit at the head of the list.
    explicit FWUnit(double factor);
    FWUnit(const FWUnit&) = delete;
    FWUnit& operator=(const FWUnit&) = delete;

    double fFactor;

private:
    FWUnit* fNext;
    static FWUnit* sFirst;
};

// Whether a goes before b in a unit list: metric before imperial, then larger first.
bool FWCompareUnits(const FWUnit* a, const FWUnit* b);

// The signed-number text that begins every unit pattern but the inch's, and the number
// without its sign.
extern const char kFWSignedNumberPattern[];
extern const char kFWUnsignedNumberPattern[];

#endif
