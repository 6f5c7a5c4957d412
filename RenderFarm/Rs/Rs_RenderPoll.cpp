/*
 * Reduces the control block's flags and texts to one state, where the first condition that holds
 * decides.
 */
#include "Rs_RenderPoll.h"

#include "Rs_ControlBlock.h"

#include "IPC_Process.h"

Rs_RenderState Rs_PollRenderer(Rs_ControlBlock& block, const Quarrix::FS_Locator& renderer,
                               std::string& text)
{
    text.clear();
    if (block.IsFinished())
        return Rs_RenderState::kFinished;
    int32_t value1, value2, value3;
    // The numbers come along with the error text and are not used. An empty error leaves the text
    // empty for the aborted, crashed and nothing states.
    block.GetProgress(value1, value2, value3, text);
    if (!text.empty())
        return Rs_RenderState::kFailed;
    if (block.WasAborted())
        return Rs_RenderState::kAborted;
    if (block.IsPixlorRunning()) {
        // A renderer that died never cleared its flag.
        if (!Quarrix::IPC_IsProgramRunning(renderer))
            return Rs_RenderState::kCrashed;
        block.GetStatusText(text);
        return Rs_RenderState::kRendering;
    }
    return Rs_RenderState::kNothing;
}
