#ifndef FD_CONTROL_H
#define FD_CONTROL_H

#include "FWRect.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct HWND__;

namespace Quarrix {

class FD_ControlPAC;
class FD_NTMemoryTemplate;

// What the controls of one dialog run share once their windows exist: item identifier to
// the control's Windows part.
using FD_ControlMap = std::map<int, FD_ControlPAC*>;

// (order key, control part); the key -1 belongs to no group.
using FD_ControlItem = std::pair<int32_t, FD_ControlPAC*>;
using FD_ControlItemList = std::vector<FD_ControlItem>;

// The portable side of one extra control of a file dialog.
class FD_Control {
public:
    virtual ~FD_Control() = default;
    virtual FD_ControlPAC* GetPAC() = 0;
};

// The Windows side of one extra control: where it lies in the child dialog (pixels) and,
// while the dialog is shown, its window.
class FD_ControlPAC {
public:
    virtual ~FD_ControlPAC() = default;
    // One or more items of this control for the template.
    virtual void AddItems(FD_ControlItemList& items) = 0;
    // Appends this control's DLGITEMTEMPLATE (aligned as that form requires) and counts it.
    virtual void WriteItem(FD_NTMemoryTemplate& dialogTemplate, bool startsGroup) = 0;
    virtual void Bind(FD_ControlMap& map) = 0;
    // Asked when the control sends a command.
    virtual bool IsActivated() = 0;
    virtual int GetID() = 0;
    virtual void Unbind() = 0;

    FWRect bounds;
    HWND__* window = nullptr;
};

} // namespace Quarrix

#endif
