// Execute ("Update Project"), Check Syntax and Compile, the last error's display and the
// viewer of text files.

#include <wx/wx.h>
#include <wx/busyinfo.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Channels.h"
#include "Dialogs.h"
#include "EditorIds.h"
#include "EditorText.h"
#include "Generation.h"
#include "HostFunctions.h"
#include "Layouts.h"
#include "MyFrame.h"
#include "NativeLibraries.h"
#include "PString.h"
#include "PluginSupport.h"

namespace {

// How much the instance has linked: a round that ends with error 34 is run again only when
// it linked something new, so a name that never links cannot repeat the run for ever.
int32_t linkedCount(const PluginDataRec* theData) { return theData->numSources + theData->numTempChannels; }

// Runs DoGenerate_ over the frames again while a round stops to link a channel.
int32_t runRounds(PluginDataRec* theData, const std::function<void(int32_t*, int32_t*)>& frames) {
  // The caller's function supplies the range and is asked again in each round, so it can answer
  // from the state of that moment.
  int32_t first, last;
  frames(&first, &last);
  // A run from the editor evaluates every frame it asks for: the frame last evaluated would
  // otherwise be skipped while its channels are unchanged, although the text has changed.
  theData->lastexecutedframe = -2;
  int32_t linked = linkedCount(theData);
  int32_t result = DoGenerate_(theData, first, last, true);
  // If 2 links became 3 during the round, the frames are run again; if the count stayed at 3,
  // error 34 is returned as the result.
  while (result != 0 && theData->lastCalculatorError.ID == 34 && linkedCount(theData) > linked) {
    ClearExpressionError(theData);
    wxCopyInterfaceToControl(theData);
    frames(&first, &last);
    theData->lastexecutedframe = -2;
    // Counted again before the run, so that the next test measures only what that round linked.
    linked = linkedCount(theData);
    result = DoGenerate_(theData, first, last, true);
  }
  return result;
}

// Returns the folder's path ending in a slash, or an empty string if no path was delivered. The
// reference remains the caller's to destroy.
std::string folderPath(HV_DirectoryRef* folder) {
  std::vector<char> path(2048, 0);
  int32_t size = int32_t(path.size());
  HV_GetDirectoryPathName(folder, path.data(), &size);
  std::string p(path.data());
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

}  // namespace

// Runs the expression over the whole timing, frames 1 to the total the host reports, and then
// brings the project, buttons and lists up to date. With autolinkChannels set, a failed linking
// marks the expression as failed and ends the call before any frame is evaluated.
void wxExecuteExpression(PluginDataRec* theData, bool autolinkChannels) {
  wxGadgetPointersRec* g = Gadgets(theData);
  wxCopyInterfaceToControl(theData);
  if (autolinkChannels && !autolink(theData)) {
    theData->expressionStatus = kExpressionFailed;
    executeButtonStatus(theData);
    return;
  }
  HostGetTimingInfoRec timing{};
  HostRequest(&theData->theInfo, FourCC("TINF"), &timing);
  // The text field is locked while the run lasts and has to be enabled again before the function
  // ends.
  g->text_expression->Enable(false);
  // Both flags describe the run in progress, so they are set just before runRounds and cleared
  // straight after it, whatever its result.
  theData->executePressed = 1;
  theData->addChannelsWhileExecute = autolinkChannels;
  int32_t total = timing.theTimingTotal;
  int32_t result = runRounds(theData, [total](int32_t* first, int32_t* last) {
    *first = 1;
    *last = total;
  });
  theData->executePressed = 0;
  theData->addChannelsWhileExecute = 0;
  SyncProjectCurrent(theData);
  executeButtonStatus(theData);
  g->text_expression->Enable(true);
  wxFillEditSourceList(theData);
  wxFillObjectList(theData);
  // Comes last because the error display is modal and clears the error record when it closes.
  if (result != 0) wxDisplayLastError(theData, "Execute Error");
  else SendModelReset(&theData->theInfo);
}

void MyFrame::OnExecute(wxCommandEvent&) {
  if (closedByInstance) return;
  wxExecuteExpression(theData, GetEditorKeys().altDown());
  // The window may have been closed during the run, so the flag is tested a second time before its
  // controls are touched.
  if (!closedByInstance) Gadgets(theData)->text_expression->SetFocus();
}

// Checks the syntax by evaluating a single frame with writeProtect set. It shares runRounds with
// Execute, so holding Alt lets it link channels in the same way.
void MyFrame::OnVerify(wxCommandEvent&) {
  if (closedByInstance) return;
  theData->compileExpression = false;
  // The compiled form is let go before the check begins, so a successful check leaves the
  // expression to be compiled anew.
  UnloadDLL(theData);
  wxCopyInterfaceToControl(theData);
  theData->addChannelsWhileExecute = GetEditorKeys().altDown();
  theData->executePressed = 1;
  theData->writeProtect = 1;
  PluginDataRec* d = theData;
  // startFrame counts from 0 while the generator's frames count from 1, so a start of 0 evaluates
  // frame 1.
  int32_t result = runRounds(theData, [d](int32_t* first, int32_t* last) { *first = *last = d->startFrame + 1; });
  theData->writeProtect = 0;
  theData->executePressed = 0;
  theData->addChannelsWhileExecute = 0;
  SyncProjectCurrent(theData);
  executeButtonStatus(theData);
  wxFillEditSourceList(theData);
  if (result != 0) wxDisplayLastError(theData, "Execute Error");
  else SendModelReset(&theData->theInfo);
  if (!closedByInstance) Gadgets(theData)->text_expression->SetFocus();
}

namespace {

// Builds the expression, with chooseFile passed on to the translation. Text that has not passed
// yet is checked first, and the build is given up if that check fails or the window closes
// meanwhile.
void compile(MyFrame* frame, PluginDataRec* theData, bool chooseFile) {
  if (theData->expressionStatus != kExpressionOK) {
    // OnVerify does not look at its event, so an empty one will do.
    wxCommandEvent check;
    frame->OnVerify(check);
    if (frame->closedByInstance || theData->expressionStatus != kExpressionOK) return;
  }
  // Held by pointers so that the notice and the lock on the windows can end before the function
  // does.
  std::unique_ptr<wxWindowDisabler> disabled(new wxWindowDisabler(true));
  std::unique_ptr<wxBusyInfo> busy(new wxBusyInfo("Please wait, compiling ..."));
  // The build blocks the event loop: the window is drawn before it starts, or never.
  for (int i = 0; i < 3; ++i) wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);
  wxCopyInterfaceToControl(theData);
  bool compiled = translateToCpp(theData, chooseFile, kTranslateForUser);
  if (!chooseFile) {
    // Released ahead of the error display, which needs windows that accept input.
    busy.reset();
    disabled.reset();
  }
  if (!compiled && theData->compiled_DLL_path[0] != 0) {
    std::string bundle = std::string(theData->compiled_DLL_path) + ".bundle/";
    // The linker's output is opened only if the compiler's cannot be shown; wxDisplayFile answers
    // null for a file that is missing or has fewer than 3 bytes.
    if (wxDisplayFile(frame, (bundle + "compiler_output.txt").c_str()) == nullptr)
      wxDisplayFile(frame, (bundle + "linker_output.txt").c_str());
    // A build stopped by its time-out has its cause as the last error already.
    if (theData->lastCalculatorError.ID == 0)
      std::snprintf(theData->lastCalculatorError.explanationString,
                    sizeof theData->lastCalculatorError.explanationString, "(see compiler_output.txt)");
    wxDisplayLastError(theData, "Compile Error");
  } else if (!compiled && theData->lastCalculatorError.ID != 0) {
    // The translation refused the text before any build: its reason is the last error.
    wxDisplayLastError(theData, "Compile Error");
  }
  // The error dialog lets events through, and the window may have been closed while it was open.
  if (frame->closedByInstance) return;
  executeButtonStatus(theData);
  frame->Hide();
  frame->Show();
}

}  // namespace

void MyFrame::OnFileCompile(wxCommandEvent&) {
  if (!closedByInstance) compile(this, theData, false);
}

void MyFrame::OnFileCompileAs(wxCommandEvent&) {
  if (!closedByInstance) compile(this, theData, true);
}

// Sets the menu item to one of three states: no compiler, ready to compile, or compiled and
// ticked. The ready item can be chosen only under strict syntax.
void MyFrame::OnUpdateFileCompile(wxUpdateUIEvent& event) {
  if (theData->compilerDLL == nullptr) {
    event.Enable(false);
    event.SetText("no Compiler");
    return;
  }
  if (theData->compiledDLL == nullptr) {
    event.SetText("Compile\tCtrl-K");
    event.Enable(theData->strictSyntax);
    event.Check(false);
  } else {
    event.SetText("Compiled");
    event.Enable(false);
    event.Check(true);
  }
}

void MyFrame::OnUpdateFileCompileAs(wxUpdateUIEvent& event) {
  if (theData->compilerDLL == nullptr) {
    event.Enable(false);
    event.SetText("no Compiler");
    return;
  }
  event.Enable(theData->strictSyntax);
}

// Selects the faulty text, in the editor or in a viewer of the script file, and explains it in a
// modal dialog. The error record is cleared afterwards, so whatever a caller needs from it must be
// read before this call.
void wxDisplayLastError(PluginDataRec* theData, const char* title) {
  SysBeep(1);
  // Leaves after the beep, with the error record still filled.
  if (Globals().isPixlor) return;
  wxGadgetPointersRec* g = Gadgets(theData);
  ExpressionErrorRec& e = theData->lastCalculatorError;
  // The name sits in a fixed array that may be full, so its length is bounded by the array's size.
  std::string script(e.scriptname, strnlen(e.scriptname, sizeof e.scriptname));
  if (!script.empty()) {
    std::string path;
    if (HV_DirectoryRef* home = HV_GetHomeDirectory()) {
      char folder[] = "Ravlex_Scripts";
      HV_AppendDirectoryName(home, folder);
      path = folderPath(home) + script;
      HV_DestroyDirectoryRef(home);
    }
    // A script that cannot be shown costs only the selection; the dialog still appears.
    if (wxTextCtrl* viewer = wxDisplayFile(g->window, path.c_str()))
      viewer->SetSelection(long(e.textStartOfs), long(e.textEndOfs));
  } else {
    g->text_expression->SetSelection(CharToPos(g->text_expression, long(e.textStartOfs)),
                                     CharToPos(g->text_expression, long(e.textEndOfs)));
  }
  wxString heading = ToWx(title, std::strlen(title));
  // Frame -1 stands for an error without a frame. Others are shown counting from 0, so frame 1 is
  // reported as 0.
  if (e.frame != -1) heading += wxString::Format(" at Frame %ld", long(e.frame) - 1);
  if (!script.empty()) heading += " in File \"" + ToWx(script) + "\"";

  char line[64], error[300];
  std::snprintf(line, sizeof line, "Line: %li", long(e.textLineNum));
  std::snprintf(error, sizeof error, "Error: %s", e.explanationString);
  // The three excerpts store their length in the first byte, and the text starts after it.
  std::string before = std::string(reinterpret_cast<char*>(e.textExpressionBefore + 1), e.textExpressionBefore[0]);
  std::string middle = std::string(reinterpret_cast<char*>(e.textExpressionMiddle + 1), e.textExpressionMiddle[0]);
  std::string after = std::string(reinterpret_cast<char*>(e.textExpressionAfter + 1), e.textExpressionAfter[0]);
  MyExecuteErrorDialog* dialog =
      new MyExecuteErrorDialog(g->window, line, error, before.c_str(), middle.c_str(), after.c_str());
  dialog->SetTitle(heading);
  dialog->error_num = e.ID;
  RunModal(dialog);
  // Waits until the dialog has closed, because e refers to this very record.
  ClearExpressionError(theData);
  if (g->tabswitch != nullptr) g->tabswitch->SetFocus();
  dialog->Destroy();
}

// Opens a text file in a window of its own and returns the text control, or null if the file or
// the control cannot be had. The new frame is a child of parent, which destroys it along with
// itself.
wxTextCtrl* wxDisplayFile(wxFrame* parent, const char* _filename) {
  std::string name = _filename;
  size_t slash = name.rfind('/');
  std::string title = slash == std::string::npos ? name : name.substr(slash + 1);
  std::FILE* file = std::fopen(_filename, "rb");
  if (file == nullptr) {
    DebugOutput("wxDisplayFile: file not found:%s", _filename);
    return nullptr;
  }
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  // Also catches the -1 that ftell returns on failure, before it could become a huge size.
  if (size < 3) {
    DebugOutput("wxDisplayFile: file too small to display");
    std::fclose(file);
    return nullptr;
  }
  std::string contents;
  try {
    contents.resize(size_t(size));
  } catch (const std::bad_alloc&) {
    DebugOutput("wxDisplayFile: no memory for file contents");
    std::fclose(file);
    return nullptr;
  }
  // Shortened to the bytes really read, should the file deliver fewer than its size promised.
  contents.resize(std::fread(&contents[0], 1, contents.size(), file));
  std::fclose(file);
  // A zero byte ends the text as it ends the window's string.
  size_t zero = contents.find('\0');
  if (zero != std::string::npos) contents.resize(zero);

  wxFrame* viewer = new wxFrame(parent, -1, ToWx(title), wxPoint(20, 20), wxSize(800, 300), wxDEFAULT_FRAME_STYLE,
                                "frame");
  // Creates the controls inside the frame, so it must run before the search for the text control.
  MyDialogTextbrowser(viewer, true, true);
  viewer->SetSize(800, 300);
  viewer->Show(true);
  wxTextCtrl* text = wxDynamicCast(viewer->FindWindow(ID_TEXTBROWSER), wxTextCtrl);
  if (text == nullptr) {
    DebugOutput("wxDisplayFile: cannot find textcontrol");
    viewer->Close(true);
    return nullptr;
  }
  // ChangeValue sends no text event, unlike SetValue, and DiscardEdits then marks the loaded text
  // as unmodified.
  text->ChangeValue(ToWx(contents));
  text->DiscardEdits();
  return text;
}
