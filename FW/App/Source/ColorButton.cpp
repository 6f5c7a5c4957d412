/*
 * Shows a colour on a push button and lets it be picked, dragged away or dropped in. MouseDown
 * waits for the pointer to leave the button: if it does, the colour travels as a ColorScrap
 * through the drag manager, and otherwise the installed hook is called and a hit reported. As a
 * receiver, the button must be registered with its current rectangle while it shows, so changes of
 * size and visibility pass through UpdateRegistration. All buttons share gDragSource, which keeps
 * a button from accepting its own drag.
 */
#include "ColorButton.h"

#include "FWSettingsDialogs.h"

#include "ColorModels.h"
#include "FWDrag.h"
#include "FWDragManager.h"
#include "FWDragReceiveRegistry.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWFontSaver.h"
#include "FWForeColorSaver.h"
#include "FWMouseWatch.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "ImageBuffer.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "ColorButton";
constexpr int32_t kPaletteImage = 2003;
constexpr int16_t kDragImageSize = 32;

// Set while TrackDrag runs and null otherwise. One pointer serves all buttons.
ColorButton* gDragSource = nullptr;
FWPickButtonColorHook gPickHook = nullptr;

const FWStr<255>& DisplayName()
{
    static const FWStr<255> name("ColorButton");
    return name;
}

// The source of a drag for as long as the drag runs, whatever ends it.
class DragSourceScope {
public:
    explicit DragSourceScope(ColorButton* button) { gDragSource = button; }
    ~DragSourceScope() { gDragSource = nullptr; }
    // A copy's destructor would clear gDragSource while the drag was still running.
    DragSourceScope(const DragSourceScope&) = delete;
    DragSourceScope& operator=(const DragSourceScope&) = delete;
};

}  // namespace

// Alpha goes first, and Drop rebuilds the colour from the same order, so the two must change
// together.
ColorScrap::ColorScrap(const FWColor& color)
    : fBytes{color.alpha, color.red, color.green, color.blue}
{
}

uint32_t ColorScrap::Kind() { return FWResMakeType("ARGB"); }
uint32_t ColorScrap::Type() const { return Kind(); }

void ColorScrap::Data(const void*& bytes, int32_t& count) const
{
    // Points into the scrap itself, so the bytes are valid no longer than the scrap is.
    bytes = fBytes;
    count = 4;
}

ColorScrap* FWNewColorScrap(const FWColor& color) { return new ColorScrap(color); }

ColorScrap* FWNewColorScrap(uint32_t packed)
{
    // For example, 0x80102030 gives alpha 0x80, red 0x10, green 0x20 and blue 0x30, stored in that
    // order.
    return new ColorScrap(FWColor(FWColor::AlphaOf(packed), FWColor::RedOf(packed),
                                  FWColor::GreenOf(packed), FWColor::BlueOf(packed)));
}

void FWSetPickButtonColorHook(FWPickButtonColorHook hook) { gPickHook = hook; }

void FWPickButtonColor(ColorButton* button)
{
    if (gPickHook && button)
        gPickHook(button);
}

ColorButton::ColorButton() : fColor(), fAlphaEnabled(true) {}

ColorButton::ColorButton(FWWindow* window, const FWRect& rect, const FWColor& color) : ColorButton()
{
    Init(window, rect, color);
}

ColorButton::~ColorButton()
{
    // The registry must not keep a pointer to a destroyed button, and neither must gDragSource.
    FWDragReceiveRegistry::Unregister(this);
    if (gDragSource == this)
        gDragSource = nullptr;
}

void ColorButton::Init(FWWindow* window, const FWRect& rect, const FWColor& color)
{
    PushButton::Init(window, rect, nullptr, 0);
    // Follows the base set-up, so the size ends up by this class's own minimum.
    SetRect(rect);
    fColor = color;
}

ColorButton* ColorButton::DragSource() { return gDragSource; }

bool ColorButton::Showing() const
{
    return IsVisibleFlag() && IsVisible();
}

void ColorButton::UpdateRegistration()
{
    // A button that is hidden or has no window takes no drops. Registering passes the rectangle as
    // it is now, so this has to run again after each move or resize.
    if (Showing() && Window())
        FWDragReceiveRegistry::Register(this, Window(), Rect());
    else
        FWDragReceiveRegistry::Unregister(this);
}

void ColorButton::SetRect(const FWRect& rect)
{
    // Each side is widened separately: 8 x 40 becomes 15 x 40, while a width of 10 stays as it is.
    FWRect r = rect;
    if (r.Width() < 10)
        r.right = static_cast<int16_t>(r.left + 15);
    if (r.Height() < 10)
        r.bottom = static_cast<int16_t>(r.top + 15);
    FWView::SetRect(r);
    // Runs after the new rectangle is stored, so that the contents are laid out for it.
    LayoutContents();
    if (Showing())
        UpdateRegistration();
}

void ColorButton::SetVisible(bool visible)
{
    FWView::SetVisible(visible);
    // Comes after the base call, so that Showing() sees the new visibility.
    UpdateRegistration();
}

void ColorButton::VisibilityChanged()
{
    FWView::VisibilityChanged();
    UpdateRegistration();
}

void ColorButton::ResetValue() { fColor = FWGetStandardColor(0); }
void ColorButton::EditSettings()
{
    FWRunSettingsDialog("ColorButton", *this);
}

FWView* ColorButton::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    ColorButton* copy = new ColorButton;
    copy->Init(Window(), rect, fColor);
    return copy;
}

bool ColorButton::MouseDown(FWEvent& event)
{
    FWWindow* window = Window();
    FWResetMouseWatch();
    FWPoint point;
    // Without a window, or once the wait returns false, the press falls through to the picker
    // below.
    while (window && FWWaitMouseMove(window, point)) {
        FWPoint local = point;
        WindowToView(local);
        // Moves within the button start nothing; the drag begins at the first point outside it.
        if (Rect().Contains(local))
            continue;
        FWDrag drag;
        drag.AddScrap(FWNewColorScrap(fColor));
        // The drag image is a 32 x 32 swatch of the colour with a black frame, whatever the
        // button's own size.
        ImageBuffer image(FWRect(0, 0, kDragImageSize, kDragImageSize), 32);
        if (FWDrawContext* context = image.GetDrawContext()) {
            const FWRect all(0, 0, kDragImageSize, kDragImageSize);
            context->FillRectInColor(all, fColor);
            FWForeColorSaver saver(context, gFWBlack);
            context->FrameRect(all);
        }
        drag.SetImage(&image);
        int32_t answer;
        {
            // Scoped to the TrackDrag call, so that AcceptsDrag refuses this button as a target
            // just while its own colour is travelling.
            DragSourceScope source(this);
            answer = FWDragManager::TrackDrag(&event, window, &drag);
        }
        // An answer of 2 ends the press with no pick and no hit.
        if (answer == 2)
            return true;
        break;
    }
    FWPickButtonColor(this);
    ReportHit(this);
    return true;
}

void ColorButton::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWForeColorSaver saver(context, context->GetForeColor());
    const FWColor face = FWGetStandardColor(0);
    FWRect r = Rect();
    // Pressed, the face line runs along the left and top and the rest moves one pixel right and
    // down. Released, the line runs along the bottom and right instead.
    if (IsPressed()) {
        Widget::Line(context, face, r.left, r.bottom, r.left, r.top);
        Widget::Line(context, face, r.left, r.top, r.right - 1, r.top);
        r.left = static_cast<int16_t>(r.left + 1);
        r.top = static_cast<int16_t>(r.top + 1);
        context->DrawBevelRect(r, false);
    } else {
        Widget::Line(context, face, r.left + 1, r.bottom - 1, r.left + 2, r.bottom - 1);
        Widget::Line(context, face, r.left + 2, r.bottom - 1, r.right - 1, r.bottom - 1);
        Widget::Line(context, face, r.right - 1, r.bottom - 1, r.right - 1, r.top + 2);
        r.right = static_cast<int16_t>(r.right - 1);
        r.bottom = static_cast<int16_t>(r.bottom - 1);
        context->DrawColorBevelRect(r, nullptr);
    }
    // The bevel and the black frame take one pixel each. A 15 x 15 button at 0, 0 is left with 10
    // x 10 of colour, from 2 to 12 when released and from 3 to 13 when pressed.
    r.Inset(1, 1);
    context->FrameRect(r, IsDisabled() ? FWGetStandardColor(10) : gFWBlack);
    r.Inset(1, 1);
    // Painted opaque: the stored alpha does not show on the button.
    context->PaintRect(&r, FWColor(255, fColor.red, fColor.green, fColor.blue));

    const FWStr<31>& label = GetLabel();
    if (label.Length() == 0)
        return;
    // Restores the context's font after the bold setting is changed for the label.
    FWFontSaver fontSaver(context);
    context->SetFontBold(IsBold());
    int32_t h = GetTextOrigin().h, v = GetTextOrigin().v;
    // The label moves with the pressed face.
    if (IsPressed()) {
        ++h;
        ++v;
    }
    FWColor text, shadow;
    // Judged by the gray level of the colour, ignoring its alpha. Exactly 128 counts as light and
    // gets black text. Disabling changes the text colour but keeps the shadow.
    if (GrayLevel(fColor.red, fColor.green, fColor.blue) < 128) {
        text = IsDisabled() ? FWGetStandardColor(10) : FWGetStandardColor(1);
        shadow = gFWBlack;
    } else {
        text = IsDisabled() ? FWGetStandardColor(10) : gFWBlack;
        shadow = FWGetStandardColor(1);
    }
    // The width left for the text is measured from the unshifted origin, so pressing does not
    // change it.
    context->DrawShadowedString(h, v, label.CStr(), text, shadow, GetTextLimit() - GetTextOrigin().h,
                                false);
}

bool ColorButton::AcceptsDrag(FWDrag* drag) const
{
    // DragEnter, DragLeave and Drop all ask this first, so they agree on which drags count. It
    // also guarantees Drop a non-null drag that holds a colour scrap.
    return Showing() && drag && gDragSource != this && drag->HasScrap(ColorScrap::Kind());
}

void ColorButton::DrawDropHighlight(const FWColor& first, const FWColor& second)
{
    FWWindow* window = Window();
    if (!window)
        return;
    FWDrawContext context(window);
    Widget::OriginScope origin(this);
    FWRect r = Rect();
    // Starting 3 pixels in keeps the lines on the painted colour, clear of the frame, which is
    // what lets DragLeave wipe them out.
    r.Inset(3, 3);
    const int32_t L = r.left, T = r.top, R = r.right - 1, B = r.bottom - 1;
    // The first colour takes the outer left and top and the inner right and bottom; the second
    // takes the opposite edges.
    Widget::Line(&context, first, L, B - 2, L, T);
    Widget::Line(&context, first, L, T, R - 2, T);
    Widget::Line(&context, first, L + 3, B - 3, R - 3, B - 3);
    Widget::Line(&context, first, R - 3, B - 3, R - 3, T + 3);
    Widget::Line(&context, second, L + 1, B - 1, R - 1, B - 1);
    Widget::Line(&context, second, R - 1, B - 1, R - 1, T + 1);
    Widget::Line(&context, second, L + 2, B - 4, L + 2, T + 2);
    Widget::Line(&context, second, L + 2, T + 2, R - 4, T + 2);
}

void ColorButton::DragEnter(const FWPoint&, FWDrag* drag)
{
    if (!AcceptsDrag(drag))
        return;
    // Moves a channel two thirds of the way to 255, while dark keeps a third of it: 100 becomes
    // 203 and 33. The highlight is thus made from the button's own colour.
    auto light = [](uint8_t c) { return c + (2 * (255 - c)) / 3; };
    auto dark = [](uint8_t c) { return c / 3; };
    DrawDropHighlight(FWColor(255, light(fColor.red), light(fColor.green), light(fColor.blue)),
                      FWColor(255, dark(fColor.red), dark(fColor.green), dark(fColor.blue)));
}

void ColorButton::DragLeave(const FWPoint&, FWDrag* drag)
{
    if (!AcceptsDrag(drag))
        return;
    // Draws the same lines in the face colour, made opaque as in Draw, which removes the highlight
    // without a full redraw.
    const FWColor own(255, fColor.red, fColor.green, fColor.blue);
    DrawDropHighlight(own, own);
}

void ColorButton::Drop(FWDrag* drag)
{
    if (!AcceptsDrag(drag))
        return;
    const void* bytes = nullptr;
    int32_t count = 0;
    drag->GetScrap(ColorScrap::Kind())->Data(bytes, count);
    // A scrap with fewer than four bytes leaves the colour as it was.
    if (!bytes || count < 4)
        return;
    const uint8_t* argb = static_cast<const uint8_t*>(bytes);
    fColor = FWColor(argb[0], argb[1], argb[2], argb[3]);
    // The new colour appears with the next update, and the owner hears of it through the same hit
    // report as for a click.
    Invalidate();
    ReportHit(this);
}

void ColorButton::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    Widget::PrintRect(file, Rect());
    std::fprintf(file, "\t\tcolor.Set(%d, %d, %d, %d);\n", fColor.alpha, fColor.red, fColor.green,
                 fColor.blue);
    std::fprintf(file, "\t\tviewArray[%d] = new ColorButton(window, rect, color);\n", static_cast<int>(index));
}

void ColorButton::ClassName(FWStr<255>* name) const { name->Set(kClassName); }
const FWString& ColorButton::Name() const { return DisplayName(); }
DiskImage* ColorButton::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void ColorButton::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    // Read takes these in the same order: the base part, alpha, red, green, blue, the alpha flag
    // and the prompt.
    PushButton::Write(stream);
    stream.WriteChar(static_cast<char>(fColor.alpha));
    stream.WriteChar(static_cast<char>(fColor.red));
    stream.WriteChar(static_cast<char>(fColor.green));
    stream.WriteChar(static_cast<char>(fColor.blue));
    stream.WriteChar(fAlphaEnabled ? 1 : 0);
    stream.WriteString(fPrompt);
    stream.EndClass(kClassName, nullptr, 0);
}

void ColorButton::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    PushButton::Read(stream);
    if (version == kVersion) {
        // Read into separate variables because C++ does not fix the order in which arguments are
        // evaluated. The cast undoes the signed char: 200 may come back as -56 and becomes 200
        // again.
        const uint8_t a = static_cast<uint8_t>(stream.ReadChar());
        const uint8_t r = static_cast<uint8_t>(stream.ReadChar());
        const uint8_t g = static_cast<uint8_t>(stream.ReadChar());
        const uint8_t b = static_cast<uint8_t>(stream.ReadChar());
        fColor = FWColor(a, r, g, b);
        fAlphaEnabled = stream.ReadChar() != 0;
        Widget::ReadText(stream, fPrompt);
    }
    stream.EndClass(kClassName, this, sizeof(ColorButton));
}

void ColorButton::GSetColor(FWWindow* window, int32_t id, const FWColor& color, FWDrawContext* context)
{
    ColorButton* button = Widget::Find<ColorButton>(window, id);
    if (!button)
        return;
    // SetColor just stores the value, so any drawing is decided separately by ShouldDrawNow.
    button->SetColor(color);
    if (Widget::ShouldDrawNow(button, context))
        button->DrawInWindow(context);
}

FWColor ColorButton::GGetColor(FWWindow* window, int32_t id)
{
    ColorButton* button = Widget::Find<ColorButton>(window, id);
    return button ? button->GetColor() : FWColor(255, 0, 0, 0);
}
