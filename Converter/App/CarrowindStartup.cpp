#include "CarrowindStartup.h"

#include "CarrowindFWApp.h"

#include "Dbg_Package.h"
#include "FS_Package.h"
#include "FWException.h"
#include "FWReporting.h"
#include "WidgetSupport.h"

#include <cstdlib>

namespace {

int gPackageUsers = 0;

} // namespace

void InitPortabilityPackages()
{
    if (gPackageUsers++ > 0)
        return;
    Quarrix::Dbg_Package::Init();
    try {
        Quarrix::FS_Package::Init();
    } catch (...) {
        Quarrix::Dbg_Package::CleanUp();
        gPackageUsers = 0;
        throw;
    }
}

void CleanUpPortabilityPackages()
{
    if (gPackageUsers == 0 || --gPackageUsers > 0)
        return;
    Quarrix::FS_Package::CleanUp();
    Quarrix::Dbg_Package::CleanUp();
}

int CarrowindStartup()
{
    StartupGuard guard;
    // The converter checks its programming errors with assertions: a layout record of a
    // version its class does not know is one.
    Widget::SetReportsUnknownVersions(true);
    if (!FWApp::InitPlatform())
        return 0;
    try {
        CarrowindFWApp* app = new CarrowindFWApp;
        if (app->Failed()) {
            // Nothing could be converted; the user has been told why.
            std::exit(1);
        }
        FWApp::RunApplication(app);
    } catch (FWException& failure) {
        // Start-up ends; the user hears why once.
        FWReportExceptionSorry(failure);
    } catch (...) {
    }
    FWApp::TerminateApplication();
    return 0;
}
