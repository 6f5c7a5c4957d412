/*
 * Turns framework positions and modifier words into the forms the GL view uses; nothing is kept
 * between calls.
 */
#include "GL_ContextUtil.h"

#include "FWDisplay.h"
#include "FWEvent.h"
#include "FWWindow.h"

namespace Engine3D {

void GL_WindowToGL(FWWindow* window, int32_t& x, int32_t& y)
{
    const float scale = FWGetDisplayScale();
    const int16_t height = window->GetContentRect().Height();
    const int16_t originH = window->SideInset();
    const int16_t originV = window->TopInset();
    x = static_cast<int32_t>(static_cast<float>(x + originH) * scale);
    const float below = static_cast<float>(static_cast<float>(y + originV) * scale);
    // Flips the axis: with a content height of 400, y plus inset 100 and scale 1.5, this gives 600
    // - 150 = 450 pixels up from the bottom.
    y = static_cast<int32_t>(static_cast<float>(height) * scale - below);
}

uint16_t GL_ModifierFlags(uint16_t modifiers)
{
    uint16_t flags = 0;
    if (modifiers & FWEvent::kShiftKey)
        flags |= 0x01;
    if (modifiers & FWEvent::kControlClick)
        flags |= 0x02 | 0x10;
    if (modifiers & FWEvent::kCommandKey)
        flags |= 0x04;
    if (modifiers & FWEvent::kOptionKey)
        flags |= 0x08;
    return flags;
}

} // namespace Engine3D
