// The File menu (open, insert, revert, save), the hand-over to an external text editor, and
// the help commands.

#include <sys/stat.h>
#include <unistd.h>

#include <wx/wx.h>
#include <wx/splash.h>
#include <wx/stc/stc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BuildFolder.h"
#include "Dialogs.h"
#include "EditorText.h"
#include "HostFunctions.h"
#include "Manual.h"
#include "MenuBar.h"
#include "MyFrame.h"
#include "NativeLibraries.h"
#include "PString.h"
#include "PluginSupport.h"
#include "PluginUtils.h"
#include "Preferences.h"
#include "StringUtils.h"

namespace {

const char kHandOverText[] = "Expression.cpp";
const char kHandOverVariables[] = "Variables.txt";

// The preference calls take labels with a leading length byte, so the label is converted first;
// 256 bytes hold that byte and up to 255 characters. The default is narrowed to 32 bits on the
// way.
long prefLong(PluginDataRec* theData, const char* label, long otherwise) {
  unsigned char p[256];
  CToPString(label, p);
  return Prefs_GetLong(theData, p, int32_t(otherwise));
}

// The value is copied by its length byte into a string of its own before the local buffers go, so
// the caller never depends on how long the returned pointer stays valid.
std::string prefString(PluginDataRec* theData, const char* label, const char* otherwise) {
  unsigned char p[256], d[256];
  CToPString(label, p);
  CToPString(otherwise, d);
  unsigned char* value = Prefs_GetString(theData, p, d);
  return std::string(reinterpret_cast<const char*>(value + 1), value[0]);
}

// The buffer starts as zeros, so a call that writes nothing into it gives an empty path.
// writeInPlace and GetFileTime test for that.
std::string pathOf(HV_FileRef* file) {
  std::vector<char> path(4096, 0);
  int32_t size = int32_t(path.size());
  HV_GetFilePathName(file, path.data(), &size);
  return path.data();
}

// Null and a reference without a name both count as no choice, so the commands have one test for a
// cancelled dialog.
bool chosen(HV_FileRef* file) { return file != nullptr && HV_GetFileNameSize(file) > 0; }

// Takes the pointer by reference and clears it, so a second release does nothing and
// lastSavedExpressionFile does not go on pointing at a destroyed reference.
void release(HV_FileRef*& file) {
  if (file != nullptr) HV_DestroyFileRef(file);
  file = nullptr;
}

// The whole file, or false when it cannot be opened or read (or memory for it runs out).
bool readWhole(HV_FileRef* file, std::string* text) {
  HV_Stream* stream = HV_OpenFileStream(file, cHV_ReadOnly);
  if (stream == nullptr) return false;
  int32_t size = HV_GetStreamSize(stream);
  bool ok = size >= 0;
  try {
    // The string needs its full length beforehand, because the stream is read straight into its
    // buffer. Running out of memory is caught here so that the stream is still closed below.
    text->assign(size_t(size > 0 ? size : 0), '\0');
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (ok && size > 0) {
    int32_t count = size;
    // The count goes in as the wanted size and is compared afterwards, so a short read is a
    // failure too. An empty file skips the read and succeeds with an empty text.
    ok = HV_ReadStream(stream, &(*text)[0], &count) == 0 && count == size;
  }
  HV_CloseStream(stream);
  return ok;
}

// The text with CR LF line ends.
std::string pcText(const std::string& text) {
  uint32_t size = uint32_t(text.size());
  // The converted buffer is released with free, not delete. The size goes in as the old length and
  // is used as the new one, since line ends grow: "a", LF, "b" is 3 bytes before and 4 after.
  std::unique_ptr<char, void (*)(void*)> converted(PCLineBreaks(text.data(), &size), &std::free);
  if (!converted) return std::string();
  return std::string(converted.get(), size);
}

// Writes the text beside the file and puts it in the file's place only when all of it is
// written: a failed save leaves the file as it was. The reason of a failure goes to *error.
bool writeInPlace(HV_FileRef* file, const std::string& bytes, std::string* error) {
  std::string path = pathOf(file);
  if (path.empty()) {
    *error = "the file has no path";
    return false;
  }
  HV_DirectoryRef* folder = HV_GetFileDirectory(file);
  std::vector<char> name(1024, 0);
  int32_t size = int32_t(name.size());
  HV_GetFileName(file, name.data(), &size);
  // For shot.txt the name is .shot.txt.saving. It lies in the same folder because rename can only
  // replace a file within one file system.
  std::string beside = std::string(".") + name.data() + ".saving";
  char none[] = "";
  HV_FileRef* temporary = folder != nullptr ? HV_MakeFileRef(folder, &beside[0], kHV_TypeText, none) : nullptr;
  if (folder != nullptr) HV_DestroyDirectoryRef(folder);
  if (temporary == nullptr) {
    *error = "no file can be made beside it";
    return false;
  }
  // The path is taken now, since the reference is destroyed before the rename and the clean-up
  // need it.
  std::string temporaryPath = pathOf(temporary);
  HV_Stream* stream = HV_OpenFileStream(temporary, cHV_WriteOnly);
  bool ok = stream != nullptr;
  if (!ok) *error = std::string("it cannot be written (") + std::strerror(errno) + ")";
  if (ok) {
    int32_t count = int32_t(bytes.size());
    ok = HV_WriteStream(stream, const_cast<char*>(bytes.data()), &count) == 0 && count == int32_t(bytes.size());
    if (!ok) *error = "not all of the text could be written";
  }
  // The stream is closed before the rename, so that nothing is still being written when the file
  // takes its final name.
  if (stream != nullptr) HV_CloseStream(stream);
  HV_DestroyFileRef(temporary);
  if (ok && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    *error = std::string("it cannot take the file's place (") + std::strerror(errno) + ")";
    ok = false;
  }
  // After any failure from the opening onwards the partial file is removed; the file the user
  // named has not been touched by then.
  if (!ok) std::remove(temporaryPath.c_str());
  return ok;
}

// Needs a remembered file: both callers make sure lastSavedExpressionFile is not null. The kept
// time moves on only after a successful save, so after a failure it still belongs to the older
// contents.
void saveTo(MyFrame* frame, PluginDataRec* theData) {
  std::string bytes = pcText(FromWx(Gadgets(theData)->text_expression->GetText()));
  std::string error;
  if (!writeInPlace(theData->lastSavedExpressionFile, bytes, &error)) {
    std::string path = pathOf(theData->lastSavedExpressionFile);
    ShowEditorMessage(frame,
                      "The expression could not be saved as \"" + ToWx(path) + "\": " + ToWx(error) +
                          ". The file is as it was before.",
                      "Save Error");
    return;
  }
  theData->lastSavedExpressionTime = int32_t(GetFileTime(theData->lastSavedExpressionFile));
}

void cannotRead(MyFrame* frame, HV_FileRef* file) {
  ShowEditorMessage(frame, "The expression file \"" + ToWx(pathOf(file)) + "\" could not be read.", "Open Error");
}

// The whole file in place of the text, unchanged; its time is kept.
void replaceTextWith(MyFrame* frame, PluginDataRec* theData, HV_FileRef* file) {
  // The file is read into a local string first, so a failed read leaves both the editor's text and
  // the kept time as they were.
  std::string text;
  if (!readWhole(file, &text)) {
    cannotRead(frame, file);
    return;
  }
  theData->lastSavedExpressionTime = int32_t(GetFileTime(file));
  Gadgets(theData)->text_expression->SetText(ToWx(text));
}

void markChanged(PluginDataRec* theData) {
  // The status is set before the button is refreshed, since executeButtonStatus gets nothing but
  // theData to go by.
  theData->expressionStatus = kExpressionChanged;
  executeButtonStatus(theData);
}

}  // namespace

// Seconds of the last change, or 0 when the reference has no path or the file cannot be examined,
// so callers need no separate error result.
long GetFileTime(HV_FileRef* file) {
  struct stat status;
  std::string path = pathOf(file);
  if (path.empty() || stat(path.c_str(), &status) != 0) return 0;
  return long(status.st_mtime);
}

void MyFrame::OnFileOpen(wxCommandEvent&) {
  if (closedByInstance) return;
  markChanged(theData);
  // The old reference is released before the dialog's answer overwrites the pointer, or it would
  // leak. After a cancel the member stays null, so Revert is greyed out and the next Save asks for
  // a name.
  release(theData->lastSavedExpressionFile);
  char prompt[] = "Load expression";
  theData->lastSavedExpressionFile = HV_AskUserForExistingFile(prompt);
  if (!chosen(theData->lastSavedExpressionFile)) {
    release(theData->lastSavedExpressionFile);
    return;
  }
  replaceTextWith(this, theData, theData->lastSavedExpressionFile);
}

void MyFrame::OnFileInsert(wxCommandEvent&) {
  if (closedByInstance) return;
  markChanged(theData);
  char prompt[] = "Insert expression";
  // The reference is local and released at the end: an inserted file does not become the target of
  // Save or Revert. Unlike an opened file, its line ends are converted before it replaces the
  // selection.
  HV_FileRef* file = HV_AskUserForExistingFile(prompt);
  if (chosen(file)) {
    std::string text;
    if (readWhole(file, &text)) Gadgets(theData)->text_expression->ReplaceSelection(ToWx(pcText(text)));
    else cannotRead(this, file);
  }
  release(file);
}

void MyFrame::OnFileRevert(wxCommandEvent&) {
  if (closedByInstance) return;
  markChanged(theData);
  if (theData->lastSavedExpressionFile != nullptr) replaceTextWith(this, theData, theData->lastSavedExpressionFile);
}

void MyFrame::OnUpdateFileRevert(wxUpdateUIEvent& event) { event.Enable(theData->lastSavedExpressionFile != nullptr); }

void MyFrame::OnFileSave(wxCommandEvent& event) {
  if (closedByInstance) return;
  // The order matters: without a remembered file the user is asked for a name even when the
  // external editor is switched on. Only with one does the preference decide between handing the
  // text over and writing the file.
  if (theData->lastSavedExpressionFile == nullptr) {
    OnFileSaveAs(event);
    return;
  }
  if (prefLong(theData, "LaunchTexteditor", 0) != 0) {
    wxLaunchTexteditor(theData);
    return;
  }
  saveTo(this, theData);
}

void MyFrame::OnFileSaveAs(wxCommandEvent&) {
  if (closedByInstance) return;
  release(theData->lastSavedExpressionFile);
  char prompt[] = "Save expressions as";
  theData->lastSavedExpressionFile = HV_AskUserForNewFile(prompt);
  if (!chosen(theData->lastSavedExpressionFile)) {
    release(theData->lastSavedExpressionFile);
    return;
  }
  // The reference is handed to FixFileRef before saveTo derives the path and the temporary name
  // from it.
  FixFileRef(theData->lastSavedExpressionFile);
  saveTo(this, theData);
}

// Writes the text, points lastSavedExpressionFile at the hand-over file, writes the variable names
// and then starts the editor. A return before the release leaves the remembered file alone; after
// it, Revert reads the hand-over file, which is how edits made outside can be fetched back.
void wxLaunchTexteditor(PluginDataRec* theData) {
  if (prefLong(theData, "LaunchTexteditor", 0) == 0) return;
  // The hand-over files lie in the plug-in's private folder: nobody else can put a text there
  // that the editor would read back into the expression.
  std::string folder, error;
  if (!OpenPrivateFolder(&folder, &error)) {
    DebugOutput("RV: wxLaunchTexteditor: %s", error.c_str());
    return;
  }
  std::string textPath = folder + kHandOverText, variablesPath = folder + kHandOverVariables;
  std::string bytes = pcText(FromWx(Gadgets(theData)->text_expression->GetText()));
  if (!WriteBuildFile(textPath, bytes, &error)) {
    DebugOutput("RV: wxLaunchTexteditor: %s", error.c_str());
    return;
  }
  HV_DirectoryRef* preferences = HV_GetPreferencesDirectory();
  if (preferences == nullptr) return;
  char builds[] = "Ravlex Builds";
  HV_AppendDirectoryName(preferences, builds);
  // The folder above is only a string, while lastSavedExpressionFile must be a host reference, so
  // one is built here. The file name has to match kHandOverText, or Revert would look for another
  // file than the one written.
  char name[] = "Expression.cpp", none[] = "";
  HV_FileRef* handOver = HV_MakeFileRef(preferences, name, kHV_TypeText, none);
  HV_DestroyDirectoryRef(preferences);
  if (handOver == nullptr) return;
  release(theData->lastSavedExpressionFile);
  theData->lastSavedExpressionFile = handOver;

  bool variables = false;
  // One name goes on each line, taken by its length byte. Without sources, or when this write
  // fails, the flag stays false and only the expression is opened.
  if (theData->numSources > 0) {
    std::string names;
    for (int32_t i = 0; i < theData->numSources; ++i) {
      const unsigned char* v = theData->sources[i].variablename;
      names.append(reinterpret_cast<const char*>(v + 1), v[0]);
      names += '\n';
    }
    variables = WriteBuildFile(variablesPath, names, &error);
    if (!variables) DebugOutput("RV: wxLaunchTexteditor: %s", error.c_str());
  }
  // Looked up last, so without a chosen editor the files are still written and the hand-over file
  // is still the remembered one.
  std::string editor = prefString(theData, "TexteditorPath", "");
  if (editor.empty()) {
    DebugOutput("RV: wxLaunchTexteditor: no editor is chosen");
    return;
  }
  LaunchProgram(editor.c_str(), textPath.c_str());
  if (variables) LaunchProgram(editor.c_str(), variablesPath.c_str());
}

void MyFrame::OnHomepage(wxCommandEvent&) { ShowHTMLManualPage("ravlex.html"); }

void MyFrame::OnMenuBugreport(wxCommandEvent&) {
  std::string address = prefString(theData, "BugReportAddress", "");
  std::string url = "mailto:" + address + "?Subject=Bugreport PC&Body=Please describe your problem here\n";
  LaunchExplorer(url.c_str());
}

void MyFrame::OnAbout(wxCommandEvent&) {
  // Not kept or deleted here: the splash window destroys itself after 6000 milliseconds or on a
  // click. The yield below lets it be drawn at once.
  new wxSplashScreen(MyInterfaceBitmapsFunc(2), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, 6000, nullptr, -1,
                     wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxSTAY_ON_TOP);
  wxYield();
}
