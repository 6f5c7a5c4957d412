// Modal dialogs (the buttons, the keys, the local event loop and what it restores, nested
// loops, an exception out of the loop) and modeless dialogs, which delete themselves once at
// the next idle pass.

#include "ApplicationTestSupport.h"

#include "CancelButton.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWException.h"
#include "FWIdleProcess.h"
#include "FWModalDialog.h"
#include "FWModelessDialog.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "IdleDeleter.h"
#include "OKButton.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace AppTest;
using FrameworkTest::Application;

namespace {

// Puts an OK and a Cancel button (the default and the cancel view) into a window.
template <class Dialog>
void AddButtons(Dialog& dialog, OKButton*& ok, CancelButton*& cancel)
{
    // The new buttons hang below the root view of the window's view tree, and the tests keep the
    // returned pointers without deleting them.
    FWView* root = dialog.ViewMngr().GetViewTree();
    ok = new OKButton;
    ok->SetWindow(&dialog);
    ok->SetRect(FWRect(20, 20, 100, 44));
    root->AppendChild(ok);
    ok->MakeDefault();
    cancel = new CancelButton;
    cancel->SetWindow(&dialog);
    cancel->SetRect(FWRect(120, 20, 200, 44));
    root->AppendChild(cancel);
    cancel->MakeCancel();
}

// A modal dialog that records what the framework asks of it. The test sets the answer of its
// validation through fAccept and reads the counters afterwards.
class TestDialog : public FWModalDialog {
public:
    // Opening in the constructor gives the dialog a window handle before Show or DoModal is
    // called, which Post needs for its message.
    TestDialog()
    {
        Open(nullptr, FWRect(200, 150, 440, 260));
        AddButtons(*this, fOK, fCancel);
    }
    bool Accept(FWView* view) override
    {
        ++fAccepts;
        fAcceptedView = view;
        return fAccept;
    }
    // Counted to show that DoModal calls this hook once per run. The buttons do not depend on it,
    // since the constructor adds them.
    void BuildContents() override { ++fBuilt; }
    bool HandleKey(FWEvent& event) override
    {
        // Character 1 serves as the trigger for an exception from inside key handling. The
        // exception test reaches it by posting VK_HOME.
        if (event.GetChar() == 1)
            throw FWException("the test wanted it so");
        return FWModalDialog::HandleKey(event);
    }

    // Hands a key straight to KeyDown without a message loop and returns whether the dialog took
    // it.
    bool Key(uint8_t character, uint16_t modifiers = 0)
    {
        FWEvent event(FWEvent::kKeyDown, this, modifiers);
        event.key = character;
        return KeyDown(event);
    }
    // Puts a key into the message queue, where it waits until a loop fetches it. Posting before
    // DoModal is what lets that call return instead of waiting for a user. The last argument is a
    // repeat count of 1.
    void Post(int32_t virtualKey) { PostMessageA(GetHWND(), WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1); }

    OKButton* fOK = nullptr;
    CancelButton* fCancel = nullptr;
    FWView* fAcceptedView = nullptr;
    bool fAccept = true;
    int fAccepts = 0;
    int fBuilt = 0;
};

class ModalDialogTest : public ::testing::Test {
protected:
    void SetUp() override { CloseEverything(); }
    void TearDown() override
    {
        // The modal handler can be an object on a test's stack, so the dispatcher must let go of
        // it even when a test ends early.
        FWEventDispatcher::Instance().RestoreModalHandler(nullptr);
        CloseEverything();
    }
};

TEST_F(ModalDialogTest, KeysEndTheDialogThroughItsDefaultAndCancelViews)
{
    TestDialog dialog;
    dialog.Show();
    // Return: the default view's validation decides.
    dialog.fAccept = false;
    // A refused validation still counts as a taken key: KeyDown returns true while the dialog
    // stays open.
    EXPECT_TRUE(dialog.Key(13));
    EXPECT_FALSE(dialog.IsDone());
    EXPECT_FALSE(dialog.GetResult());
    EXPECT_EQ(dialog.fAcceptedView, dialog.fOK);
    dialog.fAccept = true;
    EXPECT_TRUE(dialog.Key(13));
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_TRUE(dialog.GetResult());

    struct Case {
        uint8_t character;
        uint16_t modifiers;
        bool taken;
        bool done;
    };
    const Case cases[] = {
        {27, 0, true, true},                        // Escape
        {46, FWEvent::kCommandKey, true, true},     // Ctrl+period
        {46, 0, false, false},                      // a period alone
        {'a', 0, false, false},
    };
    for (const Case& c : cases) {
        // A dialog that is done stays done until its next run, so a shared one would carry the
        // result of Escape into the following cases.
        TestDialog fresh;
        fresh.Show();
        EXPECT_EQ(fresh.Key(c.character, c.modifiers), c.taken) << int(c.character);
        EXPECT_EQ(fresh.IsDone(), c.done) << int(c.character);
        EXPECT_FALSE(fresh.GetResult());
        // Cancelling never asks for validation, and the keys that are not taken do not either.
        EXPECT_EQ(fresh.fAccepts, 0);
    }
}

TEST_F(ModalDialogTest, WithoutUsableViewsReturnIsNotTakenAndEscapeIsTakenWithoutEffect)
{
    TestDialog dialog;
    dialog.Show();
    dialog.fOK->SetDisabled(true);
    dialog.fCancel->SetVisible(false);
    // The two keys differ here: Return is passed on when the default view cannot be used, while
    // Escape is swallowed although nothing happens.
    EXPECT_FALSE(dialog.Key(13));
    EXPECT_TRUE(dialog.Key(27));
    EXPECT_FALSE(dialog.IsDone());
    // Hits on a dimmed OK or a hidden Cancel are not the dialog's either.
    EXPECT_FALSE(dialog.HandleViewHit(dialog.fOK));
    EXPECT_FALSE(dialog.HandleViewHit(dialog.fCancel));
    dialog.fOK->SetDisabled(false);
    EXPECT_TRUE(dialog.HandleViewHit(dialog.fOK));
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_TRUE(dialog.GetResult());
    EXPECT_FALSE(FWIsUsableView(nullptr));
}

TEST_F(ModalDialogTest, TheLoopRunsUntilDoneAndPutsBackWhatItChanged)
{
    // A real window as the target beforehand makes a restored target distinguishable from one that
    // was merely cleared.
    FWWindow* before = new FWWindow(FWWindow::Document);
    ASSERT_TRUE(before->Open(nullptr, FWRect(40, 40, 200, 140)));
    before->Show();
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    dispatcher.SetTargetWindow(before);
    // A handler that is not a dialog stands in for whatever was modal before, so putting back null
    // would not pass.
    FWEventHandler outside;
    dispatcher.SetModalHandler(&outside);

    TestDialog dialog;
    // The key is already queued when the loop starts. It goes through OK, and since fAccept is
    // true by default, DoModal returns true.
    dialog.Post(VK_RETURN);
    EXPECT_TRUE(dialog.DoModal());
    EXPECT_EQ(dialog.fBuilt, 1);
    EXPECT_EQ(dispatcher.GetModalHandler(), &outside);
    EXPECT_EQ(dispatcher.GetTargetWindow(), before);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_FALSE(dialog.IsDone()) << "done and result start over for the next run";

    // The same dialog runs a second time and is cancelled, so the true result of the first run
    // must not survive.
    dialog.Post(VK_ESCAPE);
    EXPECT_FALSE(dialog.DoModal());
    // The handler is a local variable and has to be taken out before it goes out of scope.
    dispatcher.RestoreModalHandler(nullptr);
}

TEST_F(ModalDialogTest, AnExceptionOutOfTheLoopStillRestoresAndHides)
{
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    dispatcher.SetTargetWindow(nullptr);
    TestDialog dialog;
    dialog.Post(VK_HOME);
    // The exception passes from HandleKey through DoModal to the caller, so the restoring checked
    // below has to happen while it is on its way out.
    EXPECT_THROW(dialog.DoModal(), FWException);
    EXPECT_EQ(dispatcher.GetModalHandler(), nullptr);
    EXPECT_EQ(dispatcher.GetTargetWindow(), nullptr);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
}

// Runs once, during the outer dialog's loop: a dialog of its own, ended by Return, then
// ends the outer one with Escape.
class NestedRunner : public FWIdleProcess {
public:
    explicit NestedRunner(TestDialog& outer) : fOuter(outer) {}
    void Idle() override
    {
        if (fRan)
            return;
        // Set before the inner dialog runs, because its loop may give idle time as well. Idle
        // would then be entered again and open another dialog.
        fRan = true;
        FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
        fOuterHandler = dispatcher.GetModalHandler();
        TestDialog inner;
        inner.Post(VK_RETURN);
        fInnerResult = inner.DoModal();
        // Recorded while the outer loop is still running but the inner one has ended. That is the
        // moment when the outer dialog must be handler and target again, with an open count of 1.
        fHandlerAfter = dispatcher.GetModalHandler();
        fTargetAfter = dispatcher.GetTargetWindow();
        fOpenAfter = FWModalDialog::GetOpenCount();
        // Posted after the inner loop has ended, so the outer loop is the one that takes this
        // Escape.
        fOuter.Post(VK_ESCAPE);
        Stop();
    }

    TestDialog& fOuter;
    bool fRan = false;
    bool fInnerResult = false;
    FWEventHandler* fOuterHandler = nullptr;
    FWEventHandler* fHandlerAfter = nullptr;
    FWWindow* fTargetAfter = nullptr;
    int32_t fOpenAfter = -1;
};

TEST_F(ModalDialogTest, NestedLoopsGiveTheOuterDialogBackItsHandlerAndTarget)
{
    TestDialog outer;
    NestedRunner runner(outer);
    runner.Start();
    // The outer dialog is cancelled although the inner one was accepted, which shows that the two
    // results are kept apart.
    EXPECT_FALSE(outer.DoModal());
    ASSERT_TRUE(runner.fRan) << "no idle pass ran during the loop";
    EXPECT_TRUE(runner.fInnerResult);
    EXPECT_EQ(runner.fOuterHandler, static_cast<FWEventHandler*>(&outer));
    EXPECT_EQ(runner.fHandlerAfter, static_cast<FWEventHandler*>(&outer));
    EXPECT_EQ(runner.fTargetAfter, &outer);
    EXPECT_EQ(runner.fOpenAfter, 1);
}

TEST_F(ModalDialogTest, TheCentredRectangleSitsHighInTheFrame)
{
    FWRect frame;
    FWGetMainFrameRect(frame);
    FWRect rect;
    FWModalDialog::GetCenteredRect(rect, 200, 100);
    EXPECT_EQ(rect.Width(), 200);
    EXPECT_EQ(rect.Height(), 100);
    FWRect centred(0, 0, 200, 100);
    centred.CenterIn(frame);
    EXPECT_EQ(rect.left, centred.left);
    const int16_t sixth = static_cast<int16_t>(frame.Height() / 6);
    // In a frame from 0 to 600, a dialog 100 high is centred at 250 and raised by 100 to 150. In a
    // frame from 0 to 120 the centred top of 10 is not above the sixth of 20, so it stays at 10.
    EXPECT_EQ(rect.top, centred.top > sixth ? centred.top - sixth : centred.top);
}

// --- modeless dialogs -------------------------------------------------------------------

class TestModeless : public FWModelessDialog {
public:
    TestModeless()
    {
        Open(nullptr, FWRect(220, 160, 460, 260));
        AddButtons(*this, fOK, fCancel);
    }
    // The count is static because the object it would otherwise live in is gone when the test
    // reads it.
    ~TestModeless() override { ++gDeleted; }
    bool Notify(Dependable* sender, int32_t message) override
    {
        // Counts the dialog's announcement of its own deletion, then leaves the message to the
        // base class.
        if (sender == this && message == IsBeingDeleted)
            ++fAnnounced;
        return FWModelessDialog::Notify(sender, message);
    }
    bool Accept(FWView*) override
    {
        ++fAccepts;
        return fAccept;
    }
    bool Key(uint8_t character)
    {
        FWEvent event(FWEvent::kKeyDown, this, 0);
        event.key = character;
        return KeyDown(event);
    }

    OKButton* fOK = nullptr;
    CancelButton* fCancel = nullptr;
    bool fAccept = true;
    int fAccepts = 0;
    int fAnnounced = 0;
    static inline int gDeleted = 0;
};

class ModelessDialogTest : public ::testing::Test {
protected:
    // Pending deletions are flushed before the counter is reset, or a dialog left by an earlier
    // test could be counted in this one.
    void SetUp() override
    {
        CloseEverything();
        FlushDeletions();
        TestModeless::gDeleted = 0;
    }
    void TearDown() override
    {
        FlushDeletions();
        CloseEverything();
    }
};

TEST_F(ModelessDialogTest, OKValidatesAndTheDialogGoesOnceAtTheIdlePass)
{
    // Created with new because the dialog deletes itself. The pointer must not be used once the
    // idle pass has run.
    TestModeless* dialog = new TestModeless;
    dialog->fAccept = false;
    EXPECT_TRUE(dialog->HandleViewHit(dialog->fOK));
    EXPECT_FALSE(dialog->IsClosing());
    dialog->fAccept = true;
    EXPECT_TRUE(dialog->HandleViewHit(dialog->fOK));
    EXPECT_TRUE(dialog->HandleViewHit(dialog->fOK));   // a second hit before the idle pass
    // Hits on a closing dialog are still taken but have no further effect. The two validations
    // counted below are the refused one and the first accepted one.
    EXPECT_TRUE(dialog->HandleViewHit(dialog->fCancel));
    EXPECT_EQ(dialog->fAnnounced, 1);
    EXPECT_EQ(dialog->fAccepts, 2);
    EXPECT_EQ(TestModeless::gDeleted, 0) << "deleted before its handler returned";
    EXPECT_TRUE(FrameworkTest::PumpUntil([] { return TestModeless::gDeleted > 0; }, 3000));
    // A further flush would run a deletion that had been queued twice, so the count is checked
    // again after it.
    FlushDeletions();
    EXPECT_EQ(TestModeless::gDeleted, 1);
}

TEST_F(ModelessDialogTest, KeysReachTheButtonsAndValidateOnce)
{
    TestModeless* dialog = new TestModeless;
    EXPECT_TRUE(dialog->Key(13));
    EXPECT_EQ(dialog->fAccepts, 1);
    EXPECT_TRUE(dialog->IsClosing());
    FlushDeletions();
    EXPECT_EQ(TestModeless::gDeleted, 1);

    TestModeless* other = new TestModeless;
    EXPECT_FALSE(other->Key('x'));
    // Escape closes without validation, which is why the accept count stays at 0.
    EXPECT_TRUE(other->Key(27));
    EXPECT_EQ(other->fAccepts, 0);
    FlushDeletions();
    // The counter is not reset between the two dialogs, so it stands at 2 after the second.
    EXPECT_EQ(TestModeless::gDeleted, 2);
}

} // namespace
