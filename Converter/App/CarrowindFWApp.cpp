#include "CarrowindFWApp.h"

#include "ExportModelCommand.h"
#include "ImportFlow.h"
#include "CarrowindPreferences.h"
#include "PreferencesDlg.h"
#include "SplashDlg.h"
#include "StatusProgress.h"

#include "FWDocument.h"
#include "FWEventDispatcher.h"
#include "FWFilePath.h"
#include "FWMenuMgr.h"
#include "FWOpMenu.h"
#include "FWStr.h"
#include "FWSettingsDialogInstaller.h"
#include "FWUserOpDesc.h"
#include "HV_GLView.h"
#include "InputBuffer.h"
#include "InstalledFormats.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationReporting.h"

#include <cstdlib>

SplashDlg* gAboutBox = nullptr;

namespace {

constexpr uint16_t kCommand = 0x100;
constexpr int32_t kOpenCommand = 1;
constexpr int32_t kSaveCommand = 2;

void OpenProc(FWUserOp*) { ImportFiles(); }
void SaveProc(FWUserOp*) { ExportModelCommand(); }
void PreferencesProc(FWUserOp*)
{
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    if (app && app->GetState())
        PreferencesCommand(*app->GetState());
}
void QuitProc(FWUserOp*) { QuitCommand(); }

const FWUserOpDesc kFileItems[] = {
    {"Open", kOpenCommand, 0, 0, 0, nullptr, OpenProc, nullptr, 'O', kCommand, nullptr, 0},
    {"Save", kSaveCommand, 0, 0, 0, nullptr, SaveProc, nullptr, 'S', kCommand, nullptr, 0},
    {"Preferences...", 0, 0, 0, 0, nullptr, PreferencesProc, nullptr, 'Y', kCommand, nullptr, 0},
    {"Quit", 0, 0, 0, 0, nullptr, QuitProc, nullptr, 'Q', kCommand, nullptr, 0},
};

const FWUserOpDesc kMenus[] = {
    {"File", 100, FWUserOp::kHasSubMenu, 0, 0, nullptr, nullptr, nullptr, 0, 0, kFileItems,
     static_cast<int32_t>(sizeof kFileItems / sizeof kFileItems[0])},
};

// The about box was the last dialog: the shell's documents handed on right after it do not
// show it again.
bool gAboutShownLast = false;

int gFlowDepth = 0;
// Of those, the ones that disabled Open and Save.
int gMenuFlowDepth = 0;

bool RunAboutBox()
{
    if (!gAboutBox)
        gAboutBox = new SplashDlg(nullptr);
    bool answer = true;
    {
        FlowScope held(false);
        answer = gAboutBox->DoModal();
    }
    gAboutShownLast = true;
    return answer;
}

} // namespace

CarrowindFWApp::CarrowindFWApp()
{
    fDocument = NewDocument();
    // The export dialog's layout holds a preview; the widgets' settings dialogs come with the
    // interface editor.
    HV_GLViewRegisterFactory();
    FWInstallSettingsDialogs();
    HV_GLViewInstallSettingsDialog();
    InstallCarrowindMenu();
    InitInputBuffers();
    InitOutputBuffers();
    InstallFormatEntries();
    InitProgress();
    if (!InitTranslation(&fState, false)) {
        ReportMessage(PS("Could not initialize model translation routines.  Try increasing the memory size"));
        // Nothing can be converted: the program ends at once, as the failure says.
        fFailed = true;
        return;
    }
    LoadPreferences(*fState);
    ResetModelVariables();
    Startup();
    // Documents the shell named on the command line arrive during the about box; they are
    // converted once it has closed, and the import command of the start-up follows.
    if (RunAboutBox()) {
        HandOnOpenRequests();
        ImportFiles();
    }
}

CarrowindFWApp::~CarrowindFWApp()
{
    FreeModelMemory();
    ReturnSpareModelMemory();
    FreeTranslation(&fState);
    CleanUpProgress();
}

CarrowindFWApp* CarrowindFWApp::Instance()
{
    return static_cast<CarrowindFWApp*>(FWApp::Instance());
}

void CarrowindFWApp::ShowSplash()
{
    if (gAboutShownLast)
        return;
    if (RunAboutBox() && !fOpenedByShell)
        ImportFiles();
}

const FWString& CarrowindFWApp::GetShortTitle()
{
    static const FWStr<31> kName("Carrowind");
    return kName;
}

const FWString& CarrowindFWApp::GetLongTitle()
{
    static const FWStr<63> kName("Halvorn Carrowind");
    return kName;
}

FWDocument* CarrowindFWApp::NewDocument()
{
    return new FWDocument;
}

void CarrowindFWApp::OpenDocument(const FWFilePath&)
{
}

void CarrowindFWApp::OpenDocuments(const std::vector<FWFilePath>& paths)
{
    fOpenedByShell = true;
    ShowSplash();
    OpenShellDocuments(paths);
}

bool CarrowindFWApp::AcceptsOpenRequests()
{
    return !InCarrowindFlow();
}

void CarrowindFWApp::GetSupportFolder(FWFilePath& path)
{
    path.Set("");
}

void CarrowindFWApp::PrepareFileRequest(FWFileRequest&)
{
}

void InstallCarrowindMenu()
{
    FWMenuMgr::Instance().SetMenu(new FWOpMenu("Menu Root", 0, FWUserOp::kHasSubMenu, 0, 0, nullptr,
                                               nullptr, nullptr, kMenus, 1));
}

bool InCarrowindFlow()
{
    return gFlowDepth > 0;
}

void EnableImportExport(bool enable)
{
    if (!FWMenuMgr::Exists())
        return;
    if (FWOpMenu* root = FWMenuMgr::Instance().GetMenu()) {
        root->EnableItem(kOpenCommand, enable);
        root->EnableItem(kSaveCommand, enable);
        // Shown at once, not only when the menu is next opened.
        FWMenuMgr::Instance().BuildPlatformMenuBar();
    }
}

void QuitCommand()
{
    FWEventDispatcher::Instance().Quit();
}

FlowScope::FlowScope(bool menu) : fMenu(menu)
{
    ++gFlowDepth;
    if (fMenu) {
        ++gMenuFlowDepth;
        gAboutShownLast = false;
        EnableImportExport(false);
    }
}

FlowScope::~FlowScope()
{
    --gFlowDepth;
    if (fMenu && --gMenuFlowDepth == 0)
        EnableImportExport(true);
}
