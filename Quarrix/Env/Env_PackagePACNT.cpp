// The Windows hooks of the environment package: the system needs no start-up of its own,
// and the unbalanced-call texts are not shown to anyone.

#include "Env_PackagePAC.h"

namespace Quarrix {

namespace {

void SilentReport(const char*)
{
}

Env_ReportHook gReportHook = SilentReport;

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

void Env_PackagePAC::Report(const char* text)
{
    gReportHook(text);
}

Env_ReportHook Env_PackagePAC::SetReportHook(Env_ReportHook hook)
{
    Env_ReportHook previous = gReportHook;
    gReportHook = hook ? hook : SilentReport;
    return previous;
}

} // namespace Quarrix
