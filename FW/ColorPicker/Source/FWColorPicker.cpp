/*
 * Holds what the colour pickers share: building their controls in a window, moving and removing
 * them as one block, loading an icon with a darker copy, and passing colours on to the manager.
 * Attach records the window and origin and then calls BuildControls, where a derived picker hands
 * each control to AddControl. From then on fControls is the list that MoveBy and Detach work
 * through and that IsAttached looks at.
 */
#include "FWColorPicker.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "EditText.h"
#include "FWColorPickerManager.h"
#include "FWDrawContext.h"
#include "FWEventDispatcher.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "ImageBuffer.h"

#include <cmath>

FWFloatPrecisionScope::FWFloatPrecisionScope(int32_t decimals) : fSaved(EditText::FloatPrecision())
{
    EditText::SetFloatPrecision(decimals);
}

FWFloatPrecisionScope::~FWFloatPrecisionScope() { EditText::SetFloatPrecision(fSaved); }

float FWClampUnit(float value)
{
    // NaN needs its own test: it compares false with everything, so the range tests alone would
    // let it through. 1.7 gives 1 and -0.2 gives 0.
    if (std::isnan(value) || value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

FWColorPicker::FWColorPicker(FWColorPickerManager* manager, int32_t id)
    : fManager(manager), fIcon(nullptr), fDimmedIcon(nullptr), fH(0), fV(0), fID(id), fWindow(nullptr)
{
}

FWColorPicker::~FWColorPicker()
{
    // The icon came from GetDiskImage and is handed back through its counterpart; the dimmed copy
    // was made by LoadIcon and is deleted outright.
    ReleaseDiskImage(fIcon);
    delete fDimmedIcon;
}

void FWColorPicker::SetColor(const FWFloatColor&) {}
void FWColorPicker::SetColorFrom(const FWFloatColor& color) { SetColor(color); }
void FWColorPicker::BuildControls(int16_t, int16_t) {}

void FWColorPicker::Attach(FWWindow* window, int16_t h, int16_t v)
{
    // The window has to be set before BuildControls runs, because AddControl appends to its view
    // tree.
    fWindow = window;
    fH = h;
    fV = v;
    BuildControls(h, v);
}

void FWColorPicker::Detach()
{
    // Each control leaves its parent before it is deleted. fWindow keeps its value afterwards, so
    // IsAttached is the test for controls being present.
    for (FWView* control : fControls) {
        control->Detach();
        delete control;
    }
    fControls.clear();
    FWEventDispatcher::Instance().ForgetViews();
}

void FWColorPicker::MoveBy(int16_t dh, int16_t dv)
{
    if (dh == 0 && dv == 0)
        return;
    fH = static_cast<int16_t>(fH + dh);
    fV = static_cast<int16_t>(fV + dv);
    for (FWView* control : fControls) {
        FWRect r = control->Rect();
        if (FWWindow* window = control->Window()) {
            // Both the old and the new place are erased before the whole window is invalidated for
            // redrawing.
            FWDrawContext context(window);
            context.SetBackColor(FWGetStandardColor(0));
            context.EraseRect(&r);
            r.Offset(dh, dv);
            control->SetRect(r);
            context.EraseRect(&r);
            window->InvalidateRect(nullptr);
        } else {
            r.Offset(dh, dv);
            control->SetRect(r);
        }
    }
}

void FWColorPicker::MoveTo(int16_t h, int16_t v)
{
    MoveBy(static_cast<int16_t>(h - fH), static_cast<int16_t>(v - fV));
}

void FWColorPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 120;
    *height = 80;
}

void FWColorPicker::Name(FWString& out) const { out.Set(""); }

void FWColorPicker::LoadIcon(int16_t resourceID, uint32_t type)
{
    ReleaseDiskImage(fIcon);
    delete fDimmedIcon;
    // Cleared at once, because the early return below would otherwise leave a pointer to the
    // deleted image.
    fDimmedIcon = nullptr;
    fIcon = GetDiskImage(resourceID, type);
    if (!fIcon || !fIcon->IsValid())
        return;
    // Every pixel halfway to black; the mask (where the icon is clear) stays as it is.
    fDimmedIcon = new ImageBuffer(fIcon->GetBounds(), 32);
    if (!fDimmedIcon->IsValid())
        return;
    if (FWDrawContext* context = fDimmedIcon->GetDrawContext()) {
        FWRect all = fIcon->GetBounds();
        all.MoveTo(0, 0);
        context->DrawImage(fIcon, all);
    }
    for (int32_t y = 0; y < fDimmedIcon->GetHeight(); ++y) {
        FWColor* row = fDimmedIcon->GetRow32(y);
        for (int32_t x = 0; x < fDimmedIcon->GetWidth(); ++x) {
            row[x].red = static_cast<uint8_t>(row[x].red / 2);
            row[x].green = static_cast<uint8_t>(row[x].green / 2);
            row[x].blue = static_cast<uint8_t>(row[x].blue / 2);
        }
    }
    fDimmedIcon->CopyMaskFrom(*fIcon);
}

void FWColorPicker::AddControl(FWView* view)
{
    if (!view)
        return;
    if (fWindow)
        fWindow->ViewMngr().GetViewTree()->AppendChild(view);
    fControls.push_back(view);
    view->SetEventHandler(this);
}

void FWColorPicker::ReportColor(const FWFloatColor& color, FWViewMessage message)
{
    if (fManager)
        fManager->ColorChanged(this, color, message);
}

void FWColorPicker::DrawNow(FWView* view)
{
    if (!view || !view->Window() || !view->IsVisibleFlag() || !view->IsVisible())
        return;
    FWDrawContext context(view->Window());
    view->DrawInWindow(&context);
}

void FWColorPicker::ShowText(EditText* field, const FWString& text)
{
    if (!field)
        return;
    field->SetString(text);
    DrawNow(field);
}
