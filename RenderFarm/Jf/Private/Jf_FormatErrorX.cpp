/*
 * Supplies the name by which a Jf_FormatErrorX reports itself.
 */
#include "Jf_FormatErrorX.h"

const char* Jf_FormatErrorX::GetName() const
{
    return "Jf_FormatErrorX";
}
