#include "Sg_Window.h"

#include "Sg_StatusLines.h"

#include "FWColor.h"
#include "FWRect.h"
#include "FWStr.h"
#include "StaticText.h"

const char Sg_Window::kTitle[] = "Halvorn Drovemark Slave";

namespace {

// Where each line goes in the content, and where its text lies in the status lines.
const struct {
    int16_t left, top, right, bottom;
} kPlaces[Sg_Window::kLineCount] = {
    {10, 15, 80, 29},
    {10, 40, 60, 54},
    {10, 65, 60, 79},
    {10, 90, 60, 104},
};

// The window's background: the content the lines stand on, as Drovemark colours its own.
const FWColor kBackground(0, 30, 90, 90);

} // namespace

Sg_Window::Sg_Window() : FWWindow(Document), fLines{}
{
    SetTitle(kTitle, true);
}

Sg_Window::~Sg_Window() = default;

bool Sg_Window::Open(FWDocument* document, const FWRect& bounds)
{
    if (!FWWindow::Open(document, bounds))
        return false;
    ApplyBackColor(kBackground);
    // A label's text is erased before it changes: the whole content is drawn again.
    SetErase(true);
    const FWRect content = GetContentRect();
    for (int32_t i = 0; i < kLineCount; ++i) {
        const FWRect place(static_cast<int16_t>(content.left + kPlaces[i].left),
                           static_cast<int16_t>(content.top + kPlaces[i].top),
                           static_cast<int16_t>(content.left + kPlaces[i].right),
                           static_cast<int16_t>(content.top + kPlaces[i].bottom));
        const FWStr<255> text(i == kSlaveLine ? fSlaveLine.c_str() : Sg_StatusLines::kFirstText);
        StaticText* label = new StaticText;
        ViewMngr().GetViewTree()->AppendChild(label);
        label->Init(this, place, &text, StaticText::kSingleLine);
        fLines[i] = label;
    }
    return true;
}

void Sg_Window::SetLine(Line line, const std::string& text)
{
    StaticText* label = fLines[line];
    if (!label)
        return;
    const FWRect before = label->InkRect();
    label->SetText(FWStr<255>(text.c_str()));
    // The old text, its shadow included, may reach further than the new one.
    InvalidateRect(&before);
    label->Invalidate();
}

void Sg_Window::ShowStatus(Sg_StatusLines& lines)
{
    for (int32_t i = 0; i < Sg_StatusLines::kLineCount; ++i) {
        const auto line = static_cast<Sg_StatusLines::Line>(i);
        if (lines.IsChanged(line))
            SetLine(static_cast<Line>(kMasterLine + i), lines.LineText(line));
    }
    lines.ClearChanged();
}

std::string Sg_Window::LineText(Line line) const
{
    return fLines[line] ? fLines[line]->GetText().CStr() : std::string();
}
