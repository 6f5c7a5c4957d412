/*
 * Keeps a progress row with its texts and bar up to date, redrawing it when the value is set in a
 * window. fRowRect holds the whole row while Rect is only the bar, and the text areas draw on
 * both. SetRect lays everything out by handing the current texts and numbers back to their
 * setters, which erase an old area before computing the new one. Areas are kept in view
 * coordinates and converted just before direct drawing.
 */
#include "Process.h"

#include "FWClipRectSaver.h"
#include "FWDrawContext.h"
#include "FWFontSaver.h"
#include "FWWindow.h"
#include "WidgetSupport.h"

Process::Process(FWWindow* window, const char* title, int32_t minimum, int32_t maximum, const char* units)
    : StatusBar(window, minimum, maximum), fTitle(title), fUnits(units)
{
}

Process::~Process() = default;

FWFont Process::NumberFont(FWDrawContext& context)
{
    return UseLargeFont() ? FWFont(-1, 12, 0) : context.GetFont();
}

void Process::SetRect(const FWRect& rect)
{
    fRowRect = rect;
    FWRect bar = rect;
    // A row at left 10, top 100 puts the bar at left 18, top 115, right 183.
    bar.Offset(8, 15);
    bar.right = static_cast<int16_t>(bar.left + 165);
    StatusBar::SetRect(bar);
    // The setters assign to the same members, so they get copies rather than a string set from
    // itself.
    SetTitle(FWStr<31>(fTitle));
    SetUnits(FWStr<31>(fUnits));
    SetValue(GetValue());
    SetMax(GetMax());
}

void Process::EraseArea(const FWRect& area)
{
    FWWindow* window = Window();
    if (area.IsEmpty() || !window)
        return;
    FWDrawContext context(window);
    FWRect r = area;
    ViewToWindow(r);
    context.EraseRect(&r);
}

namespace {

// The area of a text of a font whose left edge and bottom are given.
FWRect TextArea(const FWFont& font, const FWString& text, int32_t left, int32_t bottom)
{
    // A text 40 wide in size 9 with left 18 and bottom 139 covers 18 to 58 and 130 to 139.
    const int32_t w = Widget::TextWidth(font, text);
    return FWRect(static_cast<int16_t>(left), static_cast<int16_t>(bottom - font.GetSize()),
                  static_cast<int16_t>(left + w), static_cast<int16_t>(bottom));
}

// The left edge of a text centred in the row.
int32_t CentredLeft(const FWRect& row, const FWFont& font, const FWString& text)
{
    return row.left + row.Width() / 2 - Widget::TextWidth(font, text) / 2;
}

}  // namespace

void Process::LayoutTitle()
{
    const FWFont font = Widget::WindowFont(Window());
    fTitleArea = TextArea(font, fTitle, CentredLeft(fRowRect, font, fTitle), fRowRect.top + 13);
}

void Process::LayoutUnits()
{
    const FWFont font = Widget::WindowFont(Window());
    fUnitArea = TextArea(font, fUnits, CentredLeft(fRowRect, font, fUnits), fRowRect.top + 39);
}

void Process::LayoutValue(const FWFont& font)
{
    fValueArea = TextArea(font, fValueText, Rect().left, fRowRect.top + 39);
}

void Process::LayoutMax(const FWFont& font)
{
    fMaxArea = TextArea(font, fMaxText, Rect().right - Widget::TextWidth(font, fMaxText), fRowRect.top + 39);
}

void Process::SetTitle(const char* title)
{
    SetTitle(FWStr<31>(title));
}

void Process::SetTitle(const FWString& title)
{
    fTitle.Set(title);
    // Erased before the layout, which overwrites the only record of where the old title stood.
    EraseArea(fTitleArea);
    LayoutTitle();
}

void Process::SetUnits(const char* units)
{
    SetUnits(FWStr<31>(units));
}

void Process::SetUnits(const FWString& units)
{
    fUnits.Set(units);
    EraseArea(fUnitArea);
    LayoutUnits();
}

void Process::DrawText(FWDrawContext* context, const FWString& text, const FWRect& area)
{
    context->DrawEmbossedString(area.left, area.bottom - 1, text.CStr(), false, 0, false);
}

void Process::SetValue(int32_t value)
{
    FWWindow* window = Window();
    if (!window) {
        StatusBar::SetValue(value);
        fValueText.SetLong(GetValue());
        return;
    }
    FWDrawContext context(window);
    {
        FWClipRectSaver clip(&context);
        window->DrawFrame(&context);
    }
    FWFontSaver fontSaver(&context);
    const FWFont font = NumberFont(context);
    context.SetFont(font);
    StatusBar::SetValue(value);
    EraseArea(fValueArea);
    // The text is made from GetValue rather than the argument, so it shows the number the bar
    // actually holds.
    fValueText.SetLong(GetValue());
    LayoutValue(font);
    {
        // Converted in a copy, because Draw uses fValueArea in view coordinates.
        FWRect area = fValueArea;
        ViewToWindow(area);
        DrawText(&context, fValueText, area);
    }
    DrawInWindow(&context);
}

void Process::SetMax(int32_t maximum)
{
    SetMaximum(maximum);
    EraseArea(fMaxArea);
    fMaxText.SetLong(maximum);
    FWWindow* window = Window();
    if (!window) {
        // Without a window there is no context to take a font from, so a default one gives the
        // area until SetMax runs again with a window.
        LayoutMax(FWFont());
        return;
    }
    FWDrawContext context(window);
    const FWFont font = NumberFont(context);
    context.SetFont(font);
    LayoutMax(font);
    FWRect area = fMaxArea;
    ViewToWindow(area);
    DrawText(&context, fMaxText, area);
}

void Process::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    FWFontSaver fontSaver(context);
    if (UseLargeFont())
        context->SetFont(FWFont(-1, 12, 0));
    FWRect frame = fRowRect;
    // The frame goes first, since the texts and the bar lie inside it.
    context->DrawColorBevelRect(frame, nullptr);
    DrawText(context, fTitle, fTitleArea);
    DrawText(context, fUnits, fUnitArea);
    DrawText(context, fValueText, fValueArea);
    DrawText(context, fMaxText, fMaxArea);
    StatusBar::Draw(context);
}
