/*
 * Keeps the one dialog presenter that file requests use, as a borrowed pointer; until Install is
 * called there is none.
 */
#include "FWFileDialogPresenter.h"

namespace {

FWFileDialogPresenter* gDialogs = nullptr;

} // namespace

FWFileDialogPresenter::~FWFileDialogPresenter() = default;

FWFileDialogPresenter* FWFileDialogPresenter::Install(FWFileDialogPresenter* presenter)
{
    FWFileDialogPresenter* previous = gDialogs;
    gDialogs = presenter;
    return previous;
}

FWFileDialogPresenter* FWFileDialogPresenter::Installed()
{
    return gDialogs;
}
