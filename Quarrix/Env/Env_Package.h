#ifndef QUARRIX_ENV_PACKAGE_H
#define QUARRIX_ENV_PACKAGE_H

#include <cstdint>

namespace Quarrix {

// The environment package, at the bottom of every package of the library. It keeps its
// own user count (not a Dbg_InitCounter: the debug package stands on it) and hands its
// unbalanced-call reports to Env_PackagePAC::Report instead of the assertion reporter.
class Env_Package {
public:
    // The first user runs the platform's start hooks. When a hook throws, what was done is
    // undone and the call is not counted, as in every package of the library.
    static void Init();
    // The last user runs the platform's end hooks; a call without a user is reported
    // and changes nothing.
    static void CleanUp();

    static int32_t GetUserCount();

    Env_Package() = delete;
};

} // namespace Quarrix

#endif
