/*
 * Runs the slave behind its window: it settles the port, starts the listener, attaches to the
 * control block and keeps the status lines. Events reach the window through the queue: Idle drains
 * it with this object as the handler, and HandleStatus updates the lines and shows them. Start
 * comes first; after that Idle has to be called repeatedly, or posted events stay undisplayed.
 */
#include "Sg_SlaveCore.h"

#include "Rs_Listener.h"
#include "Rs_SlaveEventStatus.h"
#include "Sg_SlaveView.h"

#include "Net_AddressUtil.h"
#include "Net_ExceptionX.h"
#include "Rs_ExceptionX.h"
#include "Rs_SlavePrefs.h"
#include "Thds_Time.h"

const char Sg_SlaveCore::kOtherRendererText[] =
    "A Pixlor of another version is running. Quit it and start Drovemark Slave again.";

namespace {

uint16_t PortOf(const Rs_SlaveSettings& settings)
{
    return settings.port != 0 ? settings.port : Rs_ReadSlavePort();
}

} // namespace

Sg_SlaveCore::Sg_SlaveCore(Sg_SlaveView& view, const Rs_SlaveSettings& settings)
    : fView(view),
      fSettings(settings),
      fPort(PortOf(settings)),
      fBlock(fPort),
      fLastDrain(Quarrix::Thds_CurrentMilliseconds()),
      fAttached(false)
{
    // The listener is built from fSettings, so a port given as 0 must be replaced here by the one
    // fBlock was made with.
    fSettings.port = fPort;
}

Sg_SlaveCore::~Sg_SlaveCore()
{
    // The listener holds references to the queue and the block, so its thread is joined before the
    // block is detached.
    Stop();
    if (fAttached)
        fBlock.SetControllerAttached(false);
}

Sg_SlaveCore::StartResult Sg_SlaveCore::Start()
{
    fLines.Set(Sg_StatusLines::kMaster, "No Master");
    fLines.Set(Sg_StatusLines::kJob, "No Job");
    fLines.Set(Sg_StatusLines::kState, "Waiting");
    fView.ShowStatus(fLines);
    try {
        fListener = std::make_unique<Rs_Listener>(fQueue, fBlock, fSettings);
    } catch (const Net_BindAddressUnavailableX&) {
        return kPortInUse;
    }
    fListener->Start();
    try {
        fBlock.AttachController();
        fAttached = true;
    } catch (const Rs_ExceptionX&) {
        // Masters must not find a slave that cannot render.
        fAttached = true;
        Stop();
        return kOtherRenderer;
    }
    return kRunning;
}

int32_t Sg_SlaveCore::Idle(uint32_t now)
{
    if (now - fLastDrain < kDrainInterval)
        return 0;
    const int32_t applied = fQueue.Drain(*this);
    fLastDrain = now;
    return applied;
}

uint32_t Sg_SlaveCore::TimeToNextDrain(uint32_t now)
{
    if (fQueue.IsEmpty())
        return 0;
    // Unsigned arithmetic carries this over the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    const uint32_t since = now - fLastDrain;
    // An overdue drain gives 1, because 0 already means that nothing is queued.
    return since >= kDrainInterval ? 1 : kDrainInterval - since;
}

void Sg_SlaveCore::Stop()
{
    if (!fListener)
        return;
    fListener->RequestTerminate();
    fListener->Join();
    fListener.reset();
}

void Sg_SlaveCore::HandleStatus(Rs_SlaveEventStatus& event)
{
    if (!event.GetMaster().empty())
        fLines.Set(Sg_StatusLines::kMaster, event.GetMaster());
    if (!event.GetJob().empty())
        fLines.Set(Sg_StatusLines::kJob, event.GetJob());
    if (!event.GetState().empty())
        fLines.Set(Sg_StatusLines::kState, event.GetState());
    fView.ShowStatus(fLines);
}

std::string Sg_SlaveCore::GetSlaveLineText() const
{
    return Sg_SlaveLineText(Net_GetLocalAddress(), fPort);
}
