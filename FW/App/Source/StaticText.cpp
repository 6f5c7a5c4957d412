/*
 * Shows a short text label in a window, on one line or wrapped in a box, and lets a program change
 * its text by control id. Layout and drawing are separate steps: SetRect measures a single line
 * and stores its baseline point, and Draw later uses that stored point, so a changed text has to
 * pass through SetRect before it is drawn. SetText does this itself, and the static setters find
 * the label, call SetText and then draw if the helper asks for it. Write and Read must keep the
 * same field order.
 */
#include "StaticText.h"

#include "FWSettingsDialogs.h"

#include "FWDrawContext.h"
#include "FWFontSaver.h"
#include "FWForeColorSaver.h"
#include "FWStandardColors.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "SerialStream.h"
#include "WidgetSupport.h"

namespace {

constexpr char kVersion = 1;
const char kClassName[] = "StaticText";
constexpr int32_t kPaletteImage = 2012;

const FWStr<255>& DisplayName()
{
    // Built on the first call, so it does not depend on the order in which other files' static
    // objects are set up, and the reference stays valid afterwards.
    static const FWStr<255> name("StaticText");
    return name;
}

}  // namespace

StaticText::StaticText() : fMode(kSingleLine), fLargeFont(false) {}

StaticText::StaticText(FWWindow* window, const FWRect& rect, const FWString* text, int32_t mode) : StaticText()
{
    Init(window, rect, text, mode);
}

StaticText::~StaticText() = default;

void StaticText::Init(FWWindow* window, const FWRect& rect, const FWString* text, int32_t mode)
{
    // Window, mode and text go in before SetRect, because the layout of a single line depends on
    // all three. A null text leaves fText as it was.
    SetWindow(window);
    fMode = mode;
    if (text)
        fText.Set(*text);
    SetRect(rect);
}

bool StaticText::MouseDown(FWEvent&)
{
    return ReportHit(this);
}

void StaticText::SetRect(const FWRect& rect)
{
    FWView::SetRect(rect);
    if (fMode != kSingleLine)
        return;
    // Only a single line gets here, and the right and bottom passed in are dropped. A text 50
    // pixels wide at left 10, top 20 gives the rectangle 10, 20 to 60, 33 with the baseline at 30.
    const int32_t width = Widget::TextWidth(Widget::WindowFont(Window()), fText);
    FWRect r = rect;
    r.right = static_cast<int16_t>(r.left + width);
    r.bottom = static_cast<int16_t>(r.top + 13);
    FWView::SetRect(r);
    fTextPosition = FWPoint(r.left, static_cast<int16_t>(r.bottom - 3));
}

FWRect StaticText::InkRect() const
{
    FWRect area = Rect();
    area.right = static_cast<int16_t>(area.right + 1);
    area.bottom = static_cast<int16_t>(area.bottom + 1);
    return area;
}

FWColor StaticText::InkColor() const
{
    // Without a window, standard colour 0 stands in for the background.
    FWWindow* window = Window();
    const FWColor background = window ? window->GetEraseColor() : FWGetStandardColor(0);
    return FWReadableOn(background, gFWBlack);
}

void StaticText::SetText(const FWString& text)
{
    // The erase has to come first: Rect still describes the old text here, and after SetRect the
    // extent of a longer old text would be lost. A hidden label skips the erase and just takes the
    // new text.
    FWWindow* window = Window();
    if (window && IsVisibleFlag() && IsVisible()) {
        // What the label stands on: the window's content colour, the standard light grey
        // unless the program gave the window another. The shadow of a longer old text
        // reaches a pixel past its rectangle.
        FWDrawContext context(window);
        context.SetBackColor(window->GetEraseColor());
        FWRect area = WindowRect();
        area.right = static_cast<int16_t>(area.right + 1);
        area.bottom = static_cast<int16_t>(area.bottom + 1);
        context.EraseRect(&area);
    }
    fText.Set(text);
    SetRect(Rect());
}

void StaticText::GSetString(FWWindow* window, int32_t id, const FWString& text, FWDrawContext* context)
{
    StaticText* label = Widget::Find<StaticText>(window, id);
    if (!label)
        return;
    label->SetText(text);
    if (Widget::ShouldDrawNow(label, context))
        label->DrawInWindow(context);
}

void StaticText::GSetLong(FWWindow* window, int32_t id, int32_t value, FWDrawContext* context)
{
    FWStr<255> text;
    text.SetLong(value);
    GSetString(window, id, text, context);
}

const char* StaticText::DrawnText() const
{
    // Draw gets its text through this virtual while SetRect measures fText, so an override that
    // returns a longer string does not widen the view.
    return fText.CStr();
}

void StaticText::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    const char* text = DrawnText();
    FWFontSaver fontSaver(context);
    if (fLargeFont && UseLargeFont())
        context->SetFont(FWFont(-1, 12, 0));
    const FWColor ink = InkColor();
    FWForeColorSaver foreColor(context);
    context->SetForeColor(ink);
    switch (fMode) {
    case kSingleLine:
        if (ink == gFWBlack) {
            context->DrawEmbossedString(fTextPosition.h, fTextPosition.v, text, IsDisabled(), 0, false);
        } else {
            // Light text on a dark background: its shadow is dark.
            const FWColor color = IsDisabled() ? FWGetStandardColor(10) : ink;
            context->DrawShadowedString(fTextPosition.h, fTextPosition.v, text, color, gFWBlack, 0, false);
        }
        break;
    case kBoldWrapped: {
        // Starts from the context's current font, so a large font chosen above stays large when it
        // turns bold.
        FWFont font = context->GetFont();
        font.SetBold(true);
        context->SetFont(font);
        context->DrawTextBox(Rect(), text);
        break;
    }
    case kWrapped:
        context->DrawTextBox(Rect(), text);
        break;
    default:
        break;
    }
}

FWView* StaticText::Duplicate(const FWPoint& offset)
{
    FWRect rect = Rect();
    rect.Offset(offset.h, offset.v);
    StaticText* copy = new StaticText;
    copy->Init(Window(), rect, &fText, fMode);
    return copy;
}

void StaticText::PrintBuildCode(int32_t index, int32_t, FILE* file)
{
    if (!file)
        return;
    // The constructor line printed last refers to rect and string, so their values are printed
    // before it.
    Widget::PrintRect(file, Rect());
    Widget::PrintString(file, "string", fText);
    std::fprintf(file, "\t\tviewArray[%d] = new StaticText(window, rect, &string);\n", static_cast<int>(index));
}

void StaticText::ClassName(FWStr<255>* name) const { name->Set(kClassName); }

int32_t StaticText::ConstrainHandle(int32_t) { return 9; }

const FWString& StaticText::Name() const { return DisplayName(); }

DiskImage* StaticText::Icon() const { return FWViewMngr::SharedImage(kPaletteImage); }

void StaticText::Write(SerialStream& stream)
{
    stream.WriteVersion(kClassName, kVersion);
    FWView::Write(stream);
    // One byte holds the mode, so only values from -128 to 127 come back unchanged.
    stream.WriteChar(static_cast<char>(fMode));
    stream.WriteShort(fTextPosition.v);
    stream.WriteShort(fTextPosition.h);
    stream.WriteString(fText);
    stream.EndClass(kClassName, nullptr, 0);
}

void StaticText::Read(SerialStream& stream)
{
    const char version = stream.ReadVersion(kClassName);
    if (version != kVersion)
        Widget::UnknownVersion(kClassName, __LINE__);
    FWView::Read(stream);
    if (version == kVersion) {
        // The cast keeps a negative mode negative where plain char is unsigned: a stored byte of
        // 255 is read as -1.
        fMode = static_cast<signed char>(stream.ReadChar());
        // Vertical before horizontal, as Write puts them. The baseline is taken as saved; no new
        // layout runs here.
        fTextPosition.v = stream.ReadShort();
        fTextPosition.h = stream.ReadShort();
        stream.ReadCString(fText);
    }
    stream.EndClass(kClassName, this, sizeof(StaticText));
}

void StaticText::EditSettings()
{
    FWRunSettingsDialog("StaticText", *this);
}
