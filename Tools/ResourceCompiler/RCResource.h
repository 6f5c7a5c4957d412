#ifndef RCRESOURCE_H
#define RCRESOURCE_H

#include <cstdint>
#include <string>
#include <vector>

// One compiled resource, ready for the fork: its key, name, attribute byte and data, and
// where the source defined it (for the messages of later checks).
struct RCResource {
    uint32_t type = 0;  // four-character code, first character in the high byte
    int16_t id = 0;
    bool hasName = false;
    std::string name;
    uint8_t attributes = 0;
    std::vector<uint8_t> data;
    std::string file;
    int line = 0;
};

#endif
