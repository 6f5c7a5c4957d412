/*
 * Runs the master application from start to exit. Fwg_Startup brings up the packages and creates
 * Fwg_App, whose constructor builds the model, control block and window and then lets Start attach
 * the block, create the Rm_DrovemarkControl and set two idle timers on it. From then on the timers
 * drive draining and scanning, while menu and window commands are passed on to the control. The
 * destructor stores the preferences and takes things down in an order that matters, because the
 * control and the timers hold plain pointers or references to other parts.
 */
#include "Fwg_App.h"

#include "FD_ChooseFolderDialog.h"
#include "FD_SaveFileDialog.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_PackageGuard.h"
#include "FWDynamicString.h"
#include "FWFilePath.h"
#include "FWGetTextDlog.h"
#include "FWIdleProcess.h"
#include "FWMenuMgr.h"
#include "FWOpMenu.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWUserMsg.h"
#include "FWUserOpDesc.h"
#include "Fwg_Commands.h"
#include "Fwg_Prefs.h"
#include "Fwg_VerifyProgress.h"
#include "Fwg_WindowModel.h"
#include "NullPackageGuard.h"
#include "QTLayer.h"
#include "Rm_DrovemarkControl.h"
#include "Rm_PackageGuards.h"
#include "Rs_ControlBlock.h"
#include "Thds_Time.h"
#include "Vid_InventoryList.h"
#include "Win32_Private.h"

#include <cstdio>

// Calls a member function of the application every period, from the framework's idle passes.
class Fwg_PrivateTimer : public FWIdleProcess {
public:
    Fwg_PrivateTimer(Rm_DrovemarkControl& owner, void (Rm_DrovemarkControl::*call)(),
                     uint32_t period)
        : fOwner(owner), fCall(call)
    {
        SetPeriod(period);
    }
    ~Fwg_PrivateTimer() override { Stop(); }

    // Restarts the count from now, so the first call comes a full period later and not at the next
    // idle pass.
    void SetPeriod(uint32_t period)
    {
        fPeriod = period;
        fLast = Quarrix::Thds_CurrentMilliseconds();
        Start();
    }
    void Idle() override
    {
        const uint32_t now = Quarrix::Thds_CurrentMilliseconds();
        // The unsigned difference stays right when the millisecond counter wraps: from 4294967290
        // to 10 is 16.
        if (now - fLast < fPeriod)
            return;
        (fOwner.*fCall)();
        // Uses the time taken before the call, and missed periods are not made up. With a period
        // of 100, a last call at 1000 and an idle pass at 1350, there is one call, and the next is
        // due at 1450.
        fLast = now;
    }

private:
    Rm_DrovemarkControl& fOwner;
    void (Rm_DrovemarkControl::*fCall)();
    uint32_t fPeriod = 0;
    uint32_t fLast = 0;
};

namespace {

constexpr uint16_t kCommand = 0x100;

// The cast is unchecked: it relies on the running application being a Fwg_App, the only kind
// Fwg_Startup creates.
Fwg_App& App()
{
    return *static_cast<Fwg_App*>(FWApp::Instance());
}

void StitchCommand(FWUserOp*)
{
    App().StitchFolder();
}

void QuitCommand(FWUserOp*)
{
    App().DoQuit();
}

const FWUserOpDesc kFileItems[] = {
    {"Stitch...", 1, 0, 0, 0, nullptr, StitchCommand, nullptr, 'S', kCommand, nullptr, 0},
    {"-----------", 2, FWUserOp::kSeparator, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
    {"Quit", 3, 0, 0, 0, nullptr, QuitCommand, nullptr, 'Q', kCommand, nullptr, 0},
};

// The item count is computed from kFileItems, so a new entry there needs no change here.
const FWUserOpDesc kMenus[] = {
    {"File", 100, FWUserOp::kHasSubMenu, 0, 0, nullptr, nullptr, nullptr, 0, 0, kFileItems,
     static_cast<int32_t>(sizeof kFileItems / sizeof kFileItems[0])},
};

void ShowBox(const char* text)
{
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it is.
    FWShowMessageF("%s", text);
}

// The questions asked with the framework's text-entry dialog and the portability library's
// folder and save dialogs.
class Fwg_DialogQuestions : public Fwg_Questions {
public:
    bool AskText(const char* prompt, const char* preset, std::string& answer) override
    {
        FWStr<255> text(preset);
        // On a cancel the caller's answer is left unchanged.
        if (!FWGetTextDlog::AskText(prompt, &text, nullptr))
            return false;
        answer = text.CStr();
        return true;
    }
    bool ChooseFolder(const char* prompt, const Quarrix::FS_Locator& start,
                      Quarrix::FS_Locator& folder) override
    {
        Quarrix::FD_ChooseFolderDialog dialog;
        dialog.SetInitialFolder(start);
        return dialog.Run(FWDynamicString(prompt), folder);
    }
    bool SaveFile(const char* prompt, const char* name, uint32_t type,
                  const Quarrix::FS_Locator& start, Quarrix::FS_Locator& file) override
    {
        Quarrix::FD_SaveFileDialog dialog;
        dialog.SetInitialFolder(start);
        dialog.SetFileName(FWDynamicString(name));
        return dialog.Run(FWDynamicString(prompt), type, file);
    }
};

const FWDynamicString& ProgramName()
{
    // Built on the first call, and it lives on afterwards, so the title getters can return
    // references to it.
    static const FWDynamicString kName("Drovemark");
    return kName;
}

} // namespace

Fwg_App::Fwg_App()
{
    fModel = std::make_unique<Fwg_WindowModel>();
    fBlock = std::make_unique<Rs_ControlBlock>();
    if (PlatformStarted())
        FWMenuMgr::Instance().SetMenu(new FWOpMenu("Menu Root", 0, FWUserOp::kHasSubMenu, 0, 0,
                                                   nullptr, nullptr, nullptr, kMenus, 1));
    fWindow = new Fwg_Window(*this);
    // When a constructor throws, its class's destructor does not run, so the handler has to undo
    // by hand what Start had reached: detach the block, drop the control, uninstall the presenter
    // and delete the window, which is a raw pointer. The exception then goes on to Fwg_Startup.
    try {
        Start();
    } catch (...) {
        // Start may fail before the attachment, and then there is nothing to take back.
        if (fAttached)
            fBlock->SetControllerAttached(false);
        fControl.reset();
        if (Jf_VerifyProgress::Installed() == fVerify.get())
            Jf_VerifyProgress::Install(nullptr);
        fWindow->BroadcastMessage(Dependable::IsBeingDeleted);
        delete fWindow;
        fWindow = nullptr;
        throw;
    }
}

// Throws Fwg_StartFailure, with a text for the user, if the window does not open or the block
// cannot be attached. The block is attached before the control receives it, the timers come after
// the control they call, and the window is shown last, once the preferences are applied.
void Fwg_App::Start()
{
    // The layout is written for 740 by 520 of views: the window is that much larger
    // by its title strip and frame.
    if (!fWindow->Open(nullptr, fWindow->BoundsForLayout(50, 50)))
        throw Fwg_StartFailure{"The window of Drovemark could not be opened."};
    Win32_Private::AdjustFrameRect(fWindow);
    QTLayer_Start();
    try {
        fBlock->AttachController();
    } catch (...) {
        throw Fwg_StartFailure{
            "A Pixlor of another version is running. Quit it and start Drovemark again."};
    }
    // Recorded at once, so that a failure in a later step detaches the block again.
    fAttached = true;
    // The first scan checks every finished frame and shows how far it got.
    fVerify = std::make_unique<Fwg_VerifyProgress>();
    Jf_VerifyProgress::Install(fVerify.get());
    fControl = std::make_unique<Rm_DrovemarkControl>(fWindow, fModel.get(), fBlock.get());
    fDrainTimer = std::make_unique<Fwg_PrivateTimer>(*fControl, &Rm_DrovemarkControl::DrainMainQueue,
                                                     Rm_DrovemarkControl::kDrainPeriod);
    fScanTimer = std::make_unique<Fwg_PrivateTimer>(*fControl, &Rm_DrovemarkControl::ScanJobs,
                                                    Rm_DrovemarkControl::kScanPeriod);
    Fwg_ApplyPrefs(*fControl, [](const char* text) { FWShowMessageF("%s", text); });
    fWindow->Show();
}

// Preferences are read from the control, so they are stored while it still exists. The timers go
// before the control, because they hold a reference to it, and the block and the model go after
// it, because it was given pointers to them.
Fwg_App::~Fwg_App()
{
    if (fControl)
        Fwg_StorePrefs(*fControl);
    if (fAttached)
        fBlock->SetControllerAttached(false);
    QTLayer_Stop();
    fDrainTimer.reset();
    fScanTimer.reset();
    if (fWindow) {
        fWindow->BroadcastMessage(Dependable::IsBeingDeleted);
        delete fWindow;
        fWindow = nullptr;
    }
    fControl.reset();
    // Uninstalled before fVerify is destroyed, or the verification code would keep a dangling
    // pointer. A presenter that somebody else has installed since is left in place.
    if (Jf_VerifyProgress::Installed() == fVerify.get())
        Jf_VerifyProgress::Install(nullptr);
    fVerify.reset();
    fBlock.reset();
    fModel.reset();
}

void Fwg_App::DoAbout()
{
    FWShowMessageF("Halvorn Drovemark\nThe render farm's master: it hands the frames of the "
                   "jobs in \"Drovemark Jobs\" to its slaves and stitches what comes back.");
}

const FWString& Fwg_App::GetShortTitle()
{
    return ProgramName();
}

const FWString& Fwg_App::GetLongTitle()
{
    return ProgramName();
}

void Fwg_App::GetSupportFolder(FWFilePath& path)
{
    path.Set("");
}

void Fwg_App::ToggleRendering()
{
    fControl->ToggleRendering();
}

void Fwg_App::RemoveJob(int32_t index)
{
    fControl->RemoveJob(index);
}

void Fwg_App::ToggleJobEnabled(int32_t index)
{
    fControl->ToggleJobEnabled(index);
}

void Fwg_App::RemoveSlave(int32_t index)
{
    fControl->RemoveSlave(index);
}

void Fwg_App::ToggleSlaveEnabled(int32_t index)
{
    fControl->ToggleSlaveEnabled(index);
}

// The dialogs and the message box are passed in, so the asking function itself needs no knowledge
// of how questions are shown.
void Fwg_App::AddSlave()
{
    Fwg_DialogQuestions questions;
    Fwg_AskAndAddSlave(*fControl, questions, ShowBox);
}

void Fwg_App::StitchFolder()
{
    Quarrix::FS_Locator start;
    Quarrix::FS_GetStandardFolder(Quarrix::kFS_ApplicationDirectoryID, start);
    Fwg_DialogQuestions questions;
    Fwg_AskAndStitch(*fControl, questions, start, ShowBox);
}

// The guards are locals of the outer block, so the packages stay up until TerminateApplication and
// Vid_ClearInventories have run, and are then released in reverse order. The inner handlers
// swallow a failed start or run so that this clean-up still happens. The result is therefore 0
// even after a Fwg_StartFailure, and 1 only when an exception reaches the outer handler.
int Fwg_Startup()
{
    try {
        FS_PackageGuard files;
        Strm_PackageGuard streams;
        NullPackageGuard null;
        Rm_PackageGuard master;
        Jf_PackageGuard jobs;
        Vid_RegisterStandardInventories();
        try {
            // If the platform does not come up, no application is created and control falls
            // through to the clean-up.
            if (FWApp::InitPlatform())
                FWApp::RunApplication(new Fwg_App);
        } catch (const Fwg_StartFailure& failure) {
            FWShowMessageF("%s", failure.text);
        } catch (...) {
            // Ends as every run ends.
        }
        FWApp::TerminateApplication();
        Vid_ClearInventories();
    } catch (...) {
        // A package that cannot come up: nothing is running yet to show a box in.
        MessageBoxA(nullptr,
                    "Drovemark could not start: the file, network or render packages could not "
                    "be brought up.",
                    "Halvorn Drovemark", MB_OK | MB_ICONSTOP);
        return 1;
    }
    return 0;
}
