#ifndef DIALOGFIXTURES_H
#define DIALOGFIXTURES_H

// What the tests of the popup's and the push button's dialogs share beyond the dialogs'
// support: the captions of a layout, and the fixture files that shadow a layout while they
// are open.

#include "SettingsDialogTestSupport.h"

#include "CheckBox.h"
#include "EditText.h"
#include "FWResourceFile.h"
#include "FWWindow.h"
#include "PositionedLabel.h"
#include "PreorderTraversal.h"
#include "RadioButtonSet.h"
#include "StaticText.h"

#include <string>
#include <vector>

namespace SettingsTest {

// The texts a dialog's layout shows, in the order of its views: headings, the labels of
// fields and check boxes, the captions of radio buttons.
// The caption an EditText of the dialog carries beside it ("" when there is no such field).
inline std::string CaptionOfField(FWWindow& dialog, int32_t id)
{
    auto* field = dynamic_cast<EditText*>(dialog.ViewMngr().FindViewByID(id));
    return field ? field->GetLabel().CStr() : "";
}

inline std::vector<std::string> CaptionsOf(FWWindow& dialog)
{
    std::vector<std::string> captions;
    PreorderTraversal<FWView> walk(dialog.ViewMngr().GetViewTree(), false);
    for (FWView* view = walk.First(); view; view = walk.Next()) {
        if (auto* text = dynamic_cast<StaticText*>(view))
            captions.push_back(text->GetText().CStr());
        else if (auto* field = dynamic_cast<EditText*>(view))
            captions.push_back(field->GetLabel().CStr());
        else if (auto* box = dynamic_cast<CheckBox*>(view))
            captions.push_back(box->GetLabel().CStr());
        else if (auto* set = dynamic_cast<RadioButtonSet*>(view))
            for (int32_t i = 0; set->HasCaptions() && i < set->GetCount(); ++i)
                captions.push_back(set->GetLabel(i).text.CStr());
    }
    return captions;
}

// Whether the wanted texts stand among the captions in that order (others may come between).
inline bool InOrder(const std::vector<std::string>& captions, const std::vector<std::string>& wanted)
{
    size_t at = 0;
    for (const std::string& caption : captions)
        if (at < wanted.size() && caption == wanted[at])
            ++at;
    return at == wanted.size();
}

// A fixture resource file (in the test's folder "fixtures"), open while the object lives:
// its resources shadow the application's of the same type and id.
class OpenFixture {
public:
    explicit OpenFixture(const char* name) : fCurrent(FWResCurResFile())
    {
        fFile = FWResOpenResFileCPath((std::string("fixtures/") + name).c_str());
        EXPECT_GT(fFile, 0) << name;
    }
    ~OpenFixture() { Close(); }
    void Close()
    {
        if (fFile <= 0)
            return;
        FWResCloseResFile(fFile);
        FWResUseResFile(fCurrent);
        fFile = 0;
    }
    bool IsOpen() const { return fFile > 0; }

private:
    int16_t fCurrent;
    int16_t fFile = 0;
};

// Over a layout that neither an OK nor a Cancel button could end, the dialog is not shown,
// touches none of its controls, and its run answers false at once.
template <class Dialog, class Widget>
void ExpectRefusedOverAnUnendableLayout(Widget& widget)
{
    OpenFixture fixture("UnendableLayouts.rsrc");
    ASSERT_TRUE(fixture.IsOpen());
    AssertionRecorder assertions;
    auto dialog = OpenSettings<Dialog>(widget);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->DoModal()) << "the run answers false at once";
    EXPECT_TRUE(assertions.texts.empty()) << "no control of it is touched";
    dialog.reset();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0) << "nothing modal is left open";
}

}  // namespace SettingsTest

#endif
