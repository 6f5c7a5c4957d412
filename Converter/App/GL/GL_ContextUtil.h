#ifndef GL_CONTEXTUTIL_H
#define GL_CONTEXTUTIL_H

#include <cstdint>

class FWWindow;

namespace Engine3D {

// A point of the window's content (framework units) in GL window coordinates: device
// pixels with the origin at the bottom left of the content.
void GL_WindowToGL(FWWindow* window, int32_t& x, int32_t& y);

// The flag word that the GL view hands to its procedures, from the framework's modifier
// word: 0x01 Shift, 0x02 and 0x10 the control modifier, 0x04 Ctrl, 0x08 Alt.
uint16_t GL_ModifierFlags(uint16_t modifiers);

} // namespace Engine3D

#endif
