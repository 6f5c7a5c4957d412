// The Preferences page: the end frame, the external editor, the two switches of the instance
// and its custom channels.

#include <wx/wx.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Channels.h"
#include "Dialogs.h"
#include "EditorText.h"
#include "HostFunctions.h"
#include "MyFrame.h"
#include "PString.h"
#include "PluginSupport.h"
#include "Preferences.h"
#include "SourceList.h"
#include "StringUtils.h"

namespace {

// Lets a preference's key be written inside the call that uses it. The caller's buffer needs 256
// bytes, for the length byte and up to 255 characters.
unsigned char* label(const char* text, unsigned char* p) { return CToPString(text, p); }

long launchPreference(PluginDataRec* theData) {
  unsigned char p[256];
  return Prefs_GetLong(theData, label("LaunchTexteditor", p), 0);
}

std::string editorPath(PluginDataRec* theData) {
  // Key and default need a buffer each, because both are arguments of the same call. The result is
  // copied by its length byte, so the caller holds nothing of these local buffers.
  unsigned char p[256], none[256];
  unsigned char* value = Prefs_GetString(theData, label("TexteditorPath", p), label("", none));
  return std::string(reinterpret_cast<const char*>(value + 1), value[0]);
}

// The channel types of the dialog's choice.
const int32_t kSocketTypes[] = {1, 2, 4, 5};

}  // namespace

void MyFrame::OnEndFrame(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  bool on = g->checkbox_endframe->GetValue();
  g->text_endframe->SetEditable(on);
  g->text_endframe->Enable(on);
  // A disabled control cannot take the focus, so this comes after Enable.
  if (on) g->text_endframe->SetFocus();
}

// Shows what the preferences hold, not what the controls hold, so a handler stores its change
// before it calls this. Setting the box by SetValue raises no event and so does not lead back into
// OnLaunchEditor.
void wxUpdateTexteditorPreferencesItems(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  std::string path = editorPath(theData);
  // The file's name after the last separator of the path (this platform's is '/').
  size_t slash = path.rfind('/');
  // "/usr/bin/vi" is shown as "vi"; a path without a separator is shown whole, and an empty one
  // gives an empty label.
  g->text_editorname->SetLabel(ToWx(slash == std::string::npos ? path : path.substr(slash + 1)));
  g->button_browse->Enable(true);
  bool on = launchPreference(theData) != 0;
  g->checkbox_launch_editor->SetValue(on);
  g->text_editorname->Enable(on);
}

void MyFrame::OnLaunchEditor(wxCommandEvent& event) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  unsigned char p[256];
  if (g->checkbox_launch_editor->GetValue()) {
    Prefs_SetLong(theData, label("LaunchTexteditor", p), 1);
    if (editorPath(theData).empty()) OnBrowseEditor(event);
    wxLaunchTexteditor(theData);
  } else {
    Prefs_SetLong(theData, label("LaunchTexteditor", p), 0);
  }
  wxUpdateTexteditorPreferencesItems(theData);
}

void MyFrame::OnBrowseEditor(wxCommandEvent&) {
  if (closedByInstance) return;
  char prompt[] = "Choose Editor";
  HV_FileRef* file = HV_AskUserForExistingFile(prompt);
  if (file != nullptr && HV_GetFileNameSize(file) > 0) {
    std::vector<char> path(4096, 0);
    int32_t size = int32_t(path.size());
    HV_GetFilePathName(file, path.data(), &size);
    unsigned char p[256], value[256];
    // A Pascal string's length is one byte, so 255 characters are the most the preference can
    // hold; a path cut to fit would name another file.
    if (std::strlen(path.data()) > 255) {
      ShowEditorMessage(this, "The path of the editor is longer than 255 characters; it is not kept.",
                        "Choose Editor");
    } else {
      Prefs_SetString(theData, label("TexteditorPath", p), CToPString(path.data(), value));
      wxUpdateTexteditorPreferencesItems(theData);
    }
  }
  // The reference is released here whether or not the path was kept.
  if (file != nullptr) HV_DestroyFileRef(file);
}

void MyFrame::OnStrictSyntax(wxCommandEvent&) {
  if (!closedByInstance) theData->strictSyntax = Gadgets(theData)->checkbox_strict_syntax->GetValue();
}

void MyFrame::OnVirtualChannels(wxCommandEvent&) {
  if (!closedByInstance) theData->useVirtualChannels = Gadgets(theData)->checkbox_virtual_channels->GetValue();
}

void MyFrame::OnAddSocket(wxCommandEvent&) {
  if (closedByInstance) return;
  int32_t id = GetUniqueTempID(theData);
  unsigned char proposed[256];
  CToPString(("custom channel" + std::to_string(id)).c_str(), proposed);
  CorrectPStringVariable(proposed);
  RVDialog_addsocket dialog(this, PToWx(proposed), 0);
  // Events still run while the dialog is open, so the instance may have ended meanwhile;
  // closedByInstance is tested again before theData is used.
  if (RunModal(&dialog) != wxID_OK || closedByInstance) return;
  unsigned char name[256];
  WxToP(dialog.socketname, name);
  long choice = dialog.sockettype;
  // The dialog answers a position, not a type: 0 to 3 stand for 1, 2, 4 and 5, and anything else
  // gives 1.
  int32_t type = choice >= 0 && choice < 4 ? kSocketTypes[choice] : 1;
  if (name[0] < 2) return;
  CorrectPStringVariable(name);
  int32_t channelnum = 0;
  if (!addTempChannel(theData, type, id, name, &channelnum)) {
    SysBeep(1);
    DebugOutput("RV: OnAddSocket: cannot add socket");
    return;
  }
  // The channel keeps at most 31 characters of the name.
  if (name[0] > 31) name[0] = 31;
  // The new channel is looked up by its name, to be offered as a source called object.channel as
  // well.
  for (int32_t i = 0; i < theData->numTempChannels; ++i) {
    const TempChannelRec& t = theData->tempChannels[i];
    if (PStrCompare(t.channelname, name) != 0) continue;
    ChannelRec rec{};
    unsigned char object[256];
    PStrCpy(object, theData->thisPluginName);
    // Only this copy is corrected, for the variable's name; objectname below takes its characters
    // from thisPluginName itself.
    CorrectPStringObject(object);
    std::string variable = std::string(reinterpret_cast<const char*>(object + 1), object[0]) + "." +
                           std::string(reinterpret_cast<const char*>(t.channelname + 1), t.channelname[0]);
    if (variable.size() > 255) variable.resize(255);
    rec.variablename[0] = uint8_t(variable.size());
    std::memcpy(rec.variablename + 1, variable.data(), variable.size());
    rec.objectname[0] = uint8_t(theData->thisPluginName[0] > 63 ? 63 : theData->thisPluginName[0]);
    std::memcpy(rec.objectname + 1, theData->thisPluginName + 1, rec.objectname[0]);
    rec.chanID.channelnum = t.channelnum;
    rec.chanID.object = theData->myHandle;
    if (wxAddChannel(theData, rec)) wxFillEditSourceList(theData);
  }
  wxFillSocketList(theData);
}

void MyFrame::OnRemoveSocket(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  // Going from the bottom up lets several channels go in one pass. With three channels and rows 1
  // and 2 selected, row 2 is the last and goes, which makes row 1 the last. With rows 0 and 2
  // selected, row 0 is refused because row 1 still follows it.
  for (int row = int(g->listbox_viduror->GetCount()) - 1; row >= 0; --row) {
    if (!g->listbox_viduror->IsSelected(row)) continue;
    if (row == theData->numTempChannels - 1) {
      const TempChannelRec& t = theData->tempChannels[row];
      HostDeleteChannelRec rec{};
      rec.theChannelReference = t.channelnum * 10;
      rec.theChannelID = t.channeluniqueID;
      // t refers into tempChannels, so the host is told before that array is freed or shrunk.
      HostRequest(&theData->theInfo, FourCC("DCHN"), &rec);
      --theData->numTempChannels;
      if (theData->numTempChannels == 0) {
        std::free(theData->tempChannels);
        theData->tempChannels = nullptr;
      } else if (void* shrunk = std::realloc(theData->tempChannels,
                                             size_t(theData->numTempChannels) * sizeof(TempChannelRec))) {
        // If realloc fails the old block stays valid and in use, only larger than needed.
        theData->tempChannels = static_cast<TempChannelRec*>(shrunk);
      }
    } else {
      SetStatusText("ONLY THE LAST SOCKET CAN BE DELETED");
      SysBeep(1);
      DebugOutput("RV: removeTempClicked: cannot remove socket");
    }
  }
  wxFillSocketList(theData);
}
