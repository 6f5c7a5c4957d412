/*
 * Lets the user pick a colour by pressing or dragging in a rendered field. ColorMixer turns the
 * mouse position into a pixel of its slice and hands that pixel's colour to MixerPicker, which
 * reports it. A press inside the field sends a track-begins message, a change for each new
 * position, and a chosen message on release.
 */
#include "MixerPicker.h"

#include "ColorSlice.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWInputSource.h"
#include "FWResourceFile.h"
#include "FWWindow.h"
#include "WidgetSupport.h"
#include "Win32_FWUtils.h"

ColorMixer::ColorMixer(FWWindow* window, MixerPicker* picker) : fPicker(picker), fSlice(nullptr)
{
    SetWindow(window);
}

ColorMixer::~ColorMixer() { delete fSlice; }

void ColorMixer::SetRect(const FWRect& rect)
{
    // The base class must have the new rectangle first, because PickArea derives the slice's size
    // from it. The old slice is replaced whole: a view of 130 by 90 gets one of 126 by 86.
    FWView::SetRect(rect);
    delete fSlice;
    // The field is as large as the place it is drawn in and picked from, so that a pick
    // answers the colour shown under the mouse, up to the edges.
    fSlice = new ColorSlice(PickArea(), &fPainter);
    fSlice->Render();
}

FWRect ColorMixer::PickArea() const
{
    FWRect area = Rect();
    area.Inset(2, 2);
    return area;
}

void ColorMixer::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    context->DrawBevelRect(Rect(), true);
    if (fSlice && fSlice->IsValid())
        context->DrawImage(fSlice, PickArea());
}

void ColorMixer::PickAt(FWPoint point, FWViewMessage message)
{
    if (!fSlice || !fPicker)
        return;
    const FWRect area = PickArea();
    // The slice counts from its own corner, so a point at the area's top left reads column 0, row
    // 0.
    const FWColor c = fSlice->ColorAt(static_cast<int16_t>(point.h - area.left), static_cast<int16_t>(point.v - area.top));
    fPicker->PickColor(c.red, c.green, c.blue, message);
}

bool ColorMixer::MouseDown(FWEvent& event)
{
    FWWindow* window = Window();
    FWPoint point = event.local;
    WindowToView(point);
    const FWRect area = PickArea();
    if (!window || !area.Contains(point))
        return true;
    // Sent before the loop, so a click without any movement still picks a colour.
    PickAt(point, kFWViewTrackBegins);
    Widget::OriginScope origin(this);
    FWInputSource& input = FWInputSource::Current();
    FWPoint last = point;
    while (FWButtonIsDown()) {
        FWPoint now;
        window->GetMouse(now);
        // Outside the field the nearest point of its edge counts.
        if (now.h < area.left)
            now.h = area.left;
        // The right and bottom edges lie just outside the area: with left 2 and right 128, the
        // last column is 127.
        if (now.h > area.right - 1)
            now.h = static_cast<int16_t>(area.right - 1);
        if (now.v < area.top)
            now.v = area.top;
        if (now.v > area.bottom - 1)
            now.v = static_cast<int16_t>(area.bottom - 1);
        // Compared after clamping, so moves outside the field that land on the same edge point
        // send nothing.
        if (now != last) {
            last = now;
            PickAt(now, kFWViewChanges);
        }
        input.Wait();
    }
    // Uses the last point tracked, so the chosen colour is the one reported before it.
    PickAt(last, kFWViewChosen);
    return true;
}

MixerPicker::MixerPicker(FWColorPickerManager* manager) : FWColorPicker(manager, kID), fColor(), fMixer(nullptr)
{
    LoadIcon(903, FWResMakeType("PICT"));
}

void MixerPicker::PreferredSize(int16_t* width, int16_t* height)
{
    *width = 130;
    *height = 90;
}

void MixerPicker::Name(FWString& out) const { out.Set("Mixer"); }

void MixerPicker::BuildControls(int16_t h, int16_t v)
{
    fMixer = new ColorMixer(Window(), this);
    fMixer->SetRect(FWRect(h, v, static_cast<int16_t>(h + 130), static_cast<int16_t>(v + 90)));
    AddControl(fMixer);
}

void MixerPicker::Detach()
{
    FWColorPicker::Detach();
    fMixer = nullptr;
}

// Scales bytes to 0 to 1 and leaves alpha as SetColor last stored it.
void MixerPicker::PickColor(uint8_t red, uint8_t green, uint8_t blue, FWViewMessage message)
{
    fColor.red = red / 255.0f;
    fColor.green = green / 255.0f;
    fColor.blue = blue / 255.0f;
    ReportColor(fColor, message);
}
