/*
 * Keeps the installed presenter in one file-level pointer and routes each shown request to it, or,
 * with none installed, writes the text to stderr and picks a button from the request.
 */
#include "FWMessagePresenter.h"

#include "FWDebugOutput.h"

namespace {

FWMessagePresenter* gPresenter = nullptr;

} // namespace

FWMessagePresenter::~FWMessagePresenter() = default;

FWMessagePresenter* FWMessagePresenter::Install(FWMessagePresenter* presenter)
{
    FWMessagePresenter* previous = gPresenter;
    gPresenter = presenter;
    // Lets a caller reinstall the earlier presenter afterwards.
    return previous;
}

FWMessagePresenter* FWMessagePresenter::Installed()
{
    return gPresenter;
}

FWMessageButton FWMessagePresenter::Show(const FWMessageRequest& request)
{
    if (gPresenter)
        return gPresenter->Present(request);
    FWDebugOutput(request.Text().CStr(), stderr);
    FWDebugOutput("\n", stderr);
    FWMessageButton cancel = request.CancelButton();
    return cancel != kFWNoButton ? cancel : request.DefaultButton();
}
