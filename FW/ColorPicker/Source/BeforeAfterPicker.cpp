/*
 * Draws two touching 24 by 24 squares and lets a click on the right one bring its colour back. The
 * squares themselves hold the colours: SetColor fills both, SetColorFrom changes the left one
 * alone, and RestoreBefore copies right to left and reports it. A colour that arrives while the
 * picker is not attached is dropped.
 */
#include "BeforeAfterPicker.h"

#include "FWDrawContext.h"
#include "FWForeColorSaver.h"
#include "FWWindow.h"

BeforeAfterPicker::ColorSquare::ColorSquare(FWWindow* window, bool) : fColor(), fPicker(nullptr), fIndex(0)
{
    SetWindow(window);
}

// The index decides what a click does: 0 ignores it, another value restores the before colour.
void BeforeAfterPicker::ColorSquare::Init(const FWRect& rect, BeforeAfterPicker* picker, uint8_t index)
{
    FWView::SetRect(rect);
    fPicker = picker;
    fIndex = index;
}

void BeforeAfterPicker::ColorSquare::SetColor(const FWColor& color, FWDrawContext* context)
{
    // Stored before the visibility test, so a hidden square shows the new colour when it is next
    // drawn.
    fColor = color;
    if (!IsVisible() || !IsVisibleFlag())
        return;
    if (context) {
        DrawInWindow(context);
    } else if (Window()) {
        FWDrawContext own(Window());
        DrawInWindow(&own);
    }
}

void BeforeAfterPicker::ColorSquare::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWRect r = Rect();
    context->DrawBevelRect(r, true);
    // Leaves the two-pixel bevel uncovered.
    r.Inset(2, 2);
    // Painted with full alpha, while fColor keeps its own alpha for RestoreBefore.
    FWForeColorSaver saver(context, FWColor(255, fColor.red, fColor.green, fColor.blue));
    context->PaintRect(&r);
}

bool BeforeAfterPicker::ColorSquare::MouseDown(FWEvent&)
{
    if (fIndex != 0 && fPicker)
        fPicker->RestoreBefore();
    return true;
}

BeforeAfterPicker::BeforeAfterPicker(FWColorPickerManager* manager)
    : FWColorPicker(manager, kID), fAfter(nullptr), fBefore(nullptr)
{
}

void BeforeAfterPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 48;
    *height = 24;
}

void BeforeAfterPicker::BuildControls(int16_t h, int16_t v)
{
    // A second call while attached would add another pair of squares and lose the pointers to the
    // first.
    if (IsAttached())
        return;
    fAfter = new ColorSquare(Window(), true);
    fAfter->Init(FWRect(h, v, static_cast<int16_t>(h + 24), static_cast<int16_t>(v + 24)), this, 0);
    AddControl(fAfter);
    fBefore = new ColorSquare(Window(), true);
    fBefore->Init(FWRect(static_cast<int16_t>(h + 24), v, static_cast<int16_t>(h + 48), static_cast<int16_t>(v + 24)),
                  this, 1);
    AddControl(fBefore);
}

void BeforeAfterPicker::Detach()
{
    FWColorPicker::Detach();
    fAfter = fBefore = nullptr;
}

void BeforeAfterPicker::SetColor(const FWFloatColor& color)
{
    if (!IsAttached())
        return;
    fAfter->SetColor(FWColor::FromFloat(color), nullptr);
    fBefore->SetColor(FWColor::FromFloat(color), nullptr);
}

void BeforeAfterPicker::SetColorFrom(const FWFloatColor& color)
{
    if (IsAttached())
        fAfter->SetColor(FWColor::FromFloat(color), nullptr);
}

void BeforeAfterPicker::RestoreBefore()
{
    if (!fBefore)
        return;
    const FWColor c = fBefore->GetColor();
    // The colour comes back from bytes, so it may differ slightly from the float first given: a
    // stored 128 returns as about 0.502.
    const FWFloatColor color(c.alpha / 255.0f, c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f);
    SetColorFrom(color);
    ReportColor(color, kFWViewChosen);
}
