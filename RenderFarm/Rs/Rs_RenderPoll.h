#ifndef RS_RENDERPOLL_H
#define RS_RENDERPOLL_H

#include <string>

class Rs_ControlBlock;

namespace Quarrix {
class FS_Locator;
}

enum class Rs_RenderState {
    kNothing,   // nothing to report yet
    kFinished,  // the output is written
    kFailed,    // the text is the renderer's error
    kAborted,
    kRendering, // the text is the renderer's status
    kCrashed    // the running flag is set, but no renderer process exists
};

// One poll of a rendering, deciding in this order: finished, an error text, aborted, and
// while the running flag is set, whether a process of the renderer's program file runs. The
// renderer is known by its file, not its name: another farm program's renderer of the same
// name in another folder is not this block's. Each is a separately locked read, so the block
// may change between them.
Rs_RenderState Rs_PollRenderer(Rs_ControlBlock& block, const Quarrix::FS_Locator& renderer,
                               std::string& text);

#endif
