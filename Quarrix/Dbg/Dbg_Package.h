#ifndef QUARRIX_DBG_PACKAGE_H
#define QUARRIX_DBG_PACKAGE_H

namespace Quarrix {

class Dbg_InitCounter;

// The debug package: the environment package, the platform part and the log stack, each
// undone when a later step fails. Counted: only the first Init and the balancing CleanUp
// do the work.
class Dbg_Package {
public:
    static void Init();
    static void CleanUp();
    static const Dbg_InitCounter& GetCounter();

    Dbg_Package() = delete;
};

} // namespace Quarrix

#endif
