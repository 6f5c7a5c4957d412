// The expression's styled text: its set-up (lexer, styles, keywords, margins, folding), the
// fold states kept in the instance, the Edit commands on whichever text has the focus, and
// find and replace.

#include <wx/wx.h>
#include <wx/fdrepdlg.h>
#include <wx/fontutil.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "EditorLists.h"
#include "EditorText.h"
#include "MyFrame.h"
#include "PString.h"
#include "PluginSupport.h"
#include "Preferences.h"

// The keyword lists 0 and 3 of the editor's colouring: fixed texts of the editor.
const char CppWordlist1[] =
    "do else for if while setup create_cross create_box create_joint create_bone create_camera "
    "create_cameralight create_parallellight create_radiallight create_ambientlight create_spotlight "
    "create_tubelight create_radialdomeilluminator create_radialboxilluminator create_smoker vec vec4 float "
    "double int long bool string data abs alias angle av placeat beep ceil console coord cross deg delta "
    "distance dnoise exp exists fact floor fmod hermite length linstep log log10 lookat max mag min noise "
    "noise2d noise3d noise4d pow rad random rand round seed speed sign smoothstep spat sqr sqrt trunc unit "
    "vspeed xcomp ycomp zcomp sin acos asin atan clamp cos cosh sinh tan tanh textstring numberstring object "
    "makevec makevec4";
const char CppWordlist3[] =
    "frame fps time ispixlor ismovicor pi acres_per_sq_km air_density air_mol_mass atm_per_psi avogadro "
    "boltzmann speed_light cm_per_in true false coulomb_const deg_per_rad earth_esc_spd earth_grav earth_mass "
    "earth_radius earth_to_moon earth_to_sun erg_per_joule eulers_const ft_per_m gas_const gauss_per_tesla "
    "gm_per_oz golden_ratio hbar joule_per_btu joule_per_cal joule_per_ftlb joule_per_kwh kg_per_slug "
    "km_per_mi knots_per_mph lbs_per_kg lit_per_gal moon_grav moon_mass moon_period moon_radius oz_per_gal "
    "pasc_per_atm pasc_per_psi pasc_per_torr solar_const speed_of_sound sun_mass sun_radius starttime "
    "totalframes watts_per_hp zero_deg_cels";

// The find settings of every find dialog of the process. Every search goes forward, which the
// dialog's (disabled) direction shows.
wxFindReplaceData s_FindReplaceData(wxFR_DOWN);

namespace {

constexpr int kHeaderFlag = 0x2000;  // wxSTC_FOLDLEVELHEADERFLAG
constexpr int kLexerCpp = 3;         // wxSTC_LEX_CPP
constexpr int kMacCharset = 77;

long prefLong(PluginDataRec* theData, const char* label, long otherwise) {
  unsigned char p[256];
  CToPString(label, p);
  return Prefs_GetLong(theData, p, int32_t(otherwise));
}

void setPrefLong(PluginDataRec* theData, const char* label, long value) {
  unsigned char p[256];
  CToPString(label, p);
  Prefs_SetLong(theData, p, int32_t(value));
}

wxFont chosenFont(wxGadgetPointersRec* g) {
  int size = g->pulldown_textsize->GetSelection();
  wxFont font(size + 8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "",
              wxFONTENCODING_DEFAULT);
  translate_rvFontID_to_wxFontID(g->pulldown_textfont->GetSelection(), &font);
  return font;
}

void setFonts(wxStyledTextCtrl* stc, const wxFont& font) {
  for (int style = 0; style <= 38; ++style) stc->StyleSetFont(style, const_cast<wxFont&>(font));
}

bool nameCharacter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '$' ||
         c == '.' || c == '_';
}

constexpr int kSourceStyle = 16;  // keyword list 1 of the lexer
constexpr int kIdentifierStyle = 11;

// What the control keeps of its source names: longest first, so that "a.b.X" wins over "a.b".
class SourceNames : public wxClientData {
 public:
  std::vector<std::string> names;  // as the control's bytes (UTF-8)
  bool stale = true;
};

SourceNames* namesOf(wxStyledTextCtrl* stc) { return static_cast<SourceNames*>(stc->GetClientObject()); }

bool wordCharacter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '#' ||
         c == '$';
}

}  // namespace

void SetSourceNames(wxStyledTextCtrl* stc, const std::string& names) {
  SourceNames* kept = namesOf(stc);
  if (kept == nullptr) {
    kept = new SourceNames;
    stc->SetClientObject(kept);
  }
  kept->names.clear();
  std::istringstream words(names);
  std::string w;
  while (words >> w) kept->names.push_back(std::string(ToWx(w).utf8_str().data()));
  std::sort(kept->names.begin(), kept->names.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  stc->SetKeyWords(1, ToWx(names));
  StyleSourceNames(stc);
}

void StyleSourceNames(wxStyledTextCtrl* stc) {
  SourceNames* kept = namesOf(stc);
  if (kept == nullptr) return;
  kept->stale = false;
  stc->Colourise(0, -1);
  const int length = stc->GetLength();
  if (!kept->names.empty()) {
    wxCharBuffer raw = stc->GetTextRaw();
    const char* text = raw.data();
    for (int at = 0; at < length; ++at) {
      if (at > 0 && (wordCharacter(text[at - 1]) || text[at - 1] == '.')) continue;
      int style = stc->GetStyleAt(at);
      // Not inside comments, texts and numbers.
      if (style != kIdentifierStyle && style != kSourceStyle) continue;
      for (const std::string& name : kept->names) {
        size_t n = name.size();
        if (size_t(length - at) < n || std::memcmp(text + at, name.data(), n) != 0) continue;
        if (at + int(n) < length && wordCharacter(text[at + n])) continue;
        stc->StartStyling(at);
        stc->SetStyling(int(n), kSourceStyle);
        at += int(n) - 1;
        break;
      }
    }
  }
  // All of the text counts as styled: the lexer starts again only where the text changes.
  stc->StartStyling(length);
}

void translate_rvFontID_to_wxFontID(long rvID, wxFont* fnt) {
  const char* faces[] = {"Arial", "Courier New", "Helvetica", "Microsoft Sans Serif", "Times New Roman"};
  if (rvID < 0 || rvID >= 5) return;
  // The name is given as it stands: the font system finds a face for it where the machine
  // lacks it (the toolkit's own setter refuses a name it does not know).
  wxNativeFontInfo info = *fnt->GetNativeFontInfo();
  info.SetFaceName(faces[rvID]);
  fnt->SetNativeFontInfo(info);
}

void MyFrame::SetupStyledText() {
  wxGadgetPointersRec* g = Gadgets(theData);
  wxStyledTextCtrl* stc = g->text_expression;
  stc->StyleClearAll();
  stc->SetLexer(kLexerCpp);
  // Choosing the lexer drops the keyword lists given before; the source names go on again.
  SetSourceNames(stc, SourceKeywords(theData));
  // The lexer styles a changed line again when it is drawn; the names are put on after it.
  stc->Bind(wxEVT_STC_MODIFIED, [stc](wxStyledTextEvent& event) {
    event.Skip();
    if (SourceNames* kept = namesOf(stc)) kept->stale = true;
  });
  stc->Bind(wxEVT_STC_PAINTED, [stc](wxStyledTextEvent& event) {
    event.Skip();
    SourceNames* kept = namesOf(stc);
    if (kept != nullptr && kept->stale) StyleSourceNames(stc);
  });
  // Only typing and other changes of the text itself mark the expression changed: the fold
  // levels that the lexer sets while the window paints would count as changes too, and a
  // compiled expression would be dropped each time the window is drawn.
  stc->SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);

  long fontId = prefLong(theData, "EditorFontNameID", 3);
  long size = prefLong(theData, "EditorFontSize", 10);
  g->pulldown_textfont->SetSelection(fontId >= 0 && fontId < 5 ? int(fontId) : wxNOT_FOUND);
  g->pulldown_textsize->SetSelection(size >= 8 && size <= 14 ? int(size - 8) : 2);
  wxFont font = chosenFont(g);
  for (int style = 0; style <= 38; ++style) {
    stc->StyleSetFont(style, font);
    stc->StyleSetCharacterSet(style, kMacCharset);
    stc->StyleSetForeground(style, *wxBLACK);
    stc->StyleSetBackground(style, *wxWHITE);
  }
  const wxColour red(220, 0, 0), blue(0, 0, 255), darkGrey(47, 47, 47);
  const struct {
    int style;
    wxColour fore;
    bool bold;
  } table[] = {{32, *wxBLACK, false}, {1, red, false},         {2, red, false},
               {3, red, false},       {4, blue, false},        {6, darkGrey, false},
               {7, darkGrey, false},  {10, *wxBLACK, false},   {5, wxColour(0, 0, 160), true},
               {16, wxColour(0, 70, 0), false}, {19, wxColour(160, 0, 0), true}};
  for (const auto& t : table) {
    stc->StyleSetForeground(t.style, t.fore);
    stc->StyleSetBackground(t.style, *wxWHITE);
    stc->StyleSetBold(t.style, t.bold);
    if (t.style == 5) stc->SetKeyWords(0, CppWordlist1);
    if (t.style == 19) stc->SetKeyWords(3, CppWordlist3);
  }
  stc->SetVisiblePolicy(wxSTC_VISIBLE_SLOP | wxSTC_VISIBLE_STRICT, 1);
  stc->SetXCaretPolicy(wxSTC_CARET_SLOP | wxSTC_CARET_STRICT | wxSTC_CARET_EVEN, 1);
  stc->SetYCaretPolicy(wxSTC_CARET_SLOP | wxSTC_CARET_STRICT | wxSTC_CARET_EVEN, 1);
  stc->StyleSetForeground(34, *wxBLACK);
  stc->StyleSetBackground(34, wxColour(0, 255, 0));
  stc->StyleSetForeground(35, *wxBLACK);
  stc->StyleSetBackground(35, wxColour(255, 0, 0));
  stc->StyleSetForeground(33, *wxBLACK);
  stc->StyleSetBackground(33, wxColour(192, 192, 192));

  stc->SetMarginType(0, wxSTC_MARGIN_NUMBER);
  stc->SetMarginWidth(0, stc->TextWidth(33, "_9999"));
  stc->SetMarginSensitive(0, false);
  stc->SetMarginType(1, wxSTC_MARGIN_SYMBOL);
  stc->SetMarginMask(1, wxSTC_MASK_FOLDERS);
  stc->SetMarginWidth(1, 16);
  stc->SetMarginSensitive(1, true);

  const wxColour grey(128, 128, 128);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_DOTDOTDOT, grey, grey);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_ARROWDOWN, grey, grey);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY, grey, grey);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_DOTDOTDOT, grey, *wxWHITE);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_ARROWDOWN, grey, *wxWHITE);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY, grey, grey);
  stc->MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY, grey, grey);

  for (const char* property : {"fold", "fold.comment", "fold.compact", "fold.preprocessor", "fold.html",
                               "fold.html.preprocessor", "fold.comment.python", "fold.quotes.python"})
    stc->SetProperty(property, "1");
  stc->SetFoldFlags(20);

  stc->SetTabWidth(4);
  stc->SetUseTabs(false);
  stc->SetTabIndents(true);
  stc->SetBackSpaceUnIndents(true);
  stc->SetIndent(4);
  stc->SetLayoutCache(wxSTC_CACHE_PAGE);
  // The toolkit's control keeps its text as UTF-8 (the only code page it takes); the
  // plug-in's 8-bit texts are converted on the way in and out (EditorText.h).
  stc->SetIndentationGuides(wxSTC_IV_REAL);
  stc->SetEOLMode(wxSTC_EOL_CR);
}

void MyFrame::OnTextSizeChange(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  setPrefLong(theData, "EditorFontSize", g->pulldown_textsize->GetSelection() + 8);
  setPrefLong(theData, "EditorFontNameID", g->pulldown_textfont->GetSelection());
  setFonts(g->text_expression, chosenFont(g));
}

void MyFrame::OnTextFontChange(wxCommandEvent& event) { OnTextSizeChange(event); }

void savefolds(PluginDataRec* theData) {
  wxStyledTextCtrl* stc = Gadgets(theData)->text_expression;
  int lines = stc->GetLineCount();
  std::free(theData->saved_linestate);
  std::free(theData->saved_linefolded);
  std::free(theData->saved_linevisible);
  theData->saved_numlines = lines;
  theData->saved_linestate = static_cast<int32_t*>(std::calloc(size_t(lines), sizeof(int32_t)));
  theData->saved_linefolded = static_cast<bool*>(std::calloc(size_t(lines), sizeof(bool)));
  theData->saved_linevisible = static_cast<bool*>(std::calloc(size_t(lines), sizeof(bool)));
  if (theData->saved_linestate == nullptr || theData->saved_linefolded == nullptr ||
      theData->saved_linevisible == nullptr) {
    std::free(theData->saved_linestate);
    std::free(theData->saved_linefolded);
    std::free(theData->saved_linevisible);
    theData->saved_linestate = nullptr;
    theData->saved_linefolded = theData->saved_linevisible = nullptr;
    theData->saved_numlines = 0;
    return;
  }
  for (int line = 0; line < lines; ++line) {
    int level = stc->GetFoldLevel(line);
    theData->saved_linestate[line] = level;
    theData->saved_linefolded[line] = (level & kHeaderFlag) != 0 && stc->GetFoldExpanded(line);
    theData->saved_linevisible[line] = stc->GetLineVisible(line);
  }
}

void restorefolds(PluginDataRec* theData) {
  if (theData->saved_linestate == nullptr) return;
  wxStyledTextCtrl* stc = Gadgets(theData)->text_expression;
  int lines = stc->GetLineCount();
  if (theData->saved_numlines < lines) lines = theData->saved_numlines;
  for (int line = 0; line < lines; ++line) stc->SetFoldLevel(line, theData->saved_linestate[line]);
  for (int line = 0; line < lines; ++line) {
    if (theData->saved_linestate[line] & kHeaderFlag) stc->SetFoldExpanded(line, theData->saved_linefolded[line]);
    if (!theData->saved_linevisible[line]) stc->HideLines(line, line);
  }
}

void MyFrame::OnMarginClick(wxStyledTextEvent& event) {
  if (event.GetMargin() != 1) return;
  wxStyledTextCtrl* stc = Gadgets(theData)->text_expression;
  int line = stc->LineFromPosition(event.GetPosition());
  if (stc->GetFoldLevel(line) & kHeaderFlag) stc->ToggleFold(line);
}

void MyFrame::OnTextDClicked(wxStyledTextEvent& event) {
  event.Skip();
  // After the control's own word selection, the name is taken whole.
  CallAfter([this] {
    wxGadgetPointersRec* g = Gadgets(theData);
    if (closedByInstance || g == nullptr) return;
    wxStyledTextCtrl* stc = g->text_expression;
    int start = stc->GetSelectionStart(), end = stc->GetSelectionEnd(), length = stc->GetLength();
    while (start > 0 && nameCharacter(stc->GetCharAt(start - 1))) --start;
    while (end < length && nameCharacter(stc->GetCharAt(end))) ++end;
    stc->SetSelection(start, end);
  });
}

// The Edit commands, on a focused text field first, then on the focused styled text.

void MyFrame::OnUndo(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Undo();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Undo();
}

void MyFrame::OnRedo(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Redo();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Redo();
}

// Cut and Paste end here: the menu event goes no further (the Functions menu's handler takes
// every other id). The change is announced with an event of its own.
void MyFrame::OnCut(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Cut();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Cut();
  else return;
  wxCommandEvent changed(wxEVT_TEXT);
  OnTextChanged(changed);
}

void MyFrame::OnCopy(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Copy();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Copy();
}

void MyFrame::OnPaste(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Paste();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Paste();
  else return;
  wxCommandEvent changed(wxEVT_TEXT);
  OnTextChanged(changed);
}

void MyFrame::OnSelectAll(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->SetSelection(0, t->GetLastPosition());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->SelectAll();
}

void MyFrame::OnUpdateUndo(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanUndo());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->CanUndo());
  else event.Enable(false);
}

void MyFrame::OnUpdateRedo(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanRedo());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->CanRedo());
  else event.Enable(false);
}

void MyFrame::OnUpdateCut(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanCut());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->GetSelectionStart() != s->GetSelectionEnd());
  else event.Enable(false);
}

void MyFrame::OnUpdateCopy(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanCopy());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->GetSelectionStart() != s->GetSelectionEnd());
  else event.Enable(false);
}

void MyFrame::OnUpdatePaste(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanPaste());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->CanPaste());
  else event.Enable(false);
}

void MyFrame::OnUpdateSelectAll(wxUpdateUIEvent& event) {
  event.Enable(GetFocusedText() != nullptr || GetFocusedStyledText() != nullptr);
}

// Find and replace.

void MyFrame::OnUpdateFind(wxUpdateUIEvent& event) {
  wxGadgetPointersRec* g = Gadgets(theData);
  event.Enable(g != nullptr && g->tabswitch != nullptr && g->tabswitch->GetSelection() == 0);
}

void MyFrame::OnFind(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  if (g->dlg_findreplace != nullptr) {
    bool shown = g->dlg_findreplace->IsShown();
    g->dlg_findreplace->Destroy();
    g->dlg_findreplace = nullptr;
    if (shown) return;
  }
  g->dlg_findreplace = new wxFindReplaceDialog(this, &s_FindReplaceData, "Find and Replace",
                                               wxFR_REPLACEDIALOG | wxFR_NOUPDOWN);
  g->dlg_findreplace->Show(true);
}

namespace {

int searchFlags(const wxFindDialogEvent& event) {
  int flags = 0;
  if (event.GetFlags() & wxFR_WHOLEWORD) flags |= wxSTC_FIND_WHOLEWORD;
  if (event.GetFlags() & wxFR_MATCHCASE) flags |= wxSTC_FIND_MATCHCASE;
  return flags;
}

}  // namespace

void MyFrame::OnTextFind(wxFindDialogEvent& event) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  wxStyledTextCtrl* stc = g->text_expression;
  wxString what = event.GetFindString();
  // Nothing is found of nothing; a search goes on from the end of the selection, so that a
  // match right after the last one is found too.
  int found = what.empty() ? -1
                           : stc->FindText(stc->GetSelectionEnd(), stc->GetLength(), what, searchFlags(event));
  if (found < 0) {
    SysBeep(1);
    return;
  }
  stc->SetSelection(found, found + int(what.utf8_str().length()));
}

void MyFrame::OnTextFindNext(wxFindDialogEvent& event) { OnTextFind(event); }

void MyFrame::OnTextFindReplace(wxFindDialogEvent& event) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  g->text_expression->ReplaceSelection(event.GetReplaceString());
}

void MyFrame::OnTextFindReplaceAll(wxFindDialogEvent& event) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr) return;
  wxStyledTextCtrl* stc = g->text_expression;
  wxString what = event.GetFindString();
  if (what.empty()) {
    SysBeep(1);
    return;
  }
  int flags = searchFlags(event);
  int length = int(what.utf8_str().length());
  int found = stc->FindText(0, stc->GetLength(), what, flags);
  while (found >= 0) {
    stc->SetSelection(found, found + length);
    stc->ReplaceSelection(event.GetReplaceString());
    // Past the replacement: what it put in is not searched again.
    found = stc->FindText(stc->GetSelectionEnd(), stc->GetLength(), what, flags);
  }
}

void MyFrame::OnTextFindClose(wxFindDialogEvent&) {}
