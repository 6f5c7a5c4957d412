// The Windows hooks of the environment package: the system needs no start-up of its own,
// and the unbalanced-call texts go to the debug log.

#include "Env_PackagePAC.h"

#include "FWDebugOutput.h"

namespace Quarrix {

namespace {

Env_ReportHook gReportHook = Env_PackagePAC::DefaultReport;

} // namespace

void Env_PackagePAC::InitFirst()
{
}

void Env_PackagePAC::InitSecond()
{
}

void Env_PackagePAC::CleanUpSecond()
{
}

void Env_PackagePAC::CleanUpFirst()
{
}

void Env_PackagePAC::DefaultReport(const char* text)
{
    // The one place where these texts leave the library: once the framework's message
    // boxes are in place, the user is told here too. The report at program end comes
    // while static objects are destroyed, so whatever shows it then must not rely on them.
    FWDebugPrintf("%s\n", text ? text : "");
}

void Env_PackagePAC::Report(const char* text)
{
    gReportHook(text);
}

Env_ReportHook Env_PackagePAC::SetReportHook(Env_ReportHook hook)
{
    Env_ReportHook previous = gReportHook;
    gReportHook = hook ? hook : DefaultReport;
    return previous;
}

} // namespace Quarrix
