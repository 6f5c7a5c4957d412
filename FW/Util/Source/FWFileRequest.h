#ifndef FWFILEREQUEST_H
#define FWFILEREQUEST_H

#include "FWFilePath.h"
#include "FWFileType.h"
#include "FWStr.h"

#include <vector>

// What the application fills in before it shows the system's open or save dialog: the
// title, the proposed name and the accepted types; afterwards the chosen path. The
// dialogs themselves come through FWFileDialogPresenter.
class FWFileRequest {
public:
    // Stores the prompt (the dialog's title; empty means the system's own), cut at 31
    // characters. Making a request drops the windows' mouse tracking, since a system
    // dialog is about to take the mouse.
    explicit FWFileRequest(const char* prompt = nullptr);

    const FWString& GetPrompt() const { return fPrompt; }

    // The name a save dialog proposes, cut at 31 characters.
    void SetDefaultName(const char* name) { fDefaultName = name; }
    const FWString& GetDefaultName() const { return fDefaultName; }

    // Accepts one more type (in the order added) and no longer offers all files.
    void AddFileType(const FWFileType& type);
    // Offers all files and drops the accepted types.
    void AllowAnyFileType();
    void ClearFileTypes();
    bool AllowsAnyFileType() const { return fAnyType; }
    const std::vector<FWFileType>& GetFileTypes() const { return fTypes; }
    // Whether a dialog offers an all-files filter: asked for, or no type to filter by.
    bool OffersAllFiles() const { return fAnyType || fTypes.empty(); }

    // The user's choice; empty until a dialog succeeded.
    void GetChosenPath(FWFilePath& path) const { path = fChosenPath; }
    const FWFilePath& ChosenPath() const { return fChosenPath; }
    // Called by the dialogs to store the user's choice.
    void SetChosenPath(const FWFilePath& path) { fChosenPath = path; }

    // Run the installed dialog; true when the user chose a file. The chosen path is
    // emptied first, so a cancelled dialog leaves no earlier choice behind. Without a
    // dialog installed the answer is false, as if the user had cancelled.
    bool RunOpenDialog();
    bool RunSaveDialog();

    // The event dispatcher sets the hook that drops its mouse tracking; requests call it
    // when made. Answers the hook replaced; null sets none.
    using ResetTrackingHook = void (*)();
    static ResetTrackingHook SetResetTrackingHook(ResetTrackingHook hook);

private:
    FWStr<31> fPrompt;
    FWStr<31> fDefaultName;
    bool fAnyType;
    std::vector<FWFileType> fTypes;
    FWFilePath fChosenPath;
};

#endif
