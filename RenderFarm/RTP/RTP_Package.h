#ifndef RENDERFARM_RTP_PACKAGE_H
#define RENDERFARM_RTP_PACKAGE_H

#include <cstdint>

// The transport's package: the environment, null, TCP and thread packages below it.
// Counted: only the first Init and the balancing CleanUp do the work.
class RTP_Package {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    RTP_Package() = delete;
};

#endif
