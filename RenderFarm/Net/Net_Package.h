#ifndef RENDERFARM_NET_PACKAGE_H
#define RENDERFARM_NET_PACKAGE_H

#include <cstdint>

// The TCP module's package: the environment and null packages, then the socket library
// (version 2.2; Net_InitX when it cannot be started). Counted: only the first Init and the
// balancing CleanUp do the work.
class Net_Package {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    Net_Package() = delete;
};

#endif
