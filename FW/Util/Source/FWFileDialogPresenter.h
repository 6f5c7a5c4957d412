#ifndef FWFILEDIALOGPRESENTER_H
#define FWFILEDIALOGPRESENTER_H

class FWFileRequest;

// Runs the open and save dialogs for file requests. The platform layer installs the
// system's dialogs at start-up; tests install scripted ones.
class FWFileDialogPresenter {
public:
    virtual ~FWFileDialogPresenter();

    // Show the dialog for the request: one filter per accepted type, plus all files when
    // the request offers them (FWFileRequest::OffersAllFiles). When the user chooses a
    // file, store it with FWFileRequest::SetChosenPath and answer true.
    virtual bool RunOpenDialog(FWFileRequest& request) = 0;
    virtual bool RunSaveDialog(FWFileRequest& request) = 0;

    // Makes presenter the one that requests use (null: none) and answers the one it
    // replaces. The presenter stays owned by the caller.
    static FWFileDialogPresenter* Install(FWFileDialogPresenter* presenter);
    static FWFileDialogPresenter* Installed();
};

#endif
