#ifndef EDITORLINK_H
#define EDITORLINK_H

#include <cstdint>
#include <string>
#include <vector>

#include "PluginDataRec.h"

// The plug-in frame's one way to its editor window. The frame calls it where the editor takes
// part (opening it from 'INTF', refreshing its lists, showing the last error); the editor
// installs its implementation. Until then no editor exists: Available answers false and the
// rest do nothing.
class EditorLink {
 public:
  virtual ~EditorLink() = default;
  virtual bool Available();
  // Runs the editor window modally; answers when it closes.
  virtual void Run(PluginDataRec* theData);
  virtual void FillEditSourceList(PluginDataRec* theData);
  // The custom-channel list: one text per existing channel, "name (vec)" and so on.
  virtual void SetSocketList(PluginDataRec* theData, const std::vector<std::string>& rows);
  virtual void DisplayLastError(PluginDataRec* theData, const char* title);
  // The status picture of the expression (and what it unloads, see executeButtonStatus).
  virtual void ExecuteButtonStatus(PluginDataRec* theData);
  // A source that was to be added exists already at that index: the list shows it.
  virtual void ShowExistingSource(PluginDataRec* theData, int32_t index);
  // The instance ends while its editor is open: the window closes without copying anything
  // back, and the editor's loop ends.
  virtual void Close(PluginDataRec* theData);
};

EditorLink* GetEditorLink();
void SetEditorLink(EditorLink* link);

#endif
