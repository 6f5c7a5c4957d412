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

// The gadgets of an instance whose window is filled, or null.
inline wxGadgetPointersRec* Gadgets(PluginDataRec* theData) {
  return theData != nullptr ? theData->wxGadgets : nullptr;
}

#endif
