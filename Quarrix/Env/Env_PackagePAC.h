#ifndef QUARRIX_ENV_PACKAGEPAC_H
#define QUARRIX_ENV_PACKAGEPAC_H

namespace Quarrix {

// Receives the environment package's unbalanced-call texts.
using Env_ReportHook = void (*)(const char* text);

// The platform half of the environment package. Env_Package::Init runs InitFirst then
// InitSecond on its first user; Env_Package::CleanUp runs CleanUpSecond then CleanUpFirst
// on its last. On Windows all of them do nothing.
class Env_PackagePAC {
public:
    static void InitFirst();
    static void InitSecond();
    static void CleanUpSecond();
    static void CleanUpFirst();

    // Hands a text to the report hook.
    static void Report(const char* text);
    // Replaces the report hook and answers the previous one; null restores the platform's
    // own, DefaultReport. Lets a test or a diagnostic build see the texts.
    static Env_ReportHook SetReportHook(Env_ReportHook hook);
    // The platform's report: the text as one line of the debug log.
    static void DefaultReport(const char* text);

    Env_PackagePAC() = delete;
};

} // namespace Quarrix

#endif
