#ifndef MYFRAME_H
#define MYFRAME_H

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <string>

#include "EditorGadgets.h"
#include "PluginDataRec.h"

class wxFindDialogEvent;
class wxStyledTextEvent;
class wxNotebookEvent;
class wxFont;
class wxMenu;
class MyFrame;

// The editor application: started by wxEntry inside the host's 'INTF' call, it makes the one
// editor window and ends when that window is gone.
class MyApp : public wxApp {
 public:
  MyApp();
  bool OnInit() override;
  int OnExit() override;
  // The toolkit's own checks report to the debugger output, never in a dialog of their own.
  void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                       const wxChar* msg) override;

  MyFrame* rvinterface_frame;
  PluginDataRec* theData;
};

wxAppConsole* wxCreateApp();

// The editor window of one plug-in instance.
class MyFrame : public wxFrame {
 public:
  MyFrame(wxWindow* parent, int id, const wxString& title, const wxPoint& position, const wxSize& size,
          long style, PluginDataRec* dat);

  wxApp* application;
  PluginDataRec* theData;
  std::map<long, std::string> function_menu;

  void InitFunctionMenu();
  wxTextCtrl* GetFocusedText();
  wxStyledTextCtrl* GetFocusedStyledText();
  // Set when the instance ends while the window is open: no command works on it any more.
  bool closedByInstance = false;

  // The window: closing, keys, pages, focus and text changes.
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnActionKey(wxKeyEvent& event);
  void OnNotebookChange(wxNotebookEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void OnStyledTextChanged(wxStyledTextEvent& event);
  // The File and help menus.
  void OnAbout(wxCommandEvent& event);
  void OnFileOpen(wxCommandEvent& event);
  void OnFileInsert(wxCommandEvent& event);
  void OnFileRevert(wxCommandEvent& event);
  void OnUpdateFileRevert(wxUpdateUIEvent& event);
  void OnFileSave(wxCommandEvent& event);
  void OnFileSaveAs(wxCommandEvent& event);
  void OnHomepage(wxCommandEvent& event);
  void OnMenuBugreport(wxCommandEvent& event);
  // Update Project, Check Syntax, Compile.
  void OnExecute(wxCommandEvent& event);
  void OnVerify(wxCommandEvent& event);
  void OnFileCompile(wxCommandEvent& event);
  void OnFileCompileAs(wxCommandEvent& event);
  void OnUpdateFileCompile(wxUpdateUIEvent& event);
  void OnUpdateFileCompileAs(wxUpdateUIEvent& event);
  // The source list and the Channels page.
  void OnFilterSources(wxCommandEvent& event);
  void OnSourcesClick(wxCommandEvent& event);
  void OnSourcesDoubleClick(wxCommandEvent& event);
  void OnFilterObjects(wxCommandEvent& event);
  void OnObjectList(wxCommandEvent& event);
  void OnFilterChannels(wxCommandEvent& event);
  void OnAnimatableOnly(wxCommandEvent& event);
  void OnAddSource(wxCommandEvent& event);
  void RemoveSelectedSource();
  // The Functions menus.
  void OnFunctionsMenuSelect(wxCommandEvent& event);
  void OnUpdateFunctionsMenuSelect(wxUpdateUIEvent& event);
  // The styled text, the Edit menu and find.
  void OnMarginClick(wxStyledTextEvent& event);
  void OnTextDClicked(wxStyledTextEvent& event);
  void OnTextSizeChange(wxCommandEvent& event);
  void OnTextFontChange(wxCommandEvent& event);
  void OnUndo(wxCommandEvent& event);
  void OnRedo(wxCommandEvent& event);
  void OnCut(wxCommandEvent& event);
  void OnCopy(wxCommandEvent& event);
  void OnPaste(wxCommandEvent& event);
  void OnSelectAll(wxCommandEvent& event);
  void OnUpdateUndo(wxUpdateUIEvent& event);
  void OnUpdateRedo(wxUpdateUIEvent& event);
  void OnUpdateCut(wxUpdateUIEvent& event);
  void OnUpdateCopy(wxUpdateUIEvent& event);
  void OnUpdatePaste(wxUpdateUIEvent& event);
  void OnUpdateSelectAll(wxUpdateUIEvent& event);
  void OnFind(wxCommandEvent& event);
  void OnUpdateFind(wxUpdateUIEvent& event);
  void OnTextFind(wxFindDialogEvent& event);
  void OnTextFindNext(wxFindDialogEvent& event);
  void OnTextFindReplace(wxFindDialogEvent& event);
  void OnTextFindReplaceAll(wxFindDialogEvent& event);
  void OnTextFindClose(wxFindDialogEvent& event);
  void SetupStyledText();
  // The Preferences page.
  void OnEndFrame(wxCommandEvent& event);
  void OnLaunchEditor(wxCommandEvent& event);
  void OnBrowseEditor(wxCommandEvent& event);
  void OnStrictSyntax(wxCommandEvent& event);
  void OnVirtualChannels(wxCommandEvent& event);
  void OnAddSocket(wxCommandEvent& event);
  void OnRemoveSocket(wxCommandEvent& event);

 private:
  void ReadFileIntoText(bool whole, const char* prompt);
  wxDECLARE_EVENT_TABLE();
};

// The window's state into the instance; false only when the text found no memory.
bool wxCopyInterfaceToControl(PluginDataRec* theData);
// Only the text selection.
bool wxCopyInterfaceToControl_always(PluginDataRec* theData);

// The lists in the window.
bool wxFillObjectList(PluginDataRec* theData);
void wxFillEditSourceList(PluginDataRec* theData);
void wxFillChannelList(PluginDataRec* theData);
long wxUpdateChannelList(PluginDataRec* theData);
void executeButtonStatus(PluginDataRec* theData);
void wxShowExistingSource(PluginDataRec* theData, int32_t index);
void wxSetSocketList(PluginDataRec* theData, const std::vector<std::string>& rows);

// Runs, the last error and the file viewer.
void wxExecuteExpression(PluginDataRec* theData, bool autolinkChannels);
void wxDisplayLastError(PluginDataRec* theData, const char* title);
wxTextCtrl* wxDisplayFile(wxFrame* parent, const char* _filename);

// Rows of the lists.
bool wxGetChannelIDFromList(PluginDataRec* theData, wxListBox* listbox, ChannelIDRec* ID);
bool wxGetCountedObject(PluginDataRec* theData, wxListBox* listbox, long num, unsigned char* str);
bool wxGetCountedPStringFromList(wxListBox* listbox, long num, unsigned char* str);
bool wxTwoObjectsSelected(PluginDataRec* theData, wxListBox* listbox, const unsigned char* name);

// Files and the external editor.
void wxLaunchTexteditor(PluginDataRec* theData);
long GetFileTime(HV_FileRef* file);

// The Functions menus' table.
long appendItems(wxMenu* men, size_t first, long* startid, std::map<long, std::string>& mappe);

// Folds and fonts.
void savefolds(PluginDataRec* theData);
void restorefolds(PluginDataRec* theData);
void translate_rvFontID_to_wxFontID(long rvID, wxFont* fnt);
// The colouring's fixed keyword lists 0 and 3.
extern const char CppWordlist1[];
extern const char CppWordlist3[];

// The external editor's controls.
void wxUpdateTexteditorPreferencesItems(PluginDataRec* theData);

// The editor's link into the plug-in frame; installed by the plug-in library.
void InstallEditor();

// The Alt and Shift keys as the commands read them at the moment of a click.
struct EditorKeys {
  std::function<bool()> altDown, shiftDown;
};
EditorKeys& GetEditorKeys();

// Called once the window is shown and filled, from inside the editor's loop (tests drive
// the window from there).
void SetEditorOpenedWatcher(std::function<void(MyFrame*)> watcher);

#endif
