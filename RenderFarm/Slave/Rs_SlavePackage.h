#ifndef RS_SLAVEPACKAGE_H
#define RS_SLAVEPACKAGE_H

#include <cstdint>

// The slave's package: brings up the file-system, thread-event and render control packages
// below it and registers the file types the slave's files carry ("exe" 'APPL', "txt"
// 'TEXT', "pct" 'PICT', "mov" 'MooV', "img" 'HVDI', "fac" 'FACT', "ccn" 'HVDC'). Counted:
// only the first Init and the balancing CleanUp do the work.
class Rs_SlavePackage {
public:
    static void Init();
    static void CleanUp();
    static int32_t GetUserCount();

    Rs_SlavePackage() = delete;
};

#endif
