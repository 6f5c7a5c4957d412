// The Preferences dialog: its interface's ids and classes, the controls filled from the
// settings, OK storing them (radio set 5, the DXF polygon forms, keys, masks, typed numbers
// as they parse, the memory size clamped), and the command that writes the file only when
// the dialog was accepted.

#include "PreferencesDlg.h"

#include "WidgetTestSupport.h"

#include "CarrowindPreferences.h"
#include "CheckBox.h"
#include "EditText.h"
#include "FWModalDialog.h"
#include "Win32_FWWindow.h"
#include "FWViewMngr.h"
#include "KeyPopupItems.h"
#include "Popup.h"
#include "PositionedLabel.h"
#include "RadioButtonSet.h"
#include "SettingsPayload.h"
#include "TestFiles.h"
#include "TestFolders.h"
#include "Translation.h"
#include "TranslationReporting.h"
#include "TranslationState.h"
#include "WidgetSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace WidgetTest;

namespace {

using DialogPtr = std::unique_ptr<PreferencesDlg, WindowDeleter>;

// The controls of command k: its base and the four that follow the base.
int32_t Key(int32_t command, int32_t offset)
{
    // Offsets 0, 1 and 3 are the popups of the command's three keys; 2 and 4 are the check boxes
    // that let the second and third key take part. Key(4, 4) is thus the check box of Rotate's
    // third key.
    return PreferencesDlg::kFirstKeyControl + PreferencesDlg::kKeyControlStep * command + offset;
}

// Gives each test a fresh TranslationState. Tests open a dialog on it, work the controls by id,
// and compare either the state's fields or its encoded bytes.
class PreferencesDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWRegisterFrameworkViews();
        ClearAborted();
        // A failed assertion ends SetUp here, and the test body does not run with a null fState.
        ASSERT_TRUE(InitTranslation(&fState, false));
    }
    void TearDown() override { FreeTranslation(&fState); }

    DialogPtr Open()
    {
        DialogPtr dialog(new PreferencesDlg(nullptr, fState));
        // ASSERT_TRUE would not compile here, since it returns without a value and this method
        // returns the dialog.
        EXPECT_TRUE(dialog->IsOpen());
        FrameworkTest::PumpPending();
        return dialog;
    }
    std::string Text(PreferencesDlg& dialog, int32_t id)
    {
        FWStr<255> text;
        GGetString(&dialog, id, &text);
        return text.CStr();
    }
    static std::string Caption(PreferencesDlg& dialog, int32_t id, int32_t button)
    {
        return Widget::Find<RadioButtonSet>(&dialog, id)->GetLabel(button).text.CStr();
    }
    // The settings that the file keeps, as bytes.
    static std::string Settings(const TranslationState& state)
    {
        // Comparing the encoded form leaves out padding and whatever the payload does not carry,
        // which a comparison of the raw struct would include.
        uint8_t payload[kSettingsPayloadSize];
        EncodeSettingsPayload(state, payload);
        return std::string(reinterpret_cast<char*>(payload), sizeof payload);
    }

    TranslationState* fState = nullptr;
};

}  // namespace

TEST_F(PreferencesDlgTest, TheInterfaceHasTheControlsTheDialogFindsByID)
{
    DialogPtr dialog = Open();
    struct Case {
        int32_t id;
        const char* className;
    } const contract[] = {
        {4, "CheckBox"},       {5, "RadioButtonSet"}, {6, "EditText"},       {7, "EditText"},
        {8, "EditText"},       {10, "RadioButtonSet"}, {11, "RadioButtonSet"}, {12, "CheckBox"},
        {16, "EditText"},      {18, "RadioButtonSet"}, {19, "RadioButtonSet"}, {22, "EditText"},
        {23, "CheckBox"},      {57, "CheckBox"},      {59, "EditText"},      {60, "OKButton"},
        {61, "CancelButton"},
    };
    // An id may exist and still belong to another kind of control, so the class name is checked as
    // well as the presence.
    for (const Case& c : contract) {
        FWView* view = dialog->ViewMngr().FindViewByID(c.id);
        ASSERT_NE(view, nullptr) << c.id;
        FWStr<255> name;
        view->ClassName(&name);
        EXPECT_STREQ(name.CStr(), c.className) << c.id;
    }
    for (int32_t k = 0; k < kKeyBindingCommands; ++k) {
        // The three key popups come first, then the two check boxes at offsets 2 and 4. Each popup
        // must have the full item list, because the item's index is what is turned into a key
        // code.
        for (int32_t offset : {0, 1, 3}) {
            Popup* popup = Widget::Find<Popup>(dialog.get(), Key(k, offset));
            ASSERT_NE(popup, nullptr) << Key(k, offset);
            EXPECT_EQ(popup->CountItems(), kKeyPopupItemCount) << Key(k, offset);
        }
        for (int32_t offset : {2, 4})
            EXPECT_NE(Widget::Find<CheckBox>(dialog.get(), Key(k, offset)), nullptr) << Key(k, offset);
    }
    EXPECT_STREQ(dialog->GetTitle().CStr(), "Preferences");
    // Return and Escape act through these.
    EXPECT_EQ(dialog->ViewMngr().GetDefaultView(), dialog->ViewMngr().FindViewByID(60));
    EXPECT_EQ(dialog->ViewMngr().GetCancelView(), dialog->ViewMngr().FindViewByID(61));
    // The buttons are in the order of the values their settings take.
    EXPECT_EQ(Widget::Find<RadioButtonSet>(dialog.get(), 5)->GetCount(), 2);
    EXPECT_EQ(Caption(*dialog, 19, 0), "3DFACE entities");
    EXPECT_EQ(Caption(*dialog, 19, 1), "A closed POLYLINE each");
    EXPECT_EQ(Caption(*dialog, 19, 2), "A polyface mesh per group");
    EXPECT_EQ(Caption(*dialog, 18, 1), "CR LF");
    EXPECT_EQ(Caption(*dialog, 11, 2), "As the file says");
    // Items 2 and 52 tie the popup's captions to the indices used for key codes: item 2 is code
    // 112 and item 52 is code 123.
    Popup::GSetItemSelected(dialog.get(), Key(0, 0), 2);
    EXPECT_STREQ(Widget::Find<Popup>(dialog.get(), Key(0, 0))->SelectedItemName()->CStr(), "F1 / right button");
    Popup::GSetItemSelected(dialog.get(), Key(0, 0), 52);
    EXPECT_STREQ(Widget::Find<Popup>(dialog.get(), Key(0, 0))->SelectedItemName()->CStr(), "F12");
}

TEST_F(PreferencesDlgTest, TheControlsShowTheSettings)
{
    {
        // The inner block destroys this dialog before the settings are changed below, so the
        // second one is filled from the new values.
        DialogPtr dialog = Open();
        Shoot(*dialog, "PreferencesDlgTest_TheControlsShowTheSettings");
        EXPECT_EQ(CheckBox::GGetState(dialog.get(), 4, nullptr), 0);
        EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 5, nullptr), 0);
        EXPECT_EQ(Text(*dialog, 6), "32");
        EXPECT_EQ(Text(*dialog, 7), "32");
        EXPECT_EQ(Text(*dialog, 8), "0.01");
        EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 10, nullptr), 0);
        EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 11, nullptr), 2);
        EXPECT_EQ(CheckBox::GGetState(dialog.get(), 12, nullptr), 1);
        EXPECT_EQ(Text(*dialog, 16), "40");
        EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 18, nullptr), 1);  // CR LF
        EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 19, nullptr), 0);
        EXPECT_EQ(Text(*dialog, 22), "4");
        EXPECT_EQ(CheckBox::GGetState(dialog.get(), 23, nullptr), 1);  // y and z exchanged
        EXPECT_EQ(CheckBox::GGetState(dialog.get(), 57, nullptr), 1);
        // The default memory size is 240 * 1048576 = 251658240.
        EXPECT_EQ(Text(*dialog, 59), "251658240");
        // Space everywhere but the second keys of PanH, PanV, Zoom and Rotate's three.
        const int32_t space = 4, x = 28, y = 29, ctrl = 0, o = 19, shift = 3;
        // One row per command and one column per key, as popup item indices. Letters start at item
        // 5, so X is 5 + 23 = 28 and O is 5 + 14 = 19.
        const int32_t items[5][3] = {{space, space, space}, {space, x, space}, {space, y, space},
                                     {space, ctrl, space}, {o, ctrl, shift}};
        for (int32_t k = 0; k < kKeyBindingCommands; ++k) {
            EXPECT_EQ(Popup::GItemSelected(dialog.get(), Key(k, 0)), items[k][0]) << k;
            EXPECT_EQ(Popup::GItemSelected(dialog.get(), Key(k, 1)), items[k][1]) << k;
            // The third key is at offset 3, not 2, because the second key's check box lies between
            // them.
            EXPECT_EQ(Popup::GItemSelected(dialog.get(), Key(k, 3)), items[k][2]) << k;
            EXPECT_EQ(CheckBox::GGetState(dialog.get(), Key(k, 2), nullptr), 0) << k;
            EXPECT_EQ(CheckBox::GGetState(dialog.get(), Key(k, 4), nullptr), 0) << k;
        }
    }

    // These values are set while no dialog is open, so what the next one shows must come from the
    // state.
    fState->dxfFaceMode = 2;
    fState->dxfPlatform = 0;
    fState->subdivisionMethod = 1;
    fState->keyBindings.keys[0] = 112;  // F1
    fState->keyBindings.keys[1] = 20;   // Caps Lock: not offered
    // 0x201 is bits 0 and 9: the second key of command 0 and the third key of command 4. Their
    // check boxes are Key(0, 2) and Key(4, 4), and Key(0, 4) must stay clear.
    fState->keyBindings.extraKeyMask = 0x201;
    DialogPtr dialog = Open();
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 19, nullptr), 2) << "the polyface mesh";
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 18, nullptr), 0) << "CR";
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 5, nullptr), 1);
    // Code 112 is in the list twice, at items 2 and 41. The lookup gives the first.
    EXPECT_EQ(Popup::GItemSelected(dialog.get(), Key(0, 0)), 2) << "an F1 binding";
    // A key that the list lacks falls back to item 0, which is Ctrl.
    EXPECT_EQ(Popup::GItemSelected(dialog.get(), Key(0, 1)), 0);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), Key(0, 2), nullptr), 1);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), Key(4, 4), nullptr), 1);
    EXPECT_EQ(CheckBox::GGetState(dialog.get(), Key(0, 4), nullptr), 0);
}

TEST_F(PreferencesDlgTest, OKStoresWhatTheControlsShow)
{
    // Unchanged: every setting as it was but the tolerance, which the field holds as a float.
    const TranslationState before = *fState;
    {
        DialogPtr dialog = Open();
        EXPECT_TRUE(dialog->Accept(dialog->ViewMngr().FindViewByID(60)));
    }
    // The float nearest to 0.01 is not the double 0.01, so the value changes slightly even when
    // nobody touches the field.
    EXPECT_EQ(fState->subdivisionTolerance, double(0.01f));
    // Putting the old tolerance back lets the byte comparison cover the remaining settings at
    // once.
    fState->subdivisionTolerance = before.subdivisionTolerance;
    EXPECT_EQ(Settings(*fState), Settings(before));

    // Five commands with two extra keys each use bits 0 to 9. The bits from 10 up are set here to
    // show that storing the dialog keeps them.
    fState->keyBindings.extraKeyMask = int32_t(0xFFFFFC00u);  // bits no command uses
    // Index 14 is 3 * 4 + 2, Rotate's third key. Its popup shows item 0 and is not touched below,
    // yet OK stores that item's code 17 over the 20.
    fState->keyBindings.keys[14] = 20;  // not offered: shown as item 0
    DialogPtr dialog = Open();
    CheckBox::GSetState(dialog.get(), 4, 1, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 5, 1, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 10, 2, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 11, 0, nullptr);
    CheckBox::GSetState(dialog.get(), 12, 0, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 18, 0, nullptr);
    RadioButtonSet::GSetButton(dialog.get(), 19, 1, nullptr);
    CheckBox::GSetState(dialog.get(), 23, 0, nullptr);
    CheckBox::GSetState(dialog.get(), 57, 0, nullptr);
    Popup::GSetItemSelected(dialog.get(), Key(1, 0), 41);  // the second F1
    // The third key of command 2 is stored at 3 * 2 + 2 = 8, and item 52 is code 123.
    Popup::GSetItemSelected(dialog.get(), Key(2, 3), 52);
    // The second key of command 3 is stored at 3 * 3 + 1 = 10. With nothing selected there is no
    // code to store, so the default Ctrl must remain.
    Popup::GSetItemSelected(dialog.get(), Key(3, 1), -1);  // no selection
    CheckBox::GSetState(dialog.get(), Key(0, 2), 1, nullptr);
    CheckBox::GSetState(dialog.get(), Key(4, 4), 1, nullptr);
    EXPECT_TRUE(dialog->Accept(dialog->ViewMngr().FindViewByID(60)));

    EXPECT_EQ(fState->overrideSubdivision, 1);
    EXPECT_EQ(fState->subdivisionMethod, 1) << "radio 5's second button";
    EXPECT_EQ(fState->dxfGrouping, 2);
    EXPECT_EQ(fState->dxfPolylineMode, 0);
    EXPECT_EQ(fState->dxfSwapYZ, 0);
    EXPECT_EQ(fState->dxfPlatform, 0);
    EXPECT_EQ(fState->dxfFaceMode, 1) << "a closed POLYLINE for each polygon";
    EXPECT_EQ(fState->dxfTransformGroups, 0);
    EXPECT_EQ(fState->keyBindings.useBuiltInKeys, 0);
    EXPECT_EQ(fState->keyBindings.keys[3], 112);
    EXPECT_EQ(fState->keyBindings.keys[8], 123);
    EXPECT_EQ(fState->keyBindings.keys[10], 17) << "a popup without a selection keeps its key, Ctrl";
    EXPECT_EQ(fState->keyBindings.keys[14], 17) << "the key not offered became the item shown";
    // The unused high bits survive, and the two boxes set above add bit 0 and bit 9.
    EXPECT_EQ(uint32_t(fState->keyBindings.extraKeyMask), 0xFFFFFC00u | 0x1u | 0x200u);

    // The second F1 comes back as the first.
    DialogPtr again = Open();
    // Items 41 and 2 both store 112, so the choice between them is not kept, and a new dialog
    // shows item 2.
    EXPECT_EQ(Popup::GItemSelected(again.get(), Key(1, 0)), 2);
}

TEST_F(PreferencesDlgTest, TypedNumbersAreStoredAsTheyParseAndTheMemorySizeIsClamped)
{
    // The field is the control's id and stored is what the setting must hold afterwards. 70000 in
    // 16 bits leaves 70000 - 65536 = 4464. 20971521 is 20 * 1048576 + 1 and is stored unchanged,
    // while 1000000 is raised to the minimum and 99999999999 is lowered to the maximum.
    struct Case {
        int32_t field;
        const char* typed;
        int64_t stored;
    } const cases[] = {
        {6, "abc", 0},
        {7, "-5", -5},
        {16, "12abc", 12},
        {16, "-5", -5},
        {22, "70000", 4464},  // kept in 16 bits
        {22, "", 0},
        {59, "abc", kMinimumMemorySize},
        {59, "-5", kMinimumMemorySize},
        {59, "1000000", kMinimumMemorySize},
        {59, "20971521", 20971521},
        {59, "300000000", 300000000},
        {59, "99999999999", kLargestMemorySize},
    };
    for (const Case& c : cases) {
        // The state carries over from case to case, but each case types its own field and checks
        // that one, so earlier values do not matter.
        DialogPtr dialog = Open();
        // Setting the string skips the key filter tested at the end, so letters and signs reach
        // the parser.
        GSetString(dialog.get(), c.field, FWStr<255>(c.typed));
        dialog->Accept(dialog->ViewMngr().FindViewByID(60));
        // Widening to int64_t lets settings of different sizes be compared with one expected type.
        // Field 59 is the last branch.
        const int64_t stored = c.field == 6 ? fState->subdivisionU
                             : c.field == 7 ? fState->subdivisionV
                             : c.field == 16 ? fState->curveSegments
                             : c.field == 22 ? fState->dxfPrecision
                                             : fState->memorySize;
        EXPECT_EQ(stored, c.stored) << c.field << " " << c.typed;
    }
    DialogPtr dialog = Open();
    GSetString(dialog.get(), 8, FWStr<255>("0.001"));
    // Accept stores the fields without being given a button, and the same dialog can be accepted
    // again after its text changes.
    dialog->Accept(nullptr);
    EXPECT_EQ(fState->subdivisionTolerance, double(0.001f));
    GSetString(dialog.get(), 8, FWStr<255>("abc"));
    dialog->Accept(nullptr);
    EXPECT_EQ(fState->subdivisionTolerance, 0.0);

    // Typed for real, the fields take digits only.
    EditText* memory = Widget::Find<EditText>(dialog.get(), 59);
    // The field is emptied first, so its final text consists of the typed characters alone.
    GSetString(dialog.get(), 59, FWStr<255>(""));
    dialog->ViewMngr().SetFocus(memory);
    // The minus sign and the letters are dropped, leaving 5 and seven zeros, which reads 50000000.
    for (char c : std::string("-5abc0000000")) {
        FWEvent key(FWEvent::kKeyDown, dialog.get(), 0);
        key.key = uint8_t(c);
        memory->KeyDown(key);
    }
    EXPECT_EQ(Text(*dialog, 59), "50000000");
}

namespace {

// Answers the Preferences dialog with a key from another thread once it is shown (a shown
// dialog is a built one); after five seconds whatever modal dialog is shown gets Escape, so
// no run outlasts that.
class Answer {
public:
    // The thread starts with the object, so an Answer must exist before the call that runs the
    // dialog, as that call blocks the test's own thread.
    explicit Answer(WPARAM key)
        : fThread([this, key] {
              // 250 rounds of 20 ms make the five seconds. Setting fStop ends the wait sooner.
              for (int i = 0; i < 250 && !fStop; ++i) {
                  if (HWND dialog = ShownDialog(true)) {
                      // The message is posted, not sent: it goes into the queue of the thread that
                      // owns the dialog, whose modal loop then handles it like a real key press.
                      PostMessageA(dialog, WM_KEYDOWN, key, 1);
                      fAnswered = true;
                      return;
                  }
                  Sleep(20);
              }
              // Reached when no Preferences dialog was found in time, or when fStop was set.
              // fAnswered stays false, so the test can tell this rescue from a proper answer.
              if (HWND dialog = ShownDialog(false))
                  PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
          })
    {
    }
    ~Answer()
    {
        // The flag goes first so that the join need not wait out the remaining rounds. The join
        // itself is required, since destroying a joinable std::thread terminates the program.
        fStop = true;
        fThread.join();
    }
    bool Answered() const { return fAnswered; }

private:
    static HWND ShownDialog(bool preferencesOnly)
    {
        // A lambda that captures nothing can serve as the Windows callback, so the question and
        // the result travel in this struct through the LPARAM.
        struct Search {
            bool preferencesOnly;
            HWND found;
        } search = {preferencesOnly, nullptr};
        EnumChildWindows(
            FrameworkTest::FrameWindow(),
            [](HWND window, LPARAM data) -> BOOL {
                Search* s = reinterpret_cast<Search*>(data);
                // Hidden windows are passed over. A null framework pointer makes either
                // dynamic_cast below give null, so windows that are not the framework's do not
                // match.
                FWWindow* framework = IsWindowVisible(window) ? FWWindowFromHWND(window) : nullptr;
                const bool wanted = s->preferencesOnly ? dynamic_cast<PreferencesDlg*>(framework) != nullptr
                                                       : dynamic_cast<FWModalDialog*>(framework) != nullptr;
                if (!wanted)
                    return TRUE;
                s->found = window;
                // FALSE stops the enumeration, so the first match is the one returned.
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Both flags are shared between the test's thread and the answering one, hence the atomics.
    std::atomic<bool> fStop{false};
    std::atomic<bool> fAnswered{false};
    // Declared last because members are initialised in order: the thread reads the flags as soon
    // as it starts, so they must already exist.
    std::thread fThread;
};

}  // namespace

TEST_F(PreferencesDlgTest, OnlyAnAcceptedDialogWritesThePreferencesFile)
{
    const std::string folder = WorkingFolder() + "command\\";
    // Anything left by an earlier run is removed, otherwise the check that a cancelled dialog
    // writes no file could fail on an old one.
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + kPreferencesFileName;
    const FWFilePath path(file.c_str());
    const TranslationState before = *fState;
    {
        Answer escape(VK_ESCAPE);
        EXPECT_FALSE(PreferencesCommand(*fState, path));
        // Tells the key sent to the Preferences dialog from the late Escape, which would also make
        // the command return false.
        EXPECT_TRUE(escape.Answered());
    }
    EXPECT_FALSE(FWFilePath(file.c_str()).Exists()) << "a cancelled dialog writes nothing";
    EXPECT_EQ(Settings(*fState), Settings(before));

    // Options changed earlier in the run reach the file with the dialog's.
    fState->exportFaces = 0;
    {
        Answer enter(VK_RETURN);
        EXPECT_TRUE(PreferencesCommand(*fState, path));
        EXPECT_TRUE(enter.Answered());
    }
    const std::string written = ReadWholeFile(file);
    // The size is asserted first, because the substr and the index below need a file of at least
    // that length.
    ASSERT_EQ(written.size(), size_t(kPreferencesFileSize));
    // The settings payload begins at byte 32 of the file and runs to its end.
    EXPECT_EQ(written.substr(32), Settings(*fState));
    // Byte 114 of the payload, which is byte 146 of the file, must show the exportFaces value set
    // to 0 before the dialog ran.
    EXPECT_EQ(written[32 + 114], 0) << "writeFaces";
    RemoveTree(folder);
}
