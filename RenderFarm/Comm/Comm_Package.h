#ifndef RENDERFARM_COMM_PACKAGE_H
#define RENDERFARM_COMM_PACKAGE_H

#include <cstdint>

// The thread-event module's package: the environment, null and thread packages below it.
// Counted: only the first Init and the balancing CleanUp do the work.
class Comm_Package {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    Comm_Package() = delete;
};

#endif
