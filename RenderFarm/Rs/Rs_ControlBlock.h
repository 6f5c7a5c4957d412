#ifndef RS_CONTROLBLOCK_H
#define RS_CONTROLBLOCK_H

#include "Comm_SharedMem.h"
#include "Rs_ControlRecord.h"

#include <cstdint>
#include <string>

// The shared block through which a controller (the master's local slave, or the slave)
// and the renderer coordinate one rendering at a time: Rs_ControlRecord in the block
// "Mem<id>" with the mutex "Mutex<id>", id = slave port + 13159. Every operation holds the
// block's lock for its whole body; a sequence of them is not atomic.
//
// A controller attaches, then for each frame: places "Pixlor.ccn", RequestRender, starts
// the renderer unless IsPixlorRunning, and polls (Rs_PollRenderer) until the frame is
// finished, failed or aborted; SetAbortRequest stops it; on exit SetControllerAttached(false).
class Rs_ControlBlock : public Comm_SharedMem {
public:
    enum : int32_t { kRecordSize = static_cast<int32_t>(sizeof(Rs_ControlRecord)) };
    enum : uint8_t { kVersion = 4 };

    // The id from the slave preferences' port. Fails as Comm_SharedMem and
    // Rs_ReadSlavePort fail.
    Rs_ControlBlock();
    explicit Rs_ControlBlock(uint16_t slavePort);

    // Not limited to 16 bits: port 65535 gives 78694.
    static int32_t IdForPort(uint16_t slavePort) { return int32_t(slavePort) + 13159; }

    // Writes controller version 4 and attached, clears the abort request, the render
    // request and finished; then, when the renderer runs with another version, throws
    // Rs_ExceptionX (the fields stay written).
    void AttachController();
    // Writes renderer version 4 and running, clears aborted, the progress, the error text
    // and finished; then, when a controller of another version is attached, throws
    // Rs_ExceptionX.
    void AttachRenderer();

    // The controller's order to render a new frame. A failed or aborted frame leaves its
    // error text and aborted flag behind, and a stale abort request would stop the next
    // frame at once: so finished, the abort request, aborted and the error text are
    // cleared, in that order, before the request is set.
    void RequestRender();

    void SetControllerAttached(bool attached);
    bool IsControllerAttached();
    void SetPixlorRunning(bool running);
    bool IsPixlorRunning();
    void SetRenderRequest(bool request);
    bool GetRenderRequest();
    void SetFinished(bool finished);
    bool IsFinished();
    void SetAbortRequest(bool request);
    bool GetAbortRequest();
    void SetAborted(bool aborted);
    bool WasAborted();

    // Texts are length-prefixed (a length byte, then the characters); null is empty.
    void SetProgress(int32_t value1, int32_t value2, int32_t value3, const uint8_t* errorText);
    void GetProgress(int32_t& value1, int32_t& value2, int32_t& value3, std::string& errorText);
    void SetStatusText(const uint8_t* text);
    void GetStatusText(std::string& text);

private:
    Rs_ControlRecord& Record();
    void SetFlag(uint8_t Rs_ControlRecord::*field, bool value);
    bool GetFlag(uint8_t Rs_ControlRecord::*field);
};

#endif
