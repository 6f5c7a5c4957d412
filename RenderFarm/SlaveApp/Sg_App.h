#ifndef SG_APP_H
#define SG_APP_H

#include "Rs_SlaveSettings.h"
#include "Sg_SlaveCore.h"

#include "FWApp.h"
#include "FWIdleProcess.h"
#include "FWIdleTimer.h"

#include <memory>

class Sg_App;
class Sg_Window;

// A timer of the slave application's that applies the queued status events when it fires.
class Sg_DrainTimer : public FWIdleTimer {
public:
    explicit Sg_DrainTimer(Sg_App& app) : fApp(app) {}
    void Fire() override;

private:
    Sg_App& fApp;
};

// Drovemark Slave as a framework program: one window with the slave's status, the menu
// with "Set Port Number..." and "Quit", and no documents. At start-up it shows the window,
// starts the listener on the slave port and attaches to the renderer's control block;
// from then on its idle processing applies what the listener and transactions post.
//
// An idle slave costs next to nothing: its window needs no mouse tracking, so the
// framework's idle passes run once a second (at their usual pace while a dialog is up), and
// every post to the queue wakes the application at once, so that what a transaction posts is
// applied as soon as the drain interval allows.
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

    // At most every 20 ms, applies the queued status events; events that must wait for
    // the next drain get a timer of their own.
    void Idle() override;

    // The framework's idle interval while nobody works a dialog of the slave's.
    enum : int32_t { kQuietIdleInterval = 1000 };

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

    // Wakes of the queue's posts fire fWake early; fLater brings events that came within
    // the drain interval.
    void InstallWake();

    std::unique_ptr<Sg_SlaveCore> fCore;
    Sg_Window* fWindow;
    Sg_DrainTimer fWake;
    Sg_DrainTimer fLater;
};

// The program: the packages up, the application run until it quits, everything down.
// Answers the exit status (0).
int Sg_RunSlave(const Rs_SlaveSettings& settings = Rs_SlaveSettings());

#endif
