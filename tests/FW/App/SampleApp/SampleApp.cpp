// A small framework program for the tests that start a real one: an application with a
// File menu and a document that reads and writes a small file. Each document opens one
// window titled with the document's name; the native window carries the title too, so
// that a test in another process can see which documents are open.

#include "FS_Package.h"
#include "FWApp.h"
#include "FWDocument.h"
#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWMenuMgr.h"
#include "FWOpMenu.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"
#include "FWUserOpDesc.h"
#include "FWWindow.h"
#include "Env_InitGuard.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

#include <vector>

namespace {

constexpr int32_t kLargestFile = 1 << 20;
constexpr uint16_t kCtrl = 0x100;

class SampleDocument : public FWDocument {
public:
    void OpenWindows() override
    {
        static int32_t opened = 0;
        const int16_t offset = static_cast<int16_t>(20 * (opened++ % 8));
        FWWindow* window = new FWWindow(FWWindow::Document);
        if (!window->Open(this, FWRect(40 + offset, 40 + offset, 520 + offset, 360 + offset))) {
            delete window;
            return;
        }
        FWStr<255> name;
        GetName(name);
        window->SetTitle(name.CStr(), true);
        SetWindowTextA(window->GetHWND(), name.CStr());
        window->Show();
        // The frame stays hidden until the program fits it around its first window.
        HWND frame = Win32_Private::Instance().GetFrameHWND();
        if (frame && !IsWindowVisible(frame))
            Win32_Private::AdjustFrameRect(window);
    }

    void Read(const FWFilePath& path) override
    {
        FWFileStream file(FWStream::kReadOnly, FWStream::kBigEndian, path);
        const int32_t size = file.GetStreamSize();
        if (size < 0 || size > kLargestFile)
            throw FWReadFailedException();
        fBytes.assign(static_cast<size_t>(size), 0);
        if (size > 0)
            file.Read(fBytes.data(), size);
        OpenWindows();
    }

    void Write(const FWFilePath& path) override
    {
        FWFileStream file(FWStream::kWriteOnly, FWStream::kBigEndian, path);
        if (!fBytes.empty())
            file.Write(fBytes.data(), static_cast<int32_t>(fBytes.size()));
        file.Flush();
        if (!file.Close())
            FWThrowWriteFailure();
    }

private:
    std::vector<uint8_t> fBytes;
};

const FWUserOpDesc kFileItems[] = {
    {"New", 1, 0, 0, 0, FWNewEnableProc, FWNewProc, nullptr, 'N', kCtrl, nullptr, 0},
    {"Open...", 2, 0, 0, 0, FWOpenEnableProc, FWOpenProc, nullptr, 'O', kCtrl, nullptr, 0},
    {"Close", 3, 0, 0, 0, FWCloseEnableProc, FWCloseProc, nullptr, 'W', kCtrl, nullptr, 0},
    {"Save", 4, 0, 0, 0, FWSaveEnableProc, FWSaveProc, nullptr, 'S', kCtrl, nullptr, 0},
    {"Save As...", 5, 0, 0, 0, FWSaveAsEnableProc, FWSaveAsProc, nullptr, 0, 0, nullptr, 0},
    {"Save a Copy...", 6, 0, 0, 0, FWSaveACopyEnableProc, FWSaveACopyProc, nullptr, 0, 0, nullptr, 0},
    {"-", 7, FWUserOp::kSeparator, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, 0},
    {"Quit", 8, 0, 0, 0, FWQuitEnableProc, FWQuitProc, nullptr, 'Q', kCtrl, nullptr, 0},
};

const FWUserOpDesc kMenus[] = {
    {"File", 100, FWUserOp::kHasSubMenu, 0, 0, nullptr, nullptr, nullptr, 0, 0, kFileItems,
     static_cast<int32_t>(sizeof kFileItems / sizeof kFileItems[0])},
};

class SampleApp : public FWApp {
public:
    SampleApp()
    {
        SetMultiDocument(true);
        // Without its platform the program has no frame to put a menu bar on.
        if (!PlatformStarted())
            return;
        FWMenuMgr::Instance().SetMenu(new FWOpMenu("Root", 0, FWUserOp::kHasSubMenu, 0, 0,
                                                   nullptr, nullptr, nullptr, kMenus, 1));
    }

    void Startup() override { DoNew(); }
    FWDocument* NewDocument() override { return new SampleDocument; }
    void GetSupportFolder(FWFilePath& path) override { path.Set(""); }
};

void Run()
{
    Quarrix::FS_Package::Init();
    Quarrix::Env_InitGuard packages(Quarrix::FS_Package::CleanUp);
    try {
        if (FWApp::InitPlatform())
            FWApp::RunApplication(new SampleApp);
    } catch (...) {
        // The program ends the way it always does.
    }
    FWApp::TerminateApplication();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    Win32_Private::Instance().SetAppInstance(instance).SetAppName("Sample");
    Run();
    return 0;
}
