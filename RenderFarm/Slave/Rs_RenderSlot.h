#ifndef RS_RENDERSLOT_H
#define RS_RENDERSLOT_H

#include <cstdint>
#include <mutex>

class Rs_ControlBlock;

namespace Quarrix {
class FS_Locator;
}

// The renderer's one frame at a time, as this slave keeps it: whether a frame that this
// slave asked for may still be on the renderer, and the order in which transactions reach the
// renderer. A master that comes back (a restarted master, or another one once the claim of a
// vanished one has lapsed) finds the renderer still on a frame nobody will fetch: that frame
// is stopped, and the new one waits until the renderer has let go of its files.
class Rs_RenderSlot {
public:
    // letGoWait: how long a render request waits for the renderer to let go of an earlier
    // frame before the slave answers that it is busy (the master tries again), in
    // milliseconds.
    Rs_RenderSlot(Rs_ControlBlock& block, uint32_t letGoWait);

    // Held by a render request for its whole course.
    std::mutex& GetMutex() { return fMutex; }

    // Asks the renderer to stop the frame of this slave's that it is still on, if any, and
    // returns at once. For a master that claims the slave: a frame on the renderer then can
    // only be an earlier master's.
    void StopEarlierFrame(const Quarrix::FS_Locator& renderer);
    // Stops the renderer's earlier frame and waits until the renderer has finished with it
    // (finished, failed, aborted, or gone): true when it has, false when the wait's time ran
    // out first. With the mutex held.
    bool LetGo(const Quarrix::FS_Locator& renderer);
    // A new frame was asked of the renderer. With the mutex held.
    void Requested() { fInFlight = true; }
    // How long a render request may wait for the renderer, in milliseconds.
    uint32_t GetLetGoWait() const { return fLetGoWait; }

    Rs_RenderSlot(const Rs_RenderSlot&) = delete;
    Rs_RenderSlot& operator=(const Rs_RenderSlot&) = delete;

private:
    // The renderer runs and is still on the frame last asked for.
    bool IsOnEarlierFrame(const Quarrix::FS_Locator& renderer);

    Rs_ControlBlock& fBlock;
    const uint32_t fLetGoWait;
    std::mutex fMutex;
    // A frame was asked for whose end has not been seen; guarded by the mutex, and read
    // without it only to decide on an abort request, which harms no frame of the new owner's.
    bool fInFlight;
};

#endif
