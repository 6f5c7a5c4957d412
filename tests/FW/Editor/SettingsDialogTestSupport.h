#ifndef SETTINGSDIALOGTESTSUPPORT_H
#define SETTINGSDIALOGTESTSUPPORT_H

// What the settings dialogs' tests share: a dialog built over its layout for a widget, its
// fields filled and read, keys typed into a field through the dispatcher (so that the field
// and then the dialog's geometry handler see them as the user's keys), OK and Cancel hit
// through the dialog's view-hit handling, the layout's contract (ids, classes, one OK and one
// Cancel), the assertion texts the accessors report, and one whole run through a widget's
// EditSettings and the modal loop, driven by posted keys and clicks, bounded in time.
//
//     PictureBox* box = AddWidget<PictureBox>(*host, ...);
//     auto dialog = OpenSettings<PictureBoxDlg>(*box);
//     Type(*dialog, 6, "\b\b150");
//     EXPECT_EQ(FieldText(*dialog, 10), "50");
//     EXPECT_TRUE(HitOK(*dialog));

#include "WidgetTestSupport.h"

#include "CancelButton.h"
#include "EditText.h"
#include "FWAssertion.h"
#include "FWDrawContext.h"
#include "FWDynamicString.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWIdleProcess.h"
#include "FWInputSource.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWModalDialog.h"
#include "FWSettingsDialogInstaller.h"
#include "FWSettingsDialogs.h"
#include "FWStr.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "OKButton.h"
#include "ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace SettingsTest {

using WidgetTest::ViewsOf;

template <class Dialog>
using DialogPtr = std::unique_ptr<Dialog, WidgetTest::WindowDeleter>;

// The dialog of class Dialog over the widget, as EditSettings builds it (no owning
// document): open, filled and shown when its layout exists.
template <class Dialog, class Widget>
DialogPtr<Dialog> OpenSettings(Widget& widget)
{
    FWRegisterFrameworkViews();
    return DialogPtr<Dialog>(new Dialog(nullptr, &widget));
}

inline std::string FieldText(FWWindow& dialog, int32_t id)
{
    FWDynamicString text;
    GGetString(&dialog, id, &text);
    return text.CStr();
}

inline int32_t FieldLong(FWWindow& dialog, int32_t id)
{
    return GGetLong(&dialog, id);
}

inline void SetField(FWWindow& dialog, int32_t id, const char* text)
{
    GSetString(&dialog, id, FWDynamicString(text));
}

// One key-down as the dispatcher hands it out: to the view the dialog's view manager
// chooses (the focused field), which passes it on to the dialog. Character and modifiers
// as FWEvent keeps them (Ctrl is 0x100).
inline void Key(FWWindow& dialog, uint8_t character, uint16_t modifiers = 0)
{
    FWEvent event(FWEvent::kKeyDown, &dialog, modifiers);
    event.key = character;
    FWEventDispatcher::Instance().DispatchEvent(event);
}

// Gives the field the focus as a click or Tab does and lets the dialog draw it (a field
// that learns it has the focus selects its text), then puts the caret at the end.
inline EditText* FocusAtEnd(FWWindow& dialog, int32_t id)
{
    EditText* field = dynamic_cast<EditText*>(dialog.ViewMngr().FindViewByID(id));
    EXPECT_NE(field, nullptr) << "no text field " << id;
    if (!field)
        return nullptr;
    dialog.ViewMngr().SetFocus(field);
    {
        FWDrawContext context(&dialog);
        dialog.ViewMngr().Draw(&context);
    }
    FWDynamicString text;
    field->GetString(text);
    field->SetSelection(text.Length(), text.Length());
    return field;
}

// Types the characters at the end of the field's text ('\b' deletes back), calling after(i)
// once the i-th character has arrived.
inline void Type(FWWindow& dialog, int32_t id, const std::string& keys,
                 const std::function<void(size_t)>& after = nullptr)
{
    if (!FocusAtEnd(dialog, id))
        return;
    for (size_t i = 0; i < keys.size(); ++i) {
        Key(dialog, static_cast<uint8_t>(keys[i]));
        if (after)
            after(i);
    }
}

// The same into the emptied field.
inline void TypeFresh(FWWindow& dialog, int32_t id, const std::string& keys,
                      const std::function<void(size_t)>& after = nullptr)
{
    SetField(dialog, id, "");
    Type(dialog, id, keys, after);
}

// The dialog's only OK (Cancel) button, hit as a click on it reports it; answers whether
// the dialog is then done.
template <class Button>
inline bool Hit(FWModalDialog& dialog)
{
    const std::vector<Button*> buttons = ViewsOf<Button>(dialog);
    EXPECT_EQ(buttons.size(), 1u);
    if (buttons.empty())
        return false;
    dialog.HandleViewHit(buttons[0]);
    return dialog.IsDone();
}
inline bool HitOK(FWModalDialog& dialog) { return Hit<OKButton>(dialog) && dialog.GetResult(); }
inline bool HitCancel(FWModalDialog& dialog) { return Hit<CancelButton>(dialog) && !dialog.GetResult(); }

// A control of the layout and the class it must be (FWView::ClassName).
struct Control {
    int32_t id;
    const char* className;
};

// Every control the dialog names is there, of its class, and the layout holds exactly one
// OKButton and one CancelButton.
inline void ExpectLayoutContract(FWWindow& dialog, std::initializer_list<Control> controls)
{
    for (const Control& control : controls) {
        FWView* view = dialog.ViewMngr().FindViewByID(control.id);
        ASSERT_NE(view, nullptr) << "no control " << control.id;
        FWStr<255> name;
        view->ClassName(&name);
        EXPECT_STREQ(name.CStr(), control.className) << "control " << control.id;
    }
    EXPECT_EQ(ViewsOf<OKButton>(dialog).size(), 1u);
    EXPECT_EQ(ViewsOf<CancelButton>(dialog).size(), 1u);
}

// Keeps the texts of the assertion failures reported while it lives, each answered as
// "Switch to Debugger" so that the caller goes on.
class AssertionRecorder : public FWMessagePresenter {
public:
    AssertionRecorder() { fPrevious = FWMessagePresenter::Install(this); }
    ~AssertionRecorder() override { FWMessagePresenter::Install(fPrevious); }
    FWMessageButton Present(const FWMessageRequest& request) override;

    bool Saw(const std::string& text) const
    {
        for (const std::string& seen : texts)
            if (seen.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;

private:
    FWMessagePresenter* fPrevious = nullptr;
};

// A whole run through the registry: acts in the modal loop's idle passes while a dialog is
// on top, one step per pass until a step answers true; at most maxPasses passes and
// maxMilliseconds of real time, after which the dialog is cancelled so that the run ends.
class RunDriver : public FWIdleProcess {
public:
    using Step = std::function<bool(FWModalDialog& dialog, int32_t pass)>;

    explicit RunDriver(Step step, int32_t maxPasses = 400, int32_t maxMilliseconds = 10000);
    ~RunDriver() override;
    void Idle() override;

    bool TimedOut() const { return fTimedOut; }
    bool SawDialog() const { return fSawDialog; }
    const std::string& Title() const { return fTitle; }

private:
    Step fStep;
    int32_t fMaxPasses;
    int32_t fMaxMilliseconds;
    uint32_t fStart;
    int32_t fPasses = 0;
    bool fDone = false;
    bool fTimedOut = false;
    bool fSawDialog = false;
    std::string fTitle;
};

// Posted as the system posts them to the dialog's window: digits, letters and the keys of
// virtual-key codes (VK_BACK, VK_RETURN, ...).
void PostKeys(FWWindow& dialog, const std::string& keys);
void PostVirtualKey(FWWindow& dialog, int32_t virtualKey);
// Clicks on views of a dialog: the press and release posted at the view's centre, with the
// mouse held there and then released for the button's own tracking (the script stays
// installed until the next click or the object's end). Declare it before the RunDriver.
class PostedClicks {
public:
    PostedClicks();
    ~PostedClicks();
    void Click(FWWindow& dialog, FWView& view);
    template <class Button>
    void ClickOn(FWWindow& dialog)
    {
        const std::vector<Button*> buttons = ViewsOf<Button>(dialog);
        ASSERT_FALSE(buttons.empty());
        Click(dialog, *buttons[0]);
    }

private:
    std::unique_ptr<FWInputSourceScope> fScope;
    std::unique_ptr<ScriptedInputSource> fInput;
};

}  // namespace SettingsTest

#endif
