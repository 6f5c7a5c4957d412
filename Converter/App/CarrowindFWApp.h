#ifndef CARROWINDFWAPP_H
#define CARROWINDFWAPP_H

#include "FWApp.h"

#include <vector>

class FWDocument;
class FWFilePath;
class FWStatusDialog;
class Process;
struct TranslationState;

// Carrowind's application: no document windows of its own, a "File" menu of four commands
// and the modal dialogs they open. Its constructor runs the start-up itself: the about box,
// then the import command, before the main loop exists.
class CarrowindFWApp : public FWApp {
public:
    CarrowindFWApp();
    ~CarrowindFWApp() override;

    static CarrowindFWApp* Instance();

    // The about box; after it, the import command unless the shell has handed documents over.
    void ShowSplash();
    const FWString& GetShortTitle() override;
    const FWString& GetLongTitle() override;
    FWDocument* NewDocument() override;
    // A request for one document is ignored; a list goes through the import flow.
    void OpenDocument(const FWFilePath& path) override;
    void OpenDocuments(const std::vector<FWFilePath>& paths) override;
    // Not while a flow runs: the shell's documents wait in the queue until it has ended.
    bool AcceptsOpenRequests() override;
    // Carrowind registers no file types: every file goes through type detection.
    bool TakesAnyFileType() override { return true; }
    void GetSupportFolder(FWFilePath& path) override;
    void PrepareFileRequest(FWFileRequest& request) override;

    TranslationState* GetState() const { return fState; }
    FWStatusDialog* GetStatusDialog() const { return fStatusDialog; }
    void SetStatusDialog(FWStatusDialog* dialog) { fStatusDialog = dialog; }
    Process* GetProgressItem() const { return fProgressItem; }
    void SetProgressItem(Process* item) { fProgressItem = item; }
    bool IsTranslated() const { return fTranslated; }
    void SetTranslated(bool translated) { fTranslated = translated; }
    bool IsOpenedByShell() const { return fOpenedByShell; }

    // Ends start-up when the translation state could not be made.
    bool Failed() const { return fFailed; }

private:
    FWDocument* fDocument = nullptr;
    TranslationState* fState = nullptr;
    FWStatusDialog* fStatusDialog = nullptr;
    Process* fProgressItem = nullptr;
    bool fTranslated = false;
    bool fOpenedByShell = false;
    bool fFailed = false;
};

// The menu bar: "File" with Open (Ctrl+O), Save (Ctrl+S), "Preferences..." (Ctrl+Y) and
// Quit (Ctrl+Q), all enabled.
void InstallCarrowindMenu();
// Open and Save follow the argument; the flows turn them off while they run.
void EnableImportExport(bool enable);
// Whether a flow (or the about box) is running: the shell's documents are handed on only
// while none is.
bool InCarrowindFlow();
// "Quit": the main loop ends.
void QuitCommand();

// Runs one flow: counted for its whole length, Open and Save disabled, and both undone
// however it ends (Open and Save come back when the outermost flow ends).
class FlowScope {
public:
    // The about box holds the shell's documents back without touching the menu.
    explicit FlowScope(bool menu = true);
    ~FlowScope();
    FlowScope(const FlowScope&) = delete;
    FlowScope& operator=(const FlowScope&) = delete;

private:
    bool fMenu;
};

#endif
