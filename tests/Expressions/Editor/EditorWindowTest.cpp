// The editor window as 'INTF' opens it: what it shows of the instance, what OK, Cancel, the
// closing keys and the close box copy back, and the instance's end while it is open.

#include <wx/wx.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <map>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "EditorIds.h"
#include "PluginSupport.h"

namespace {

const char kScene[] = R"(frames 50
fps 29.97
object ball CRSS
channel 101 CORD position = 1 2 3
object spinner EFFR
channel 113 REAL rotation_y = 0
plugin rv
option endFrame 65535
option startFrame 3
option nthFrame 2
option expressionStatus 2
source ball.position ball 101
expression
//opt: first
//opt: second
ball.position = vec(frame, 0, 0);
spinner.rotation_y = frame;
end
plugin other
expression
x = 1;
end
)";

std::string Expression(PluginDataRec* d) { return std::string(d->expressionText, d->expressionTextSize); }

class Window : public EditorTest {};

TEST_F(Window, OpensFilledFromTheInstanceWithOneControlPerIdAndOKCopiesBack) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  d->lastSizeX = 100;  // a stored size with a side of 100 or less keeps the default
  d->lastSizeY = 400;
  std::map<int, int> counts;
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    EXPECT_TRUE(g->initialized);
    EXPECT_EQ("rv", f->GetTitle());
    EXPECT_EQ(wxPoint(20, 20), f->GetPosition());
    // Made 500 by 340; the toolkit's controls here need more, and the window takes the least
    // size its layout needs.
    wxSize least = f->GetMinSize();
    EXPECT_EQ(wxSize(std::max(500, least.x), std::max(340, least.y)), f->GetSize());
    EXPECT_EQ("RAVLEX V3.0", f->GetStatusBar()->GetStatusText(0));
    EXPECT_EQ(29, d->fps);
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
      ++counts[w->GetId()];
      for (wxWindow* child : w->GetChildren()) walk(child);
    };
    walk(f);
    EXPECT_EQ(0, g->text_expression->GetText().Find("ball.position = vec(frame, 0, 0);\rspinner.rotation_y = frame;"));
    EXPECT_EQ(1u, g->listbox_sources->GetCount());
    EXPECT_EQ("ball.position", g->listbox_sources->GetString(0));
    EXPECT_EQ(10u, g->pulldown_sources_typefilter->GetCount());
    EXPECT_EQ("==========", g->pulldown_sources_typefilter->GetString(8));
    EXPECT_EQ("3", g->text_startframe->GetValue());
    EXPECT_EQ("2", g->text_nth_frame->GetValue());
    EXPECT_FALSE(g->checkbox_endframe->GetValue());
    EXPECT_FALSE(g->text_endframe->IsEnabled());
    EXPECT_EQ("49", g->text_endframe->GetValue());
    EXPECT_EQ(2, g->bitmap_lastbitmap);  // status 2: the grey tick
    EXPECT_EQ(3u, g->tabswitch->GetPageCount());
    EXPECT_EQ("Editor", g->tabswitch->GetPageText(0));
    Shoot(f, "EditorWindow_EditorPage");
    g->tabswitch->SetSelection(1);
    Pump();
    EXPECT_FALSE(g->text_expression->IsShown());
    Shoot(f, "EditorWindow_ChannelsPage");
    g->tabswitch->SetSelection(2);
    Pump();
    Shoot(f, "EditorWindow_PreferencesPage");
    g->tabswitch->SetSelection(0);
    Pump();
    EXPECT_TRUE(g->text_expression->IsShown());

    g->text_expression->SetText("spinner.rotation_y = 2 * frame;");
    g->text_startframe->ChangeValue("7");
    g->text_expression->SetSelection(0, 7);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    f->OnOK(ok);
  }));
  for (int id : {10001, 10002, 10003, 10004, 10005, 10006, 10009, 10010, 10011, 10012, 10013, 5100, 5101})
    EXPECT_EQ(1, counts[id]) << id;
  for (int id = 10015; id <= 10036; ++id) EXPECT_EQ(1, counts[id]) << id;
  EXPECT_EQ(0, counts[10007] + counts[10008]);
  EXPECT_EQ(2, counts[10000]);
  EXPECT_EQ("spinner.rotation_y = 2 * frame;", Expression(d));  // the "//opt:" lines are gone
  EXPECT_EQ(7, d->startFrame);
  EXPECT_EQ(kNoEndFrame, d->endFrame);  // "End Frame" unchecked keeps no end
  EXPECT_EQ(0, d->lastTextSelection_start);
  EXPECT_EQ(7, d->lastTextSelection_end);
  EXPECT_GE(d->lastSizeX, 500);
  EXPECT_EQ(0, d->DoInterface);
  EXPECT_EQ(nullptr, d->wxGadgets);
  EXPECT_EQ(1, d->saved_numlines);
}

bool Fits(wxStaticText* label) {
  return label != nullptr && label->GetTextExtent(label->GetLabel()).x <= label->GetSize().x;
}

// No control is given less room than it needs (the toolkit would complain of a negative size
// as the window opens), and the labels show their whole texts in the toolkit's font.
TEST_F(Window, OpensWithoutComplaintsOfTheToolkitAndWithWholeLabels) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  std::string said = StandardErrorOf([&] {
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    Pump(200);
    wxStaticText* active = find<wxStaticText>(f, ID_ACTIVE_CHANNELS_LABEL);
    ASSERT_NE(nullptr, active);
    EXPECT_EQ("Active Channels:", active->GetLabel());
    EXPECT_TRUE(Fits(active)) << active->GetSize().x;
    EXPECT_GE(active->GetSize().x, 100);
    for (int id : {int(ID_CHECK_SYNTAX), int(ID_UPDATE_PROJECT)}) {
      wxButton* b = find<wxButton>(f, id);
      ASSERT_NE(nullptr, b);
      EXPECT_GE(b->GetSize().y, b->GetBestSize().y) << id;
      EXPECT_GE(b->GetSize().x, 100) << id;
    }
    Shoot(f, "EditorWindow_WholeLabels");
    (void)d;
  }));
  });
  EXPECT_EQ(std::string::npos, said.find("Gtk-CRITICAL")) << said;
  EXPECT_EQ(std::string::npos, said.find("gtk_box_gadget_distribute")) << said;
}

}  // namespace

namespace {

class Closing : public EditorTest {};

TEST_F(Closing, CancelKeepsOnlyTheSelectionTheCloseBoxNothingAndTheKeysActAsTheButtons) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  std::string before = Expression(d);
  // Escape: Cancel. The editor opens again in the same process.
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame*) {
    wxStyledTextCtrl* t = d->wxGadgets->text_expression;
    t->SetFocus();
    t->SetText("changed = 1;");
    t->SetSelection(2, 4);
    d->wxGadgets->text_startframe->ChangeValue("9");
    PressKey(WXK_ESCAPE);
    EXPECT_EQ(0, d->DoInterface);
  }));
  EXPECT_EQ(before, Expression(d));
  EXPECT_EQ(3, d->startFrame);
  EXPECT_EQ(2, d->lastTextSelection_start);
  EXPECT_EQ(4, d->lastTextSelection_end);
  EXPECT_EQ(0, d->DoInterface);

  // Alt+Return: OK.
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame*) {
    wxStyledTextCtrl* t = d->wxGadgets->text_expression;
    t->SetFocus();
    t->SetText("ok = 1;");
    PressKey(WXK_RETURN, wxMOD_ALT);
  }));
  EXPECT_EQ("ok = 1;", Expression(d));

  // Alt+full stop: Cancel.
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame*) {
    d->wxGadgets->text_expression->SetFocus();
    d->wxGadgets->text_expression->SetText("not kept");
    PressKey('.', wxMOD_ALT);
  }));
  EXPECT_EQ("ok = 1;", Expression(d));

  // The close box: nothing, not even the geometry.
  d->lastPosX = 77;
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    d->wxGadgets->text_expression->SetText("not kept either");
    f->Move(40, 40);
    f->Close();
  }));
  EXPECT_EQ("ok = 1;", Expression(d));
  EXPECT_EQ(77, d->lastPosX);
  EXPECT_EQ(0, d->DoInterface);
}

TEST_F(Closing, AnotherInstanceCannotOpenASecondEditorAndTheEditedInstanceEndsAfterItsEditor) {
  MakeHost(kScene);
  StandInHost::Instance* rv = Start("rv");
  StandInHost::Instance* other = Start("other");
  size_t handles = HostOpenHandles();
  int32_t nested = -1;
  size_t frames = 0;
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame*) {
    PluginInfoRec rec{};
    nested = host->Call(Code("INTF"), other, &rec, sizeof rec);
    for (wxWindow* w : wxTopLevelWindows) frames += wxDynamicCast(w, MyFrame) != nullptr;
    EXPECT_EQ(0, Data(other)->DoInterface);
    // The host ends the edited instance while its window is open.
    EXPECT_EQ(0, host->Finish(rv));
    EXPECT_EQ(nullptr, Data(rv));
  }));
  EXPECT_EQ(0, nested);
  EXPECT_EQ(1u, frames);
  EXPECT_EQ(nullptr, Data(rv));
  EXPECT_NE(nullptr, Data(other));
  EXPECT_EQ(1, Globals().instanceCount);
  EXPECT_EQ(nullptr, Globals().editorInstance);
  EXPECT_LE(HostOpenHandles(), handles);
  // The other instance opens its editor now.
  EXPECT_EQ(0, OpenEditor(other, [&](MyFrame* f) { EXPECT_EQ("other", f->GetTitle()); }));
}

}  // namespace
