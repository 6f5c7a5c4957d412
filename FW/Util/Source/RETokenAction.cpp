/*
 * Keeps a token's text and leaves Execute empty for subclasses.
 */
#include "RETokenAction.h"

void RETokenAction::SetText(const char* start, int32_t count)
{
    fText.SetBytes(count, start);
}

void RETokenAction::Execute()
{
}
