// Linked into every Windows test program: the program and every process started under it
// (helper programs, the renderers those start in turn) belong to one job that ends them all
// when the test program ends. Wine hands its processes' standard output on to every process
// they start, so a straggler (a renderer whose slave was killed, say) would keep the test's
// output open, and the test unfinished, until it ended by itself.

#include <windows.h>

namespace {

struct ProcessJob {
    HANDLE job = nullptr;
    ProcessJob()
    {
        job = CreateJobObjectA(nullptr, nullptr);
        if (!job)
            return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
            !AssignProcessToJobObject(job, GetCurrentProcess())) {
            CloseHandle(job);
            job = nullptr;
        }
    }
    // The handle stays open for the program's life: its closing at the end ends the rest.
};

const ProcessJob gProcessJob;

} // namespace
