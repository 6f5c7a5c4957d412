#ifndef RENDERFARM_RCP_COMMANDHEADER_H
#define RENDERFARM_RCP_COMMANDHEADER_H

#include "FWDynamicString.h"

#include <cstdint>

// What every command carries ahead of its code: who sends it and for which job.
struct RCP_CommandHeader {
    // The master machine's IPv4 address as a number, first byte of the dotted form most
    // significant.
    int32_t masterId = 0;
    FWDynamicString jobFolderName;
    FWDynamicString jobDisplayName;
};

#endif
