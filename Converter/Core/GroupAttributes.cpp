/*
 * Fills every field of a group's material record with its starting value, so nothing in the record
 * needs to be set beforehand. Colours start white, and level words start either at full level with
 * black or at zero.
 */
#include "GroupAttributes.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// First byte 255, the level; red, green and blue are 0.
constexpr uint32_t kFullLevel = 0xFF000000;

} // namespace

void InitGroupAttributes(GroupAttributes* attributes)
{
    attributes->flags = kNewGroupAttributeFlags;
    attributes->groupColour = kWhite;
    attributes->colour2 = kWhite;
    attributes->colour3 = kWhite;
    attributes->value1 = 200.0f;
    attributes->levelColour1 = kFullLevel;
    attributes->value2 = 1.0f;
    attributes->levelColour2 = kFullLevel;
    attributes->levelColour3 = 0;
    attributes->value3 = 0.0f;
    attributes->value4 = 0.0f;
    // Copied from levelColour1, which must therefore be set first.
    attributes->levelColour4 = attributes->levelColour1;
    attributes->colour4 = kWhite;
    for (float& value : attributes->values5to11)
        value = 1.0f;
    attributes->secondFlags = 0;
    attributes->levelColour5 = kFullLevel;
    attributes->value12 = 1.0f;
    attributes->levelColour6 = 0;
    for (float& value : attributes->values13to19)
        value = 0.0f;
    // The last of the seven differs, so this has to follow the loop that zeroes them.
    attributes->values13to19[6] = 1.0f;
    for (float& value : attributes->values20to21)
        value = 1.0f;
}
