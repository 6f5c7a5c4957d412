/*
 * Converts text between the plug-in's bytes, its strings with a leading length byte and the
 * toolkit's strings, and character offsets to positions in the styled text and back.
 */
#include "EditorText.h"

#include <wx/stc/stc.h>

#include <cstring>

wxString ToWx(const char* bytes, size_t size) {
  wxString text;
  text.reserve(size);
  // Going through uint8_t keeps bytes above 127 positive: a signed char of -23 becomes character
  // 233.
  for (size_t i = 0; i < size; ++i) text += wxUniChar(unsigned(uint8_t(bytes[i])));
  return text;
}

wxString ToWx(const std::string& bytes) { return ToWx(bytes.data(), bytes.size()); }

wxString PToWx(const unsigned char* p) { return ToWx(reinterpret_cast<const char*>(p + 1), p[0]); }

std::string FromWx(const wxString& text) {
  std::string bytes;
  bytes.reserve(text.length());
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    wxUniChar c = *it;
    bytes += c.GetValue() < 256 ? char(uint8_t(c.GetValue())) : '?';
  }
  return bytes;
}

// Cuts at max bytes and writes no closing zero, so p needs max + 1 bytes.
void WxToP(const wxString& text, unsigned char* p, size_t max) {
  std::string bytes = FromWx(text);
  size_t n = bytes.size() > max ? max : bytes.size();
  p[0] = uint8_t(n);
  std::memcpy(p + 1, bytes.data(), n);
}

int CharToPos(wxStyledTextCtrl* stc, long offset) {
  if (offset <= 0) return 0;
  int position = stc->PositionRelative(0, int(offset));
  // Past the end the control answers 0.
  return position <= 0 ? stc->GetLength() : position;
}

long PosToChar(wxStyledTextCtrl* stc, int position) { return stc->CountCharacters(0, position); }
