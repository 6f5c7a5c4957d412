// The lists of the window (the source list, the Channels page's objects and channels, the
// custom channels), the status picture, and the commands of the source list and the
// Channels page.

#include <wx/wx.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <cstring>

#include "ChannelValues.h"
#include "Channels.h"
#include "EditorLists.h"
#include "EditorText.h"
#include "MenuBar.h"
#include "MyFrame.h"
#include "ObjectCache.h"
#include "PString.h"
#include "PluginSupport.h"
#include "SourceList.h"
#include "StringUtils.h"

namespace {

// Replaces the whole content of a list. Freeze and Thaw keep it from repainting in between; Clear
// also drops the selection, so a caller that wants one sets it afterwards.
void setRows(wxListBox* list, const std::vector<std::string>& rows) {
  list->Freeze();
  list->Clear();
  wxArrayString items;
  for (const std::string& r : rows) items.Add(ToWx(r));
  if (!items.empty()) list->Append(items);
  list->Thaw();
}

std::vector<int32_t> selectedRows(wxListBox* list) {
  wxArrayInt selections;
  list->GetSelections(selections);
  std::vector<int32_t> rows(selections.begin(), selections.end());
  return rows;
}

struct SourceRange {
  const char* entry;
  int32_t low, high;
};
// The index is the entry number in the source filter's pull-down, so its first eight entries must
// keep this order; OnFilterSources treats entries 8 and 9 separately.
const SourceRange kSourceRanges[] = {
    {"Display All", -1000, 1000000},     {"Display X-Form", 100, 199},         {"Display Specific", 200, 1999},
    {"Display Texture", 100000, 1000000}, {"Display Deformation", 3000, 3999}, {"Display Morph", 4000, 9999},
    {"Display Constraint", 10000, 19999}, {"Display Viduror", 2000, 2999},
};

// Codes of the Channels page's channel-type choice, by entry.
const int32_t kChannelFilterCodes[] = {1, 2, 3, 9, 5, 6, 7, 4};

// The source a row of the source list stands for.
ChannelRec* sourceNamed(PluginDataRec* theData, const wxString& row) {
  unsigned char name[256];
  WxToP(row, name);
  // The first source whose name matches is answered. The pointer goes into theData->sources, so it
  // must not be kept across a change of that array, such as the shift in RemoveSelectedSource.
  for (int32_t i = 0; i < theData->numSources; ++i)
    if (PStrCompare(theData->sources[i].variablename, name) == 0) return &theData->sources[i];
  return nullptr;
}

// The channel's value at the frame after the last evaluated one, in the status line's form or
// the insertion's.
std::string valueText(PluginDataRec* theData, const ChannelRec& source, bool compact) {
  HostGetChannelFrameRec rec{};
  rec.theChannelOwner = FindObject(theData, source.objectname);
  rec.theChannelReference = source.chanID.channelnum * 10;
  rec.theChannelID = 0;
  rec.theDataType = GetChannelType(theData, rec.theChannelOwner, source.chanID.channelnum);
  rec.theData = nullptr;
  rec.theFrameIndex = theData->lastFrame + 1;
  uint32_t type = rec.theDataType;
  char buffer[200];
  auto unknown = [&] {
    std::snprintf(buffer, sizeof buffer, "unknown channel type #%ld;\n", long(type));
    return std::string(buffer);
  };
  // A missing object, a failed request and an answer without data end in the same text, so the
  // data is read only after all three tests.
  if (rec.theChannelOwner == nullptr || GetChannelFrame(theData, &rec) != 0 || rec.theData == nullptr)
    return unknown();
  double v[4] = {0, 0, 0, 0};
  int32_t kind = 0;
  GetBufferValue(v, &kind, static_cast<const unsigned char*>(rec.theData), type);
  // compact drops the spaces for insertion into the expression. The long casts cut colours to
  // whole numbers, so 127.9 prints as 127, while coordinates keep six decimals.
  if (type == FourCC("ARGB") || type == FourCC("AHSV")) {
    std::snprintf(buffer, sizeof buffer, compact ? "vec4(%li,%li,%li,%li)" : "vec4( %li , %li , %li , %li )",
                  long(v[0]), long(v[1]), long(v[2]), long(v[3]));
  } else if (type == FourCC("BOOL") || type == FourCC("REAL") || type == FourCC("UREL")) {
    std::snprintf(buffer, sizeof buffer, compact ? "%f" : "%f ", v[0]);
  } else if (type == FourCC("CRGB") || type == FourCC("CHSV")) {
    std::snprintf(buffer, sizeof buffer, compact ? "vec(%li,%li,%li)" : "vec( %li , %li , %li )", long(v[0]),
                  long(v[1]), long(v[2]));
  } else if (type == FourCC("CORD")) {
    std::snprintf(buffer, sizeof buffer, compact ? "vec(%f,%f,%f)" : "vec( %f , %f , %f )", v[0], v[1], v[2]);
  } else if (type == FourCC("SINT") || type == FourCC("UINT")) {
    std::snprintf(buffer, sizeof buffer, compact ? "%li" : "%li ", long(v[0]));
  } else {
    return unknown();
  }
  return buffer;
}

}  // namespace

bool wxFillObjectList(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  int32_t preselect = -1;
  std::vector<std::string> rows = ObjectListRows(theData, &preselect);
  setRows(g->listbox_objects, rows);
  // The selection is set first because wxFillChannelList reads it back from the list. With nothing
  // preselected the cached channel count is zeroed instead, before the channel list is shown anew.
  if (preselect >= 0) {
    g->listbox_objects->SetSelection(preselect);
    wxFillChannelList(theData);
  } else {
    theData->countCachedChannels = 0;
    wxUpdateChannelList(theData);
  }
  return !rows.empty();
}

void wxFillEditSourceList(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  setRows(g->listbox_sources, SourceListRows(theData));
  // The source names known to the expression's text are renewed together with the list, so a
  // change of the sources reaches both.
  SetSourceNames(g->text_expression, SourceKeywords(theData));
}

// Rebuilds the channel cache for the selected objects and then shows it. When the cache itself can
// stay, wxUpdateChannelList is enough, as in OnFilterChannels.
void wxFillChannelList(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  FillChannelCache(theData, selectedRows(g->listbox_objects));
  wxUpdateChannelList(theData);
}

long wxUpdateChannelList(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  setRows(g->listbox_channels, ChannelListRows(theData));
  return theData->countCachedChannels;
}

void executeButtonStatus(PluginDataRec* theData) {
  wxGadgetPointersRec* g = Gadgets(theData);
  long picture = StatusPictureFor(theData);
  // A picture that is already shown is not made again; bitmap_lastbitmap remembers which one that
  // is.
  if (g == nullptr || g->bitmap_status == nullptr || picture == g->bitmap_lastbitmap) return;
  wxBitmap bitmap = MyStatusBitmapsFunc(unsigned(picture));
  // White becomes transparent. The bitmap owns the mask after SetMask, so it is not deleted here.
  wxMask* mask = new wxMask(bitmap, *wxWHITE);
  bitmap.SetMask(mask);
  g->bitmap_status->SetBitmap(bitmap);
  g->bitmap_lastbitmap = picture;
}

void wxSetSocketList(PluginDataRec* theData, const std::vector<std::string>& rows) {
  setRows(Gadgets(theData)->listbox_viduror, rows);
}

// index is used as a row of the list, which fits a position among the sources only while nothing
// is filtered out; so both filters are cleared before the list is refilled. An index outside the
// list selects nothing.
void wxShowExistingSource(PluginDataRec* theData, int32_t index) {
  wxGadgetPointersRec* g = Gadgets(theData);
  g->pulldown_sources_typefilter->SetSelection(0);
  theData->lastSourceTypeFilterLow = -1000;
  theData->lastSourceTypeFilterHigh = 100000000;
  // ChangeValue, unlike SetValue, sends no text event, so no handler is set off halfway through
  // the reset.
  g->text_sources_namefilter->ChangeValue("");
  theData->lastSourceNameFilter[0] = 0;
  wxFillEditSourceList(theData);
  if (index >= 0 && unsigned(index) < g->listbox_sources->GetCount()) g->listbox_sources->SetSelection(index);
}

// The lists' row helpers.

bool wxGetChannelIDFromList(PluginDataRec* theData, wxListBox* listbox, ChannelIDRec* ID) {
  // The row is used directly as an index into channelIDlistP, so that array must stay in step with
  // the rows shown. On failure channelnum is 0 and object is left as it was.
  int row = listbox->GetSelection();
  if (row == wxNOT_FOUND || theData->channelIDlistP == nullptr) {
    ID->channelnum = 0;
    return false;
  }
  ID->channelnum = theData->channelIDlistP[row].channelnum;
  ID->object = nullptr;
  return true;
}

// num counts the selected rows, not all rows: with rows 2 and 5 selected, 1 means row 5. Past the
// last one str becomes empty and the answer false, which is how the loop in OnAddSource ends.
bool wxGetCountedObject(PluginDataRec* theData, wxListBox* listbox, long num, unsigned char* str) {
  std::vector<int32_t> rows = selectedRows(listbox);
  if (num < 0 || size_t(num) >= rows.size() || rows[size_t(num)] >= theData->countDisplayedObjects) {
    str[0] = 0;
    return false;
  }
  PStrCpy(str, theData->__displayedObjects[rows[size_t(num)]].name);
  return true;
}

bool wxGetCountedPStringFromList(wxListBox* listbox, long num, unsigned char* str) {
  std::vector<int32_t> rows = selectedRows(listbox);
  if (num < 0 || size_t(num) >= rows.size()) {
    str[0] = 0;
    return false;
  }
  WxToP(listbox->GetString(unsigned(rows[size_t(num)])), str);
  return true;
}

// One selected row is enough, if its name matches and its namecount is not 0; OnAddSource then
// puts "#" after the object's name.
bool wxTwoObjectsSelected(PluginDataRec* theData, wxListBox* listbox, const unsigned char* name) {
  for (int32_t row : selectedRows(listbox)) {
    if (row >= theData->countDisplayedObjects) continue;
    const cachedObjectRec& o = theData->__displayedObjects[row];
    if (PStrCompare(o.name, name) == 0 && o.namecount != 0) return true;
  }
  return false;
}

// The source list.

void MyFrame::OnFilterSources(wxCommandEvent&) {
  if (closedByInstance) return;
  wxGadgetPointersRec* g = Gadgets(theData);
  int entry = g->pulldown_sources_typefilter->GetSelection();
  if (entry >= 0 && entry <= 7) {
    theData->lastSourceTypeFilterLow = kSourceRanges[entry].low;
    theData->lastSourceTypeFilterHigh = kSourceRanges[entry].high;
  } else if (entry == 8 || entry == 9) {
    // Entries 8 and 9 are not ranges, so the pull-down goes back to its first entry with that
    // entry's range; 9 also relinks.
    g->pulldown_sources_typefilter->SetSelection(0);
    theData->lastSourceTypeFilterLow = kSourceRanges[0].low;
    theData->lastSourceTypeFilterHigh = kSourceRanges[0].high;
    if (entry == 9) {
      // Relink: every channel name of the text is linked anew.
      theData->numSources = 0;
      theData->writeProtect = 1;
      wxExecuteExpression(theData, true);
      theData->writeProtect = 0;
    }
  }
  wxFillEditSourceList(theData);
}

void MyFrame::OnSourcesClick(wxCommandEvent&) {
  if (closedByInstance) return;
  wxGadgetPointersRec* g = Gadgets(theData);
  int row = g->listbox_sources->GetSelection();
  if (row == wxNOT_FOUND) {
    SetStatusText("");
    return;
  }
  ChannelRec* source = sourceNamed(theData, g->listbox_sources->GetString(unsigned(row)));
  if (source == nullptr) return;
  SetStatusText(PToWx(source->variablename) + " = " + ToWx(valueText(theData, *source, false)) + ";\n");
}

void MyFrame::OnSourcesDoubleClick(wxCommandEvent& event) {
  if (closedByInstance) return;
  wxGadgetPointersRec* g = Gadgets(theData);
  if (g->tabswitch->GetSelection() == 0) {
    std::vector<int32_t> rows = selectedRows(g->listbox_sources);
    // Without Alt the first selected row's text is inserted as it stands. With Alt the selected
    // sources go in with their values, as lines like "a.x = 1.000000;", or with Shift too as bare
    // values, "1.000000, 2.000000".
    bool alt = GetEditorKeys().altDown(), shift = GetEditorKeys().shiftDown();
    if (!rows.empty() && !alt) {
      g->text_expression->ReplaceSelection(g->listbox_sources->GetString(unsigned(rows[0])));
    } else if (!rows.empty()) {
      wxString text;
      for (size_t k = 0; k < rows.size(); ++k) {
        ChannelRec* source = sourceNamed(theData, g->listbox_sources->GetString(unsigned(rows[k])));
        // The text is gathered before any of it is inserted, so a row without a source leaves the
        // expression untouched.
        if (source == nullptr) return;
        if (!shift) text += PToWx(source->variablename) + " = ";
        text += ToWx(valueText(theData, *source, true));
        if (shift) {
          if (k + 1 < rows.size()) text += ", ";
        } else {
          text += ";\n";
        }
      }
      g->text_expression->ReplaceSelection(text);
    }
    g->text_expression->SetFocus();
  }
  OnTextChanged(event);
}

void MyFrame::RemoveSelectedSource() {
  wxGadgetPointersRec* g = Gadgets(theData);
  int row = g->listbox_sources->GetSelection();
  if (row == wxNOT_FOUND || theData->_sourceChannelRealIndex == nullptr) return;
  // A filtered list's row is not the position in sources; _sourceChannelRealIndex translates it.
  int32_t index = theData->_sourceChannelRealIndex[row];
  if (index < 0 || index >= theData->numSources) return;
  // The two ranges overlap, hence memmove. With 5 sources and index 1 three records move down; for
  // the last source none do.
  std::memmove(theData->sources + index, theData->sources + index + 1,
               size_t(theData->numSources - index - 1) * sizeof(ChannelRec));
  --theData->numSources;
  wxFillEditSourceList(theData);
  // The status is set before executeButtonStatus, which picks its picture from theData.
  theData->expressionStatus = kExpressionChanged;
  executeButtonStatus(theData);
}

// The Channels page.

void MyFrame::OnFilterObjects(wxCommandEvent&) {
  if (closedByInstance) return;
  // Entries count from 0 and the filter's codes from 1; with no entry selected, -1, the code
  // becomes 0.
  theData->actualObjectTypeFilter = Gadgets(theData)->pulldown_objects_typefilter->GetSelection() + 1;
  wxFillObjectList(theData);
}

void MyFrame::OnObjectList(wxCommandEvent&) {
  if (closedByInstance) return;
  wxFillChannelList(theData);
}

void MyFrame::OnFilterChannels(wxCommandEvent&) {
  if (closedByInstance) return;
  int entry = Gadgets(theData)->pulldown_channels_typefilter->GetSelection();
  // The codes do not follow the entries' order: entry 3 gives 9 and entry 7 gives 4. Without a
  // valid entry the earlier filter stays.
  if (entry >= 0 && entry < 8) theData->actualChannelTypeFilter = kChannelFilterCodes[entry];
  wxUpdateChannelList(theData);
}

void MyFrame::OnAnimatableOnly(wxCommandEvent&) {
  if (closedByInstance) return;
  theData->animatableOnlyCheckboxItemStatus = Gadgets(theData)->checkbox_channels_animatable_only->GetValue();
  wxFillObjectList(theData);
  wxFillChannelList(theData);
}

void MyFrame::OnAddSource(wxCommandEvent&) {
  if (closedByInstance) return;
  wxGadgetPointersRec* g = Gadgets(theData);
  ChannelIDRec channel{};
  if (!wxGetChannelIDFromList(theData, g->listbox_channels, &channel)) return;
  ChannelRec rec{};
  rec.chanID.channelnum = channel.channelnum;
  rec.chanID.object = nullptr;
  unsigned char channelRow[256];
  wxGetCountedPStringFromList(g->listbox_channels, 0, channelRow);
  PStrStrip(channelRow);
  bool added = false;
  unsigned char object[256];
  // Makes one source for each selected object, all with the same channel number and channel name;
  // rec is reused, so its names are written anew in each round.
  for (long k = 0; wxGetCountedObject(theData, g->listbox_objects, k, object); ++k) {
    std::string objectName = std::string(reinterpret_cast<const char*>(object + 1), object[0]);
    unsigned char valid[256];
    PStrCpy(valid, object);
    // Only this copy is corrected, for the variable's name; objectname is taken from the name as
    // listed, which valueText later passes to FindObject.
    CorrectPStringObject(valid);
    std::string variable(reinterpret_cast<const char*>(valid + 1), valid[0]);
    if (wxTwoObjectsSelected(theData, g->listbox_objects, object)) variable += "#";
    variable += "." + std::string(reinterpret_cast<const char*>(channelRow + 1), channelRow[0]);
    // Too long a name ends the loop, but sources added for earlier objects stay, and added still
    // has the list refilled for them.
    if (variable.size() > 127) {
      SetFrameError(theData, 35, "variablename longer than 127 chars");
      wxDisplayLastError(theData, "Variable Add Error");
      break;
    }
    unsigned char v[256];
    v[0] = uint8_t(variable.size());
    std::memcpy(v + 1, variable.data(), variable.size());
    PStrCpy(rec.variablename, v);
    // The length is capped at 63 first and then used as the size of the copy, so the length byte
    // and the characters agree.
    rec.objectname[0] = uint8_t(objectName.size() > 63 ? 63 : objectName.size());
    std::memcpy(rec.objectname + 1, objectName.data(), rec.objectname[0]);
    if (wxAddChannel(theData, rec)) added = true;
  }
  if (added) wxFillEditSourceList(theData);
}
