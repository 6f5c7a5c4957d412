/*
 * Shows progress in a status dialog with a single row. Open creates both, SetMaximum and Advance
 * drive the row, Show lays the dialog out, and Close ends it; outside Open and Close the calls do
 * nothing.
 */
#include "Fwg_VerifyProgress.h"

#include "FWStatusDialog.h"
#include "FWString.h"
#include "Process.h"

Fwg_VerifyProgress::Fwg_VerifyProgress() = default;

Fwg_VerifyProgress::~Fwg_VerifyProgress()
{
    Close();
}

void Fwg_VerifyProgress::Open(const char* title, const FWString& rowLabel)
{
    Close();
    fDialog = new FWStatusDialog(title, false);
    fRow.reset(new Process(fDialog, rowLabel.CStr(), 0, 0, nullptr));
    fDialog->AddProcess(fRow.get());
}

void Fwg_VerifyProgress::SetMaximum(int32_t maximum)
{
    if (fRow)
        fRow->SetMax(maximum);
}

void Fwg_VerifyProgress::Show()
{
    if (fDialog)
        fDialog->Layout(true);
}

void Fwg_VerifyProgress::Advance()
{
    if (fRow)
        fRow->Increment();
}

void Fwg_VerifyProgress::Close()
{
    if (!fDialog)
        return;
    try {
        // The dialog must give up the row before the row is freed.
        fDialog->RemoveProcess(fRow.get());
        fRow.reset();
        fDialog->BroadcastMessage(Dependable::IsBeingDeleted);
        delete fDialog;
    } catch (...) {
        // Runs while a failed listing unwinds: the display simply goes.
    }
    fDialog = nullptr;
}
