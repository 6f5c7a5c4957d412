/*
 * Both functions are empty, so calling them changes no state.
 */
#include "NullPackage.h"

void NullPackage::Init()
{
}

void NullPackage::CleanUp()
{
}
