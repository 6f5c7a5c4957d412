// The editor's commands: Update Project, Check Syntax and the Compile items, the last error
// and the file viewer; the Functions menus; the styled text, its keys and find; the File
// menu, the external editor and the help commands.

#include <sys/stat.h>

#include <wx/wx.h>
#include <wx/clipbrd.h>
#include <wx/fdrepdlg.h>
#include <wx/notebook.h>
#include <wx/splash.h>
#include <wx/stc/stc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Dialogs.h"
#include "EditorFixture.h"
#include "EditorIds.h"
#include "EditorText.h"
#include "Preferences.h"
#include "HostFunctions.h"
#include "KeyState.h"
#include "Manual.h"
#include "PString.h"
#include "PluginSupport.h"
#include "ScreenGrab.h"
#include "Screenshot.h"

extern wxFindReplaceData s_FindReplaceData;

namespace fs = std::filesystem;

namespace {

const char kScene[] = R"(frames 12
fps 25
object ball CRSS
channel 101 CORD position = 1 2 3
channel 200 REAL amount = 1
plugin rv
source ball.position ball 101
expression
ball.position = vec(frame, 0, 0);
end
)";

void SetExpression(PluginDataRec* d, const std::string& text) {
  std::free(d->expressionText);
  d->expressionText = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(d->expressionText, text.c_str(), text.size() + 1);
  d->expressionTextSize = uint32_t(text.size());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void SetPref(PluginDataRec* d, const char* label, const std::string& value) {
  unsigned char l[256], v[256];
  Prefs_SetString(d, CToPString(label, l), CToPString(value.c_str(), v));
}

int gBeeps = 0;
std::vector<std::string> gLaunched;

class Commands : public EditorTest {
 public:
  void SetUp() override {
    EditorTest::SetUp();
    gBeeps = 0;
    gLaunched.clear();
    SetBeepHook([] { ++gBeeps; });
    SetLaunchHook([](const char* address) { gLaunched.push_back(address); });
  }
  // The instance of a host that answers "Save C++ Code As" with chosen.cpp in the scratch folder.
  StandInHost::Instance* StartAnsweringCompileAs() {
    HostOptions answers;
    answers.fileAnswers = {scratch + "/chosen.cpp"};
    MakeHost(kScene, &answers);
    return Start("rv");
  }
};

TEST_F(Commands, UpdateProjectCheckSyntaxAndTheLastError) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    // Update Project runs every frame and writes them.
    size_t writes = host->writes.size();
    Click(g->button_update_project);
    EXPECT_EQ(kExpressionOK, d->expressionStatus);
    EXPECT_EQ(writes + 12, host->writes.size());
    EXPECT_EQ(1, g->bitmap_lastbitmap);

    // Check Syntax evaluates the frame after the start frame and writes nothing.
    g->text_expression->SetText("ball.position = vec(frame, 0, 0);");
    g->text_startframe->ChangeValue("0");
    writes = host->writes.size();
    Click(find<wxButton>(f, ID_CHECK_SYNTAX));
    EXPECT_EQ(writes, host->writes.size());
    EXPECT_EQ(kExpressionOK, d->expressionStatus);

    // A dotted name that names no channel: the check fails with the error's dialog.
    g->text_expression->SetText("b = ball.position.xy;");
    int dialogs = 0;
    std::string title;
    SetModalWatcher([&](wxDialog* dialog) {
      ++dialogs;
      title = dialog->GetTitle().ToStdString();
      dialog->EndModal(wxID_OK);
    });
    Click(find<wxButton>(f, ID_CHECK_SYNTAX));
    SetModalWatcher(nullptr);
    EXPECT_EQ(1, dialogs);
    EXPECT_EQ("Execute Error at Frame 0", title);
    EXPECT_NE(kExpressionOK, d->expressionStatus);
    EXPECT_EQ(0, d->lastCalculatorError.ID);  // shown, then cleared
    EXPECT_GE(gBeeps, 1);

    // A member after a bracket stops the run with error 34 and links nothing: the check ends
    // after that round instead of repeating it.
    g->text_expression->SetText("b = vec(1, 2, 3).xy;");
    dialogs = 0;
    long id = 0;
    SetModalWatcher([&](wxDialog* dialog) {
      ++dialogs;
      id = static_cast<MyExecuteErrorDialog*>(dialog)->error_num;
      dialog->EndModal(wxID_OK);
    });
    Click(find<wxButton>(f, ID_CHECK_SYNTAX));
    SetModalWatcher(nullptr);
    EXPECT_EQ(1, dialogs);
    EXPECT_EQ(34, id);

    // The last error's dialog: the title with its frame, the line, the text, the bold middle,
    // and "Explain" opening the error's page.
    ExpressionErrorRec& e = d->lastCalculatorError;
    e.ID = 12;
    e.frame = 5;
    e.textLineNum = 2;
    std::snprintf(e.explanationString, sizeof e.explanationString, "missing bracket");
    CToPString("b = ", e.textExpressionBefore);
    CToPString("(a", e.textExpressionMiddle);
    CToPString(";", e.textExpressionAfter);
    OnNextModal([&](wxDialog* dialog) {
      MyExecuteErrorDialog* error = wxDynamicCast(dialog, MyExecuteErrorDialog);
      ASSERT_NE(nullptr, error);
      EXPECT_EQ("Execute Error at Frame 4", error->GetTitle());
      EXPECT_EQ("Line: 2", error->line_txt->GetLabel());
      EXPECT_EQ("Error: missing bracket", error->error_txt->GetLabel());
      EXPECT_EQ("(a", error->exp2_txt->GetLabel());
      EXPECT_EQ(wxFONTWEIGHT_BOLD, error->exp2_txt->GetFont().GetWeight());
      EXPECT_EQ(12, error->error_num);
      Shoot(dialog, "EditorCommands_ErrorDialog");
      wxCommandEvent explain(wxEVT_BUTTON, ID_ERROR_EXPLAIN);
      error->GetEventHandler()->ProcessEvent(explain);
    });
    wxDisplayLastError(d, "Execute Error");
    ASSERT_EQ(1u, gLaunched.size());
    EXPECT_NE(std::string::npos, gLaunched[0].find("error_12.html"));

    // An error in a script file that is missing: the dialog, no viewer, no selection.
    auto viewers = [] {
      int n = 0;
      for (wxWindow* w : wxTopLevelWindows) n += w->FindWindow(ID_TEXTBROWSER) != nullptr;
      return n;
    };
    int before = viewers();
    g->text_expression->SetText("b = 1;");
    g->text_expression->SetSelection(1, 1);
    e.ID = 3;
    e.frame = -1;
    e.textStartOfs = 0;
    e.textEndOfs = 4;
    std::snprintf(e.scriptname, sizeof e.scriptname, "gone.rvs");
    title.clear();
    OnNextModal([&](wxDialog* dialog) {
      title = dialog->GetTitle().ToStdString();
      EXPECT_EQ(before, viewers());
    });
    wxDisplayLastError(d, "Execute Error");
    EXPECT_EQ("Execute Error in File \"gone.rvs\"", title);
    EXPECT_EQ(1, g->text_expression->GetSelectionStart());
    EXPECT_EQ(1, g->text_expression->GetSelectionEnd());

    // The Compile items follow the compiler and "Compiler Mode".
    wxUpdateUIEvent compile(ID_MENU_COMPILE), compileAs(ID_MENU_COMPILE_AS);
    f->OnUpdateFileCompile(compile);
    f->OnUpdateFileCompileAs(compileAs);
    EXPECT_EQ("no Compiler", compile.GetText());
    EXPECT_FALSE(compile.GetEnabled());
    EXPECT_EQ("no Compiler", compileAs.GetText());
    int fake = 0;
    d->compilerDLL = &fake;
    d->strictSyntax = false;
    wxUpdateUIEvent off(ID_MENU_COMPILE);
    f->OnUpdateFileCompile(off);
    EXPECT_EQ("Compile\tCtrl-K", off.GetText());
    EXPECT_FALSE(off.GetEnabled());
    g->checkbox_strict_syntax->SetValue(true);
    Click(g->checkbox_strict_syntax);
    EXPECT_TRUE(d->strictSyntax);
    wxUpdateUIEvent on(ID_MENU_COMPILE);
    f->OnUpdateFileCompile(on);
    EXPECT_TRUE(on.GetEnabled());
    EXPECT_FALSE(on.GetChecked());
    d->compiledDLL = &fake;
    wxUpdateUIEvent compiled(ID_MENU_COMPILE);
    f->OnUpdateFileCompile(compiled);
    EXPECT_EQ("Compiled", compiled.GetText());
    EXPECT_TRUE(compiled.GetChecked());
    EXPECT_FALSE(compiled.GetEnabled());
    d->compiledDLL = nullptr;
    d->compilerDLL = nullptr;

    // The viewer shows a file of 3 bytes or more, never a smaller one.
    WriteFile(scratch + "/compiler_output.txt", "ok");
    WriteFile(scratch + "/linker_output.txt", "undefined reference to `x'\n");
    EXPECT_EQ(nullptr, wxDisplayFile(f, (scratch + "/compiler_output.txt").c_str()));
    EXPECT_EQ(nullptr, wxDisplayFile(f, (scratch + "/missing.txt").c_str()));
    wxTextCtrl* viewer = wxDisplayFile(f, (scratch + "/linker_output.txt").c_str());
    ASSERT_NE(nullptr, viewer);
    EXPECT_EQ("undefined reference to `x'\n", viewer->GetValue());
    wxFrame* window = wxDynamicCast(viewer->GetParent(), wxFrame);
    EXPECT_EQ("linker_output.txt", window->GetTitle());
    Shoot(window, "EditorCommands_FileViewer");
    window->Destroy();
  }));
}

// Update Project with Alt held links the text's names first; a name that links to nothing
// ends it there with "Autolink Error". Without Alt, the run links a new name itself and runs
// again.
TEST_F(Commands, UpdateProjectLinksTheNamesOfTheText) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame*) {
    wxGadgetPointersRec* g = d->wxGadgets;
    GetEditorKeys().altDown = [] { return true; };
    g->text_expression->SetText("q = ghost.position;");
    size_t writes = host->writes.size();
    std::string title;
    OnNextModal([&](wxDialog* dialog) { title = dialog->GetTitle().ToStdString(); });
    Click(g->button_update_project);
    EXPECT_EQ("Autolink Error", title);
    EXPECT_EQ(kExpressionFailed, d->expressionStatus);
    EXPECT_EQ(0, g->bitmap_lastbitmap);
    EXPECT_EQ(writes, host->writes.size());
    GetEditorKeys().altDown = [] { return false; };
    g->text_expression->SetText("ball.amount = frame;");
    Click(g->button_update_project);
    GetEditorKeys().altDown = [] { return wxGetKeyState(WXK_ALT); };
    EXPECT_EQ(kExpressionOK, d->expressionStatus) << d->lastCalculatorError.explanationString;
    EXPECT_NE(wxNOT_FOUND, g->listbox_sources->FindString("ball.amount", true));
    EXPECT_EQ(writes + 12, host->writes.size());
  }));
}

namespace {

bool ShowsText(const wxString& text) {
  std::function<bool(wxWindow*)> walk = [&](wxWindow* w) {
    if (wxStaticText* s = wxDynamicCast(w, wxStaticText))
      if (s->GetLabel() == text) return true;
    for (wxWindow* child : w->GetChildren())
      if (walk(child)) return true;
    return false;
  };
  for (wxWindow* w : wxTopLevelWindows)
    if (w->IsShown() && walk(w)) return true;
  return false;
}

wxFrame* Viewer(const wxString& title) {
  for (wxWindow* w : wxTopLevelWindows)
    if (wxFrame* frame = wxDynamicCast(w, wxFrame))
      if (frame->GetTitle() == title && frame->FindWindow(ID_TEXTBROWSER) != nullptr) return frame;
  return nullptr;
}

}  // namespace

// A build that fails: the compiler's output of 2 bytes is not shown, the linker's is, and the
// error names the compiler's output. Compile As keeps the busy message up while it shows it.
TEST_F(Commands, CompileShowsTheOutputOfABuildThatFailed) {
  InstallBundleWithScript(
      "mkdir -p \"$1$2.bundle\"\nprintf 'e\\n' > \"$1$2.bundle/compiler_output.txt\"\n"
      "printf 'undefined reference to main\\n' > \"$1$2.bundle/linker_output.txt\"\nexit 1");
  StandInHost::Instance* rv = StartAnsweringCompileAs();
  PluginDataRec* d = Data(rv);
  ASSERT_NE(nullptr, d->compilerDLL);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    g->checkbox_strict_syntax->SetValue(true);
    Click(g->checkbox_strict_syntax);
    for (bool chooseFile : {false, true}) {
      std::string title, error;
      bool busy = !chooseFile, viewer = false;
      OnNextModal([&](wxDialog* dialog) {
        title = dialog->GetTitle().ToStdString();
        if (MyExecuteErrorDialog* e = wxDynamicCast(dialog, MyExecuteErrorDialog))
          error = e->error_txt->GetLabel().ToStdString();
        busy = ShowsText("Please wait, compiling ...");
        viewer = Viewer("linker_output.txt") != nullptr && Viewer("compiler_output.txt") == nullptr;
        if (chooseFile) Shoot(f, "EditorCommands_CompileError");
      });
      wxCommandEvent compile(wxEVT_MENU, chooseFile ? ID_MENU_COMPILE_AS : ID_MENU_COMPILE);
      if (chooseFile) f->OnFileCompileAs(compile);
      else f->OnFileCompile(compile);
      EXPECT_EQ("Compile Error", title) << chooseFile;
      EXPECT_EQ("Error: (see compiler_output.txt)", error);
      EXPECT_EQ(chooseFile, busy);
      EXPECT_TRUE(viewer);
      EXPECT_EQ(nullptr, d->compiledDLL);
      EXPECT_FALSE(ShowsText("Please wait, compiling ..."));
      while (wxFrame* shown = Viewer("linker_output.txt")) shown->Destroy(), Pump(50);
    }
    EXPECT_TRUE(f->IsEnabled());
  }));
}

// The busy message is on the screen, drawn, when the build starts: the build blocks the
// window's loop, so what the screen shows then is all the user sees until it ends. A look at
// the screen taken from another thread while the build script waits is held against a look
// once the loop has drawn everything (Compile As keeps the message up behind its error).
TEST_F(Commands, TheCompileWindowIsDrawnBeforeTheBuildStarts) {
  const std::string started = scratch + "/build started", seen = scratch + "/screen seen";
  InstallBundleWithScript("touch '" + started + "'\ni=0\n"
                          "while [ ! -e '" + seen + "' ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done\n"
                          "exit 1");
  StandInHost::Instance* rv = StartAnsweringCompileAs();
  PluginDataRec* d = Data(rv);
  ASSERT_NE(nullptr, d->compilerDLL);
  std::vector<uint32_t> atStart, drawn;
  int width = 0, height = 0;
  bool grabbed = false;
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    g->checkbox_strict_syntax->SetValue(true);
    Click(g->checkbox_strict_syntax);
    Pump(200);
    std::thread look([&] {
      for (int i = 0; i < 600 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fs::exists(started)) grabbed = GrabScreen(&atStart, &width, &height);
      std::ofstream(seen) << "seen\n";
    });
    wxRect busy;
    bool later = false;
    OnNextModal([&](wxDialog* dialog) {
      std::function<wxWindow*(wxWindow*)> walk = [&](wxWindow* w) -> wxWindow* {
        if (wxStaticText* t = wxDynamicCast(w, wxStaticText))
          if (t->GetLabel() == "Please wait, compiling ...") return wxGetTopLevelParent(t);
        for (wxWindow* child : w->GetChildren())
          if (wxWindow* found = walk(child)) return found;
        return nullptr;
      };
      for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && busy.IsEmpty())
          if (wxWindow* found = walk(w)) busy = found->GetScreenRect();
      // The error stands aside, so that the message is seen whole.
      dialog->Move(0, 0);
      Pump(300);
      int w = 0, h = 0;
      later = GrabScreen(&drawn, &w, &h) && w == width && h == height;
      dialog->EndModal(wxID_OK);
    });
    wxCommandEvent compile(wxEVT_MENU, ID_MENU_COMPILE_AS);
    f->OnFileCompileAs(compile);
    look.join();
    ASSERT_TRUE(grabbed) << "no look at the screen while the build ran";
    ASSERT_TRUE(later);
    ASSERT_FALSE(busy.IsEmpty()) << "no busy message behind the error";
    const wxRect screen(0, 0, width, height);
    ASSERT_TRUE(screen.Contains(busy)) << busy.x << "," << busy.y << " " << busy.width << "x" << busy.height;
    // The words' pixels (those of another colour than the message's background) of both looks:
    // the same words at the same places. Their colour may differ: the toolkit draws a window
    // that does not have the focus in lighter colours.
    std::vector<uint32_t> shown;
    size_t words = 0, both = 0, either = 0;
    const uint32_t background = atStart[size_t(busy.y) * width + busy.x];
    const uint32_t backgroundLater = drawn[size_t(busy.y) * width + busy.x];
    for (int y = busy.y; y <= busy.GetBottom(); ++y)
      for (int x = busy.x; x <= busy.GetRight(); ++x) {
        const size_t at = size_t(y) * width + x;
        shown.push_back(atStart[at]);
        const bool word = atStart[at] != background, wordLater = drawn[at] != backgroundLater;
        words += word;
        both += word && wordLater;
        either += word || wordLater;
      }
    EXPECT_TRUE(Screenshot::Save("EditorCommands_TheCompileWindowIsDrawnBeforeTheBuildStarts", busy.width,
                                 busy.height, shown));
    EXPECT_EQ(background, backgroundLater);
    EXPECT_GT(words, shown.size() / 200) << "the message's window was empty when the build started";
    EXPECT_GE(both * 10, either * 9) << both << " of " << either
                                     << " pixels of the words: the screen showed something else when the build started";
    EXPECT_TRUE(f->IsEnabled());
  }));
}

// A build that works: a changed text is checked first, then compiled and run compiled.
TEST_F(Commands, CompileChecksAChangedTextFirstAndRunsItCompiled) {
  InstallBundle();
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    g->checkbox_strict_syntax->SetValue(true);
    Click(g->checkbox_strict_syntax);
    // A text that fails its check is not compiled: the check's error is all that shows.
    g->text_expression->SetText("ball.position = vec(frame, 0, 0) +;");
    std::vector<std::string> titles;
    SetModalWatcher([&](wxDialog* dialog) {
      titles.push_back(dialog->GetTitle().ToStdString());
      dialog->EndModal(wxID_OK);
    });
    wxCommandEvent compile(wxEVT_MENU, ID_MENU_COMPILE);
    f->OnFileCompile(compile);
    ASSERT_EQ(1u, titles.size());
    EXPECT_EQ(0u, titles[0].find("Execute Error"));
    EXPECT_EQ(nullptr, d->compiledDLL);
    g->text_expression->SetText("ball.position = vec(frame, 1, 0);");
    EXPECT_EQ(kExpressionChanged, d->expressionStatus);
    f->OnFileCompile(compile);
    SetModalWatcher(nullptr);
    EXPECT_EQ(1u, titles.size()) << titles.back();
    EXPECT_EQ(kExpressionOK, d->expressionStatus);
    EXPECT_NE(nullptr, d->compiledDLL);
    EXPECT_EQ(3, g->bitmap_lastbitmap);
    wxUpdateUIEvent compiled(ID_MENU_COMPILE);
    f->OnUpdateFileCompile(compiled);
    EXPECT_EQ("Compiled", compiled.GetText());
    EXPECT_TRUE(f->IsShown());
    Shoot(f, "EditorCommands_Compiled");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    f->OnOK(ok);
  }));
  EXPECT_NE(nullptr, d->compiledDLL) << "after OK";
  EXPECT_TRUE(d->compileExpression);
  size_t writes = host->writes.size();
  RunFrames(1, 12);
  EXPECT_EQ(writes + 12, host->writes.size());
  EXPECT_NE(nullptr, d->compiledDLL);
}

TEST_F(Commands, FunctionsMenusInsertTheirPatternsAndSelectTheFirstArgument) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxStyledTextCtrl* t = d->wxGadgets->text_expression;
    std::vector<long> ids;
    for (const auto& item : f->function_menu) ids.push_back(item.first);
    ASSERT_EQ(63u, ids.size());
    EXPECT_EQ(30000, ids.front());
    EXPECT_EQ(30070, ids.back());
    for (long gap : {30008L, 30015L, 30024L, 30031L, 30039L, 30047L, 30051L, 30056L})
      EXPECT_EQ(0u, f->function_menu.count(gap)) << gap;
    EXPECT_EQ(9u, f->GetMenuBar()->FindItem(ID_MENU_LIMIT_FUNCTIONS)->GetSubMenu()->GetMenuItemCount() + 1);
    t->SetFocus();
    Pump();
    const struct {
      long id;
      const char* selected;
    } cases[] = {{30005, "min"}, {30058, "name"}, {30029, "v,"}, {30053, ""}};
    for (const auto& c : cases) {
      t->SetText("");
      wxCommandEvent choose(wxEVT_MENU, int(c.id));
      f->OnFunctionsMenuSelect(choose);
      EXPECT_EQ(f->function_menu[c.id], FromWx(t->GetText())) << c.id;
      EXPECT_EQ(c.selected, t->GetSelectedText()) << c.id;
    }
    EXPECT_EQ(kExpressionChanged, d->expressionStatus);
    wxCommandEvent other(wxEVT_MENU, 30301);
    f->OnFunctionsMenuSelect(other);
    EXPECT_TRUE(other.GetSkipped());
    // With the focus in a name filter, the entries are off and do nothing.
    d->wxGadgets->text_sources_namefilter->SetFocus();
    Pump();
    wxUpdateUIEvent update(30005);
    f->OnUpdateFunctionsMenuSelect(update);
    EXPECT_FALSE(update.GetEnabled());
  }));
}

TEST_F(Commands, StyledTextKeysFoldsAndFind) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  SetExpression(d, "if (frame > 1)\r{\r  ball.position = vec(1, 2, 3);\r}\r");
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    wxStyledTextCtrl* t = g->text_expression;
    EXPECT_EQ(3, t->GetLexer());
    EXPECT_EQ(wxSTC_EOL_CR, t->GetEOLMode());
    EXPECT_EQ(wxColour(0, 0, 160), t->StyleGetForeground(5));
    EXPECT_TRUE(t->StyleGetBold(5));
    EXPECT_EQ(wxColour(220, 0, 0), t->StyleGetForeground(2));
    EXPECT_EQ("Microsoft Sans Serif", t->StyleGetFaceName(0));
    EXPECT_EQ(10, t->StyleGetSize(0));
    EXPECT_EQ(16, t->GetMarginWidth(1));
    EXPECT_EQ(3, g->pulldown_textfont->GetSelection());
    EXPECT_EQ(94u, wxSplit(CppWordlist1, ' ').size());
    EXPECT_EQ(57u, wxSplit(CppWordlist3, ' ').size());
    g->pulldown_textsize->SetSelection(6);
    Click(g->pulldown_textsize);
    EXPECT_EQ(14, t->StyleGetSize(0));

    // A double click takes a dotted name with '#' whole.
    t->SetFocus();
    t->SetText("x = twin#.position.X + 1;");
    t->SetSelection(10, 14);
    wxStyledTextEvent dclick(wxEVT_STC_DOUBLECLICK, ID_EXPRESSION);
    f->OnTextDClicked(dclick);
    Pump();
    EXPECT_EQ("twin#.position.X", t->GetSelectedText());

    // Paste is on Ctrl-P; Ctrl-R runs Redo.
    t->SetText("");
    if (wxTheClipboard->Open()) {
      wxTheClipboard->SetData(new wxTextDataObject("pasted"));
      wxTheClipboard->Close();
    }
    t->SetFocus();
    Pump();
    PressKey('p', wxMOD_CONTROL);
    EXPECT_EQ("pasted", t->GetText());
    t->Undo();
    EXPECT_EQ("", t->GetText());
    PressKey('r', wxMOD_CONTROL);
    EXPECT_EQ("pasted", t->GetText());

    // Find goes on from the end of the selection: adjacent matches are found; Replace All
    // replaces every one; nothing is found of an empty text.
    t->SetText("aa");
    t->SetSelection(0, 0);
    wxFindDialogEvent find(wxEVT_FIND, 0);
    find.SetFindString("a");
    f->OnTextFind(find);
    EXPECT_EQ(0, t->GetSelectionStart());
    f->OnTextFindNext(find);
    EXPECT_EQ(1, t->GetSelectionStart());
    int beeps = gBeeps;
    f->OnTextFindNext(find);
    EXPECT_EQ(beeps + 1, gBeeps);
    wxFindDialogEvent all(wxEVT_FIND_REPLACE_ALL, 0);
    all.SetFindString("a");
    all.SetReplaceString("ba");
    f->OnTextFindReplaceAll(all);
    EXPECT_EQ("baba", t->GetText());
    all.SetFindString("");
    f->OnTextFindReplaceAll(all);
    EXPECT_EQ("baba", t->GetText());
    find.SetFindString("");
    f->OnTextFind(find);
    EXPECT_EQ(beeps + 3, gBeeps);
    wxCommandEvent menu(wxEVT_MENU, ID_MENU_FIND);
    f->OnFind(menu);
    ASSERT_NE(nullptr, g->dlg_findreplace);
    EXPECT_EQ("Find and Replace", g->dlg_findreplace->GetTitle());
    Shoot(g->dlg_findreplace, "EditorCommands_FindAndReplace");
    f->OnFind(menu);
    EXPECT_EQ(nullptr, g->dlg_findreplace);

    // A fold taken by OK.
    t->SetText("if (frame > 1)\r{\r  ball.position = vec(1, 2, 3);\r}\r");
    t->Colourise(0, -1);
    int header = 1;
    ASSERT_TRUE(t->GetFoldLevel(header) & wxSTC_FOLDLEVELHEADERFLAG);
    t->ToggleFold(header);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    f->OnOK(ok);
  }));
  ASSERT_NE(nullptr, d->saved_linefolded);
  EXPECT_FALSE(d->saved_linefolded[1]);
  EXPECT_FALSE(d->saved_linevisible[2]);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxStyledTextCtrl* t = d->wxGadgets->text_expression;
    EXPECT_FALSE(t->GetFoldExpanded(1));
    EXPECT_FALSE(t->GetLineVisible(2));
    Shoot(f, "EditorCommands_FoldRestored");
  }));
}

const char kSourcesScene[] = R"(frames 12
fps 25
object ball CRSS
channel 101 CORD position = 1 2 3
channel 200 REAL amount = 1
plugin rv
source ball.position ball 101
source amount ball 200
expression
ball.position = vec(amount, 0, 0); // ball.position amount
end
)";

// The control's lexer ends a word at a dot and loses keyword lists given before it was chosen:
// the linked names are coloured over its styles, from the first drawing and after changes,
// one word or dotted, but not in comments nor inside longer names.
TEST_F(Commands, LinkedSourceNamesAreColouredFromTheFirstDrawingDottedOrNot) {
  MakeHost(kSourcesScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxStyledTextCtrl* t = d->wxGadgets->text_expression;
    const std::string text = t->GetText().ToStdString();
    ASSERT_EQ("ball.position = vec(amount, 0, 0); // ball.position amount\r", text);
    const struct {
      size_t at;
      int style;
    } first[] = {{0, 16}, {5, 16}, {12, 16}, {13, 0}, {16, 5}, {20, 16}, {25, 16}, {38, 2}, {52, 2}};
    for (const auto& c : first) EXPECT_EQ(c.style, t->GetStyleAt(int(c.at))) << "at " << c.at;
    EXPECT_EQ(wxColour(0, 70, 0), t->StyleGetForeground(16));

    // A change: the new line is lexed as it is drawn, and the names go on again.
    t->SetFocus();
    t->GotoPos(t->GetLength());
    t->AddText("\rx = amount + ball.positions + xamount;");
    t->Refresh();
    t->Update();
    Pump(200);
    int line = int(text.size()) + 1;  // after the '\r' added
    const struct {
      int at;
      int style;
    } changed[] = {{line + 4, 16}, {line + 9, 16}, {line + 13, 11}, {line + 22, 11}, {line + 33, 11}};
    for (const auto& c : changed) EXPECT_EQ(c.style, t->GetStyleAt(c.at)) << "at " << c.at - line;
    Shoot(f, "EditorCommands_SourceNamesColoured");
  }));
}

// Cut and Paste are handled by their own commands, once: the Functions menu's handler, which
// takes every other menu id, does not hear of them.
TEST_F(Commands, CutAndPasteEndInTheirOwnCommands) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxStyledTextCtrl* t = d->wxGadgets->text_expression;
    t->SetText("abc def");
    t->SetFocus();
    Pump();
    d->expressionStatus = 2;
    std::string said = StandardErrorOf([&] {
      t->SetSelection(0, 4);
      wxCommandEvent cut(wxEVT_MENU, wxID_CUT);
      f->GetEventHandler()->ProcessEvent(cut);
      EXPECT_EQ("def", t->GetText());
      t->SetSelection(3, 3);
      wxCommandEvent paste(wxEVT_MENU, wxID_PASTE);
      f->GetEventHandler()->ProcessEvent(paste);
      Pump();
    });
    EXPECT_EQ("defabc ", t->GetText());
    EXPECT_EQ(kExpressionChanged, d->expressionStatus);
    EXPECT_EQ(std::string::npos, said.find("OnFunctionsMenuSelect")) << said;
  }));
}

TEST_F(Commands, FilesAreOpenedSavedInPlaceAndHandedToTheExternalEditor) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  std::string lf = scratch + "/lines.txt", binary = scratch + "/binary.bin", empty = scratch + "/empty.txt",
              big = scratch + "/big.txt", saved = scratch + "/saved", missing = scratch + "/nowhere/x.txt";
  WriteFile(lf, "a = 1;\nb = 2;\n");
  WriteFile(binary, std::string("\x01\xff\x80xyz\0tail", 10));
  WriteFile(empty, "");
  WriteFile(big, std::string(10 * 1024 * 1024, 'x'));
  host->options.fileAnswers = {"", lf, binary, empty, big, lf, saved, missing};
  std::vector<std::string> messages;
  SetMessageWatcher([&](const wxString& text, const wxString&) { messages.push_back(text.ToStdString()); });
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    wxStyledTextCtrl* t = g->text_expression;
    wxCommandEvent open(wxEVT_MENU, wxID_OPEN), save(wxEVT_MENU, wxID_SAVE), saveAs(wxEVT_MENU, wxID_SAVEAS);
    d->expressionStatus = kExpressionOK;
    f->OnFileOpen(open);  // cancelled
    EXPECT_EQ(kExpressionChanged, d->expressionStatus);
    wxUpdateUIEvent revert(ID_MENU_REVERT);
    f->OnUpdateFileRevert(revert);
    EXPECT_FALSE(revert.GetEnabled());
    f->OnFileOpen(open);
    EXPECT_EQ("a = 1;\nb = 2;\n", FromWx(t->GetText()));
    f->OnFileOpen(open);
    EXPECT_EQ(std::string("\x01\xff\x80xyz", 6), FromWx(t->GetText()));  // shown up to the zero byte
    f->OnFileOpen(open);
    EXPECT_EQ("", t->GetText());
    f->OnFileOpen(open);
    EXPECT_EQ(10 * 1024 * 1024, t->GetLength());
    f->OnFileOpen(open);
    // Saved in place with CR LF.
    f->OnFileSave(save);
    EXPECT_EQ("a = 1;\r\nb = 2;\r\n", ReadFile(lf));
    EXPECT_TRUE(messages.empty());
    // A save that cannot be written says so and leaves the file as it was.
    fs::create_directories(scratch + "/.lines.txt.saving");
    t->SetText("lost?");
    f->OnFileSave(save);
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("could not be saved"));
    EXPECT_EQ("a = 1;\r\nb = 2;\r\n", ReadFile(lf));
    f->OnFileSaveAs(saveAs);
    EXPECT_EQ("lost?", ReadFile(saved));
    f->OnFileSaveAs(saveAs);
    EXPECT_EQ(2u, messages.size());

    // The external editor gets the text and the variable names from the private folder,
    // each as one argument; a newer text is read back on activation.
    std::string log = scratch + "/editor.log", editor = home + "/my editor.sh";
    WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + log + "\"\n");
    fs::permissions(editor, fs::perms::owner_all);
    SetPref(d, "TexteditorPath", editor);
    t->SetText("ball.position = vec(2, 0, 0);");
    g->checkbox_launch_editor->SetValue(true);
    Click(g->checkbox_launch_editor);
    std::string folder = preferences + "/Ravlex Builds/";
    EXPECT_EQ("ball.position = vec(2, 0, 0);", ReadFile(folder + "Expression.cpp"));
    EXPECT_EQ("ball.position\n", ReadFile(folder + "Variables.txt"));
    EXPECT_EQ(fs::perms::owner_all, fs::status(folder).permissions() & fs::perms::all);
    EXPECT_EQ("my editor.sh", g->text_editorname->GetLabel());
    std::string started;
    for (int i = 0; i < 100; ++i) {
      started = ReadFile(log);
      if (std::count(started.begin(), started.end(), '\n') >= 2) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(std::string::npos, started.find(folder + "Expression.cpp\n"));
    EXPECT_NE(std::string::npos, started.find(folder + "Variables.txt\n"));
    WriteFile(folder + "Expression.cpp", "edited = 1;");
    d->lastSavedExpressionTime -= 10;
    wxActivateEvent activate(wxEVT_ACTIVATE, true);
    f->OnActivate(activate);
    EXPECT_EQ("edited = 1;", t->GetText());
    Shoot(f, "EditorCommands_ExternalEditor");
    g->checkbox_launch_editor->SetValue(false);
    Click(g->checkbox_launch_editor);

    // Help: the bug mail to the address of the setting, the about picture for 6 seconds.
    SetPref(d, "BugReportAddress", "bugs@ravlex.test");
    wxCommandEvent bug(wxEVT_MENU, ID_MENU_BUGREPORT), about(wxEVT_MENU, wxID_ABOUT);
    f->OnMenuBugreport(bug);
    ASSERT_EQ(1u, gLaunched.size());
    EXPECT_EQ("mailto:bugs@ravlex.test?Subject=Bugreport PC&Body=Please describe your problem here\n", gLaunched[0]);
    f->OnAbout(about);
    wxSplashScreen* splash = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (wxSplashScreen* s = wxDynamicCast(w, wxSplashScreen)) splash = s;
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(6000, splash->GetTimeout());
    Shoot(splash, "EditorCommands_About");
    splash->Destroy();
  }));
}

}  // namespace
