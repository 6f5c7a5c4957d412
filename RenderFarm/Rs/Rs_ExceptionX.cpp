/*
 * Supplies the fixed class names of the render-slave exceptions and the reason text for unusable
 * slave preferences.
 */
#include "Rs_ExceptionX.h"
#include "Rs_SlavePrefsX.h"

const char* Rs_ExceptionX::GetName() const
{
    return "Rs_ExceptionX";
}

const char* Rs_SlavePrefsX::GetName() const
{
    return "Rs_SlavePrefsX";
}

const char* Rs_SlavePrefsX::Description()
{
    return "the slave preferences file is damaged or of an unknown version";
}
