#ifndef HOSTPROC_H
#define HOSTPROC_H

#include <cstdint>

// The host callback that arrives in every plug-in record: a request code (four characters),
// the record's size in bytes and the record; 0 means success.
typedef int32_t (*HostProcPtr)(uint32_t request, int32_t size, void* record);

// Four-character codes are written high byte first: ExprFourCC("SCHK").
constexpr uint32_t ExprFourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// The plug-in instance; the language only passes it on to the plug-in frame.
struct PluginDataRec;

#endif
