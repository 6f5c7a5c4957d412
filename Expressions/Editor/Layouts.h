#ifndef LAYOUTS_H
#define LAYOUTS_H

class wxWindow;
class wxSizer;

// The control trees of the editor's windows. Each function creates its controls as children
// of parent, nested in sizers, and answers the top sizer; with set_sizer it becomes the
// parent's sizer, and with call_fit too the parent's minimum size follows it.
wxSizer* MyDialogMain(wxWindow* parent, bool call_fit, bool set_sizer);
wxSizer* MyDialogEditor(wxWindow* parent, bool call_fit, bool set_sizer);
wxSizer* MyDialogChannels(wxWindow* parent, bool call_fit, bool set_sizer);
wxSizer* MyDialogPreferences(wxWindow* parent, bool call_fit, bool set_sizer);
wxSizer* MyDialogTextbrowser(wxWindow* parent, bool call_fit, bool set_sizer);
wxSizer* MyDialogAddSocket(wxWindow* parent, bool call_fit, bool set_sizer);

// The text of the external editor's label before the window fills it in.
extern const char kEditorNamePlaceholder[];

#endif
