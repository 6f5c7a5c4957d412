/*
 * Lays out an error report and an add-channel form, and offers one way to run a modal dialog and
 * one to show a message, both open to a watcher. The error report takes its texts at construction
 * and its error number afterwards, through a public member. The channel form leaves its result in
 * public members, so its owner can read them after the modal loop has ended. The two watchers are
 * file-wide state and stay in force until they are replaced.
 */
#include "Dialogs.h"

#include <wx/wx.h>

#include "EditorIds.h"
#include "Layouts.h"
#include "Manual.h"

wxBEGIN_EVENT_TABLE(MyExecuteErrorDialog, wxDialog)
  EVT_BUTTON(ID_ERROR_EXPLAIN, MyExecuteErrorDialog::OnButtonExplain)
  EVT_BUTTON(ID_ERROR_OK, MyExecuteErrorDialog::OnButtonOK)
wxEND_EVENT_TABLE()

namespace {

// Texts of the plug-in's own 8-bit strings.
wxString latin1(const char* text) { return wxString(text != nullptr ? text : "", wxConvISO8859_1); }

}  // namespace

MyExecuteErrorDialog::MyExecuteErrorDialog(wxWindow* _parent, const char* _line, const char* _error,
                                           const char* _exp1, const char* _exp2, const char* _exp3)
    : wxDialog(_parent, -1, "Modal dialog", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU,
               "dialog"),
      error_num(0) {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* first = new wxBoxSizer(wxHORIZONTAL);
  first->Add(new wxStaticText(this, ID_ERROR_LINE, latin1(_line), wxDefaultPosition, wxSize(70, -1)), 1,
             wxALIGN_CENTRE | wxALL, 5);
  first->Add(new wxStaticText(this, ID_ERROR_TEXT, latin1(_error), wxDefaultPosition, wxSize(300, -1)), 0,
             wxALIGN_CENTRE | wxALL, 5);
  top->Add(first, 1, wxGROW | wxALL, 5);
  wxBoxSizer* second = new wxBoxSizer(wxHORIZONTAL);
  // The expression comes in three pieces set side by side. Only the outer two have a side border,
  // so "a + ", "b / 0" and " + c" read as one line with the middle piece bold.
  wxStaticText* before = new wxStaticText(this, ID_ERROR_BEFORE, latin1(_exp1));
  before->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ""));
  second->Add(before, 0, wxALIGN_CENTRE | wxLEFT | wxTOP | wxBOTTOM, 5);
  wxStaticText* middle = new wxStaticText(this, ID_ERROR_MIDDLE, latin1(_exp2));
  middle->SetFont(wxFont(13, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, ""));
  second->Add(middle, 0, wxALIGN_CENTRE | wxTOP | wxBOTTOM, 5);
  wxStaticText* after = new wxStaticText(this, ID_ERROR_AFTER, latin1(_exp3));
  after->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ""));
  second->Add(after, 0, wxALIGN_CENTRE | wxRIGHT | wxTOP | wxBOTTOM, 5);
  top->Add(second, 0, wxGROW | wxALL, 5);
  wxBoxSizer* third = new wxBoxSizer(wxHORIZONTAL);
  third->Add(new wxButton(this, ID_ERROR_EXPLAIN, "Explain"), 0, wxALIGN_CENTRE | wxALL, 5);
  // This empty space has proportion 1, so spare width goes here and pushes the two buttons apart.
  third->Add(20, 20, 1, wxALIGN_CENTRE | wxALL, 5);
  third->Add(new wxButton(this, ID_ERROR_OK, "OK"), 0, wxALIGN_CENTRE | wxALL, 5);
  top->Add(third, 1, wxGROW | wxALL, 5);

  SetAutoLayout(true);
  SetSizer(top);
  top->Fit(this);
  top->SetSizeHints(this);
  Centre(wxBOTH);
  line_txt = static_cast<wxStaticText*>(FindWindow(ID_ERROR_LINE));
  error_txt = static_cast<wxStaticText*>(FindWindow(ID_ERROR_TEXT));
  exp1_txt = static_cast<wxStaticText*>(FindWindow(ID_ERROR_BEFORE));
  exp2_txt = static_cast<wxStaticText*>(FindWindow(ID_ERROR_MIDDLE));
  exp3_txt = static_cast<wxStaticText*>(FindWindow(ID_ERROR_AFTER));
}

// The constructor leaves error_num at 0, so the code that shows the dialog must set it before the
// user can press Explain.
void MyExecuteErrorDialog::OnButtonExplain(wxCommandEvent&) {
  ShowHTMLErrorPage(int32_t(error_num));
  Close(true);
}

void MyExecuteErrorDialog::OnButtonOK(wxCommandEvent&) { Close(true); }

wxBEGIN_EVENT_TABLE(RVDialog_addsocket, wxDialog)
  EVT_BUTTON(ID_SOCKET_CANCEL, RVDialog_addsocket::OnButtonCancel)
  EVT_BUTTON(ID_SOCKET_ADD, RVDialog_addsocket::OnButtonAdd)
wxEND_EVENT_TABLE()

RVDialog_addsocket::RVDialog_addsocket(wxWindow* _parent, wxString defaultname, long defaulttype)
    : wxDialog(_parent, -1, "Modal dialog", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU,
               "dialog"),
      socketname(defaultname),
      sockettype(defaulttype) {
  // The controls are created here, so the lookups by id below have to come after it.
  item0 = MyDialogAddSocket(this, true, true);
  Centre(wxBOTH);
  ctrl_text_name = static_cast<wxTextCtrl*>(FindWindow(ID_SOCKET_NAME));
  ctrl_choice_type = static_cast<wxChoice*>(FindWindow(ID_SOCKET_TYPE));
  ctrl_text_name->SetValue(socketname);
  ctrl_choice_type->SetSelection(int(sockettype));
  SetTitle("Add Custom Channel");
  // Enter in the name field presses "Add", as the default button does.
  ctrl_text_name->Bind(wxEVT_TEXT_ENTER, &RVDialog_addsocket::OnButtonAdd, this);
}

// GetSelection counts the types from 0 and gives -1 when none is selected.
void RVDialog_addsocket::Take() {
  socketname = ctrl_text_name->GetValue();
  sockettype = ctrl_choice_type->GetSelection();
}

void RVDialog_addsocket::OnButtonAdd(wxCommandEvent&) {
  Take();
  EndModal(wxID_OK);
}

// The fields are copied here too, so only the modal result tells the caller that the user
// cancelled.
void RVDialog_addsocket::OnButtonCancel(wxCommandEvent&) {
  Take();
  EndModal(wxID_CANCEL);
}

namespace {
std::function<void(wxDialog*)> gModalWatcher;
std::function<void(const wxString&, const wxString&)> gMessageWatcher;
}  // namespace

void SetModalWatcher(std::function<void(wxDialog*)> watcher) { gModalWatcher = std::move(watcher); }
void SetMessageWatcher(std::function<void(const wxString&, const wxString&)> watcher) {
  gMessageWatcher = std::move(watcher);
}

int RunModal(wxDialog* dialog) {
  if (gModalWatcher) {
    // The call is queued before ShowModal blocks and runs once the dialog's own loop handles
    // pending events. The lambda holds a copy, so replacing the global watcher in between does not
    // affect it.
    std::function<void(wxDialog*)> watcher = gModalWatcher;
    dialog->CallAfter([watcher, dialog] { watcher(dialog); });
  }
  return dialog->ShowModal();
}

void ShowEditorMessage(wxWindow* parent, const wxString& text, const wxString& title) {
  // With a watcher set no box opens and nothing waits for the user.
  if (gMessageWatcher) {
    gMessageWatcher(text, title);
    return;
  }
  wxMessageBox(text, title, wxOK | wxICON_ERROR, parent);
}
