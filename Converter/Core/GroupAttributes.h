#ifndef GROUPATTRIBUTES_H
#define GROUPATTRIBUTES_H

#include <cstdint>

// The material record of a group. Colour words hold flag (or level), red, green and blue,
// most significant byte first. Most fields are only carried between files and the model.
struct GroupAttributes {
    uint16_t flags;           // kAttribute... bits
    uint32_t groupColour;     // kGroupColourUnset until the group is closed
    uint32_t colour2;
    uint32_t colour3;         // specular colour
    float value1;             // glossiness
    uint32_t levelColour1;    // first byte: opacity
    float value2;             // refraction index
    uint32_t levelColour2;
    uint32_t levelColour3;    // first byte: luminosity
    float value3;
    float value4;
    uint32_t levelColour4;
    uint32_t colour4;
    float values5to11[7];
    uint16_t secondFlags;
    uint32_t levelColour5;
    float value12;
    uint32_t levelColour6;    // first byte: glow; red, green, blue: glow colour
    float values13to19[7];
    float values20to21[2];    // kept in memory only
};

constexpr uint16_t kAttributeAverageColours = 0x8000;  // vertex colours from polygon colours
constexpr uint16_t kAttributeSmoothShading = 0x2000;
constexpr uint16_t kAttributeOwnColours = 0x0080;  // clear: drawn in the group colour

constexpr uint32_t kGroupColourUnset = 0x00112233;

// Flags of a new group: smooth shading and 0x0200, which the files keep to themselves.
constexpr uint16_t kNewGroupAttributeFlags = 0x2200;

// Defaults of a new group. The group colour starts white; MakeGroup then marks it unset.
void InitGroupAttributes(GroupAttributes* attributes);

#endif
