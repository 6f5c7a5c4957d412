/*
 * Stacks progress rows in a window that its owner refreshes by calling Layout. Layout sizes and
 * shows the window, gives each row its rectangle and then draws, so rows added since the last call
 * get their place there. Window updates draw through the same code, using the rectangles already
 * set.
 */
#include "FWStatusDialog.h"

#include "FWDrawContext.h"
#include "Process.h"
#include "Win32_FWUtils.h"

FWStatusDialog::FWStatusDialog(const char* title, bool flag) : FWWindow(Document), fFlag(flag), fRows(false)
{
    SetStyle(ModalDialog);
    const int32_t side = GetContentLeft();
    const int32_t top = GetContentTop();
    FWRect rect(0, 0, static_cast<int16_t>(kContentWidth + 2 * side), static_cast<int16_t>(top + kRowHeight));
    FWRect frame;
    FWGetMainFrameRect(frame);
    rect.CenterIn(frame);
    SetTitle(title, false);
    Open(nullptr, rect);
}

FWStatusDialog::~FWStatusDialog()
{
    // Takes the rows off the list without deleting them, since the list nodes belong to the rows
    // themselves.
    fRows.RemoveAll();
}

void FWStatusDialog::AddProcess(Process* row)
{
    if (row)
        fRows.Append(row->GetListNode(), row);
}

void FWStatusDialog::RemoveProcess(Process* row)
{
    if (row)
        fRows.Remove(row->GetListNode());
}

void FWStatusDialog::Layout(bool resize)
{
    if (resize)
        SetSize(kContentWidth + 2 * GetContentLeft(), fRows.Count() * kRowHeight + GetContentTop() + 5);
    Show();
    // Rows are 44 high and step by 46, which leaves a gap of 2: the first spans 4 to 48, the
    // second 50 to 94.
    FWRect row(4, 4, 191, 48);
    for (ListNode<Process>* node = fRows.Head(); node; node = node->Next()) {
        node->Data()->SetRect(row);
        row.Offset(0, kRowStep);
    }
    FWDrawContext context(this);
    FWRect area;
    GetViewArea(area);
    context.EraseRect(&area);
    Draw(&context);
}

void FWStatusDialog::Draw(FWDrawContext* context)
{
    if (!context)
        return;
    DrawFrame(context);
    FWRect area;
    GetViewArea(area);
    context->DrawBevelRect(area, false);
    FWRect inner = area;
    inner.Inset(1, 1);
    context->SetForeColor(gFWBlack);
    context->FrameRect(inner);
    for (ListNode<Process>* node = fRows.Head(); node; node = node->Next())
        node->Data()->Draw(context);
}

bool FWStatusDialog::Draw(FWEvent* event, FWDrawContext* context)
{
    const bool drawn = FWWindow::Draw(event, context);
    Draw(context);
    return drawn;
}
