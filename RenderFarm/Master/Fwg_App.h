#ifndef FWG_APP_H
#define FWG_APP_H

#include "FWApp.h"
#include "Fwg_Window.h"

#include <cstdint>
#include <memory>

class Fwg_WindowModel;
class Rm_DrovemarkControl;
class Rs_ControlBlock;
class Fwg_PrivateTimer;
class Fwg_VerifyProgress;

// Drovemark itself: its menu, its window, the render control behind the window and the
// local slave's control block. The window's clicks and the menu reach the control here.
class Fwg_App : public FWApp, public Fwg_WindowCommands {
public:
    // Throws Fwg_StartFailure when the local renderer is of another version.
    Fwg_App();
    ~Fwg_App() override;

    void DoAbout() override;
    const FWString& GetShortTitle() override;
    const FWString& GetLongTitle() override;
    void GetSupportFolder(FWFilePath& path) override;

    void ToggleRendering() override;
    void RemoveJob(int32_t index) override;
    void ToggleJobEnabled(int32_t index) override;
    void AddSlave() override;
    void RemoveSlave(int32_t index) override;
    void ToggleSlaveEnabled(int32_t index) override;
    void Quit() override { DoQuit(); }
    void StitchFolder();

    Rm_DrovemarkControl& Control() { return *fControl; }
    Fwg_Window& Window() { return *fWindow; }

private:
    void Start();

    std::unique_ptr<Fwg_VerifyProgress> fVerify;
    std::unique_ptr<Fwg_WindowModel> fModel;
    std::unique_ptr<Rs_ControlBlock> fBlock;
    Fwg_Window* fWindow = nullptr;
    std::unique_ptr<Rm_DrovemarkControl> fControl;
    std::unique_ptr<Fwg_PrivateTimer> fDrainTimer;
    std::unique_ptr<Fwg_PrivateTimer> fScanTimer;
    bool fAttached = false;
};

// The start-up could not bring the program up; the text says why, for the user.
struct Fwg_StartFailure {
    const char* text;
};

// The whole program: packages, engines, the application and its run; answers the exit code.
int Fwg_Startup();

#endif
