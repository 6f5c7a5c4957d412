// The window preferences dialog: its interface's ids and classes, the sliders and numbers of
// the colour being edited, the four slots on the dialog's own frame and background, OK
// copying the values to every window, and the background picture's file request.

#include "WidgetTestSupport.h"

#include "EventTestSupport.h"

#include "CheckBox.h"
#include "ColorButton.h"
#include "ColorSlider.h"
#include "EditText.h"
#include "FWBackgroundImage.h"
#include "FWFileDialogPresenter.h"
#include "FWFileRequest.h"
#include "FWFileType.h"
#include "FWResourceFile.h"
#include "FWStandardColors.h"
#include "OKButton.h"
#include "CancelButton.h"
#include "PushButton.h"
#include "RadioButtonSet.h"
#include "StaticText.h"
#include "WidgetSupport.h"
#include "WindowPrefDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using namespace WidgetTest;

namespace {

using DialogPtr = std::unique_ptr<WindowPrefDlg, WindowDeleter>;

// Answers every open dialog with a path (or as cancelled) and keeps the types it was asked for.
class AnsweringDialog : public FWFileDialogPresenter {
public:
    // The answer field decides the outcome: while it is empty the call returns false, as a
    // cancelled dialog does; otherwise the path is put into the request before true is returned.
    bool RunOpenDialog(FWFileRequest& request) override
    {
        // Copied before the answer is looked at, so the types are on record after a cancelled
        // request too.
        types = request.GetFileTypes();
        if (answer.empty())
            return false;
        request.SetChosenPath(FWFilePath(answer.c_str()));
        return true;
    }
    bool RunSaveDialog(FWFileRequest&) override { return false; }
    std::vector<FWFileType> types;
    std::string answer;
};

// Gives each test a report window with known colours and a dialog opened on it. The helpers stand
// in for the user: they change a control and then call the dialog's handlers themselves, so no
// mouse or message loop is needed.
class WindowPrefDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = OpenReportWindow(300, 200);
        // These colours must be set before the dialog is made, because its slots start from the
        // target's values. The arguments are alpha, red, green, blue, and the three channels
        // differ so that a swapped pair would show.
        target->SetBackColor(FWColor(255, 40, 80, 160));
        target->SetTitleColor(FWColor(255, 250, 250, 250));
        dialog.reset(new WindowPrefDlg(nullptr, target.get()));
        ASSERT_TRUE(dialog->IsOpen());
    }

    FWView* Control(int32_t id) { return dialog->ViewMngr().FindViewByID(id); }
    std::string FieldText(int32_t id)
    {
        FWStr<255> text;
        Widget::Find<EditText>(dialog.get(), id)->GetString(text);
        return text.CStr();
    }
    // Changes a slider and then reports it to the dialog in two steps, a change followed by the
    // hit that ends it. The value is on the slider's scale of 0 to 100, not a colour byte.
    void Slide(int32_t id, float value)
    {
        Slider* slider = Widget::Find<Slider>(dialog.get(), id);
        slider->SetValue(value);
        dialog->HandleViewChanged(slider, kFWViewChanges);
        dialog->HandleViewHit(slider);
    }
    // Slots are the button indexes of the radio set: 0 is the back colour of the title strip, 2
    // the title text, 3 the content background. The hit is reported for the set, not for the
    // single button.
    void ChooseSlot(int32_t slot)
    {
        RadioButtonSet::GSetButton(dialog.get(), WindowPrefDlg::kSlotSet, slot, nullptr);
        dialog->HandleViewHit(Control(WindowPrefDlg::kSlotSet));
    }

    // Members are destroyed in reverse order, so the dialog goes before the window it was opened
    // on. Keep the target declared first.
    ReportWindowPtr target;
    DialogPtr dialog;
};

}  // namespace

TEST_F(WindowPrefDlgTest, TheInterfaceHasTheControlsTheDialogFindsByID)
{
    // The ids are written out as numbers here, so renumbering a constant of the dialog without
    // changing the interface, or the reverse, makes a test fail.
    struct Case {
        int32_t id;
        const char* className;
    } const contract[] = {
        {5, "ColorSlider"}, {6, "ColorSlider"}, {7, "ColorSlider"}, {15, "EditText"}, {9, "EditText"},
        {10, "EditText"},   {16, "RadioButtonSet"}, {18, "EditText"}, {19, "CheckBox"}, {20, "CheckBox"},
        {21, "CheckBox"},   {22, "CheckBox"},   {23, "CheckBox"},   {24, "CheckBox"},   {34, "ColorButton"},
        {35, "PushButton"}, {36, "CancelButton"}, {37, "OKButton"},
    };
    for (const Case& c : contract) {
        FWView* view = Control(c.id);
        // A missing control ends the test here, before the null pointer is used for its class
        // name.
        ASSERT_NE(view, nullptr) << c.id;
        FWStr<255> name;
        view->ClassName(&name);
        EXPECT_STREQ(name.CStr(), c.className) << c.id;
    }
    EXPECT_STREQ(dialog->GetTitle().CStr(), "Window Preferences");
    EXPECT_EQ(ColorButton::GGetColor(dialog.get(), 34), FWColor(255, 40, 80, 160)) << "the title slot";
    EXPECT_EQ(RadioButtonSet::GGetButton(dialog.get(), 16, nullptr), 0);
}

TEST_F(WindowPrefDlgTest, TheSlidersSetTheSlotAndTheNumbersShowIt)
{
    Slide(WindowPrefDlg::kRedSlider, 50);
    EXPECT_EQ(dialog->GetSlotColor().red, 127) << "trunc(50 x 2.55)";
    // Right after a slide the field shows the byte with one decimal. SyncControls then rewrites it
    // as a fraction: 127 / 255 = 0.498039.
    EXPECT_EQ(FieldText(WindowPrefDlg::kRedField), "127.0");
    EXPECT_EQ(dialog->GetBackColor().red, 127) << "the dialog's own title strip";
    EXPECT_EQ(ColorButton::GGetColor(dialog.get(), 34).red, 127);
    dialog->SyncControls();
    EXPECT_EQ(FieldText(WindowPrefDlg::kRedField), "0.498039");
    // 127 / 2.55 is 49.8039, and the float comparison is too strict to let that pass as 49.8, so
    // the slider must hold the value rounded to a tenth.
    EXPECT_FLOAT_EQ(Widget::Find<Slider>(dialog.get(), 5)->GetValue(), 49.8f);
    Slide(WindowPrefDlg::kRedSlider, 100);
    EXPECT_EQ(dialog->GetSlotColor().red, 255) << "the whole slider reaches full red";
}

TEST_F(WindowPrefDlgTest, TheBackgroundSlotRecoloursTheDialogAtOnceAndTheOthersItsFrame)
{
    const FWColor erase = dialog->GetEraseColor();
    Slide(WindowPrefDlg::kGreenSlider, 100);
    EXPECT_EQ(dialog->GetEraseColor(), erase) << "the title slot changes only the strip";
    EXPECT_EQ(dialog->GetBackColor().green, 255);
    ChooseSlot(2);
    Slide(WindowPrefDlg::kBlueSlider, 0);
    // The slot began with the target's title colour 250, 250, 250, and the slider replaced just
    // the blue channel with 0.
    EXPECT_EQ(dialog->GetTitleColor(), FWColor(255, 250, 250, 0));
    ChooseSlot(3);
    EXPECT_EQ(dialog->GetSlotColor(), erase) << "read from the colour the content is erased in";
    Slide(WindowPrefDlg::kRedSlider, 100);
    Slide(WindowPrefDlg::kGreenSlider, 0);
    // Two slides, one for red and one for green, leave the blue of the former erase colour in
    // place, which shows that a slider edits one channel of the slot.
    EXPECT_EQ(dialog->GetEraseColor(), FWColor(255, 255, 0, erase.blue));
    const FrameworkTest::WindowPixels pixels =
        Shoot(*dialog, "WindowPrefDlgTest_TheBackgroundSlotRecoloursTheDialogAtOnceAndTheOthersItsFrame");
    EXPECT_EQ(PixelAt(pixels, *dialog, 150, 60), FrameworkTest::Rgb(255, 0, erase.blue)) << "an empty place of the dialog";
}

TEST_F(WindowPrefDlgTest, OKGivesEveryWindowTheValuesAndLeavesAnUntouchedBackground)
{
    ReportWindowPtr other = OpenReportWindow(200, 100);
    // Gives the second window a background of its own, so that an OK which wrongly copied the
    // background would be seen below.
    other->ApplyBackColor(FWColor(255, 10, 20, 30));
    GSetString(dialog.get(), WindowPrefDlg::kSizeField, FWStr<255>("30"));
    const int16_t size = target->GetTitleFont().GetSize();
    ChooseSlot(2);
    Slide(WindowPrefDlg::kRedSlider, 0);
    // Setting the box's state is followed by a reported hit, through which the dialog learns of
    // the change.
    CheckBox::GSetState(dialog.get(), WindowPrefDlg::kFirstStyleBox, 1, nullptr);
    dialog->HandleViewHit(Control(WindowPrefDlg::kFirstStyleBox));
    EXPECT_TRUE(dialog->Accept(Control(37)));
    for (FWWindow* window : {static_cast<FWWindow*>(target.get()), static_cast<FWWindow*>(other.get())}) {
        EXPECT_EQ(window->GetTitleColor(), FWColor(255, 0, 250, 250));
        // The title strip slot was not edited, yet its colour is copied as well: the other window
        // takes over the target's 40, 80, 160.
        EXPECT_EQ(window->GetBackColor(), FWColor(255, 40, 80, 160));
        EXPECT_TRUE(window->GetTitleFont().IsBold());
        EXPECT_EQ(window->GetTitleFont().GetSize(), size) << "the size field is shown only";
    }
    EXPECT_EQ(other->GetEraseColor(), FWColor(255, 10, 20, 30));

    // Accept leaves the dialog object usable, so the same one is edited and accepted a second
    // time.
    ChooseSlot(3);
    Slide(WindowPrefDlg::kBlueSlider, 10);
    dialog->Accept(Control(37));
    EXPECT_EQ(other->GetEraseColor(), FWGetStandardColor(0)) << "a changed background gives the standard one";
}

TEST_F(WindowPrefDlgTest, ThePictureComesFromAnImageFilesRequest)
{
    AnsweringDialog answering;
    FWFileDialogPresenter* previous = FWFileDialogPresenter::Install(&answering);
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the dialog reads it.
    std::ofstream("not-a-picture.img") << "text, not a picture";
    answering.answer = "not-a-picture.img";
    EventTest::RecordingPresenter messages;
    dialog->HandleViewHit(Control(WindowPrefDlg::kPictureButton));
    // Put back before the first ASSERT, since a failing ASSERT returns at once and would leave the
    // installed pointer aimed at a local object that is gone.
    FWFileDialogPresenter::Install(previous);
    ASSERT_EQ(messages.fTexts.size(), 1u);
    // A find result of 0 means the message starts with this text; the reason after it is left
    // open.
    EXPECT_EQ(messages.fTexts[0].find("Could not use the file as the windows' background picture because "), 0u)
        << messages.fTexts[0];
    ASSERT_EQ(answering.types.size(), 1u);
    EXPECT_EQ(answering.types[0].FileType(), FWResMakeType("HVDI"));
    EXPECT_STREQ(answering.types[0].Extension(), "img");
    EXPECT_STREQ(answering.types[0].Description(), "Image Files");
    EXPECT_EQ(FWGetBackgroundImage(), nullptr) << "a file that is no picture changes nothing";
}
