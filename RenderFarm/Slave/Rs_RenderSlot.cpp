#include "Rs_RenderSlot.h"

#include "Rs_ControlBlock.h"
#include "Rs_RenderPoll.h"

#include "Thds_Time.h"

#include <string>

using namespace Quarrix;

namespace {

// How often the wait looks at the block again.
constexpr uint32_t kLetGoPoll = 20;

} // namespace

Rs_RenderSlot::Rs_RenderSlot(Rs_ControlBlock& block, uint32_t letGoWait)
    : fBlock(block), fLetGoWait(letGoWait), fInFlight(false)
{
}

bool Rs_RenderSlot::IsOnEarlierFrame(const FS_Locator& renderer)
{
    if (!fInFlight)
        return false;
    std::string text;
    // A renderer that has not attached, or that is attached but idle, shows neither a
    // request nor an end: only a frame of ours can still be on it.
    if (Rs_PollRenderer(fBlock, renderer, text) == Rs_RenderState::kRendering)
        return true;
    fInFlight = false;
    return false;
}

void Rs_RenderSlot::StopEarlierFrame(const FS_Locator& renderer)
{
    std::lock_guard<std::mutex> lock(fMutex);
    if (IsOnEarlierFrame(renderer))
        fBlock.SetAbortRequest(true);
}

bool Rs_RenderSlot::LetGo(const FS_Locator& renderer)
{
    if (!IsOnEarlierFrame(renderer))
        return true;
    fBlock.SetAbortRequest(true);
    const uint32_t start = Thds_CurrentMilliseconds();
    for (;;) {
        Thds_Sleep(kLetGoPoll);
        if (!IsOnEarlierFrame(renderer))
            return true;
        if (Thds_CurrentMilliseconds() - start >= fLetGoWait)
            return false;
    }
}
