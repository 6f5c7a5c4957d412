#ifndef RCCONTAINER_H
#define RCCONTAINER_H

#include <cstdint>
#include <string>
#include <vector>

// The two forms in which a resource fork travels in an ordinary file.
enum class RCForm { kMacBinary, kAppleSingle };

// Wraps a resource fork: MacBinary II (128-byte header, empty data fork, the fork padded to a
// multiple of 128) or AppleSingle version 2 (a real-name entry and a resource-fork entry).
// The file name recorded is cut to 63 bytes for MacBinary. Dates are left zero so that the
// same source always gives the same bytes.
std::vector<uint8_t> RCWrapFork(const std::vector<uint8_t>& fork, RCForm form,
                                const std::string& fileName);

// CRC of a MacBinary II header (CCITT polynomial 0x1021, initial value 0).
uint16_t RCMacBinaryCRC(const uint8_t* bytes, size_t count);

#endif
