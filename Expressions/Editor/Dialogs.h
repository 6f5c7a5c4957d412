#ifndef DIALOGS_H
#define DIALOGS_H

#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>

class wxStaticText;
class wxTextCtrl;
class wxChoice;
class wxSizer;

// The last-error dialog: the line, the error text, and the expression around the error with
// the failing part in bold; "Explain" opens the manual's page of the error number.
class MyExecuteErrorDialog : public wxDialog {
 public:
  MyExecuteErrorDialog(wxWindow* _parent, const char* _line, const char* _error, const char* _exp1,
                       const char* _exp2, const char* _exp3);
  void OnButtonExplain(wxCommandEvent& event);
  void OnButtonOK(wxCommandEvent& event);

  wxStaticText* line_txt;
  wxStaticText* error_txt;
  wxStaticText* exp1_txt;
  wxStaticText* exp2_txt;
  wxStaticText* exp3_txt;
  wxSizer* item0 = nullptr;
  long error_num;

 private:
  wxDECLARE_EVENT_TABLE();
};

// "Add Custom Channel": a name and one of the types "Float Point", "Vector", "RGB", "RGBA".
class RVDialog_addsocket : public wxDialog {
 public:
  RVDialog_addsocket(wxWindow* _parent, wxString defaultname, long defaulttype);
  void OnButtonAdd(wxCommandEvent& event);
  void OnButtonCancel(wxCommandEvent& event);

  wxString socketname;
  long sockettype;
  wxTextCtrl* ctrl_text_name;
  wxChoice* ctrl_choice_type;
  wxSizer* item0;

 private:
  void Take();
  wxDECLARE_EVENT_TABLE();
};

// Every modal dialog of the editor is shown through here. A watcher, when one is set, is
// called from inside the dialog's loop once the dialog is up (tests look at it and press its
// buttons).
int RunModal(wxDialog* dialog);
void SetModalWatcher(std::function<void(wxDialog*)> watcher);

// A message to the user, through the watcher when one is set.
void ShowEditorMessage(wxWindow* parent, const wxString& text, const wxString& title);
void SetMessageWatcher(std::function<void(const wxString& text, const wxString& title)> watcher);

#endif
