#ifndef GL_CONTEXTUTIL_H
#define GL_CONTEXTUTIL_H

#include <cstdint>

class FWWindow;

namespace Engine3D {

// A point of the window's content (framework units) in GL window coordinates: device
// pixels with the origin at the bottom left of the content.
void GL_WindowToGL(FWWindow* window, int32_t& x, int32_t& y);

// A length in framework units as device pixels at the display scale: the product held as
// a 32-bit float and truncated toward zero (101 units at 1.5 are 151 pixels).
int32_t GL_ToDevicePixels(int32_t value);

// The flag word that the GL view hands to its procedures, from the framework's modifier
// word: 0x01 Shift, 0x02 and 0x10 the control modifier, 0x04 Ctrl, 0x08 Alt.
uint16_t GL_ModifierFlags(uint16_t modifiers);

} // namespace Engine3D

#endif
