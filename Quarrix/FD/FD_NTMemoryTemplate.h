#ifndef FD_NTMEMORYTEMPLATE_H
#define FD_NTMEMORYTEMPLATE_H

#include "FD_Control.h"
#include "FWRect.h"

#include <cstdint>
#include <vector>

struct HDC__;

namespace Quarrix {

class FD_ControlHandler;

// The in-memory template of the child dialog that holds a file dialog's extra controls:
// a DLGTEMPLATE header sized to the controls' area (grown by 5 pixels on every side) in
// the system's GUI font, followed by the items the controls write.
class FD_NTMemoryTemplate {
public:
    explicit FD_NTMemoryTemplate(const FWRect& area);
    ~FD_NTMemoryTemplate();

    // Given to the system as the template handle.
    uint8_t* Data() { return data.data(); }
    void AppendWord(uint16_t value);
    void AppendDword(uint32_t value);
    // With its terminator.
    void AppendWideString(const wchar_t* text);
    // Writes every item in the list's order; an item starts a group when its key is not -1
    // and differs from the key before it.
    void AddControls(const FD_ControlItemList& items);

    static void PixelsToDialogUnits(int32_t& cx, int32_t& cy, int32_t baseUnitX, int32_t baseUnitY);

    std::vector<uint8_t> data;
    HDC__* dc = nullptr;
    int32_t baseUnitX = 0;
    int32_t baseUnitY = 0;
    FWRect bounds;
    FD_ControlPAC* initialControl = nullptr;

private:
    FD_NTMemoryTemplate(const FD_NTMemoryTemplate&) = delete;
    FD_NTMemoryTemplate& operator=(const FD_NTMemoryTemplate&) = delete;
};

// Every control's items, in the handler's order, sorted stably by key (signed, ascending).
FD_ControlItemList FD_BuildControlItems(const FD_ControlHandler& handler);
// The area of all the controls' rectangles; empty when there is no control.
FWRect FD_ControlsArea(const FD_ControlHandler& handler);

} // namespace Quarrix

#endif
