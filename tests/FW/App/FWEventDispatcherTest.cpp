// The dispatcher: routing by type, the handler chain, the modal dialogs' refusal of
// clicks, the target window, closing, and the mouse tracking with its info delays on the
// scripted clock and mouse.

#include "EventTestSupport.h"
#include "FWApp.h"
#include "FWCursors.h"
#include "FWEditMenuProcs.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWEventHandler.h"
#include "FWFileRequest.h"
#include "FWInputSource.h"
#include "FWModalDialog.h"
#include "FWUserOp.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"
#include "Win32_FWUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using EventTest::DiscardMessages;
using EventTest::RecordingWindow;

namespace {

// Drives the event dispatcher with hand-built events and a scripted mouse and clock, and judges it
// by the calls that arrive. Recording windows, dialogs, handlers and views append a word to a log
// for the calls they receive, so a test clears the logs, dispatches or tracks, and then compares
// an exact sequence or a count. The dispatcher is a single shared instance, so the base fixture
// destroys it before a test and clears its modal handler afterwards. The tracking fixture builds
// on that one and adds an open window, whose content points it converts to global ones before
// setting the scripted mouse.
typedef std::vector<std::string> Log;

// Deletes a window the way the framework does: its dependants hear of it first.
void DeleteWindow(FWWindow* window)
{
    // The broadcast has to run while the window is still a whole object. After the delete, a
    // dependant that had not been told would be left with a pointer to freed memory.
    Dependable::Broadcast(window, Dependable::IsBeingDeleted);
    delete window;
}

// Sends the unique_ptr's deletion through DeleteWindow, so a window that a test still owns is
// announced before it is freed, also when a failed ASSERT leaves the test early.
struct WindowDeleter {
    void operator()(FWWindow* window) const { DeleteWindow(window); }
};
typedef std::unique_ptr<RecordingWindow, WindowDeleter> WindowPtr;

// Opens a rectangle 200 wide and 150 high. Lefts of 50, 300 and 550 therefore give windows side by
// side (50 to 250, 300 to 500, 550 to 750), while (50, 50) and (120, 80) overlap. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
WindowPtr OpenWindow(const char* name, int16_t left, int16_t top)
{
    WindowPtr window(new RecordingWindow(name));
    EXPECT_TRUE(window->OpenAt(left, top, static_cast<int16_t>(left + 200),
                               static_cast<int16_t>(top + 150)));
    return window;
}

// Takes each mouse-down by returning true, and logs nothing else, so its log shows just the clicks
// that got past the modal check.
class RecordingDialog : public FWModalDialog {
public:
    bool MouseDown(FWEvent&) override
    {
        fLog.push_back("MouseDown");
        return true;
    }
    Log fLog;
};

// A handler of a chain built by hand.
class ChainHandler : public FWEventHandler {
public:
    // The log is held by reference and must outlive the handler. The flag fixes what MouseDown and
    // KeyDown answer: true ends the chain at this handler, false passes the event on to fNext.
    ChainHandler(const char* name, Log& log, bool takes) : fName(name), fLog(log), fTakes(takes) {}
    bool MouseDown(FWEvent&) override { return Note("MouseDown"); }
    // Notes the call and then runs the inherited version, which leads on to MouseDown. One
    // control-click therefore leaves two entries for each handler it reaches.
    bool ControlClick(FWEvent& event) override
    {
        fLog.push_back(fName + " ControlClick");
        return FWEventHandler::ControlClick(event);
    }
    bool KeyDown(FWEvent&) override { return Note("KeyDown"); }
    // Lets a test put another handler in this one's place as the start of the chain; without
    // fTarget the handler stands for itself.
    FWEventHandler* TargetHandler(FWEvent&) override { return fTarget ? fTarget : this; }
    // A null answer ends the chain.
    FWEventHandler* NextHandler(FWEvent&) override { return fNext; }

    // Neither pointer owns anything: the handlers are locals of the test that links them.
    FWEventHandler* fNext = nullptr;
    FWEventHandler* fTarget = nullptr;

private:
    bool Note(const char* what)
    {
        fLog.push_back(fName + " " + what);
        return fTakes;
    }
    std::string fName;
    Log& fLog;
    bool fTakes;
};

// The logged words name the tracking step and not the method: AdjustCursor appears as "view
// within" and ResetCursor as "view left", so an expected list reads as the path of the mouse.
class RecordingView : public FWView {
public:
    explicit RecordingView(Log& log) : fLog(log) {}
    bool MouseEntered() override { return Note("view entered", false); }
    bool AdjustCursor() override { return Note("view within", false); }
    bool ResetCursor() override { return Note("view left", true); }
    bool ShowInfo() override { return Note("view show info", true); }
    bool HideInfo() override { return Note("view hide info", false); }

private:
    // The answer comes in as an argument because the view's methods differ in what they return,
    // where a ChainHandler has one answer for all that it notes.
    bool Note(const char* what, bool answer)
    {
        fLog.push_back(what);
        return answer;
    }
    Log& fLog;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Windows message queue belongs to the thread and not to a test, so whatever an
        // earlier test left in it would still be waiting here.
        DiscardMessages();
        // Every test starts with a fresh dispatcher: no target, no tracking state.
        FWEventDispatcher::Destroy();
    }
    void TearDown() override
    {
        // Some tests end with a local handler still set as the modal one. By now that handler is
        // gone, so the dispatcher must drop its pointer before anything else is dispatched.
        FWEventDispatcher::Instance().RestoreModalHandler(nullptr);
        DiscardMessages();
    }

    FWEventDispatcher& Dispatcher() { return FWEventDispatcher::Instance(); }

    // Fills in type, window and modifiers only. A test that needs a position or a key builds its
    // own FWEvent and calls DispatchEvent itself.
    void Dispatch(int32_t type, FWWindow* window, uint16_t modifiers = 0)
    {
        FWEvent event(type, window, modifiers);
        Dispatcher().DispatchEvent(event);
    }

    ScriptedInputSource fInput{200000};
    // Must stay declared after fInput: members are built in order and destroyed in reverse, so the
    // scope ends while the source it points to still exists.
    FWInputSourceScope fScope{&fInput};
};

TEST_F(DispatcherTest, MouseDownGoesToTheWindowAndMakesItTheTarget)
{
    WindowPtr a = OpenWindow("A", 50, 50);
    WindowPtr b = OpenWindow("B", 300, 50);
    // With A as the target beforehand, the click on B has to move the target, which is what gives
    // A its Deactivate and B an Activate ahead of the MouseDown.
    Dispatcher().SetTargetWindow(a.get());
    // Opening can log calls of its own. Clearing here leaves just those caused by the click, so
    // the whole log can be compared.
    b->fLog.clear();
    Dispatch(FWEvent::kMouseDown, b.get());
    EXPECT_EQ(Dispatcher().GetTargetWindow(), b.get());
    EXPECT_EQ(b->fLog, (Log{"Activate", "MouseDown"}));
    EXPECT_EQ(a->Count("Deactivate"), 1u);
}

TEST_F(DispatcherTest, ClickOutsideTheTopModalDialogOnlyBeeps)
{
    WindowPtr document = OpenWindow("D", 50, 50);
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Open(nullptr, FWRect(300, 100, 500, 250)));
    dialog.Show();
    ASSERT_EQ(FWModalDialog::GetOpenCount(), 1);
    document->fLog.clear();

    Dispatcher().SetTargetWindow(nullptr);
    // Only the difference from this reading is tested, so beeps from earlier tests do not matter.
    const int32_t beeps = FWBeepCount();
    Dispatch(FWEvent::kMouseDown, document.get());
    // A click on no window at all is refused like one on another window, so the two dispatches
    // make two beeps.
    Dispatch(FWEvent::kMouseDown, nullptr);
    EXPECT_EQ(FWBeepCount(), beeps + 2);
    EXPECT_EQ(document->Count("MouseDown"), 0u);
    // The refusal comes before the target changes: a refused click must not make the document the
    // target.
    EXPECT_EQ(Dispatcher().GetTargetWindow(), nullptr);

    Dispatch(FWEvent::kMouseDown, &dialog);
    EXPECT_EQ(FWBeepCount(), beeps + 2);
    EXPECT_EQ(dialog.fLog, (Log{"MouseDown"}));

    // Once the dialog is hidden the document takes clicks again.
    dialog.Hide();
    Dispatch(FWEvent::kMouseDown, document.get());
    EXPECT_EQ(document->Count("MouseDown"), 1u);
    EXPECT_EQ(FWBeepCount(), beeps + 2);
    // The dialog is a local, so no WindowDeleter announces its end. The broadcast has to be made
    // by hand while the object is still alive.
    Dependable::Broadcast(&dialog, Dependable::IsBeingDeleted);
}

TEST_F(DispatcherTest, ChainRunsUntilAHandlerTakesTheEvent)
{
    Log log;
    // The third handler would take the event too. Its absence from the log shows that the chain
    // stopped at the second, and the first one's false answer shows that the chain was passed on
    // at all.
    ChainHandler first("first", log, false), second("second", log, true), third("third", log, true);
    first.fNext = &second;
    second.fNext = &third;
    Dispatcher().SetModalHandler(&first);
    Dispatch(FWEvent::kMouseDown, nullptr);
    EXPECT_EQ(log, (Log{"first MouseDown", "second MouseDown"}));

    // A control-click enters the chain as ControlClick, which by default is a MouseDown.
    log.clear();
    Dispatch(FWEvent::kMouseDown, nullptr, FWEvent::kControlClick);
    EXPECT_EQ(log, (Log{"first ControlClick", "first MouseDown", "second ControlClick",
                        "second MouseDown"}));

    // Keys likewise; nobody takes them and the chain simply ends.
    log.clear();
    ChainHandler lonely("lonely", log, false);
    // Replaces the first handler as the start of the chain, so the three linked above are no
    // longer reached.
    Dispatcher().SetModalHandler(&lonely);
    Dispatch(FWEvent::kKeyDown, nullptr);
    EXPECT_EQ(log, (Log{"lonely KeyDown"}));
}

TEST_F(DispatcherTest, FirstHandler)
{
    WindowPtr window = OpenWindow("W", 50, 50);
    Log log;
    ChainHandler modal("modal", log, false), target("target", log, false);
    FWEvent event(FWEvent::kMouseDown, window.get(), 0);

    // The window: its target handler (no view lies under the point).
    EXPECT_EQ(Dispatcher().FirstHandler(event), static_cast<FWEventHandler*>(window.get()));
    // No window: the application.
    FWEvent loose(FWEvent::kKeyDown, nullptr, 0);
    EXPECT_EQ(Dispatcher().FirstHandler(loose), static_cast<FWEventHandler*>(&FrameworkTest::Application()));
    // A modal handler comes before all, through its own target handler.
    modal.fTarget = &target;
    // SetModalHandler returns the handler that was set before, null here, so that a caller can put
    // it back later.
    EXPECT_EQ(Dispatcher().SetModalHandler(&modal), nullptr);
    // The event still names a window, yet the modal handler's target wins over it.
    EXPECT_EQ(Dispatcher().FirstHandler(event), &target);
    EXPECT_EQ(Dispatcher().SetModalHandler(nullptr), &modal);
}

TEST_F(DispatcherTest, WindowEventsWithoutHandlerTypesReachNobody)
{
    WindowPtr window = OpenWindow("W", 50, 50);
    window->fLog.clear();
    Log log;
    ChainHandler modal("modal", log, true);
    Dispatcher().SetModalHandler(&modal);
    // The casts give the braced list a single element type. The window and the modal handler both
    // record what reaches them, so two empty logs show that these types, the negative one
    // included, were dropped before any recorded handler was called.
    for (int32_t type : {int32_t(FWEvent::kNull), int32_t(FWEvent::kMouseMoved), 20, 99, -1})
        Dispatch(type, window.get());
    EXPECT_TRUE(window->fLog.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, EditCommandsGoToTheirWindowOnly)
{
    WindowPtr window = OpenWindow("W", 50, 50);
    window->fLog.clear();
    // Without a window the command is dropped; it is not passed on to some other window.
    Dispatch(FWEvent::kCut, nullptr);
    Dispatch(FWEvent::kSelectNone, nullptr);
    EXPECT_TRUE(window->fLog.empty());
    Dispatch(FWEvent::kCut, window.get());
    Dispatch(FWEvent::kSelectNone, window.get());
    EXPECT_EQ(window->fLog, (Log{"Cut", "SelectNone"}));
}

TEST_F(DispatcherTest, EditMenuFollowsTheTargetWindow)
{
    // Each enable proc sets or clears the disabled flag on the operation it is given, so separate
    // operations keep the results apart.
    FWUserOp cut("Cut"), copy("Copy"), never("Never");
    WindowPtr window = OpenWindow("W", 50, 50);
    Dispatcher().SetTargetWindow(nullptr);
    FWCutEnableProc(&cut);
    EXPECT_TRUE(cut.TestFlags(FWUserOp::kDisabled)) << "no target window";

    Dispatcher().SetTargetWindow(window.get());
    window->fCanCut = true;
    FWCutEnableProc(&cut);
    FWCopyEnableProc(&copy);
    EXPECT_FALSE(cut.TestFlags(FWUserOp::kDisabled));
    EXPECT_TRUE(copy.TestFlags(FWUserOp::kDisabled)) << "the window cannot copy";
    // The same operation is asked again after the window changes its mind, which shows that the
    // flag is worked out anew on each call and can go both ways.
    window->fCanCut = false;
    FWCutEnableProc(&cut);
    EXPECT_TRUE(cut.TestFlags(FWUserOp::kDisabled));
    FWAlwaysDisabledProc(&never);
    EXPECT_TRUE(never.TestFlags(FWUserOp::kDisabled));

    window->fLog.clear();
    FWCutProc(&cut);
    // The cut operation is passed here on purpose of no consequence: the proc decides which
    // command is sent, as the logged SelectNone shows.
    FWSelectNoneProc(&cut);
    EXPECT_EQ(window->fLog, (Log{"Cut", "SelectNone"}));
    // The proc builds the event itself, so the test looks at what arrived: it must carry the
    // target window and the command's own type.
    EXPECT_EQ(window->fLastEvent.window, window.get());
    EXPECT_EQ(window->fLastEvent.type, FWEvent::kSelectNone);
    Dispatcher().SetTargetWindow(nullptr);
    FWCutProc(&cut);
    // Still the one Cut from before: with no target window the proc sends nothing.
    EXPECT_EQ(window->Count("Cut"), 1u);
}

TEST_F(DispatcherTest, TargetWindowChanges)
{
    WindowPtr a = OpenWindow("A", 50, 50);
    WindowPtr b = OpenWindow("B", 300, 50);
    Dispatcher().SetTargetWindow(nullptr);
    a->fLog.clear();
    b->fLog.clear();
    // SetTargetWindow returns the previous target, which is null the first time and the window
    // itself when the same one is set again. That second call must not activate the window twice.
    EXPECT_EQ(Dispatcher().SetTargetWindow(a.get()), nullptr);
    EXPECT_EQ(Dispatcher().SetTargetWindow(a.get()), a.get());
    EXPECT_EQ(a->fLog, (Log{"Activate"}));
    EXPECT_EQ(Dispatcher().SetTargetWindow(b.get()), a.get());
    EXPECT_EQ(a->fLog, (Log{"Activate", "Deactivate"}));
    EXPECT_EQ(b->fLog, (Log{"Activate"}));
    // Hiding the target drops it: it is no longer a shown window.
    b->Hide();
    EXPECT_EQ(Dispatcher().GetTargetWindow(), nullptr);
}

TEST_F(DispatcherTest, ClosingTheTargetMakesTheWindowBehindItTheTarget)
{
    WindowPtr back = OpenWindow("back", 50, 50);
    // A successful close deletes the window, so the test gives up its ownership. Keeping it in a
    // WindowPtr would delete it a second time.
    RecordingWindow* front = OpenWindow("front", 120, 80).release();
    // Brings the window to the front. The assertion on NextWindowBehind then makes sure that the
    // stacking order is the one the rest of the test relies on.
    front->SetFocus();
    Dispatcher().SetTargetWindow(front);
    ASSERT_EQ(front->NextWindowBehind(), back.get());
    back->fLog.clear();
    Dispatch(FWEvent::kClose, front);
    // The window is gone by now. From here on the pointer serves only as a value to ask about and
    // must not be followed.
    EXPECT_FALSE(FWWindow::IsLiveWindow(front));
    EXPECT_EQ(Dispatcher().GetTargetWindow(), back.get());
    EXPECT_EQ(back->Count("Activate"), 1u);
}

TEST_F(DispatcherTest, RefusedCloseKeepsTheWindowButMovesTheTargetOn)
{
    WindowPtr back = OpenWindow("back", 50, 50);
    // Stays in its WindowPtr, unlike in the test before, because a refused close leaves the window
    // for the test to delete.
    WindowPtr front = OpenWindow("front", 120, 80);
    front->SetFocus();
    Dispatcher().SetTargetWindow(front.get());
    front->fMayClose = false;
    Dispatch(FWEvent::kClose, front.get());
    EXPECT_TRUE(FWWindow::IsLiveWindow(front.get()));
    EXPECT_EQ(front->Count("MayClose"), 1u);
    // The target goes to the window behind although the front window is still open.
    EXPECT_EQ(Dispatcher().GetTargetWindow(), back.get());
}

TEST_F(DispatcherTest, ClosingTheOnlyWindowLeavesNoTarget)
{
    // Released for the dispatcher to delete. With no window behind it, there is nothing to hand
    // the target to.
    RecordingWindow* only = OpenWindow("only", 50, 50).release();
    Dispatcher().SetTargetWindow(only);
    Dispatch(FWEvent::kClose, only);
    EXPECT_FALSE(FWWindow::IsLiveWindow(only));
    EXPECT_EQ(Dispatcher().GetTargetWindow(), nullptr);
}

TEST_F(DispatcherTest, ClosingAWindowThatIsNotTheTargetLeavesTheTarget)
{
    WindowPtr target = OpenWindow("target", 50, 50);
    RecordingWindow* other = OpenWindow("other", 300, 80).release();
    Dispatcher().SetTargetWindow(target.get());
    Dispatch(FWEvent::kClose, other);
    EXPECT_FALSE(FWWindow::IsLiveWindow(other));
    // The target moves on only when the closing window is the target itself.
    EXPECT_EQ(Dispatcher().GetTargetWindow(), target.get());
}

TEST_F(DispatcherTest, WindowChangesAreToldToTheOtherWindows)
{
    WindowPtr a = OpenWindow("A", 50, 50);
    WindowPtr b = OpenWindow("B", 300, 50);
    WindowPtr c = OpenWindow("C", 550, 50);
    for (RecordingWindow* window : {a.get(), b.get(), c.get()})
        window->fLog.clear();
    // The window that is named as changed is left out: A and C count one call each, B none.
    FWNotifyWindowChange(b.get());
    EXPECT_EQ(a->Count("WindowsChanged"), 1u);
    EXPECT_EQ(b->Count("WindowsChanged"), 0u);
    EXPECT_EQ(c->Count("WindowsChanged"), 1u);

    // A resize tells the window itself through Resized and the others through WindowsChanged. A
    // therefore stays at 1, B goes from 0 to 1 and C from 1 to 2.
    Dispatch(FWEvent::kResize, a.get());
    EXPECT_EQ(a->Count("Resized"), 1u);
    EXPECT_EQ(a->Count("WindowsChanged"), 1u);
    EXPECT_EQ(b->Count("WindowsChanged"), 1u);
    Dispatch(FWEvent::kMove, c.get());
    EXPECT_EQ(c->Count("Moved"), 1u);
    // C moved, so its own count stays at the 2 it had, while A and B both rise to 2.
    EXPECT_EQ(c->Count("WindowsChanged"), 2u);
    EXPECT_EQ(a->Count("WindowsChanged"), 2u);
    EXPECT_EQ(b->Count("WindowsChanged"), 2u);
}

// A press in the grow area, posted to the window and fetched as the main loop fetches it,
// goes to the window's resize tracking, which follows the mouse and then tells the resized
// hook; a resize that the system made reaches the hook alone.
TEST_F(DispatcherTest, APressInTheGrowAreaTracksTheResizeAndASystemResizeOnlyTellsTheHook)
{
    WindowPtr window = OpenWindow("W", 50, 50);
    window->SetResizing(true, nullptr, FWWindow::kAllEdges);
    window->SetGrowBox(8, 8);
    // Messages caused by opening the window and changing its frame are handled first, so the
    // rectangle measured next is the settled one.
    FrameworkTest::PumpPending();
    const FWRect before = window->GetContentRect();
    FWRect grow;
    window->GrowBoxRect(8, 8, grow);
    // Four in from the corner of an 8 by 8 box, which is its middle.
    const FWPoint local(static_cast<int16_t>(grow.left + 4), static_cast<int16_t>(grow.top + 4));
    FWPoint global = local;
    window->LocalToGlobal(global);
    // The script holds the whole drag: the press at the grow box, two moves, then the release that
    // ends the tracking loop. Without the release the tracking would have no end to find.
    fInput.Now().MouseAtFrame(global.h, global.v).Press(VK_LBUTTON);
    fInput.Then().MouseAtFrame(global.h + 20, global.v + 10).Later(17);
    fInput.Then().MouseAtFrame(global.h + 40, global.v + 25).Later(17);
    fInput.Then().Release(VK_LBUTTON);
    window->fLog.clear();
    DiscardMessages();
    // The message wants client coordinates, while the local point is counted from the content's
    // corner, so the insets of the frame are added back.
    PostMessageA(window->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON,
                 EventTest::ClientPoint(local.h + window->SideInset(), local.v + window->TopInset()));
    FWEvent press = EventTest::NextEvent();
    // The fetched press already arrives as a resize and not as a mouse-down.
    ASSERT_EQ(press.type, FWEvent::kResize);
    Dispatcher().DispatchEvent(press);
    EXPECT_EQ(window->Count("TrackResize"), 1u);
    EXPECT_GE(window->Count("Resized"), 1u);
    EXPECT_EQ(window->Count("MouseDown"), 0u) << "the press is the tracking's, not the views'";
    const FWRect after = window->GetContentRect();
    // Both moves are offsets from the press, not from each other, so the last one gives the
    // growth: 40 and 25, not 60 and 35.
    EXPECT_EQ(after.Width(), before.Width() + 40);
    EXPECT_EQ(after.Height(), before.Height() + 25);

    window->fLog.clear();
    // The flags keep position and stacking order, so the change is one of size alone.
    SetWindowPos(window->GetHWND(), nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FrameworkTest::PumpPending();
    EXPECT_EQ(window->Count("TrackResize"), 0u);
    EXPECT_GE(window->Count("Resized"), 1u);
}

TEST_F(DispatcherTest, ActivationEvents)
{
    WindowPtr a = OpenWindow("A", 50, 50);
    WindowPtr b = OpenWindow("B", 300, 50);
    a->fLog.clear();
    b->fLog.clear();
    FWEvent activate(FWEvent::kActivate, a.get(), 0);
    // The key tells the two cases apart: 1 activates, and the second event, whose key is left as
    // constructed, deactivates.
    activate.key = 1;
    Dispatcher().DispatchEvent(activate);
    EXPECT_EQ(a->Count("Activate"), 1u);
    // Activation tells every window, the activated one too.
    EXPECT_EQ(a->Count("WindowsChanged"), 1u);
    EXPECT_EQ(b->Count("WindowsChanged"), 1u);
    FWEvent deactivate(FWEvent::kActivate, a.get(), 0);
    Dispatcher().DispatchEvent(deactivate);
    EXPECT_EQ(a->Count("Deactivate"), 1u);
    // Still 1 from the activation: a deactivation is not told to the other window.
    EXPECT_EQ(b->Count("WindowsChanged"), 1u);
}

TEST_F(DispatcherTest, UpdateEventDrawsThroughAPaintContext)
{
    WindowPtr window = OpenWindow("W", 50, 50);
    window->fLog.clear();
    FWSendUpdateEvent(window.get());
    EXPECT_EQ(window->fLog, (Log{"Draw"}));
    // A window without a native window has nothing to paint.
    RecordingWindow unopened("U");
    FWSendUpdateEvent(&unopened);
    EXPECT_TRUE(unopened.fLog.empty());
}

TEST_F(DispatcherTest, TitleStripClickOutsideTheBoxesDragsAMovableWindow)
{
    WindowPtr window = OpenWindow("W", 50, 50);
    window->fLog.clear();
    FWEvent event(FWEvent::kFrameClick, window.get(), 0);
    // A negative vertical coordinate lies above the content, in the title strip.
    event.local = FWPoint(60, -10);
    event.global = event.local;
    window->LocalToGlobal(event.global);
    Dispatcher().DispatchEvent(event);
    EXPECT_EQ(window->Count("Moved"), 1u);
    EXPECT_EQ(Dispatcher().GetTargetWindow(), window.get());
}

TEST_F(DispatcherTest, ModalStackCountsShownDialogs)
{
    FWModalDialog a, b;
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_EQ(FWModalDialog::GetTopDialog(), nullptr);
    a.Show();
    b.Show();
    // Showing a dialog that is already shown must not count it twice: the count is 2 after three
    // calls.
    b.Show();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 2);
    EXPECT_EQ(FWModalDialog::GetTopDialog(), &b);
    b.Hide();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 1);
    EXPECT_EQ(FWModalDialog::GetTopDialog(), &a);
    // A second Hide is without effect too; otherwise the count would drop to 0 while the first
    // dialog is still shown.
    b.Hide();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 1);
    a.Hide();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_EQ(FWModalDialog::GetTopDialog(), nullptr);

    // Hidden out of turn, and destroyed while shown.
    a.Show();
    b.Show();
    {
        FWModalDialog c;
        c.Show();
        // Takes the lowest of three dialogs out, so the top one must stay. When the block ends,
        // the destructor removes that one and the middle dialog becomes the top.
        a.Hide();
        EXPECT_EQ(FWModalDialog::GetOpenCount(), 2);
        EXPECT_EQ(FWModalDialog::GetTopDialog(), &c);
    }
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 1);
    EXPECT_EQ(FWModalDialog::GetTopDialog(), &b);
    b.Hide();
    EXPECT_EQ(FWModalDialog::GetTopDialog(), nullptr);
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    EXPECT_EQ(a.Style(), FWWindow::ModalDialog);
}

// Mouse tracking on the scripted mouse and clock.
class TrackingTest : public DispatcherTest {
protected:
    void SetUp() override
    {
        // The base goes first because it destroys the dispatcher; whatever opening the window does
        // to the dispatcher is then done to the new one.
        DispatcherTest::SetUp();
        fWindow = OpenWindow("W", 100, 100);
        fWindow->SetFocus();
        fWindow->fLog.clear();
    }
    void TearDown() override
    {
        // The window goes before the base clears the queue, so messages left by its destruction
        // are discarded as well.
        fWindow.reset();
        DispatcherTest::TearDown();
    }

    // The mouse over a content point of the window, at a tick.
    void At(int16_t h, int16_t v, int32_t tick)
    {
        FWPoint global(h, v);
        fWindow->LocalToGlobal(global);
        // Turns sixtieths of a second into milliseconds, rounded up so that converting back gives
        // the same tick. Tick 1000 becomes 16667, which is 1000.02 ticks; rounded down it would be
        // 16666, or tick 999. The 64-bit cast keeps the product from overflowing.
        fInput.Now().MouseAtFrame(global.h, global.v).At((static_cast<int64_t>(tick) * 1000 + 59) / 60);
    }
    void Track(int16_t h, int16_t v, int32_t tick)
    {
        At(h, v, tick);
        Dispatcher().TrackMouse();
    }

    WindowPtr fWindow;
};

TEST_F(TrackingTest, InformationAfterSixtyTicksOfRestAndTenWhenShownBefore)
{
    fWindow->fInfoAccepted = true;
    Track(150, 100, 1000);   // the mouse arrives: hide at once, then the window is entered
    EXPECT_EQ(fWindow->fLog, (Log{"HideInfo", "MouseEntered"}));
    fWindow->fLog.clear();
    Track(150, 100, 1000);   // rests from here
    Track(150, 100, 1059);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 0u);
    EXPECT_EQ(fWindow->Count("MouseWithin"), 2u);
    // The rest began at 1000, so 1059 is one tick short and 1060 is the first that is long enough.
    // Later passes without a move must not show it again.
    Track(150, 100, 1060);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 1u);
    Track(150, 100, 1200);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 1u);

    // Moving hides at once; information was shown over this window, so it comes back
    // after ten ticks of rest.
    Track(160, 100, 1200);
    EXPECT_EQ(fWindow->Count("HideInfo"), 1u);
    // The rest counts from the first pass that finds the mouse unmoved, here 1201, and not from
    // the move at 1200. So 1210 is only nine ticks and 1211 is the tenth.
    Track(160, 100, 1201);
    Track(160, 100, 1210);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 1u);
    Track(160, 100, 1211);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 2u);
}

TEST_F(TrackingTest, PressedButtonSuspendsTheInformation)
{
    Track(150, 100, 1000);
    Track(150, 100, 1000);
    fInput.Now().Press(VK_LBUTTON);
    // A hundred ticks of rest would be plenty; only the pressed button holds the information back.
    Track(150, 100, 1100);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 0u);
    // Moving with the button down hides nothing new either.
    const size_t hides = fWindow->Count("HideInfo");
    Track(170, 100, 1100);
    EXPECT_EQ(fWindow->Count("HideInfo"), hides);
    // Released: the mouse-up starts the rest anew.
    fInput.Now().Release(VK_LBUTTON);
    // Sets mouse and clock without a tracking pass, so that the mouse-up is dispatched at tick
    // 1101 before tracking sees the released button.
    At(170, 100, 1101);
    Dispatch(FWEvent::kMouseUp, fWindow.get());
    Track(170, 100, 1101);
    // Only 59 ticks after the rest began at 1101. The full sixty are needed.
    Track(170, 100, 1160);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 0u);
    Track(170, 100, 1161);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 1u);
}

TEST_F(TrackingTest, ClicksAndKeysRestartTheRest)
{
    fWindow->fInfoAccepted = true;
    Track(150, 100, 1000);
    Track(150, 100, 1000);
    Track(150, 100, 1060);
    ASSERT_EQ(fWindow->Count("ShowInfo"), 1u);
    Track(151, 100, 1100);
    // A click forgets the window the information was shown over.
    Dispatch(FWEvent::kMouseUp, fWindow.get());
    Track(151, 100, 1101);
    // Ten ticks after 1101 would be enough had the earlier showing been remembered. After the
    // click the full delay applies, so it takes until 1161.
    Track(151, 100, 1111);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 1u);
    Track(151, 100, 1161);
    EXPECT_EQ(fWindow->Count("ShowInfo"), 2u);
}

TEST_F(TrackingTest, ViewsAreEnteredWithinAndLeft)
{
    Log log;
    RecordingView* view = new RecordingView(log);
    FWView* root = fWindow->GetViewManager().GetViewTree();
    ASSERT_NE(root, nullptr);
    view->SetWindow(fWindow.get());
    // The points (20, 20) and (30, 30) lie inside this rectangle and (150, 100) lies outside it.
    view->SetRect(FWRect(10, 10, 60, 40));
    root->AppendChild(view);

    Track(20, 20, 1000);
    EXPECT_EQ(log, (Log{"view hide info", "view entered"}));
    EXPECT_EQ(Dispatcher().GetViewUnderMouse(), view);
    log.clear();
    Track(20, 20, 1000);
    EXPECT_EQ(log, (Log{"view within"}));
    Track(20, 20, 1060);
    // The first entry is from the pass at 1000. The pass at 1060 adds the other two, so the
    // information is shown before the view hears that the mouse is within.
    EXPECT_EQ(log, (Log{"view within", "view show info", "view within"}));
    EXPECT_EQ(fWindow->Count("ShowInfo"), 0u);

    // Out of the view onto the bare window.
    log.clear();
    fWindow->fLog.clear();
    Track(150, 100, 1061);
    EXPECT_EQ(log, (Log{"view left"}));
    // By the time of the hide the mouse is already over the bare window, so HideInfo goes there
    // and not to the view that was left.
    EXPECT_EQ(fWindow->fLog, (Log{"HideInfo", "MouseEntered"}));
    EXPECT_EQ(Dispatcher().GetViewUnderMouse(), nullptr);

    // Back in, and the view goes away while the mouse is over it: it is never called
    // again, and the window takes over.
    Track(30, 30, 1062);
    EXPECT_EQ(Dispatcher().GetViewUnderMouse(), view);
    // Detached first, so that the view tree does not keep a pointer to the deleted view.
    view->Detach();
    delete view;
    log.clear();
    Track(150, 100, 1063);
    EXPECT_TRUE(log.empty());
}

TEST_F(TrackingTest, MouseOutsideEveryWindowSendsNothing)
{
    Track(150, 100, 1000);
    fWindow->fLog.clear();
    fInput.Now().MouseAtFrame(-50, -50);
    Dispatcher().TrackMouse();
    EXPECT_TRUE(fWindow->fLog.empty());
    // The last window is remembered, not cleared, when the mouse is over none.
    EXPECT_EQ(Dispatcher().GetWindowUnderMouse(), fWindow.get());
}

TEST_F(TrackingTest, ListenerHearsEveryMovement)
{
    struct Listener : FWEventDispatcher::MouseMoveListener {
        void MouseMovedTo(const FWPoint& global, FWWindow* window) override
        {
            points.push_back(global);
            windows.push_back(window);
        }
        std::vector<FWPoint> points;
        std::vector<FWWindow*> windows;
    } listener;
    Dispatcher().SetMouseMoveListener(&listener);
    Track(150, 100, 1000);
    Track(150, 100, 1001);
    Track(151, 100, 1002);
    // The listener is a local, so it is taken out before the assertions, one of which could leave
    // the test early and strand the pointer.
    Dispatcher().SetMouseMoveListener(nullptr);
    // Three passes but two movements: the arrival and the step to 151. The pass at an unchanged
    // point is not reported.
    ASSERT_EQ(listener.points.size(), 2u);
    EXPECT_EQ(listener.windows[0], fWindow.get());
    FWPoint expected(151, 100);
    fWindow->LocalToGlobal(expected);
    EXPECT_EQ(listener.points[1], expected);
}

TEST_F(TrackingTest, ResetTrackingForgetsTheMouseAndSetsTheArrow)
{
    Track(150, 100, 1000);
    ASSERT_EQ(Dispatcher().GetWindowUnderMouse(), fWindow.get());
    Dispatcher().ResetTracking();
    EXPECT_EQ(Dispatcher().GetWindowUnderMouse(), nullptr);
    fWindow->fLog.clear();
    Track(150, 100, 1001);
    // Entered again, as if for the first time.
    EXPECT_EQ(fWindow->Count("MouseEntered"), 1u);
    // Making a file request resets the tracking too.
    { FWFileRequest request("Open:"); }
    // The pass at 1001 had set the window again, so a null here can only come from the request.
    EXPECT_EQ(Dispatcher().GetWindowUnderMouse(), nullptr);
}

}  // namespace
