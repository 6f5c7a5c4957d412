/*
 * Turns the text of a matched unit token into a value and a unit. The tokenizer's action object
 * holds the text; Execute reads the number from it and stores the result in fValue and fUnit,
 * where GetResult finds it. Most units share one template that differs only by unit code, terms
 * without a unit take the current default, and inches have their own reader for fractions. The
 * value stays in the unit found; nothing here converts it to the internal unit.
 */
#include "FWUnitTokenAction.h"

#include "FWAngleUnit.h"
#include "FWLengthUnit.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits as a double, so that long digit runs cannot overflow.
double ReadDigits(const char*& p, const char* end, bool& any)
{
    double value = 0;
    any = false;
    while (p < end && IsDigit(*p)) {
        value = value * 10 + (*p - '0');
        ++p;
        any = true;
    }
    return value;
}

// Searches lengths and angles alike, which works because the unit codes of both kinds are
// distinct. Walking from First() also builds the units if nothing has used them yet.
const FWUnit* FindUnit(int16_t code)
{
    for (const FWUnit* u = FWUnit::First(); u; u = u->GetNext())
        if (u->GetUnitCode() == code)
            return u;
    return nullptr;
}

} // namespace

double FWUnitTextNumber(const FWString& text)
{
    // Only the characters a decimal number can have go to strtod, so that neither its other
    // forms (hexadecimal, "inf") nor a decimal comma of the locale change what is read.
    const char* p = text.CStr();
    const char* const end = p + text.Length();
    std::string number;
    if (p < end && (*p == '+' || *p == '-'))
        number += *p++;
    // Stops at the first character that does not fit, so "0x1F" is read as 0.
    while (p < end && IsDigit(*p))
        number += *p++;
    if (p < end && *p == '.') {
        number += '.';
        ++p;
        while (p < end && IsDigit(*p))
            number += *p++;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        std::string exponent = "e";
        if (q < end && (*q == '+' || *q == '-'))
            exponent += *q++;
        // The exponent is taken only when a digit follows, so an "e" that begins other text is
        // left alone: "1.5e2cm" gives 1.5e2, but "5e" gives 5.
        if (q < end && IsDigit(*q)) {
            while (q < end && IsDigit(*q))
                exponent += *q++;
            number += exponent;
        }
    }
    std::string::size_type dot = number.find('.');
    if (dot != std::string::npos) {
        // strtod reads the point of the current locale; the text always has a full stop.
        const char* point = std::localeconv()->decimal_point;
        // The locale's decimal point may be longer than one character, hence the replacement by a
        // string.
        if (point && *point && *point != '.')
            number.replace(dot, 1, point);
    }
    // A lone sign or point gets this far; strtod finds no number in it and returns 0.
    return number.empty() ? 0 : std::strtod(number.c_str(), nullptr);
}

void FWDefaultLengthAction::Execute()
{
    fValue = FWUnitTextNumber(fText);
    fUnit = FWGetDefaultLengthUnit();
}

void FWDefaultAngleAction::Execute()
{
    fValue = FWUnitTextNumber(fText);
    fUnit = FWGetDefaultAngleUnit();
}

// The code is looked up when the action runs, not when it is created.
template <int16_t Code>
void FWFixedUnitAction<Code>::Read(int16_t code)
{
    fValue = FWUnitTextNumber(fText);
    fUnit = FindUnit(code);
}

// The body of Read is visible only in this file, so each code in use needs its instantiation here,
// or linking fails. Inches are absent because FWRationalInchAction reads them.
template class FWFixedUnitAction<kFWMeterCode>;
template class FWFixedUnitAction<kFWCentimeterCode>;
template class FWFixedUnitAction<kFWDecimeterCode>;
template class FWFixedUnitAction<kFWMillimeterCode>;
template class FWFixedUnitAction<kFWKilometerCode>;
template class FWFixedUnitAction<kFWFootCode>;
template class FWFixedUnitAction<kFWYardCode>;
template class FWFixedUnitAction<kFWMileCode>;
template class FWFixedUnitAction<kFWFloatingInchCode>;
template class FWFixedUnitAction<kFWDecameterCode>;
template class FWFixedUnitAction<kFWRadianCode>;
template class FWFixedUnitAction<kFWDegreeCode>;
template class FWFixedUnitAction<kFWMinuteArcCode>;
template class FWFixedUnitAction<kFWSecondArcCode>;

// Reads "-5 3/4" as sign -1, whole 5, numerator 3 and denominator 4, which gives (0.75 + 5) * -1 =
// -5.75. The sign is applied last so that it covers the fraction as well.
void FWRationalInchAction::Execute()
{
    const char* p = fText.CStr();
    const char* const end = p + fText.Length();
    double sign = 1;
    if (p < end && (*p == '+' || *p == '-')) {
        if (*p == '-')
            sign = -1;
        ++p;
    }
    bool any = false;
    double whole = ReadDigits(p, end, any);
    double numerator = 0;
    double denominator = 0;
    bool haveDenominator = false;
    // A slash right after the first digits shows that they were the numerator: "3/4" has no whole
    // part.
    if (p < end && *p == '/') {
        numerator = whole;
        whole = 0;
        ++p;
        denominator = ReadDigits(p, end, haveDenominator);
    } else {
        while (p < end && *p == ' ')
            ++p;
        numerator = ReadDigits(p, end, any);
        if (p < end && *p == '/') {
            ++p;
            denominator = ReadDigits(p, end, haveDenominator);
        }
    }
    // Without a denominator the numerator is dropped: "5 3" gives 5, not 8.
    const double fraction = haveDenominator && denominator != 0 ? numerator / denominator : 0;
    fValue = (fraction + whole) * sign;
    fUnit = FindUnit(kFWInchCode);
}
