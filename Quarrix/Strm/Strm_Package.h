#ifndef QUARRIX_STRM_PACKAGE_H
#define QUARRIX_STRM_PACKAGE_H

namespace Quarrix {

class Dbg_InitCounter;

// The stream package: the environment package, then the file-system package that the
// file streams stand on, the first undone when the second fails. Counted: only the first
// Init and the balancing CleanUp do the work.
class Strm_Package {
public:
    static void Init();
    static void CleanUp();
    static const Dbg_InitCounter& GetCounter();

    Strm_Package() = delete;
};

} // namespace Quarrix

#endif
