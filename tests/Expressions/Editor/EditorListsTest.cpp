// The lists of the window: the Channels page's objects and channels through their filters,
// the source list with its filters, removal and additions, values of sources, the status
// picture, and custom channels.

#include <wx/wx.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <gmock/gmock.h>

#include "Dialogs.h"
#include "EditorFixture.h"
#include "EditorIds.h"
#include "EditorLists.h"
#include "PString.h"
#include "PluginSupport.h"
#include "SourceList.h"

namespace {

// Builds the 255-character channel name of the scene and the 127-character form in which the list
// shows it.
std::string LongName(size_t n) { return std::string(n, 'q'); }

// The scene the three tests share. "twin" occurs twice to test names that are not unique, box and
// crate have just position and Material.color in common, and the LABL channel 300 supplies the
// "Material" part of the name of channel 301. The plug-in starts with three sources, two of box
// and one of twin.
std::string Scene() {
  return "frames 20\nfps 25\n"
         "object lamp TLTE\nchannel 101 CORD position\n"
         "object sun ALTE\nchannel 101 CORD position\n"
         "object cam CAMA\nchannel 101 CORD position\n"
         "object twin CRSS\nchannel 101 CORD position\n"
         "object twin CRSS\nchannel 101 CORD position\n"
         "object box CRSS\nchannel 101 CORD position = 1 2 3\nchannel 103 REAL pos_x\nchannel 104 REAL pos_y\n"
         "channel 105 REAL pos_z\nchannel 300 LABL Material\nchannel 301 CRGB color group 300 = 10 20 30\n"
         "channel 302 REAL size = 2\nchannel 303 REAL " + LongName(255) + "\n"
         "object crate CRSS\nchannel 101 CORD position\nchannel 300 LABL Material\n"
         "channel 301 CRGB color group 300\n"
                  "plugin rv\n"
         "source box.Material.color box 301\nsource box.position box 101\nsource twin.position twin 101\n"
         "expression\nbox.position = vec(frame, 0, 0);\nend\n";
}

std::vector<std::string> Rows(wxListBox* list) {
  std::vector<std::string> rows;
  for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i).ToStdString());
  return rows;
}

// Compares whole rows and minds case; a missing text gives wxNOT_FOUND, which is negative, so
// check the result before using it as an index.
int RowOf(wxListBox* list, const std::string& text) { return list->FindString(text, true); }

using ::testing::ElementsAre;

class Lists : public EditorTest {};

TEST_F(Lists, ObjectsAndTheirChannelsThroughTheFilters) {
  MakeHost(Scene());
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  // The object name stored in the instance decides which row is selected when the window opens, so
  // it is set before OpenEditor.
  CToPString("twin", d->lastObjectName);
  // A failed ASSERT inside the script returns from the script alone; OpenEditor then cancels the
  // window, and the test still ends in order.
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    g->tabswitch->SetSelection(1);
    Pump();
    // The first of two objects of a name is preselected, never the second.
    int twin = RowOf(g->listbox_objects, "twin");
    ASSERT_GE(twin, 0);
    EXPECT_TRUE(g->listbox_objects->IsSelected(twin));
    EXPECT_FALSE(g->listbox_objects->IsSelected(RowOf(g->listbox_objects, "twin (name not unique)")));

    // SetSelection sends no event of its own, so Click follows to run the window's handler. The
    // stored filter is not the row number: row 4 is kept as 5.
    g->pulldown_objects_typefilter->SetSelection(4);  // "Display Lights"
    Click(g->pulldown_objects_typefilter);
    EXPECT_EQ(5, d->actualObjectTypeFilter);
    // Of the scene's object types, TLTE and ALTE pass this filter, while CAMA and CRSS do not.
    EXPECT_THAT(Rows(g->listbox_objects), ElementsAre("lamp", "sun"));
    g->pulldown_objects_typefilter->SetSelection(0);
    Click(g->pulldown_objects_typefilter);

    // Two objects: only the channels both have.
    g->listbox_objects->DeselectAll();
    // box and crate share ids 101 and 301. The pos_ channels, size and the long name belong to box
    // alone and drop out.
    g->listbox_objects->SetSelection(RowOf(g->listbox_objects, "box"));
    g->listbox_objects->SetSelection(RowOf(g->listbox_objects, "crate"));
    Click(g->listbox_objects);
    EXPECT_THAT(Rows(g->listbox_channels), ElementsAre("position", "Material.color"));
    Shoot(f, "EditorLists_SharedChannels");

    g->listbox_objects->DeselectAll();
    g->listbox_objects->SetSelection(RowOf(g->listbox_objects, "box"));
    Click(g->listbox_objects);
    std::vector<std::string> rows = Rows(g->listbox_channels);
    // box has eight channel lines, but the LABL line gets no row of its own, which leaves seven.
    ASSERT_EQ(7u, rows.size());
    // A 255-character host name is cut.
    int longRow = RowOf(g->listbox_channels, LongName(127));
    EXPECT_NE(wxNOT_FOUND, longRow);
    g->checkbox_virtual_channels->SetValue(true);
    Click(g->checkbox_virtual_channels);
    wxFillChannelList(d);
    rows = Rows(g->listbox_channels);
    EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), "Position"));
    EXPECT_EQ(rows.end(), std::find(rows.begin(), rows.end(), "pos_y"));
    EXPECT_EQ(rows.end(), std::find(rows.begin(), rows.end(), "pos_z"));
    // pos_x, pos_y and pos_z give way to the single row "Position", so 7 - 3 + 1 = 5. The
    // lower-case "position" of channel 101 is a separate row.
    EXPECT_EQ(5u, rows.size());
    g->checkbox_virtual_channels->SetValue(false);
    Click(g->checkbox_virtual_channels);

    // A double click adds the channel as a source; of a shared name with '#'.
    g->listbox_objects->DeselectAll();
    g->listbox_objects->SetSelection(RowOf(g->listbox_objects, "twin (name not unique)"));
    Click(g->listbox_objects);
    // twin has one channel, so row 0 is its position.
    g->listbox_channels->SetSelection(0);
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, ID_CHANNELS);
    f->OnAddSource(dclick);
    EXPECT_NE(wxNOT_FOUND, RowOf(g->listbox_sources, "twin#.position"));

    // A variable name over 127 characters (the long channel of box): "Variable Add Error".
    g->listbox_objects->DeselectAll();
    g->listbox_objects->SetSelection(RowOf(g->listbox_objects, "box"));
    Click(g->listbox_objects);
    // Even cut to 127 characters, the channel name with "box." in front comes to 131, over the
    // limit.
    g->listbox_channels->SetSelection(RowOf(g->listbox_channels, LongName(127)));
    int before = d->numSources;
    std::string title, error;
    // The watcher must be in place before OnAddSource, which does not return until the error
    // dialog ends. It copies the texts out while the dialog exists and checks them afterwards.
    OnNextModal([&](wxDialog* dialog) {
      title = dialog->GetTitle().ToStdString();
      error = static_cast<MyExecuteErrorDialog*>(dialog)->error_txt->GetLabel().ToStdString();
      wxCommandEvent ok(wxEVT_BUTTON, ID_ERROR_OK);
      dialog->GetEventHandler()->ProcessEvent(ok);
    });
    f->OnAddSource(dclick);
    EXPECT_EQ("Variable Add Error", title);
    EXPECT_EQ("Error: variablename longer than 127 chars", error);
    // The refused channel must leave the number of sources as it was.
    EXPECT_EQ(before, d->numSources);
  }));
}

TEST_F(Lists, SourcesFilterRemoveShowValuesAndKeywords) {
  MakeHost(Scene());
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    EXPECT_THAT(Rows(g->listbox_sources), ElementsAre("box.Material.color", "box.position", "twin.position"));
    // A colour source gives words ending in .R, .G and .B, a position source in .X, .Y and .Z. The
    // searched texts include the space behind the word, so a longer word with the same beginning
    // does not count.
    std::string words = SourceKeywords(d);
    for (const char* w : {"box.Material.color.R ", "box.Material.color.G ", "box.Material.color.B ",
                          "box.position.X ", "box.position.Z "})
      EXPECT_NE(std::string::npos, words.find(w)) << w;

    // box.Material.color has id 301 and lies in the range; the two position sources have id 101
    // and vanish.
    g->pulldown_sources_typefilter->SetSelection(2);  // "Display Specific": 200-1999
    Click(g->pulldown_sources_typefilter);
    EXPECT_THAT(Rows(g->listbox_sources), ElementsAre("box.Material.color"));
    // Row 8 is no filter. Choosing it puts the pulldown back to row 0 and brings back the three
    // sources.
    g->pulldown_sources_typefilter->SetSelection(8);  // the separator: all again
    Click(g->pulldown_sources_typefilter);
    EXPECT_EQ(0, g->pulldown_sources_typefilter->GetSelection());
    EXPECT_EQ(3u, g->listbox_sources->GetCount());

    // A click shows the value in the status line; Alt with a double click inserts it.
    g->listbox_sources->SetSelection(0);
    Click(g->listbox_sources);
    // The colour is shown in whole numbers, the position below with six decimals, though the scene
    // gives both as whole numbers.
    EXPECT_EQ("box.Material.color = vec( 10 , 20 , 30 );\n", f->GetStatusBar()->GetStatusText(0));
    g->listbox_sources->SetSelection(1);
    Click(g->listbox_sources);
    EXPECT_EQ("box.position = vec( 1.000000 , 2.000000 , 3.000000 );\n", f->GetStatusBar()->GetStatusText(0));
    // The window asks this hook for the state of Alt, so the test can pretend the key is held
    // without pressing it. The real query is put back below, as the hook would otherwise stay
    // replaced for later tests.
    GetEditorKeys().altDown = [] { return true; };
    g->text_expression->SetText("");
    g->listbox_sources->SetSelection(0);
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, ID_SOURCES);
    f->OnSourcesDoubleClick(dclick);
    // The inserted form has no spaces inside the parentheses, unlike the text in the status line.
    EXPECT_EQ("box.Material.color = vec(10,20,30);\n", g->text_expression->GetText());
    GetEditorKeys().altDown = [] { return wxGetKeyState(WXK_ALT); };

    // Delete under a name filter removes the source the row shows.
    g->text_sources_namefilter->SetFocus();
    // With this filter, row 0 of the list is the third entry of d->sources. Removing by row number
    // alone would take out box.Material.color, which the checks after the key press would show.
    g->text_sources_namefilter->SetValue("twin");
    Pump();
    ASSERT_THAT(Rows(g->listbox_sources), ElementsAre("twin.position"));
    g->listbox_sources->SetSelection(0);
    // The key press goes to the focused control, and the focus is still in the filter field, where
    // Delete would edit the text.
    g->listbox_sources->SetFocus();
    PressKey(WXK_DELETE);
    EXPECT_EQ(2, d->numSources);
    // The remaining sources keep their order and close up to the front of the array.
    EXPECT_EQ("box.Material.color", Text(d->sources[0].variablename));
    EXPECT_EQ("box.position", Text(d->sources[1].variablename));
    EXPECT_EQ(kExpressionChanged, d->expressionStatus);

    // Adding an existing source shows it with the filters cleared.
    ChannelRec again{};
    // The name is the one field filled in, and it is enough for the source to be recognised as
    // present. The filter still says "twin" here and would hide box.position, so it has to be
    // emptied before row 1 can be selected.
    PStrCpy(again.variablename, d->sources[1].variablename);
    EXPECT_FALSE(wxAddChannel(d, again));
    EXPECT_EQ("", g->text_sources_namefilter->GetValue());
    EXPECT_EQ(1, g->listbox_sources->GetSelection());

    // "Relink Channels": the sources are the names of the text alone, linked anew, and
    // nothing is written.
    g->text_expression->SetText("p = box.position + box.size;");
    // The count is taken before relinking, so that a single write to the host during it would
    // show.
    size_t writes = host->writes.size();
    // Row 9 is a command rather than a filter, so the pulldown returns to row 0 afterwards.
    g->pulldown_sources_typefilter->SetSelection(9);
    Click(g->pulldown_sources_typefilter);
    EXPECT_EQ(0, g->pulldown_sources_typefilter->GetSelection());
    EXPECT_THAT(Rows(g->listbox_sources), ElementsAre("box.position", "box.size"));
    EXPECT_EQ(writes, host->writes.size());
    EXPECT_EQ(0, d->writeProtect);

    // The status pictures.
    for (int32_t status : {0, 2, 1}) {
      d->expressionStatus = status;
      d->compileExpression = true;
      executeButtonStatus(d);
      EXPECT_EQ(status == 0 ? 1 : status == 1 ? 0 : 2, g->bitmap_lastbitmap);
    }
    EXPECT_FALSE(d->compileExpression);  // an error ends compiled running
    Shoot(f, "EditorLists_Sources");
  }));
}

TEST_F(Lists, CustomChannelsAreAddedThroughTheDialogAndOnlyTheLastOnesRemoved) {
  MakeHost(Scene());
  StandInHost::Instance* rv = Start("rv");
  PluginDataRec* d = Data(rv);
  EXPECT_EQ(0, OpenEditor(rv, [&](MyFrame* f) {
    wxGadgetPointersRec* g = d->wxGadgets;
    g->tabswitch->SetSelection(2);
    Pump();
    // Installs the answer to the dialog first and then opens it, since OnAddSocket returns after
    // the dialog has ended. The watcher stores the name the dialog proposed before it overwrites
    // the field.
    auto add = [&](const char* name, int type, std::string* proposed) {
      OnNextModal([=](wxDialog* dialog) {
        RVDialog_addsocket* socket = wxDynamicCast(dialog, RVDialog_addsocket);
        ASSERT_NE(nullptr, socket);
        EXPECT_EQ("Add Custom Channel", socket->GetTitle());
        EXPECT_EQ(4u, socket->ctrl_choice_type->GetCount());
        *proposed = socket->ctrl_text_name->GetValue().ToStdString();
        // The layout is checked and pictured once, for the first channel added.
        if (std::string(name) == "custom_channel1") {
          // "Type:" and "Name:" show whole, in one column.
          std::vector<wxStaticText*> labels;
          for (wxWindow* w : dialog->GetChildren())
            if (wxStaticText* l = wxDynamicCast(w, wxStaticText)) labels.push_back(l);
          ASSERT_EQ(2u, labels.size());
          EXPECT_EQ("Type:", labels[0]->GetLabel());
          EXPECT_EQ("Name:", labels[1]->GetLabel());
          // A label shows whole when its text, measured in its own font, is no wider than the
          // control.
          for (wxStaticText* l : labels)
            EXPECT_LE(l->GetTextExtent(l->GetLabel()).x, l->GetSize().x) << l->GetLabel();
          EXPECT_EQ(labels[0]->GetSize().x, labels[1]->GetSize().x);
          Shoot(dialog, "EditorLists_AddCustomChannel");
        }
        socket->ctrl_text_name->SetValue(name);
        socket->ctrl_choice_type->SetSelection(type);
        wxCommandEvent press(wxEVT_BUTTON, ID_SOCKET_ADD);
        socket->GetEventHandler()->ProcessEvent(press);
      });
      wxCommandEvent click(wxEVT_BUTTON, ID_ADD_SOCKET);
      f->OnAddSocket(click);
    };
    std::string proposed;
    add("custom_channel1", 0, &proposed);
    EXPECT_EQ("custom_channel1", proposed);
    add("tint", 2, &proposed);
    add("glow", 3, &proposed);
    add("x", 1, &proposed);  // one letter: nothing
    // An ASSERT, because the lines below index the first three entries.
    ASSERT_EQ(3, d->numTempChannels);
    // The stored type is not the row number plus one throughout: rows 0, 2 and 3 give 1, 4 and 5.
    EXPECT_EQ(1, d->tempChannels[0].channeltype);
    EXPECT_EQ(4, d->tempChannels[1].channeltype);
    EXPECT_EQ(5, d->tempChannels[2].channeltype);
    EXPECT_THAT(Rows(g->listbox_viduror),
                ElementsAre("custom_channel1 (double)", "tint (RGB)", "glow (RGBA)"));
    // A custom channel also becomes a source, with the name of the plug-in's own object in front.
    EXPECT_NE(wxNOT_FOUND, RowOf(g->listbox_sources, "rv.tint"));
    Shoot(f, "EditorLists_CustomChannels");

    // A middle one alone: refused.
    size_t deletes = host->CountOf("DCHN");
    g->listbox_viduror->SetSelection(1);
    wxCommandEvent remove(wxEVT_BUTTON, ID_REMOVE_SOCKET);
    f->OnRemoveSocket(remove);
    EXPECT_EQ("ONLY THE LAST SOCKET CAN BE DELETED", f->GetStatusBar()->GetStatusText(0));
    EXPECT_EQ(deletes, size_t(host->CountOf("DCHN")));
    EXPECT_EQ(3, d->numTempChannels);
    // The last two: both, the last first.
    g->listbox_viduror->SetSelection(1);
    // The list allows several selections, so rows 1 and 2 are now both chosen, and together they
    // form the end of the list.
    g->listbox_viduror->SetSelection(2);
    f->OnRemoveSocket(remove);
    EXPECT_EQ(1, d->numTempChannels);
    EXPECT_EQ(deletes + 2, size_t(host->CountOf("DCHN")));
    // Collects the delete requests of the whole log in the order sent. The exact match also shows
    // that the refused removal sent none. glow goes before tint, so what is deleted is the last
    // channel at that moment.
    std::vector<std::string> order;
    for (const std::string& r : host->requestLog)
      if (r.compare(0, 4, "DCHN") == 0) order.push_back(r);
    EXPECT_THAT(order, ElementsAre("DCHN glow 3", "DCHN tint 2"));

    // Ids 1 and 3 taken: the next proposal uses 2.
    add("beta", 0, &proposed);
    ASSERT_EQ(2, d->numTempChannels);
    // beta is given id 3 by hand to leave a gap: with 1 and 3 in use, the lowest free number is 2,
    // while counting the channels and adding one would give 3.
    d->tempChannels[1].channeluniqueID = 3;
    add("again", 0, &proposed);
    EXPECT_EQ("custom_channel2", proposed);
  }));
}

}  // namespace
