#ifndef QUARRIX_FS_PACKAGE_H
#define QUARRIX_FS_PACKAGE_H

namespace Quarrix {

class Dbg_InitCounter;

// The file-system package: the environment and debug packages, the locator registry, the
// file-type registry and the standard locations (ids -1 to -5), each step undone when a
// later one fails. Counted: only the first Init and the balancing CleanUp do the work.
// Every program of the suite brings it up before it asks for a locator.
class FS_Package {
public:
    static void Init();
    static void CleanUp();
    static const Dbg_InitCounter& GetCounter();

    FS_Package() = delete;
};

} // namespace Quarrix

#endif
