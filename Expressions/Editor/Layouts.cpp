/*
 * Builds the controls and sizers of the editor window, of its three notebook pages and of two
 * small forms. Each builder creates its controls as children of the given window under fixed ids
 * and ends in finish, which attaches the sizer when asked; MyDialogMain runs the page builders
 * itself, one for each notebook panel. No events are bound and no control is handed back, so the
 * rest of the editor finds them by id. Nothing is deleted here: windows belong to their parent,
 * and an attached sizer belongs to its window.
 */
#include "Layouts.h"

#include <wx/wx.h>
#include <wx/notebook.h>
#include <wx/statline.h>
#include <wx/stc/stc.h>

#include <algorithm>

#include "EditorIds.h"
#include "MenuBar.h"

// Shown only until the window has read the preferences (wxUpdateTexteditorPreferencesItems).
const char kEditorNamePlaceholder[] = "(no editor chosen)";

namespace {

// With set_sizer the window takes over the sizer, and call_fit then also sizes the window to its
// contents and makes that its least size. Without set_sizer, call_fit has no effect and the caller
// gets a loose sizer to place or delete.
wxSizer* finish(wxWindow* parent, wxSizer* top, bool call_fit, bool set_sizer) {
  if (set_sizer) {
    parent->SetSizer(top);
    if (call_fit) top->SetSizeHints(parent);
  }
  return top;
}

wxArrayString strings(std::initializer_list<const char*> texts) {
  wxArrayString a;
  for (const char* t : texts) a.Add(t);
  return a;
}

// The box goes to the sizer, which deletes it. The controls put inside are made as children of the
// same parent, beside the box rather than within it.
wxStaticBoxSizer* framed(wxWindow* parent, const char* label) {
  wxStaticBox* box = new wxStaticBox(parent, -1, label);
  return new wxStaticBoxSizer(box, wxVERTICAL);
}

// Used for the fixed indent before check boxes and, with a proportion of 1, for the stretching gap
// in the editor page's top row.
const wxSize kSpacer(20, 20);

// Labels that share a column: each as wide as the layout asks, or as the widest of their texts
// needs in this toolkit's font, alike for all so that what follows them lines up.
void fitColumn(std::initializer_list<wxStaticText*> labels, int width) {
  // Two passes, because the widest label must be known before any is set. Asked for 40 with labels
  // that need 38 and 52, both get 52; if both need less than 40, both get 40.
  for (wxStaticText* l : labels) width = std::max(width, l->GetBestSize().x);
  for (wxStaticText* l : labels) l->SetMinSize(wxSize(width, -1));
}

}  // namespace

// The window is a header over a body, with the notebook on the left and the channel list on the
// right. Only the notebook side has a proportion in the body, so extra width goes to the pages
// while the right column keeps its own. Throughout these layouts a border of 5 counts only where
// the flags name a side, such as wxALL or wxTOP; with wxALIGN_CENTRE or wxGROW alone it adds
// nothing.
wxSizer* MyDialogMain(wxWindow* parent, bool call_fit, bool set_sizer) {
  wxBoxSizer* item0 = new wxBoxSizer(wxVERTICAL);

  wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
  header->Add(new wxStaticBitmap(parent, ID_HEADER_PICTURE, MyInterfaceBitmapsFunc(0)), 0,
              wxALIGN_CENTRE, 5);
  // Has the same id as the picture before it, so a search by id finds the first one. Its
  // proportion of 1 gives it the rest of the header's width.
  header->Add(new wxStaticBitmap(parent, ID_HEADER_PICTURE, MyInterfaceBitmapsFunc(1),
                                 wxDefaultPosition, wxSize(300, -1)),
              1, wxALIGN_CENTRE, 5);
  item0->Add(header, 0, wxGROW, 5);

  wxBoxSizer* body = new wxBoxSizer(wxHORIZONTAL);
  wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
  // The notebook goes into the sizer itself; its pages are panels of their own.
  wxNotebook* notebook = new wxNotebook(parent, ID_NOTEBOOK);
  const char* titles[] = {"Editor", "Channels", "Preferences"};
  // Runs parallel to the titles: entry i builds the page named by title i, so a new page needs
  // both and a higher loop limit. The array's order is also the order of the tabs.
  wxSizer* (*pages[])(wxWindow*, bool, bool) = {MyDialogEditor, MyDialogChannels, MyDialogPreferences};
  for (int i = 0; i < 3; ++i) {
    wxPanel* panel = new wxPanel(notebook, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    // Each page attaches its own sizer but does not fit its panel, because the notebook decides
    // the size of its pages.
    pages[i](panel, false, true);
    notebook->AddPage(panel, titles[i], false);
  }
  left->Add(notebook, 1, wxGROW | wxBOTTOM, 5);
  body->Add(left, 1, wxGROW, 5);

  wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* filter = new wxBoxSizer(wxHORIZONTAL);
  wxStaticText* active = new wxStaticText(parent, ID_ACTIVE_CHANNELS_LABEL, "Active Channels:");
  // A column of one label: it is 100 wide, or wider if the font needs it.
  fitColumn({active}, 100);
  filter->Add(active, 0, wxALIGN_CENTRE | wxALL, 5);
  // The first eight entries are the same, in the same order, as in the type filter of the Channels
  // page, so positions 0 to 7 mean the same in both. The divider is entry 8 and the relink command
  // entry 9; inserting an entry shifts those after it for code that goes by position.
  filter->Add(new wxChoice(parent, ID_SOURCES_TYPEFILTER, wxDefaultPosition, wxSize(140, -1),
                           strings({"Display All", "Display X-Form", "Display Specific", "Display Texture",
                                    "Display Deformation", "Display Morph", "Display Constraint",
                                    "Display Viduror", "==========", "Relink Channels"})),
              0, wxALIGN_CENTRE | wxALL, 5);
  right->Add(filter, 0, wxALIGN_RIGHT | wxTOP | wxBOTTOM, 5);
  wxListBox* sources = new wxListBox(parent, ID_SOURCES, wxDefaultPosition, wxSize(250, 250), 0, nullptr,
                                     wxLB_SINGLE);
  sources->SetToolTip("Available Values from Sceneobjects");
  // The only item of this column with a proportion, so the list takes all the spare height while
  // the rows above and below keep theirs.
  right->Add(sources, 1, wxALIGN_CENTRE | wxLEFT, 5);
  wxBoxSizer* name = new wxBoxSizer(wxHORIZONTAL);
  name->Add(new wxStaticText(parent, ID_SOURCES_FILTER_LABEL, "Textfilter"), 0, wxALIGN_CENTRE | wxLEFT, 5);
  // The label beside it has a proportion of 0, so the field gets all the spare width; 2 works here
  // just as 1 would.
  name->Add(new wxTextCtrl(parent, ID_SOURCES_NAMEFILTER, "", wxDefaultPosition, wxSize(80, -1)), 2,
            wxALIGN_CENTRE, 5);
  right->Add(name, 0, wxGROW | wxTOP | wxBOTTOM, 5);
  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  // These are the toolkit's standard ids, unlike those of the buttons in MyDialogAddSocket.
  buttons->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, wxALIGN_CENTRE | wxALL, 5);
  wxButton* ok = new wxButton(parent, wxID_OK, "OK");
  // Makes OK the button that Enter presses when the focused control does not use the key itself.
  ok->SetDefault();
  buttons->Add(ok, 0, wxALIGN_CENTRE | wxALL, 5);
  right->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  body->Add(right, 0, wxGROW, 5);
  item0->Add(body, 1, wxGROW | wxRIGHT, 5);
  return finish(parent, item0, call_fit, set_sizer);
}

wxSizer* MyDialogEditor(wxWindow* parent, bool call_fit, bool set_sizer) {
  wxBoxSizer* item0 = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxCheckBox(parent, ID_STRICT_SYNTAX, "Compiler Mode"), 0, wxALIGN_CENTRE | wxALL, 5);
  // The only item with a proportion in this row: it takes the spare width and so pushes the
  // buttons and the status picture to the right edge.
  row->Add(kSpacer.x, kSpacer.y, 1, wxALIGN_CENTRE | wxALL, 5);
  // 100 wide; as high as the toolkit's buttons need (this toolkit's are taller than 18 pixels,
  // and a button given less height than its frame and label need has less than nothing left
  // for its label).
  for (auto b : {std::make_pair(int(ID_CHECK_SYNTAX), "Check Syntax"),
                 std::make_pair(int(ID_UPDATE_PROJECT), "Update Project")}) {
    wxButton* button = new wxButton(parent, b.first, b.second, wxDefaultPosition, wxSize(100, -1));
    // The sizer goes by the least size, so it has to be raised too: a label that needs 118 gets
    // 118, one that needs 84 still gets 100. The height of -1 leaves it to the toolkit.
    button->SetMinSize(wxSize(std::max(100, button->GetBestSize().x), -1));
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  // Only the first picture to be shown, picture 1 of the status set; the control is found by its
  // id when another is wanted.
  row->Add(new wxStaticBitmap(parent, ID_STATUS_PICTURE, MyStatusBitmapsFunc(1)), 0,
           wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
  item0->Add(row, 0, wxGROW, 5);
  // Created without font, lexer or styles, which are not part of the layout. With a proportion of
  // 1 it fills the page below the button row.
  wxStyledTextCtrl* text = new wxStyledTextCtrl(parent, ID_EXPRESSION, wxDefaultPosition, wxDefaultSize,
                                                wxHSCROLL | wxVSCROLL | wxTE_MULTILINE | wxTE_PROCESS_TAB,
                                                "stcwindow");
  item0->Add(text, 1, wxGROW | wxTOP, 5);
  return finish(parent, item0, call_fit, set_sizer);
}

// Two columns side by side, objects and channels, each with a proportion of 1 so that both grow
// with the page. In each, only the list stretches in height.
wxSizer* MyDialogChannels(wxWindow* parent, bool call_fit, bool set_sizer) {
  wxBoxSizer* item0 = new wxBoxSizer(wxHORIZONTAL);

  wxBoxSizer* objects = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* objectsTop = new wxBoxSizer(wxHORIZONTAL);
  // ID_LABEL is given to several labels of this page, so none of them can be told apart by id. A
  // label that must be changed later needs an id of its own, as ID_EDITOR_NAME is on the
  // Preferences page.
  objectsTop->Add(new wxStaticText(parent, ID_LABEL, "Objects"), 0, wxALIGN_CENTRE, 5);
  objectsTop->Add(new wxChoice(parent, ID_OBJECTS_TYPEFILTER, wxDefaultPosition, wxSize(150, -1),
                               strings({"Display All", "Display Materials", "Display Modelfiles",
                                        "Display Cameras", "Display Lights", "Display Illuminators",
                                        "Display Plugins", "Display Groups", "Display Effectors",
                                        "Display Bones", "Display Smokers"})),
                  0, wxALIGN_CENTRE | wxLEFT, 5);
  objects->Add(objectsTop, 0, wxALL, 5);
  // The lists of this page are laid out while the page is hidden, when the notebook has not
  // had its size yet: without a least size of their own they were given less room than their
  // scroll bars need (which the toolkit reports as a negative size).
  const wxSize listRoom(150, 100);
  // Extended selection allows several objects at once, with Shift and Ctrl, so the selection has
  // to be read as a list of lines. The channel list beside it allows a single line.
  objects->Add(new wxListBox(parent, ID_OBJECTS, wxDefaultPosition, listRoom, 0, nullptr, wxLB_EXTENDED),
               1, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
  wxBoxSizer* objectsFilter = new wxBoxSizer(wxHORIZONTAL);
  objectsFilter->Add(new wxStaticText(parent, ID_LABEL, "Textfilter"), 0, wxALIGN_CENTRE | wxALL, 0);
  objectsFilter->Add(new wxTextCtrl(parent, ID_OBJECTS_NAMEFILTER, "", wxDefaultPosition, wxSize(140, -1)), 1,
                     wxALIGN_CENTRE | wxALL, 0);
  objects->Add(objectsFilter, 0, wxGROW | wxALL, 5);
  item0->Add(objects, 1, wxGROW, 5);

  wxBoxSizer* channels = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* channelsTop = new wxBoxSizer(wxHORIZONTAL);
  channelsTop->Add(new wxStaticText(parent, ID_LABEL, "Channels"), 0, wxALIGN_CENTRE, 5);
  channelsTop->Add(new wxChoice(parent, ID_CHANNELS_TYPEFILTER, wxDefaultPosition, wxSize(140, -1),
                                strings({"Display All", "Display X-Form", "Display Specific", "Display Texture",
                                         "Display Deformation", "Display Morph", "Display Constraint",
                                         "Display Viduror"})),
                   0, wxALIGN_CENTRE | wxLEFT, 5);
  channels->Add(channelsTop, 0, wxALIGN_RIGHT | wxALL, 5);
  channels->Add(new wxListBox(parent, ID_CHANNELS, wxDefaultPosition, listRoom, 0, nullptr, wxLB_SINGLE),
                1, wxGROW | wxLEFT | wxRIGHT | wxTOP, 5);
  channels->Add(new wxCheckBox(parent, ID_ANIMATABLE_ONLY, "Display Animatable Only"), 0,
                wxALL, 5);
  item0->Add(channels, 1, wxGROW, 5);
  return finish(parent, item0, call_fit, set_sizer);
}

// The settings stand in a left column of fixed width, in three framed groups; the custom channels
// on the right have the proportion and take the rest of the width.
wxSizer* MyDialogPreferences(wxWindow* parent, bool call_fit, bool set_sizer) {
  wxBoxSizer* item0 = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
  wxBoxSizer* settings = new wxBoxSizer(wxVERTICAL);

  wxStaticBoxSizer* execution = framed(parent, "Execution Options");
  wxBoxSizer* start = new wxBoxSizer(wxHORIZONTAL);
  // The three frame rows are aligned to the right and each ends in a field 60 wide, so the fields
  // line up although the labels before them differ in width.
  start->Add(new wxStaticText(parent, ID_LABEL, "Start Frame"), 0, wxALIGN_CENTRE, 5);
  start->Add(new wxTextCtrl(parent, ID_START_FRAME, "", wxDefaultPosition, wxSize(60, -1)), 0, wxALIGN_CENTRE, 5);
  execution->Add(start, 0, wxALIGN_RIGHT | wxTOP, 5);
  wxBoxSizer* end = new wxBoxSizer(wxHORIZONTAL);
  // The label of this row is itself a check box, so the end frame can be switched on or off apart
  // from the number in the field.
  end->Add(new wxCheckBox(parent, ID_END_FRAME_CHECK, "End Frame"), 0, wxALIGN_CENTRE, 5);
  end->Add(new wxTextCtrl(parent, ID_END_FRAME, "", wxDefaultPosition, wxSize(60, -1)), 0, wxALIGN_CENTRE, 5);
  execution->Add(end, 0, wxALIGN_RIGHT, 5);
  wxBoxSizer* nth = new wxBoxSizer(wxHORIZONTAL);
  nth->Add(new wxStaticText(parent, ID_LABEL, "Every Nth Frame"), 0, wxALIGN_CENTRE, 5);
  nth->Add(new wxTextCtrl(parent, ID_NTH_FRAME, "", wxDefaultPosition, wxSize(60, -1)), 0, wxALIGN_CENTRE, 5);
  execution->Add(nth, 0, wxALIGN_RIGHT, 5);
  const struct {
    int id;
    const char* label;
  } boxes[] = {{ID_SET_KEYFRAMES, "Set Keyframes"}, {ID_UPDATE_ALL_FRAMES, "Update All Frames"}, {ID_MUTE, "Mute"}};
  // Another plain option needs only a row in the table above. The spacer in front indents each box
  // by 20 pixels.
  for (const auto& b : boxes) {
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(kSpacer.x, kSpacer.y, 0, wxALIGN_CENTRE, 5);
    row->Add(new wxCheckBox(parent, b.id, b.label), 0, wxALIGN_CENTRE, 5);
    execution->Add(row, 0, 0, 5);
  }
  settings->Add(execution, 0, wxGROW, 5);

  wxStaticBoxSizer* editor = framed(parent, "Editor");
  wxBoxSizer* font = new wxBoxSizer(wxHORIZONTAL);
  // The two labels sit in separate rows that know nothing of each other's width, so both are
  // created before either row is filled and then given one common least width.
  wxStaticText* fontLabel = new wxStaticText(parent, ID_LABEL, "Fontname", wxDefaultPosition, wxSize(60, -1));
  wxStaticText* sizeLabel = new wxStaticText(parent, ID_LABEL, "Textsize", wxDefaultPosition, wxSize(60, -1));
  // 60 pixels, or as wide as this toolkit's font needs, alike for both so the choices align.
  int labelWidth = std::max({60, fontLabel->GetBestSize().x, sizeLabel->GetBestSize().x});
  fontLabel->SetMinSize(wxSize(labelWidth, -1));
  sizeLabel->SetMinSize(wxSize(labelWidth, -1));
  font->Add(fontLabel, 0, wxALIGN_CENTRE | wxRIGHT, 5);
  // A choice selects nothing by itself, so the stored font and size have to be set once the window
  // is built.
  font->Add(new wxChoice(parent, ID_FONTNAME, wxDefaultPosition, wxSize(100, -1),
                         strings({"Arial", "Courier", "Helvetica", "Monaco", "Times"})),
            0, wxALIGN_CENTRE | wxLEFT, 5);
  editor->Add(font, 0, wxLEFT | wxTOP, 5);
  wxBoxSizer* size = new wxBoxSizer(wxHORIZONTAL);
  size->Add(sizeLabel, 0, wxALIGN_CENTRE | wxRIGHT, 5);
  // The sizes run without a gap from 8 to 14, so the entry at position i stands for i + 8 points:
  // position 0 is 8 and position 6 is 14. A size added in the middle would break that relation.
  size->Add(new wxChoice(parent, ID_TEXTSIZE, wxDefaultPosition, wxSize(100, -1),
                         strings({"8 Pt", "9 Pt", "10 Pt", "11 Pt", "12 Pt", "13 Pt", "14 Pt"})),
            0, wxALIGN_CENTRE | wxLEFT, 5);
  editor->Add(size, 0, wxLEFT | wxTOP, 5);
  wxBoxSizer* external = new wxBoxSizer(wxHORIZONTAL);
  external->Add(new wxCheckBox(parent, ID_EXTERNAL_EDITOR, "External Editor"), 0, wxALIGN_CENTRE | wxRIGHT, 5);
  external->Add(new wxButton(parent, ID_BROWSE, "Browse"), 0, wxALIGN_CENTRE | wxRIGHT, 5);
  editor->Add(external, 0, wxALIGN_CENTRE | wxTOP, 5);
  // Grows to the full width of the group, since the name that replaces the placeholder may well be
  // longer.
  editor->Add(new wxStaticText(parent, ID_EDITOR_NAME, kEditorNamePlaceholder), 0, wxGROW | wxTOP | wxBOTTOM, 5);
  settings->Add(editor, 1, wxGROW, 5);

  wxStaticBoxSizer* global = framed(parent, "Global");
  wxBoxSizer* virtualRow = new wxBoxSizer(wxHORIZONTAL);
  virtualRow->Add(kSpacer.x, kSpacer.y, 0, wxALIGN_CENTRE, 5);
  virtualRow->Add(new wxCheckBox(parent, ID_VIRTUAL_CHANNELS, "Virtual Channels"), 0, wxALIGN_CENTRE | wxTOP, 5);
  global->Add(virtualRow, 0, 0, 5);
  settings->Add(global, 0, wxGROW, 5);
  columns->Add(settings, 0, wxALL, 5);

  wxBoxSizer* customs = new wxBoxSizer(wxVERTICAL);
  wxStaticBoxSizer* list = framed(parent, "Ravlex Custom Channels");
  // Multiple selection: each click switches one line on or off without a modifier key, so several
  // channels can be marked before a button is pressed.
  list->Add(new wxListBox(parent, ID_CUSTOM_CHANNELS, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_MULTIPLE),
            1, wxGROW | wxALL, 5);
  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(parent, ID_ADD_SOCKET, "Add"), 0, wxALIGN_CENTRE | wxALL, 5);
  buttons->Add(new wxButton(parent, ID_REMOVE_SOCKET, "Remove"), 0, wxALIGN_CENTRE | wxALL, 5);
  list->Add(buttons, 0, wxALIGN_CENTRE, 5);
  customs->Add(list, 1, wxGROW, 5);
  columns->Add(customs, 1, wxGROW | wxALL, 5);
  item0->Add(columns, 1, wxGROW | wxALL, 5);
  return finish(parent, item0, call_fit, set_sizer);
}

// A single text field that fills its window; 80 by 40 is only the starting size, since the
// proportion and wxGROW let it take whatever room there is.
wxSizer* MyDialogTextbrowser(wxWindow* parent, bool call_fit, bool set_sizer) {
  wxBoxSizer* item0 = new wxBoxSizer(wxVERTICAL);
  item0->Add(new wxTextCtrl(parent, ID_TEXTBROWSER, "", wxDefaultPosition, wxSize(80, 40), wxTE_MULTILINE), 1,
             wxGROW | wxALL, 5);
  return finish(parent, item0, call_fit, set_sizer);
}

// A form with a type, a name and two buttons. It is a plain builder like the others: the caller
// decides through the two flags whether the sizer is attached and the window fitted.
wxSizer* MyDialogAddSocket(wxWindow* parent, bool call_fit, bool set_sizer) {
  wxBoxSizer* item0 = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* type = new wxBoxSizer(wxHORIZONTAL);
  wxStaticText* typeLabel = new wxStaticText(parent, ID_LABEL, "Type:");
  wxStaticText* nameLabel = new wxStaticText(parent, ID_LABEL, "Name:");
  // Both labels are created before their rows because the common width depends on both. It keeps
  // the type choice and the name field starting at the same place.
  fitColumn({typeLabel, nameLabel}, 40);
  type->Add(typeLabel, 0, wxALIGN_CENTRE | wxALL, 5);
  // Nothing is selected at first, so code that reads the choice has to select an entry or be ready
  // for none. The position in this list is what tells the types apart: Float Point is 0 and RGBA
  // is 3.
  type->Add(new wxChoice(parent, ID_SOCKET_TYPE, wxDefaultPosition, wxSize(130, -1),
                         strings({"Float Point", "Vector", "RGB", "RGBA"})),
            0, wxALIGN_CENTRE | wxALL, 5);
  item0->Add(type, 0, wxGROW | wxALL, 5);
  wxBoxSizer* name = new wxBoxSizer(wxHORIZONTAL);
  name->Add(nameLabel, 0, wxALIGN_CENTRE | wxALL, 5);
  // wxTE_PROCESS_ENTER makes the field send its own event when Enter is pressed, instead of the
  // key going to the default button. That event needs a handler if Enter is to add the channel
  // from here.
  name->Add(new wxTextCtrl(parent, ID_SOCKET_NAME, "", wxDefaultPosition, wxSize(250, -1), wxTE_PROCESS_ENTER), 1,
            wxALIGN_CENTRE | wxALL, 5);
  item0->Add(name, 0, wxGROW | wxALL, 5);
  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  // Ids of its own instead of wxID_CANCEL and wxID_OK, so a dialog's built-in handling of those
  // two does not close it: both buttons need handlers.
  buttons->Add(new wxButton(parent, ID_SOCKET_CANCEL, "Cancel"), 0, wxALIGN_CENTRE | wxALL, 5);
  wxButton* add = new wxButton(parent, ID_SOCKET_ADD, "Add");
  add->SetDefault();
  buttons->Add(add, 0, wxALIGN_CENTRE | wxALL, 5);
  item0->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
  return finish(parent, item0, call_fit, set_sizer);
}
