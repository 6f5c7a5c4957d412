#ifndef RENDERFARM_RCP_PACKAGE_H
#define RENDERFARM_RCP_PACKAGE_H

#include <cstdint>

// The render control package: the environment, null and transport packages below it.
// Counted: only the first Init and the balancing CleanUp do the work.
class RCP_Package {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    RCP_Package() = delete;
};

#endif
