#ifndef SG_APP_H
#define SG_APP_H

#include "Rs_SlaveSettings.h"
#include "Sg_SlaveCore.h"

#include "FWApp.h"
#include "FWIdleProcess.h"

#include <memory>

class Sg_Window;

// Drovemark Slave as a framework program: one window with the slave's status, the menu
// with "Set Port Number..." and "Quit", and no documents. At start-up it shows the window,
// starts the listener on the slave port and attaches to the renderer's control block;
// from then on its idle processing applies what the listener and transactions post.
class Sg_App : public FWApp, public FWIdleProcess {
public:
    static const char kName[];        // "Drovemark Slave"
    static const char kAboutText[];
    static const char kPortCommand[]; // "File:Set Port Number..."
    static const char kQuitCommand[]; // "File:Quit"

    explicit Sg_App(const Rs_SlaveSettings& settings = Rs_SlaveSettings());
    // Stops the listener, detaches from the renderer's block and deletes the window.
    ~Sg_App() override;

    // The menu, the window, the listener; when the slave cannot serve (its port taken, a
    // renderer of another version), the user is told and the program quits.
    void Startup() override;
    void DoAbout() override;
    const FWString& GetShortTitle() override;
    const FWString& GetLongTitle() override;
    void GetSupportFolder(FWFilePath& path) override;
    // Stops the listener (its transactions end with it), then quits.
    void DoQuit() override;

    // At most every 20 ms, applies the queued status events.
    void Idle() override;

    // The start-up's answer to the slave's start: true when the slave serves; otherwise the
    // user has been told (and, for a taken port, asked for another) and the program must
    // quit.
    bool TakeStartResult(Sg_SlaveCore::StartResult result);
    // "Set Port Number...": a port stored quits, since it takes effect only at a restart.
    void SetPortNumber();
    void Quit();

    static Sg_App& Instance();
    Sg_SlaveCore& GetCore() { return *fCore; }
    Sg_Window* GetWindow() const { return fWindow; }

private:
    void InstallMenu();
    void OpenWindow();

    std::unique_ptr<Sg_SlaveCore> fCore;
    Sg_Window* fWindow;
};

// The program: the packages up, the application run until it quits, everything down.
// Answers the exit status (0).
int Sg_RunSlave(const Rs_SlaveSettings& settings = Rs_SlaveSettings());

#endif
