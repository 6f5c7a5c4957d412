#include "Sg_App.h"

#include "Rs_SlavePackage.h"
#include "Sg_AskPort.h"
#include "Sg_DialogPace.h"
#include "Sg_PortAnswer.h"
#include "Sg_Window.h"

#include "Comm_PackageGuard.h"
#include "FS_PackageGuard.h"
#include "PackageGuard.h"
#include "FWFilePath.h"
#include "FWMenuMgr.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWOpMenu.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWUserOpDesc.h"
#include "Thds_Package.h"
#include "Thds_Time.h"
#include "Win32_FWIdleTimerManager.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

const char Sg_App::kName[] = "Drovemark Slave";
const char Sg_App::kAboutText[] =
    "Halvorn Drovemark Slave\r\rRenders the frames that a Drovemark master sends it, one "
    "master at a time, with the Pixlor beside it.";
const char Sg_App::kPortCommand[] = "File:Set Port Number...";
const char Sg_App::kQuitCommand[] = "File:Quit";

namespace {

constexpr uint16_t kCtrl = 0x100;
const FWStr<31> kShortTitle(Sg_App::kName);
const FWStr<63> kLongTitle(Sg_App::kName);

void PortCommand(FWUserOp*)
{
    Sg_App::Instance().SetPortNumber();
}

void QuitCommand(FWUserOp*)
{
    Sg_App::Instance().Quit();
}

const FWUserOpDesc kFileItems[] = {
    {"Set Port Number...", 1, 0, 0, 0, nullptr, PortCommand, nullptr, 0, 0, nullptr, 0},
    {"-----------", 2, FWUserOp::kSeparator, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
    {"Quit", 3, 0, 0, 0, FWQuitEnableProc, QuitCommand, nullptr, 'Q', kCtrl, nullptr, 0},
};

const FWUserOpDesc kMenus[] = {
    {"File", 100, FWUserOp::kHasSubMenu, 0, 0, nullptr, nullptr, nullptr, 0, 0, kFileItems,
     static_cast<int32_t>(sizeof kFileItems / sizeof kFileItems[0])},
};

void Tell(const char* text)
{
    Sg_DialogPace pace;
    FWMessageRequest box(text);
    FWMessagePresenter::Show(box);
}

} // namespace

void Sg_DrainTimer::Fire()
{
    fApp.Idle();
}

Sg_App::Sg_App(const Rs_SlaveSettings& settings)
    : fWindow(new Sg_Window), fWake(*this), fLater(*this)
{
    try {
        fCore = std::make_unique<Sg_SlaveCore>(*fWindow, settings);
    } catch (...) {
        // The control block could not be opened: the start-up ends the program.
        delete fWindow;
        fWindow = nullptr;
        throw;
    }
}

Sg_App::~Sg_App()
{
    // The listener first: its transactions post to the queue that the core owns.
    fCore.reset();
    FWIdleTimer::Stop(&fWake);
    FWIdleTimer::Stop(&fLater);
    FWIdleProcess::Stop();
    if (fWindow) {
        fWindow->BroadcastMessage(Dependable::IsBeingDeleted);
        delete fWindow;
        fWindow = nullptr;
    }
}

Sg_App& Sg_App::Instance()
{
    return *static_cast<Sg_App*>(FWApp::Instance());
}

void Sg_App::InstallMenu()
{
    FWMenuMgr::Instance().SetMenu(new FWOpMenu("Menu Root", 0, FWUserOp::kHasSubMenu, 0, 0,
                                               nullptr, nullptr, nullptr, kMenus, 1));
}

void Sg_App::OpenWindow()
{
    fWindow->SetSlaveLine(fCore->GetSlaveLineText());
    if (!fWindow->Open(nullptr, FWRect(50, 50, 450, 200)))
        return;
    fWindow->Show();
    Win32_Private::AdjustFrameRect(fWindow);
}

void Sg_App::InstallWake()
{
    // A repeating timer keeps its system timer, so its message can be posted from any
    // thread; one that comes after the timer has gone finds nothing and fires nothing.
    FWIdleTimer::Start(&fWake, kQuietIdleInterval);
    const uintptr_t timer = FWIdleTimerManagerPACNT::WindowsTimerId(&fWake);
    const DWORD thread = GetCurrentThreadId();
    if (timer == 0)
        return;
    fCore->GetQueue().SetPostHook(
        [thread, timer] { PostThreadMessageA(thread, WM_TIMER, WPARAM(timer), 0); });
}

void Sg_App::Startup()
{
    InstallMenu();
    OpenWindow();
    // Before the listener starts: every post from then on wakes the application.
    InstallWake();
    if (TakeStartResult(fCore->Start())) {
        FWIdleProcess::Start();
        SetIdleInterval(kQuietIdleInterval);
    } else {
        Quit();
    }
}

bool Sg_App::TakeStartResult(Sg_SlaveCore::StartResult result)
{
    switch (result) {
    case Sg_SlaveCore::kRunning:
        return true;
    case Sg_SlaveCore::kPortInUse:
        // Whatever the answer: a new port takes effect only at the next start.
        Sg_AskPort(kSg_PortInUse);
        return false;
    case Sg_SlaveCore::kOtherRenderer:
        Tell(Sg_SlaveCore::kOtherRendererText);
        return false;
    }
    return false;
}

void Sg_App::SetPortNumber()
{
    if (Sg_AskPort(kSg_PortQuestion))
        Quit();
}

void Sg_App::Quit()
{
    DoQuit();
}

void Sg_App::DoQuit()
{
    // The frame's close box comes here too.
    fCore->Stop();
    FWIdleProcess::Stop();
    FWApp::DoQuit();
}

void Sg_App::Idle()
{
    const uint32_t now = Quarrix::Thds_CurrentMilliseconds();
    fCore->Idle(now);
    if (const uint32_t wait = fCore->TimeToNextDrain(now))
        FWIdleTimer::StartOnce(&fLater, int32_t(wait));
}

void Sg_App::DoAbout()
{
    Tell(kAboutText);
}

const FWString& Sg_App::GetShortTitle()
{
    return kShortTitle;
}

const FWString& Sg_App::GetLongTitle()
{
    return kLongTitle;
}

void Sg_App::GetSupportFolder(FWFilePath& path)
{
    // The slave keeps its settings beside the program, in its "Preferences" folder.
    path.Set("");
}

int Sg_RunSlave(const Rs_SlaveSettings& settings)
{
    // Taken down in the reverse order at the end.
    FS_PackageGuard files;
    PackageGuard<&Quarrix::Thds_Package::Init, &Quarrix::Thds_Package::CleanUp> threads;
    Comm_PackageGuard events;
    PackageGuard<&Rs_SlavePackage::Init, &Rs_SlavePackage::CleanUp> slave;
    try {
        if (FWApp::InitPlatform())
            FWApp::RunApplication(new Sg_App(settings));
    } catch (...) {
        // Whatever escaped, the program ends the way it always does.
    }
    FWApp::TerminateApplication();
    return 0;
}
