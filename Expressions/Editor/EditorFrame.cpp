// The editor application and its window: how the window is built and filled from the
// instance, what OK, Cancel and the closing keys copy back, and the frame's event table.

#include <wx/wx.h>
#include <wx/fdrepdlg.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <cstdlib>
#include <cstring>

#include "Channels.h"
#include "Dialogs.h"
#include "EditorIds.h"
#include "EditorLink.h"
#include "EditorText.h"
#include "Layouts.h"
#include "MenuBar.h"
#include "MyFrame.h"
#include "PString.h"
#include "PluginSupport.h"
#include "PluginUtils.h"
#include "Preferences.h"

// The instance being edited (its record begins with this info record).
PluginInfoRec* wxPermanentInfo = nullptr;

namespace {

// Called from the frame's queued start-up step, so it has to be set before the window's loop gets
// that far.
std::function<void(MyFrame*)> gOpenedWatcher;
// The open window, or null. The frame's constructor sets it and Run clears it after the toolkit
// has ended; the link's methods use it to tell whether there is a window to act on.
MyFrame* gFrame = nullptr;

const char kVersionText[] = "RAVLEX V3.0";

// Gives null both when no child has the id and when the child is of another class, so a changed
// control type in the layout shows up here as a missing control.
template <typename T>
T* find(wxWindow* frame, int id) {
  return wxDynamicCast(frame->FindWindow(id), T);
}

// Preferences are looked up by Pascal string, hence the conversion. The buffer holds the length
// byte and up to 255 characters, so labels must stay within that.
long prefLong(PluginDataRec* theData, const char* label, long otherwise) {
  unsigned char p[256];
  CToPString(label, p);
  return Prefs_GetLong(theData, p, int32_t(otherwise));
}

// The text as the window opens it: leading "//opt:" lines are the host's and not shown.
std::string withoutOptions(std::string text) {
  // Each pass removes at least the six characters of the prefix, so the loop ends. For example
  // "//opt:a\r//opt:b\rvalue" loses one line per pass and leaves "value". Option lines further
  // down, after other text, stay.
  while (text.compare(0, 6, "//opt:") == 0) {
    size_t cr = text.find('\r');
    text.erase(0, cr == std::string::npos ? 6 : cr + 1);
  }
  return text;
}

// An empty field counts as 0, because value keeps its initial 0 when there is nothing to convert.
long number(const wxString& text) {
  long value = 0;
  text.ToLong(&value);
  return value;
}

}  // namespace

// The application.

MyApp::MyApp() : rvinterface_frame(nullptr), theData(reinterpret_cast<PluginDataRec*>(wxPermanentInfo)) {}

// The frame's constructor builds, fills and shows the window before it returns, so code that runs
// inside it still sees a null application pointer. Returning true lets the toolkit go on to its
// event loop.
bool MyApp::OnInit() {
  MyFrame* frame = new MyFrame(nullptr, -1, "Ravlex", wxPoint(20, 20), wxSize(500, 340), wxDEFAULT_FRAME_STYLE,
                               theData);
  rvinterface_frame = frame;
  frame->application = this;
  frame->theData = theData;
  SetTopWindow(frame);
  return true;
}

int MyApp::OnExit() { return 0; }

// Replaces the toolkit's own assertion handling, so a failed check ends up as one line in the
// debug output and no dialog interrupts the host. Only the first line of the message is kept.
void MyApp::OnAssertFailure(const wxChar* file, int line, const wxChar*, const wxChar* cond, const wxChar* msg) {
  wxString first = wxString(msg).BeforeFirst('\n');
  DebugOutput("RV: toolkit check failed: %s:%d: %s %s", wxString(file).utf8_str().data(), line,
              wxString(cond).utf8_str().data(), first.utf8_str().data());
}

// The toolkit calls this through the initializer function that Run sets. The signature check
// compares the build options of this code with those of the linked wxWidgets library before an
// application object exists.
wxAppConsole* wxCreateApp() {
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "Ravlex");
  return new MyApp;
}

// The frame.

wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
  EVT_MENU(wxID_ABOUT, MyFrame::OnAbout)
  EVT_MENU(wxID_OPEN, MyFrame::OnFileOpen)
  EVT_MENU(ID_MENU_INSERT, MyFrame::OnFileInsert)
  EVT_MENU(ID_MENU_REVERT, MyFrame::OnFileRevert)
  EVT_MENU(wxID_SAVE, MyFrame::OnFileSave)
  EVT_MENU(wxID_SAVEAS, MyFrame::OnFileSaveAs)
  EVT_MENU(ID_MENU_COMPILE, MyFrame::OnFileCompile)
  EVT_MENU(ID_MENU_COMPILE_AS, MyFrame::OnFileCompileAs)
  EVT_UPDATE_UI(ID_MENU_REVERT, MyFrame::OnUpdateFileRevert)
  EVT_UPDATE_UI(ID_MENU_COMPILE, MyFrame::OnUpdateFileCompile)
  EVT_UPDATE_UI(ID_MENU_COMPILE_AS, MyFrame::OnUpdateFileCompileAs)
  EVT_MENU(wxID_UNDO, MyFrame::OnUndo)
  EVT_MENU(wxID_REDO, MyFrame::OnRedo)
  EVT_MENU(wxID_CUT, MyFrame::OnCut)
  EVT_MENU(wxID_COPY, MyFrame::OnCopy)
  EVT_MENU(wxID_PASTE, MyFrame::OnPaste)
  EVT_MENU(wxID_SELECTALL, MyFrame::OnSelectAll)
  EVT_UPDATE_UI(wxID_UNDO, MyFrame::OnUpdateUndo)
  EVT_UPDATE_UI(wxID_REDO, MyFrame::OnUpdateRedo)
  EVT_UPDATE_UI(wxID_CUT, MyFrame::OnUpdateCut)
  EVT_UPDATE_UI(wxID_COPY, MyFrame::OnUpdateCopy)
  EVT_UPDATE_UI(wxID_PASTE, MyFrame::OnUpdatePaste)
  EVT_UPDATE_UI(wxID_SELECTALL, MyFrame::OnUpdateSelectAll)
  EVT_MENU(ID_MENU_BUGREPORT, MyFrame::OnMenuBugreport)
  EVT_MENU(wxID_OK, MyFrame::OnOK)
  EVT_MENU(wxID_CANCEL, MyFrame::OnCancel)
  EVT_MENU(ID_MENU_FIND, MyFrame::OnFind)
  EVT_UPDATE_UI(ID_MENU_FIND, MyFrame::OnUpdateFind)
  EVT_MENU(ID_MENU_MANUAL, MyFrame::OnHomepage)
  EVT_MENU(wxID_ANY, MyFrame::OnFunctionsMenuSelect)
  EVT_UPDATE_UI(wxID_ANY, MyFrame::OnUpdateFunctionsMenuSelect)
  EVT_FIND(wxID_ANY, MyFrame::OnTextFind)
  EVT_FIND_NEXT(wxID_ANY, MyFrame::OnTextFindNext)
  EVT_FIND_REPLACE(wxID_ANY, MyFrame::OnTextFindReplace)
  EVT_FIND_REPLACE_ALL(wxID_ANY, MyFrame::OnTextFindReplaceAll)
  EVT_FIND_CLOSE(wxID_ANY, MyFrame::OnTextFindClose)
  EVT_SET_FOCUS(MyFrame::OnFocus)
  EVT_ACTIVATE(MyFrame::OnActivate)
  EVT_CHAR(MyFrame::OnActionKey)
  EVT_TEXT(wxID_ANY, MyFrame::OnTextChanged)
  EVT_STC_CHANGE(ID_EXPRESSION, MyFrame::OnStyledTextChanged)
  EVT_STC_DOUBLECLICK(ID_EXPRESSION, MyFrame::OnTextDClicked)
  EVT_STC_MARGINCLICK(wxID_ANY, MyFrame::OnMarginClick)
  EVT_BUTTON(wxID_OK, MyFrame::OnOK)
  EVT_BUTTON(wxID_CANCEL, MyFrame::OnCancel)
  EVT_LISTBOX(ID_SOURCES, MyFrame::OnSourcesClick)
  EVT_LISTBOX_DCLICK(ID_SOURCES, MyFrame::OnSourcesDoubleClick)
  EVT_CHOICE(ID_SOURCES_TYPEFILTER, MyFrame::OnFilterSources)
  EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, MyFrame::OnNotebookChange)
  EVT_BUTTON(ID_UPDATE_PROJECT, MyFrame::OnExecute)
  EVT_BUTTON(ID_CHECK_SYNTAX, MyFrame::OnVerify)
  EVT_CHECKBOX(ID_ANIMATABLE_ONLY, MyFrame::OnAnimatableOnly)
  EVT_LISTBOX(ID_OBJECTS, MyFrame::OnObjectList)
  EVT_CHOICE(ID_OBJECTS_TYPEFILTER, MyFrame::OnFilterObjects)
  EVT_CHOICE(ID_CHANNELS_TYPEFILTER, MyFrame::OnFilterChannels)
  EVT_LISTBOX_DCLICK(ID_OBJECTS, MyFrame::OnAddSource)
  EVT_LISTBOX_DCLICK(ID_CHANNELS, MyFrame::OnAddSource)
  EVT_CHECKBOX(ID_END_FRAME_CHECK, MyFrame::OnEndFrame)
  EVT_CHECKBOX(ID_EXTERNAL_EDITOR, MyFrame::OnLaunchEditor)
  EVT_BUTTON(ID_BROWSE, MyFrame::OnBrowseEditor)
  EVT_CHOICE(ID_TEXTSIZE, MyFrame::OnTextSizeChange)
  EVT_CHOICE(ID_FONTNAME, MyFrame::OnTextFontChange)
  EVT_CHECKBOX(ID_STRICT_SYNTAX, MyFrame::OnStrictSyntax)
  EVT_CHECKBOX(ID_VIRTUAL_CHANNELS, MyFrame::OnVirtualChannels)
  EVT_BUTTON(ID_ADD_SOCKET, MyFrame::OnAddSocket)
  EVT_BUTTON(ID_REMOVE_SOCKET, MyFrame::OnRemoveSocket)
wxEND_EVENT_TABLE()

MyFrame::MyFrame(wxWindow* parent, int id, const wxString& title, const wxPoint& position, const wxSize& size,
                 long style, PluginDataRec* dat)
    : wxFrame(parent, id, title, position, size, style, "frame"), application(nullptr), theData(dat) {
  // Stays 1 while the window is in use; OK, Cancel and the closing keys set it back to 0 just
  // before they close.
  theData->DoInterface = 1;
  gFrame = this;

  // The record starts zeroed, so if the host fills in nothing the rate reads as 0 and the fallback
  // below applies.
  HostGetTimingInfoRec timing{};
  HostRequest(&theData->theInfo, FourCC("TINF"), &timing);
  theData->fps = UsableFps(timing.theTimingFPS, "MyFrame");
  // The host's rate is used when it is at least 1, otherwise the one UsableFps settled on. At 25
  // frames a second the result is 0.04 seconds.
  theData->frameDelta = 1.0 / (timing.theTimingFPS >= 1 ? timing.theTimingFPS : theData->fps);

  wxIcon icon;
  icon.CopyFromBitmap(MyInterfaceBitmapsFunc(3));
  SetIcon(icon);
  CreateStatusBar(1, wxST_SIZEGRIP, 0, "status_line");
  SetStatusText(kVersionText);
  SetTitle(PToWx(theData->thisPluginName));

  SetMenuBar(MyMenuBarFunc());
  // Creates the child controls, so it must come before the lookups by id that fill the gadget
  // record.
  MyDialogMain(this, true, true);

  // Run allocates this record before the toolkit starts. From here on the other editor functions
  // reach the controls through it, so each new control they need has to be looked up in this
  // block.
  wxGadgetPointersRec* g = theData->wxGadgets;
  g->window = this;
  g->tabswitch = find<wxNotebook>(this, ID_NOTEBOOK);
  g->pulldown_sources_typefilter = find<wxChoice>(this, ID_SOURCES_TYPEFILTER);
  g->listbox_sources = find<wxListBox>(this, ID_SOURCES);
  g->text_sources_namefilter = find<wxTextCtrl>(this, ID_SOURCES_NAMEFILTER);
  g->bitmap_status = find<wxStaticBitmap>(this, ID_STATUS_PICTURE);
  g->bitmap_lastbitmap = 1;
  g->text_expression = find<wxStyledTextCtrl>(this, ID_EXPRESSION);
  g->button_update_project = find<wxButton>(this, ID_UPDATE_PROJECT);
  g->pulldown_objects_typefilter = find<wxChoice>(this, ID_OBJECTS_TYPEFILTER);
  g->listbox_objects = find<wxListBox>(this, ID_OBJECTS);
  g->text_objects_namefilter = find<wxTextCtrl>(this, ID_OBJECTS_NAMEFILTER);
  g->pulldown_channels_typefilter = find<wxChoice>(this, ID_CHANNELS_TYPEFILTER);
  g->listbox_channels = find<wxListBox>(this, ID_CHANNELS);
  g->checkbox_channels_animatable_only = find<wxCheckBox>(this, ID_ANIMATABLE_ONLY);
  g->text_startframe = find<wxTextCtrl>(this, ID_START_FRAME);
  g->text_endframe = find<wxTextCtrl>(this, ID_END_FRAME);
  g->checkbox_endframe = find<wxCheckBox>(this, ID_END_FRAME_CHECK);
  g->text_nth_frame = find<wxTextCtrl>(this, ID_NTH_FRAME);
  g->checkbox_set_keyframes = find<wxCheckBox>(this, ID_SET_KEYFRAMES);
  g->pulldown_textfont = find<wxChoice>(this, ID_FONTNAME);
  g->pulldown_textsize = find<wxChoice>(this, ID_TEXTSIZE);
  g->checkbox_update_all_frames = find<wxCheckBox>(this, ID_UPDATE_ALL_FRAMES);
  g->checkbox_mute = find<wxCheckBox>(this, ID_MUTE);
  g->checkbox_launch_editor = find<wxCheckBox>(this, ID_EXTERNAL_EDITOR);
  g->button_browse = find<wxButton>(this, ID_BROWSE);
  g->text_editorname = find<wxStaticText>(this, ID_EDITOR_NAME);
  g->listbox_viduror = find<wxListBox>(this, ID_CUSTOM_CHANNELS);
  g->button_remove_socket = find<wxButton>(this, ID_REMOVE_SOCKET);
  g->checkbox_strict_syntax = find<wxCheckBox>(this, ID_STRICT_SYNTAX);
  g->checkbox_virtual_channels = find<wxCheckBox>(this, ID_VIRTUAL_CHANNELS);
  g->dlg_findreplace = nullptr;

  // Ctrl-R is shown on Revert and on Redo; the key runs Redo (see the README of the editor).
  wxAcceleratorEntry keys[4];
  // These entries send menu commands, not button clicks, which is why the event table maps wxID_OK
  // and wxID_CANCEL under EVT_MENU as well as EVT_BUTTON.
  keys[0].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
  keys[1].Set(wxACCEL_ALT, '.', wxID_CANCEL);
  keys[2].Set(wxACCEL_ALT, WXK_RETURN, wxID_OK);
  keys[3].Set(wxACCEL_CTRL, 'R', wxID_REDO);
  SetAcceleratorTable(wxAcceleratorTable(4, keys));
  // Deletes of the source list reach the key handler from the list itself.
  g->listbox_sources->Bind(wxEVT_KEY_DOWN, &MyFrame::OnActionKey, this);
  // These lists hand over only keys pressed with Meta, the closing keys. A plain Delete is skipped
  // on to the list itself, as OnActionKey would take it as a wish to remove the selected source.
  for (wxListBox* list : {g->listbox_objects, g->listbox_channels, g->listbox_viduror})
    list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
      if (event.MetaDown()) OnActionKey(event);
      else event.Skip();
    });

  SetBackgroundColour(g->button_update_project->GetBackgroundColour());
  for (int colourId : {int(ID_NOTEBOOK), int(ID_ACTIVE_CHANNELS_LABEL), int(ID_SOURCES_TYPEFILTER),
                       int(ID_SOURCES), int(ID_SOURCES_FILTER_LABEL), int(ID_SOURCES_NAMEFILTER),
                       int(wxID_CANCEL), int(wxID_OK)})
    if (wxWindow* w = FindWindow(colourId)) w->SetBackgroundColour(GetBackgroundColour());

  g->pulldown_sources_typefilter->SetSelection(0);
  // The bounds are set before the list is filled, since the first fill has to find them in place
  // of whatever the last session left.
  theData->lastSourceTypeFilterLow = -1000;
  theData->lastSourceTypeFilterHigh = 1000000;
  wxFillEditSourceList(theData);
  // ChangeValue, unlike SetValue, sends no text event, so filling the field does not run
  // OnTextChanged and rebuild the list a second time. DiscardEdits then marks the field as
  // unmodified.
  g->text_sources_namefilter->ChangeValue(PToWx(theData->lastSourceNameFilter));
  g->text_sources_namefilter->DiscardEdits();

  InitFunctionMenu();
  SetupStyledText();

  // Pointer and size are passed together, so the copy does not depend on a terminating zero.
  std::string text = withoutOptions(std::string(theData->expressionText, theData->expressionTextSize));
  g->text_expression->SetText(ToWx(text));
  StyleSourceNames(g->text_expression);  // in their colour from the first drawing
  // Without this the first Undo would take back the SetText above and leave the user with an empty
  // expression.
  g->text_expression->EmptyUndoBuffer();
  g->text_expression->GotoPos(0);
  // Folding is a state of the control's lines, so it can be restored only after the text is in.
  restorefolds(theData);
  g->text_expression->SetLayoutCache(wxSTC_CACHE_PAGE);

  // Until now OnTextChanged, OnNotebookChange, OnFocus and OnActivate return at once, so events
  // raised while the window is being filled neither mark the expression as changed nor use
  // controls that are not ready.
  g->initialized = true;

  g->text_objects_namefilter->ChangeValue(PToWx(theData->actualObjectNameFilter));
  g->text_objects_namefilter->DiscardEdits();
  g->pulldown_objects_typefilter->SetSelection(0);
  theData->actualObjectTypeFilter = 1;
  wxFillObjectList(theData);
  // Only the filter is set here. The channel list itself is filled by OnNotebookChange when its
  // page is selected.
  g->pulldown_channels_typefilter->SetSelection(0);
  theData->actualChannelTypeFilter = 1;
  g->checkbox_channels_animatable_only->SetValue(theData->animatableOnlyCheckboxItemStatus != 0);

  g->checkbox_update_all_frames->SetValue(theData->updateAllFrames);
  wxFillSocketList(theData);
  // The box shows the opposite of the stored value: ticked means updateMode 0, and
  // wxCopyInterfaceToControl turns it back the same way.
  g->checkbox_mute->SetValue(theData->updateMode == 0);
  g->text_startframe->ChangeValue(wxString::Format("%ld", long(theData->startFrame)));
  g->text_startframe->DiscardEdits();
  g->text_nth_frame->ChangeValue(wxString::Format("%ld", long(theData->nthFrame)));
  g->text_nth_frame->DiscardEdits();
  g->checkbox_set_keyframes->SetValue(theData->setKeyframes);

  // kNoEndFrame means that no end frame was chosen. The field then shows the last frame of the
  // host's range, 99 for a total of 100, but is locked. That number is for display only: as long
  // as the box is clear, kNoEndFrame is what gets stored again.
  if (theData->endFrame == kNoEndFrame) {
    g->checkbox_endframe->SetValue(false);
    g->text_endframe->ChangeValue(wxString::Format("%ld", long(timing.theTimingTotal) - 1));
    g->text_endframe->SetEditable(false);
    g->text_endframe->Enable(false);
  } else {
    g->checkbox_endframe->SetValue(true);
    g->text_endframe->ChangeValue(wxString::Format("%ld", long(theData->endFrame)));
  }
  g->text_endframe->DiscardEdits();

  g->checkbox_strict_syntax->SetValue(theData->strictSyntax);
  g->checkbox_virtual_channels->SetValue(theData->useVirtualChannels);
  wxUpdateTexteditorPreferencesItems(theData);

  // The stored place is used only when both sides are above 100, so a record without a usable
  // size, such as 0 by 0, leaves the window where it is.
  if (theData->lastSizeX > 100 && theData->lastSizeY > 100) {
    Move(theData->lastPosX, theData->lastPosY);
    SetSize(theData->lastSizeX, theData->lastSizeY);
  }

  Show(true);
  // Both conditions are needed: a failed status without an error number has nothing to display.
  // When an error is to be shown, the stored selection is not restored.
  bool showError = theData->expressionStatus == kExpressionFailed && theData->lastCalculatorError.ID != 0;
  if (!showError)
    g->text_expression->SetSelection(CharToPos(g->text_expression, theData->lastTextSelection_start),
                                     CharToPos(g->text_expression, theData->lastTextSelection_end));
  if (prefLong(theData, "LaunchTexteditor", 0) != 0) wxLaunchTexteditor(theData);
  executeButtonStatus(theData);
  // The last error is shown once the window's loop runs, then whoever watches the window.
  CallAfter([this, showError] {
    // The flag is tested again before the watcher because the instance can close the window while
    // the error is on display.
    if (showError && !closedByInstance) wxDisplayLastError(theData, "Execute Error");
    if (gOpenedWatcher && !closedByInstance) gOpenedWatcher(this);
  });
}

// Stores the part that is kept on Cancel as well as on OK. The control counts positions in bytes
// of UTF-8 while the record counts characters, so the values are converted here and back again
// when the window opens: a selection that starts after "é" is position 2 but character 1.
bool wxCopyInterfaceToControl_always(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  long start, end;
  g->text_expression->GetSelection(&start, &end);
  theData->lastTextSelection_start = int32_t(PosToChar(g->text_expression, int(start)));
  theData->lastTextSelection_end = int32_t(PosToChar(g->text_expression, int(end)));
  return true;
}

// Copies the settings first and the text last. It returns false when there is no memory for the
// text; the settings are then already stored, while the expression in the record is still the old
// one.
bool wxCopyInterfaceToControl(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  wxCopyInterfaceToControl_always(theData);
  theData->startFrame = int32_t(number(g->text_startframe->GetValue()));
  theData->endFrame = g->checkbox_endframe->GetValue() ? int32_t(number(g->text_endframe->GetValue())) : kNoEndFrame;
  theData->nthFrame = int32_t(number(g->text_nth_frame->GetValue()));
  theData->setKeyframes = g->checkbox_set_keyframes->GetValue();
  theData->updateAllFrames = g->checkbox_update_all_frames->GetValue();
  theData->updateMode = g->checkbox_mute->GetValue() ? 0 : 1;
  theData->renderInPixlor = false;
  theData->strictSyntax = g->checkbox_strict_syntax->GetValue();

  std::string text = FromWx(g->text_expression->GetText());
  // The block is resized in place of a new allocation, so expressionText must come from the malloc
  // family. The extra byte holds the terminating zero, which the stored size leaves out: "abc"
  // takes 4 bytes and has size 3. A separate pointer receives the result because a failed realloc
  // leaves the old block valid.
  char* grown = static_cast<char*>(std::realloc(theData->expressionText, text.size() + 1));
  if (grown == nullptr) {
    DebugOutput("RV: error: wxCopyInterfaceToControl: there was no memory for the expression");
    return false;
  }
  std::memcpy(grown, text.data(), text.size());
  grown[text.size()] = 0;
  theData->expressionText = grown;
  theData->expressionTextSize = uint32_t(text.size());
  if (ValidateExpression(theData)) {
    // The window shows the cleaned text; the selection stays where it was.
    long start, end;
    // Read before SetText, which resets the selection.
    g->text_expression->GetSelection(&start, &end);
    g->text_expression->SetText(ToWx(theData->expressionText, theData->expressionTextSize));
    g->text_expression->SetSelection(start, end);
  }
  return true;
}

namespace {

// Must run while the window still exists. The constructor reads these four values at the next
// opening.
void storeGeometry(MyFrame* frame, PluginDataRec* theData) {
  wxPoint at = frame->GetPosition();
  wxSize size = frame->GetSize();
  theData->lastPosX = at.x;
  theData->lastPosY = at.y;
  theData->lastSizeX = size.x;
  theData->lastSizeY = size.y;
}

}  // namespace

// The order matters: savefolds reads the folding first, because wxCopyInterfaceToControl may put
// cleaned text into the control and so lose it. Everything is read from the controls before Close.
void MyFrame::OnOK(wxCommandEvent&) {
  if (closedByInstance) return;
  storeGeometry(this, theData);
  savefolds(theData);
  wxCopyInterfaceToControl(theData);
  theData->DoInterface = 0;
  Close(true);
}

// Keeps the selection and the window's place but copies neither the text nor the settings from the
// controls.
void MyFrame::OnCancel(wxCommandEvent&) {
  if (closedByInstance) return;
  wxCopyInterfaceToControl_always(theData);
  storeGeometry(this, theData);
  theData->DoInterface = 0;
  Close(true);
}

// Reached from the frame's own key events, from every key in the source list, and from the other
// lists when Meta is held. With Meta, Return stores as OK does and the period stores the selection
// only; window geometry is stored by OnOK and OnCancel alone. Any other key with Meta is dropped
// without being passed on.
void MyFrame::OnActionKey(wxKeyEvent& event) {
  if (closedByInstance) return;
  int key = event.GetKeyCode();
  if (event.MetaDown()) {
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      wxCopyInterfaceToControl(theData);
    } else if (key == '.') {
      wxCopyInterfaceToControl_always(theData);
    } else {
      return;
    }
    theData->DoInterface = 0;
    Close(true);
    return;
  }
  if (key == WXK_DELETE || key == WXK_BACK) {
    RemoveSelectedSource();
    return;
  }
  // Passing on the remaining keys keeps the list's own handling, such as moving with the arrows.
  event.Skip();
}

void MyFrame::OnNotebookChange(wxNotebookEvent& event) {
  event.Skip();
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr || !g->initialized) return;
  int page = event.GetSelection();
  // Page 0 belongs to the expression, so its control is shown only there and takes the focus on
  // return. Page 1 fills the channel list anew each time it is selected, so the list follows the
  // current state.
  if (page != 0) {
    g->text_expression->Hide();
    if (page == 1) wxFillChannelList(theData);
  } else {
    g->text_expression->Show();
    g->text_expression->SetFocus();
  }
}

// When the frame itself receives the focus on the expression's page, it hands it on, so that
// typing goes into the text.
void MyFrame::OnFocus(wxFocusEvent& event) {
  event.Skip();
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr || !g->initialized) return;
  if (g->tabswitch->GetSelection() == 0) g->text_expression->SetFocus();
}

// Coming back to the window is the moment to pick up work done in an external editor. With that
// preference on and a saved file known, a file time later than the stored one triggers a revert;
// an equal time does nothing. The event passed to OnFileRevert is only a placeholder, since the
// handler is called directly.
void MyFrame::OnActivate(wxActivateEvent& event) {
  event.Skip();
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr || !g->initialized || !event.GetActive()) return;
  if (g->tabswitch->GetSelection() == 0) g->text_expression->SetFocus();
  if (prefLong(theData, "LaunchTexteditor", 0) == 0 || theData->lastSavedExpressionFile == nullptr) return;
  if (GetFileTime(theData->lastSavedExpressionFile) > theData->lastSavedExpressionTime) {
    wxCommandEvent revert;
    OnFileRevert(revert);
  }
}

// The focus decides which field was edited, so changes that code makes to a field without the
// focus are ignored here. For the expression only the first change after another status matters:
// later ones find kExpressionChanged already set and leave the button alone. A change in a name
// filter is stored and its list is refilled at once.
void MyFrame::OnTextChanged(wxCommandEvent& event) {
  event.Skip();
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr || !g->initialized) return;
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == nullptr) return;
  if (focus == g->text_expression) {
    if (theData->expressionStatus != kExpressionChanged) {
      theData->expressionStatus = kExpressionChanged;
      executeButtonStatus(theData);
    }
  } else if (focus == g->text_objects_namefilter) {
    WxToP(g->text_objects_namefilter->GetValue(), theData->actualObjectNameFilter);
    wxFillObjectList(theData);
  } else if (focus == g->text_sources_namefilter) {
    WxToP(g->text_sources_namefilter->GetValue(), theData->lastSourceNameFilter);
    wxFillEditSourceList(theData);
  }
}

void MyFrame::OnStyledTextChanged(wxStyledTextEvent& event) { OnTextChanged(event); }

// Both give null when nothing has the focus or the focused control is of another class. Two
// functions are needed because wxStyledTextCtrl does not derive from wxTextCtrl.
wxTextCtrl* MyFrame::GetFocusedText() { return wxDynamicCast(wxWindow::FindFocus(), wxTextCtrl); }
wxStyledTextCtrl* MyFrame::GetFocusedStyledText() { return wxDynamicCast(wxWindow::FindFocus(), wxStyledTextCtrl); }

// The link the plug-in frame calls.

namespace {

// Connects the plug-in to the window. Run blocks for as long as the window lives; the other
// methods are for calls that arrive meanwhile, and they do nothing when there is no usable window.
class WxEditorLink : public EditorLink {
 public:
  bool Available() override { return true; }

  void Run(PluginDataRec* theData) override {
    // The zeroed memory matters: window stays null until the frame's constructor stores itself,
    // and ready() relies on that.
    wxGadgetPointersRec* g = static_cast<wxGadgetPointersRec*>(std::calloc(1, sizeof(wxGadgetPointersRec)));
    if (g == nullptr) {
      DebugOutput("RV: the editor cannot open: no memory");
      return;
    }
    g->initialized = false;
    theData->wxGadgets = g;
    // Must be set before wxEntry, because the application's constructor takes the instance from
    // this global. The cast back to the full record works only as long as theInfo is its first
    // member.
    wxPermanentInfo = &theData->theInfo;
    wxApp::SetInitializerFunction(wxCreateApp);
    int argc = 1;
    char name[] = "Ravlex";
    char* argv[] = {name, nullptr};
    // Creates the application, runs OnInit and the event loop, and cleans up the toolkit before it
    // returns. A nonzero result is reported, and the clean-up below runs in either case.
    if (wxEntry(argc, argv) != 0) DebugOutput("RV: the editor could not open its window (is there a display?)");
    // The pointers are cleared before the record is freed, so a later call through the link finds
    // no window and stops in ready().
    gFrame = nullptr;
    wxPermanentInfo = nullptr;
    theData->wxGadgets = nullptr;
    std::free(g);
  }

  void FillEditSourceList(PluginDataRec* theData) override {
    if (ready(theData)) wxFillEditSourceList(theData);
  }
  void SetSocketList(PluginDataRec* theData, const std::vector<std::string>& rows) override {
    if (ready(theData)) wxSetSocketList(theData, rows);
  }
  void DisplayLastError(PluginDataRec* theData, const char* title) override {
    if (ready(theData)) wxDisplayLastError(theData, title);
  }
  void ExecuteButtonStatus(PluginDataRec* theData) override {
    if (ready(theData)) executeButtonStatus(theData);
  }
  void ShowExistingSource(PluginDataRec* theData, int32_t index) override {
    if (ready(theData)) wxShowExistingSource(theData, index);
  }
  // Closes the window from the plug-in's side, and only for the instance that owns it. The flag
  // goes up first, so handlers that still run while dialogs end return early and do not copy
  // anything back.
  void Close(PluginDataRec* theData) override {
    if (gFrame == nullptr || gFrame->theData != theData) return;
    MyFrame* frame = gFrame;
    frame->closedByInstance = true;
    // A dialog that the window is showing ends first; its caller then finds the window gone.
    for (wxWindow* w : wxTopLevelWindows) {
      wxDialog* dialog = wxDynamicCast(w, wxDialog);
      if (dialog != nullptr && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    }
    // A frame's Destroy delays the actual deletion, so handlers further up the call stack can
    // still return through the object.
    frame->Destroy();
  }

 private:
  // The window test covers the time in which the frame has registered itself but not yet filled in
  // the gadget record.
  static bool ready(PluginDataRec* theData) {
    return gFrame != nullptr && !gFrame->closedByInstance && theData->wxGadgets != nullptr &&
           theData->wxGadgets->window != nullptr;
  }
};

WxEditorLink gLink;
// The first function reports the Alt key and the second Shift. They are held as replaceable
// functions, and GetEditorKeys returns a reference, so a caller can substitute its own key state.
EditorKeys gKeys{[] { return wxGetKeyState(WXK_ALT); }, [] { return wxGetKeyState(WXK_SHIFT); }};

}  // namespace

// Hands out the address of a static object, so the link stays valid after this returns, and
// calling it again installs the same one.
void InstallEditor() { SetEditorLink(&gLink); }
EditorKeys& GetEditorKeys() { return gKeys; }
// An empty function removes the watcher, since the frame tests it before the call.
void SetEditorOpenedWatcher(std::function<void(MyFrame*)> watcher) { gOpenedWatcher = std::move(watcher); }
