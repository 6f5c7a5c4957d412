/*
 * Keeps the editor window's controls together in one record of plain pointers, and only names the
 * wx classes ahead, so that including it does not pull in the toolkit's control headers.
 */
#ifndef EDITORGADGETS_H
#define EDITORGADGETS_H

class wxFrame;
class wxNotebook;
class wxChoice;
class wxListBox;
class wxTextCtrl;
class wxStaticBitmap;
class wxStyledTextCtrl;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxFindReplaceDialog;

// The editor window's controls, found by id once the layout is built, so that every command
// and the plug-in's list fillers reach them through the instance (PluginDataRec::wxGadgets).
struct wxGadgetPointersRec {
  // The updates of the Functions menu items leave the items alone until this is true, even when
  // the record itself exists.
  bool initialized;
  // The record has no destructor and owns none of these windows: the toolkit destroys a control
  // together with its parent.
  wxFrame* window;
  wxNotebook* tabswitch;
  wxChoice* pulldown_sources_typefilter;
  wxListBox* listbox_sources;
  wxTextCtrl* text_sources_namefilter;
  wxStaticBitmap* bitmap_status;
  long bitmap_lastbitmap;
  // Its text is in the toolkit's characters, so the commands pass it through FromWx and ToWx.
  wxStyledTextCtrl* text_expression;
  wxButton* button_update_project;
  wxChoice* pulldown_objects_typefilter;
  wxListBox* listbox_objects;
  wxTextCtrl* text_objects_namefilter;
  wxChoice* pulldown_channels_typefilter;
  wxListBox* listbox_channels;
  wxCheckBox* checkbox_channels_animatable_only;
  wxTextCtrl* text_startframe;
  wxTextCtrl* text_endframe;
  wxCheckBox* checkbox_endframe;
  wxTextCtrl* text_nth_frame;
  wxCheckBox* checkbox_set_keyframes;
  wxChoice* pulldown_textfont;
  wxChoice* pulldown_textsize;
  wxCheckBox* checkbox_update_all_frames;
  wxCheckBox* checkbox_mute;
  wxCheckBox* checkbox_launch_editor;
  wxButton* button_browse;
  wxStaticText* text_editorname;
  wxListBox* listbox_viduror;
  wxButton* button_remove_socket;
  wxCheckBox* checkbox_strict_syntax;
  wxCheckBox* checkbox_virtual_channels;
  wxFindReplaceDialog* dlg_findreplace;
};

#endif
