/*
 * Tracks one verification at a time in process-wide state and passes its progress to the installed
 * presenter. Jf_BeginVerifying opens it and sets the maximum, steps advance it, and
 * Jf_EndVerifying closes it; Jf_VerifyingScope pairs the two ends.
 */
#include "Jf_Verifying.h"

#include "FS_Locator.h"
#include "FWStr.h"
#include "Jf_FileUtil.h"
#include "Jf_VerifyProgress.h"
#include "Win32_FWUtils.h"

namespace {

// Half a second: a short verification is over before a display would be worth drawing.
const uint32_t kShowDelayTicks = 30;

bool gOpen = false;
bool gShown = false;
uint32_t gStartTick = 0;
Jf_VerifyProgress* gProgress = nullptr;
Jf_VerifyProgress* gInstalled = nullptr;

} // namespace

Jf_VerifyProgress::~Jf_VerifyProgress() = default;

// Hands back the previous presenter and deletes nothing, so ownership stays with the caller; null
// uninstalls.
Jf_VerifyProgress* Jf_VerifyProgress::Install(Jf_VerifyProgress* presenter)
{
    Jf_VerifyProgress* previous = gInstalled;
    gInstalled = presenter;
    return previous;
}

Jf_VerifyProgress* Jf_VerifyProgress::Installed()
{
    return gInstalled;
}

bool Jf_BeginVerifying(const char* name, int32_t length)
{
    if (gOpen)
        return false;
    gStartTick = static_cast<uint32_t>(FWTickCount());
    gShown = false;
    // The presenter of this verification, even if another is installed meanwhile.
    gProgress = gInstalled;
    // Set before the work below, because Jf_EndVerifying in the handler does nothing unless a
    // verification is open.
    gOpen = true;
    try {
        if (gProgress) {
            FWStr<255> jobName;
            Jf_GetJobName(name, length, jobName);
            gProgress->Open("Verifying Output Files", jobName);
        }
        Quarrix::FS_Locator output;
        Jf_GetOutputFolder(name, length, output);
        const int32_t images = Jf_CountFiles(output);
        if (gProgress)
            gProgress->SetMaximum(images);
    } catch (...) {
        Jf_EndVerifying();
        throw;
    }
    return true;
}

void Jf_VerifyingIdle()
{
    if (!gOpen || gShown)
        return;
    // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x0000000F is 31
    // ticks, just enough to show.
    if (static_cast<uint32_t>(FWTickCount()) - gStartTick > kShowDelayTicks) {
        gShown = true;
        if (gProgress)
            gProgress->Show();
    }
}

void Jf_VerifyingStep()
{
    if (!gOpen)
        return;
    Jf_VerifyingIdle();
    if (gProgress)
        gProgress->Advance();
}

void Jf_EndVerifying()
{
    if (!gOpen)
        return;
    // The state is cleared first, so the verification already counts as ended while Close runs.
    Jf_VerifyProgress* progress = gProgress;
    gOpen = false;
    gProgress = nullptr;
    if (progress)
        progress->Close();
}

Jf_VerifyingScope::Jf_VerifyingScope(const char* name, int32_t length, bool verify)
    : fBegun(verify && Jf_BeginVerifying(name, length))
{
}

Jf_VerifyingScope::~Jf_VerifyingScope()
{
    if (fBegun)
        Jf_EndVerifying();
}
