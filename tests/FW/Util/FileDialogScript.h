/*
 * Replaces the installed file dialog presenter for the lifetime of an object, so code that asks
 * for a path can run without a user. A test queues answers first, runs the code, then inspects the
 * recorded offers; answers are used up in the order they were queued.
 */
#ifndef FILEDIALOGSCRIPT_H
#define FILEDIALOGSCRIPT_H

// A stand-in for the system's open and save dialogs: each run takes the next scripted
// choice (an empty one cancels) and records what the request offered.

#include "FWFileDialogPresenter.h"
#include "FWFileRequest.h"

#include <deque>
#include <string>
#include <vector>

struct OfferedDialog {
    bool open;
    std::string prompt;
    bool allFiles;
    size_t typeCount;
};

class FileDialogScript : public FWFileDialogPresenter {
public:
    // Install hands back the presenter it replaces, and the destructor reinstalls it. Nested
    // scripts therefore have to be destroyed in reverse order.
    FileDialogScript() : fPrevious(Install(this)) {}
    ~FileDialogScript() override { Install(fPrevious); }

    void Choose(const std::string& path) { fChoices.push_back({path, true}); }
    void Cancel() { fChoices.push_back({"", false}); }
    // Answers yes without storing a path.
    void SayYesWithoutChoice() { fChoices.push_back({"", true}); }

    bool RunOpenDialog(FWFileRequest& request) override { return Run(request, true); }
    bool RunSaveDialog(FWFileRequest& request) override { return Run(request, false); }

    const std::vector<OfferedDialog>& Offered() const { return fOffered; }

private:
    struct Choice {
        std::string path;
        bool answer;
    };

    bool Run(FWFileRequest& request, bool open)
    {
        const FWString& prompt = request.GetPrompt();
        fOffered.push_back({open, std::string(prompt.CStr(), static_cast<size_t>(prompt.Length())),
                            request.OffersAllFiles(), request.GetFileTypes().size()});
        // With no answers left the run counts as cancelled, though the offer above is already
        // recorded.
        if (fChoices.empty())
            return false;
        Choice choice = fChoices.front();
        fChoices.pop_front();
        // An empty path leaves the request untouched, so a cancel and a yes without a choice
        // differ only in the returned answer.
        if (!choice.path.empty())
            request.SetChosenPath(FWFilePath(choice.path.c_str()));
        return choice.answer;
    }

    FWFileDialogPresenter* fPrevious;
    std::deque<Choice> fChoices;
    std::vector<OfferedDialog> fOffered;
};

#endif
