/*
 * Sets up a push button as the Cancel button by handing its icon, default size and fallback label
 * to InitStandard.
 */
#include "CancelButton.h"

#include "FWViewMngr.h"

namespace {

constexpr int32_t kIcon = 130;
constexpr int32_t kPaletteImage = 2017;

const FWStr<255>& DisplayName()
{
    // Static because Name() returns a reference to it.
    static const FWStr<255> name("CancelButton");
    return name;
}

}  // namespace

CancelButton::~CancelButton() = default;

void CancelButton::Init(FWWindow* window, const FWRect& rect, const FWString* label)
{
    InitStandard(window, rect, label, kIcon, 66, 24, "Cancel");
}

void CancelButton::ClassName(FWStr<255>* name) const { name->Set("CancelButton"); }

const FWString& CancelButton::Name() const { return DisplayName(); }

DiskImage* CancelButton::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }
