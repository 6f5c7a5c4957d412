#ifndef QUARRIX_THDS_PACKAGE_H
#define QUARRIX_THDS_PACKAGE_H

namespace Quarrix {

class Dbg_InitCounter;

// The thread package: the environment package, then the thread layer's own start hook
// (empty on this platform), the first undone when the second fails. Counted: only the
// first Init and the balancing CleanUp do the work.
class Thds_Package {
public:
    static void Init();
    static void CleanUp();
    static const Dbg_InitCounter& GetCounter();

    Thds_Package() = delete;
};

// The thread layer's start and end hook; nothing to do on this platform.
void Thds_EmptyHook();

} // namespace Quarrix

#endif
