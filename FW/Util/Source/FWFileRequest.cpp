/*
 * Collects what a file dialog needs and hands itself to the installed presenter, which stores the
 * choice back; a run succeeds only when a path was stored.
 */
#include "FWFileRequest.h"

#include "FWFileDialogPresenter.h"

namespace {

FWFileRequest::ResetTrackingHook gResetTracking = nullptr;

} // namespace

FWFileRequest::FWFileRequest(const char* prompt) : fPrompt(prompt), fAnyType(false)
{
    if (gResetTracking)
        gResetTracking();
}

void FWFileRequest::AddFileType(const FWFileType& type)
{
    // Naming a type ends an earlier AllowAnyFileType, so the flag and a filled list never stand
    // together.
    fAnyType = false;
    fTypes.push_back(type);
}

void FWFileRequest::AllowAnyFileType()
{
    fAnyType = true;
    fTypes.clear();
}

// With no types left, OffersAllFiles still answers true, although AllowsAnyFileType then answers
// false.
void FWFileRequest::ClearFileTypes()
{
    fAnyType = false;
    fTypes.clear();
}

bool FWFileRequest::RunOpenDialog()
{
    fChosenPath.SetLength(0);
    // A dialog that says yes but stored nothing has chosen nothing.
    FWFileDialogPresenter* dialogs = FWFileDialogPresenter::Installed();
    return dialogs && dialogs->RunOpenDialog(*this) && fChosenPath.Length() > 0;
}

bool FWFileRequest::RunSaveDialog()
{
    fChosenPath.SetLength(0);
    FWFileDialogPresenter* dialogs = FWFileDialogPresenter::Installed();
    return dialogs && dialogs->RunSaveDialog(*this) && fChosenPath.Length() > 0;
}

FWFileRequest::ResetTrackingHook FWFileRequest::SetResetTrackingHook(ResetTrackingHook hook)
{
    ResetTrackingHook previous = gResetTracking;
    gResetTracking = hook;
    return previous;
}
