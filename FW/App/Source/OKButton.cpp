/*
 * Supplies the fixed icon, size and fallback label for the shared push button set-up, along with
 * the button's class name, display name and image.
 */
#include "OKButton.h"

#include "FWViewMngr.h"

namespace {

constexpr int32_t kIcon = 131;
constexpr int32_t kPaletteImage = 2016;

const FWStr<255>& DisplayName()
{
    // Built on the first call and kept, so Name can return a reference that stays valid.
    static const FWStr<255> name("OKButton");
    return name;
}

}  // namespace

OKButton::~OKButton() = default;

void OKButton::Init(FWWindow* window, const FWRect& rect, const FWString* label)
{
    InitStandard(window, rect, label, kIcon, 74, 29, "OK");
}

void OKButton::ClassName(FWStr<255>* name) const { name->Set("OKButton"); }

const FWString& OKButton::Name() const { return DisplayName(); }

DiskImage* OKButton::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }
