#ifndef EDITORLINK_H
#define EDITORLINK_H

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
};

EditorLink* GetEditorLink();
void SetEditorLink(EditorLink* link);

// The native path: compiling an expression into a library and calling it. Until it is built,
// nothing is compiled or loaded and every expression is interpreted.
class NativePath {
 public:
  virtual ~NativePath() = default;
  virtual void LoadCompiler(PluginDataRec* theData);
  virtual void UnloadCompiler(PluginDataRec* theData);
  // Loads an up-to-date library of the expression, or builds one.
  virtual bool translateToCpp(PluginDataRec* theData, bool force);
  virtual bool LibraryLoaded(PluginDataRec* theData);
  // Runs the loaded library for one frame; false on an evaluation error.
  virtual bool CallDLL(PluginDataRec* theData, void* calcData);
  virtual void UnloadDLL(PluginDataRec* theData);
};

NativePath* GetNativePath();
void SetNativePath(NativePath* path);

#endif
