#include "PluginMain.h"

// The one export of the plug-in library.
extern "C" __attribute__((visibility("default"))) int32_t Main(uint32_t selector, int32_t size,
                                                                PluginInfoRec* record) {
  return RavlexMain(selector, size, record);
}
