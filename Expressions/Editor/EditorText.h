#ifndef EDITORTEXT_H
#define EDITORTEXT_H

#include <wx/string.h>

#include <string>

#include "PluginDataRec.h"

class wxStyledTextCtrl;

// The plug-in's texts are 8-bit (a byte a character); the window's are the toolkit's. Every
// byte has its character and back, so no text is lost on the way (a character the 8-bit set
// lacks becomes '?').
wxString ToWx(const char* bytes, size_t size);
wxString ToWx(const std::string& bytes);
wxString PToWx(const unsigned char* p);
std::string FromWx(const wxString& text);
void WxToP(const wxString& text, unsigned char* p, size_t max = 255);

// The styled text's positions of character offsets of its text, and back.
int CharToPos(wxStyledTextCtrl* stc, long offset);
long PosToChar(wxStyledTextCtrl* stc, int position);

// Linked channel names in their style (16) wherever the text names them, one word or dotted:
// the lexer of the styled text ends its words at a dot, so the names are put on after it.
// SetSourceNames takes the names (blank-separated, as keyword list 1 holds them) and styles
// the text at once; the control keeps them so on every later change of its text.
void SetSourceNames(wxStyledTextCtrl* stc, const std::string& names);
void StyleSourceNames(wxStyledTextCtrl* stc);

// The gadgets of an instance whose window is filled, or null.
inline wxGadgetPointersRec* Gadgets(PluginDataRec* theData) {
  return theData != nullptr ? theData->wxGadgets : nullptr;
}

#endif
