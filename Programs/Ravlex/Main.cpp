#include "MyFrame.h"
#include "PluginMain.h"

// The one export of the plug-in library. The editor is the frame's from the first call on.
extern "C" __attribute__((visibility("default"))) int32_t Main(uint32_t selector, int32_t size,
                                                                PluginInfoRec* record) {
  static bool editorInstalled = false;
  if (!editorInstalled) {
    InstallEditor();
    editorInstalled = true;
  }
  return RavlexMain(selector, size, record);
}
