#ifndef WIN32_FWDRAWINGSUPPORT_H
#define WIN32_FWDRAWINGSUPPORT_H

#include "FWRect.h"
#include "Win32_Windows.h"

#include <cstdint>
#include <string>

class FWDrawContext;
class FWFont;

// What the Win32 halves of the drawing context share: the conversion of framework
// coordinates to device pixels, the scope in which an image target's bitmap is selected,
// and the fonts and texts as GDI takes them. Only the drawing files use it.
namespace Win32Drawing {

// The origin offset of the context's target: the window's content insets, the image's
// origin offset, or nothing.
void OriginOffset(const FWDrawContext& context, int32_t& h, int32_t& v);
// Image coordinates are device pixels; every other target is scaled.
bool IsScaled(const FWDrawContext& context);
// A coordinate that already includes the origin offset, scaled (truncated toward zero).
int32_t Scale(const FWDrawContext& context, int32_t coordinate);
double ScaleFactor(const FWDrawContext& context);
POINT ConvertPoint(const FWDrawContext& context, int32_t h, int32_t v);
// Scaled edge by edge; top and left kept at least -30000, right and bottom at most 30000.
RECT ConvertRect(const FWDrawContext& context, const FWRect& rect);
// The same for edges that need more than 16 bits on their way (a rectangle inset by a unit).
RECT ConvertEdges(const FWDrawContext& context, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);

// The device context for one operation. For an image target the image's bitmap is
// selected while the scope lives (nested scopes share one selection) and GDI's batch is
// flushed at its end, so that the pixels can be read at once.
class DeviceScope {
public:
    explicit DeviceScope(FWDrawContext& context);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

    // Null when the context has no device (or its image no bitmap): draw nothing.
    HDC DC() const { return fDC; }

private:
    FWDrawContext& fContext;
    HDC fDC;
    bool fSelected;
};

// The text as it is drawn and measured: 0x86 becomes 0xDC.
std::string TextForDrawing(const char* text, int32_t length);
// The context's font; for an image target its height is unscaled. The caller deletes it.
HFONT CreateContextFont(const FWDrawContext& context);

} // namespace Win32Drawing

#endif
