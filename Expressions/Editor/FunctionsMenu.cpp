// The Functions menus: call patterns of the language's functions, inserted at the caret with
// the first argument selected.

#include <wx/wx.h>
#include <wx/stc/stc.h>

#include "EditorIds.h"
#include "EditorText.h"
#include "MyFrame.h"
#include "PluginSupport.h"

// Pairs of menu label and inserted text, a group per submenu, each group closed by an empty
// pair.
const char* functions[] = {
    "absolute value", "abs( x )", "round", "round( x )", "truncate", "trunc( x )", "ceiling", "ceil( x )",
    "floor", "floor( x )", "clamp", "clamp( min , max , x )", "maximum", "max( x , y )", "minimum",
    "min( x , y )", "", "",
    "to the power of", "pow( x , y )", "square", "sqr( x )", "square root", "sqrt( x )", "natural logarithm",
    "log( x )", "base 10 logarithm", "log10( x )", "exponential", "exp( x )", "", "",
    "sine", "sin( x )", "cosine", "cos( x )", "tangent", "tan( x )", "arcsine", "asin( x )", "arccosine",
    "acos( x )", "arctangent", "atan( x )", "radians to degree", "deg( x )", "degree to radians", "rad( x )",
    "", "",
    "random", "rand( x , y )", "noise", "noise( x )", "noise2d", "noise2d( v )", "noise3d", "noise3d( v )",
    "noise4d", "noise4d( v, x )", "vector of noise", "dnoise( v )", "", "",
    "length", "length( v )", "angle", "angle( v1 , v2 )", "cross product", "cross( v1 , v2 )", "spat product",
    "spat( v1 , v2 , x )", "distance", "distance( v1 , v2 )", "makevec", "makevec( vec4 )", "makevec4",
    "makevec4( v , alpha )", "", "",
    "absolute coordinate", "coord( v )", "delta", "delta( v )", "average", "av( x1 , ... )", "speed",
    "speed( x )", "vector speed", "vspeed( v )", "module / remainder", "fmod( x , divisor )", "factorial",
    "fact( n )", "", "",
    "linear step", "linstep( start , end , x )", "smooth step", "smoothstep( start , end , x )", "hermite",
    "hermite( start , end , tangent_start , tangent_end , x )", "", "",
    "alias", "alias( newname, channel );\n", "setup", "setup()\n{\n};\n", "beep", "beep();\n", "console",
    "console( \"value=\", value );\n", "", "",
    "effector: cross", "create_cross( \"name\", \"parent\", position, rotation );\n",
    "effector: box", "create_box( \"name\", \"parent\", position, rotation, boxsize );\n",
    "effector: joint", "create_joint( \"name\", \"parent\", position, rotation, size );\n",
    "effector: bone", "create_bone( \"name\", \"parent\", position, rotation, length );\n",
    "camera", "create_camera( \"name\", \"parent\", position, reference, roll );\n",
    "light: camera", "create_cameralight( \"name\", \"parent\", position, reference );\n",
    "light: parallel", "create_parallellight( \"name\", \"parent\", position, reference );\n",
    "light: radial", "create_radiallight( \"name\", \"parent\", position );\n",
    "light: ambient", "create_ambientlight( \"name\", \"parent\", position );\n",
    "light: spot", "create_spotlight( \"name\", \"parent\", position, reference );\n",
    "light: tube", "create_tubelight( \"name\", \"parent\", position1, position2 );\n",
    "illuminator: radial dome", "create_radialdomeilluminator( \"name\", \"parent\", position, rotation );\n",
    "illuminator: radial box", "create_radialboxilluminator( \"name\", \"parent\", position, rotation );\n",
    "smoker", "create_smoker( \"name\", \"parent\", position, rotation );\n", "", "",
};

// Adds one group of the table to a submenu and returns how many strings it used, the closing pair
// included. The first group has 8 functions, so it returns 16 + 2 = 18 and the next group starts
// at index 18. The ids move on by 9: one for each item and the one left out. first must be the
// start of a group, and each group needs its empty pair, since nothing else ends the loop.
long appendItems(wxMenu* men, size_t first, long* startid, std::map<long, std::string>& mappe) {
  size_t at = first;
  while (functions[at][0] != 0) {
    // Stored under the item's own id, so the handler finds the text from the event alone and needs
    // no index into the table.
    mappe[*startid] = functions[at + 1];
    men->Append(int(*startid), functions[at], "");
    ++*startid;
    at += 2;
  }
  ++*startid;  // one id is left out after each group
  return long(at + 2 - first);
}

// Fills the submenus from the table and rebuilds the map from id to text, cleared first so that a
// second call leaves no old entries. The menu bar must already be attached to the frame, as the
// submenus are looked up in it.
void MyFrame::InitFunctionMenu() {
  function_menu.clear();
  long next = ID_FUNCTION_FIRST;
  size_t at = 0;
  wxMenuBar* bar = GetMenuBar();
  // The submenu ids must be consecutive and in the order of the table's groups: the loop pairs
  // them by position alone, carrying the table index and the next free id from one submenu to the
  // next.
  for (int id = ID_MENU_LIMIT_FUNCTIONS; id <= ID_MENU_CREATE_FUNCTIONS; ++id) {
    wxMenuItem* item = bar->FindItem(id);
    if (item == nullptr || item->GetSubMenu() == nullptr) {
      DebugOutput("RV: InitFunctionMenu: no submenu %d", id);
      if (id == ID_MENU_CREATE_FUNCTIONS) break;
      continue;
    }
    at += size_t(appendItems(item->GetSubMenu(), at, &next, function_menu));
  }
}

void MyFrame::OnFunctionsMenuSelect(wxCommandEvent& event) {
  long id = event.GetId();
  // Ids outside the range are passed on with Skip, so that other handlers still get the event.
  if (id < ID_FUNCTION_FIRST || id > ID_FUNCTION_LAST) {
    DebugOutput("RV: OnFunctionsMenuSelect: received message id:%ld", id);
    event.Skip();
    return;
  }
  wxGadgetPointersRec* g = Gadgets(theData);
  // Text is inserted only while the expression has the focus; with the caret in a filter field,
  // for example, the command does nothing.
  if (closedByInstance || g == nullptr || wxWindow::FindFocus() != g->text_expression) return;
  auto found = function_menu.find(id);
  if (found == function_menu.end() || found->second.empty()) return;
  const std::string& text = found->second;
  wxStyledTextCtrl* stc = g->text_expression;
  // Measured before the insertion, while the selection start is still where the new text will
  // begin. It counts characters rather than the control's byte positions, so that indexes into the
  // pattern can be added to it.
  long start = PosToChar(stc, stc->GetSelectionStart());
  stc->ReplaceSelection(ToWx(text));
  size_t open = text.find('(');
  // The patterns put a blank after the bracket, so the argument starts two characters on. For
  // "abs( x )" the bracket is at 3, the argument at 5 and the next blank at 6, which selects x.
  size_t whereIs1ArgStart = open == std::string::npos ? 0 : open;
  size_t argStart, argEnd;
  // A quoted argument is selected without its quotes, ready to be typed over. In the create_box
  // pattern the bracket is at 10 and the quote at 12, so characters 13 up to 17 are selected:
  // name.
  if (whereIs1ArgStart + 2 < text.size() && text[whereIs1ArgStart + 2] == '"') {
    argStart = whereIs1ArgStart + 3;
    argEnd = text.find('"', argStart);
  } else {
    argStart = whereIs1ArgStart + 2;
    argEnd = text.find(' ', argStart);
  }
  // Patterns without an argument end here without a selection: in "beep();" no blank follows, so
  // the caret stays behind the inserted text. CharToPos turns the offsets back into the control's
  // positions.
  if (argEnd != std::string::npos && argEnd > argStart)
    stc->SetSelection(CharToPos(stc, start + long(argStart)), CharToPos(stc, start + long(argEnd)));
  theData->expressionStatus = kExpressionChanged;
  executeButtonStatus(theData);
  stc->SetFocus();
}

// Greys the function items whenever the expression lacks the focus, matching the test the select
// handler makes. Until the gadgets are initialized, or once the window is closed by the instance,
// the items keep their state.
void MyFrame::OnUpdateFunctionsMenuSelect(wxUpdateUIEvent& event) {
  wxGadgetPointersRec* g = Gadgets(theData);
  if (closedByInstance || g == nullptr || !g->initialized) return;
  int id = event.GetId();
  if (id >= ID_FUNCTION_FIRST && id < ID_FUNCTION_LAST) event.Enable(wxWindow::FindFocus() == g->text_expression);
}
