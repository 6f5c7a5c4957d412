/*
 * Shows nested progress passes as a stack of rows in a status dialog. The sink pushes a row when a
 * pass begins, directs changes to the innermost one and pops it at the end, telling the
 * application which row is current. InitProgress must run first, and CleanUpProgress takes
 * everything down again.
 */
#include "StatusProgress.h"

#include "CarrowindFWApp.h"

#include "FWStatusDialog.h"
#include "FWUserMsg.h"
#include "Process.h"
#include "TranslationProgress.h"

namespace {

StatusDialogSink* gSink = nullptr;

} // namespace

// Removing rows that are still open uses the dialog, so it must outlive the sink.
StatusDialogSink::~StatusDialogSink()
{
    EndAll();
}

void StatusDialogSink::BeginItem(const char* title, const char* unit, int32_t minimum, int32_t maximum)
{
    // Passes nest a few deep at most; deeper ones are counted and not shown.
    if (fCount == static_cast<int>(sizeof fItems / sizeof fItems[0])) {
        ++fOverflow;
        return;
    }
    Process* row = new Process(fDialog, title, minimum, maximum, unit);
    fItems[fCount++] = row;
    fDialog->AddProcess(row);
    if (CarrowindFWApp* app = FWApp::HasInstance() ? CarrowindFWApp::Instance() : nullptr)
        app->SetProgressItem(row);
}

void StatusDialogSink::ChangeItem(const char* title, const char* unit, int32_t minimum, int32_t maximum)
{
    // With uncounted depth pending, the top row belongs to an outer pass and must not take the
    // inner pass's values.
    if (fOverflow > 0 || fCount == 0)
        return;
    Process* row = fItems[fCount - 1];
    row->SetTitle(title);
    row->SetUnits(unit);
    row->SetMin(minimum);
    row->SetMax(maximum);
    row->SetValue(1);
}

void StatusDialogSink::SetValue(int32_t value)
{
    if (fOverflow > 0 || fCount == 0)
        return;
    fItems[fCount - 1]->SetValue(value);
    fDialog->Layout(false);
}

void StatusDialogSink::Refresh()
{
    if (fCount == 0)
        return;
    fDialog->Layout(true);
    fDialog->SetFocus();
}

void StatusDialogSink::EndItem()
{
    // Unshown passes are the innermost, so they end first: after two overflowing begins, the next
    // two ends only count down and leave the rows alone.
    if (fOverflow > 0) {
        --fOverflow;
        return;
    }
    if (fCount == 0)
        return;
    Process* row = fItems[--fCount];
    fDialog->RemoveProcess(row);
    delete row;
    CarrowindFWApp* app = FWApp::HasInstance() ? CarrowindFWApp::Instance() : nullptr;
    if (app)
        app->SetProgressItem(fCount > 0 ? fItems[fCount - 1] : nullptr);
    if (fCount > 0)
        fDialog->Layout(true);
    else
        fDialog->Hide();
}

void StatusDialogSink::ShowMessage(const char* text)
{
    // The fixed format keeps percent signs in the text from being read as conversions.
    FWShowMessageF("%s", text);
}

void StatusDialogSink::EndAll()
{
    // Cleared first so that each EndItem below pops a row.
    fOverflow = 0;
    while (fCount > 0)
        EndItem();
}

void InitProgress()
{
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    FWStatusDialog* dialog = new FWStatusDialog("Reading model file", false);
    app->SetStatusDialog(dialog);
    gSink = new StatusDialogSink(dialog);
    AttachProgressSink(gSink);
}

void CleanUpProgress()
{
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    // A different sink attached in the meantime stays attached.
    if (AttachedProgressSink() == gSink)
        AttachProgressSink(nullptr);
    // Goes before the dialog, because the sink's destructor may still remove rows from it.
    delete gSink;
    gSink = nullptr;
    if (FWStatusDialog* dialog = app->GetStatusDialog()) {
        dialog->BroadcastMessage(Dependable::IsBeingDeleted);
        delete dialog;
        app->SetStatusDialog(nullptr);
    }
}
