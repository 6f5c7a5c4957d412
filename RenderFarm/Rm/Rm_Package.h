#ifndef RM_PACKAGE_H
#define RM_PACKAGE_H

#include <cstdint>

// The render master's package: brings up, in order, the environment, null, stream,
// file-system, network, thread-event and render control packages and the render control's
// failure texts, then registers the master's file types. A failure half-way takes down what
// came up, in reverse order, and passes on. Counted: only the first Init and the balancing
// CleanUp do the work.
class Rm_Package {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    // Tests put a failing network start here to see the undoing; nullptr restores the real one.
    static void SetNetworkInitForTest(void (*init)());

    Rm_Package() = delete;
};

#include "Rm_FileTypes.h"

// The failure texts of the render control (Rm_RCPErrorText) as a package of their own: they
// are a fixed table, so the package only counts its users.
class Rm_RCPTexts {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    Rm_RCPTexts() = delete;
};

#endif
