/*
 * Holds a running program together: it starts and stops the framework's services, keeps the lists
 * of windows and documents, and carries out the File menu on the front document. Construction,
 * RunApplication and TerminateApplication come in that order, and one file-scope pointer lets free
 * functions such as the menu callbacks find the object. Commands pass from those callbacks to
 * virtual methods, which meet in DoClose, OpenDocument and WriteFront; the last two turn
 * exceptions into messages. DoClose returns no result: its callers look at fFrontDocument
 * afterwards to learn whether the user kept the document open.
 */
#include "FWApp.h"

#include "FWClipboard.h"
#include "FWCursors.h"
#include "FWDisplay.h"
#include "FWDocument.h"
#include "FWDragManager.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWEventManager.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWFileRequest.h"
#include "FWIdleHackTimer.h"
#include "FWMenuMgr.h"
#include "FWMessagePresenter.h"
#include "FWUserMsgPresenter.h"
#include "FWViewFactories.h"
#include "FWNumberParsing.h"
#include "FWRect.h"
#include "FWReporting.h"
#include "FWScreenOutline.h"
#include "FWStandardColors.h"
#include "FWStr.h"
#include "FWStreamExceptions.h"
#include "FWUserOp.h"
#include "FWWindow.h"
#include "FWInputSource.h"
#include "IdleDeleter.h"
#include "Win32_FWUtils.h"

#include <cstdlib>

namespace {

// Set by the constructor and again by RunApplication. The destructor clears it last, so windows
// that die with the application can still call Instance.
FWApp* gApplication = nullptr;
bool gPlatformStarted = false;
bool gInFront = false;

const FWStr<31> gShortTitle("HV Framework App");
const FWStr<63> gLongTitle("Halvorn Framework Application");

constexpr int32_t kQuestionIcon = 142;
// Compared with the event's character, not with a key code.
constexpr int32_t kTabKey = 9;

// The busy cursor for the length of one file operation, whatever way it ends.
class BusyCursor {
public:
    // The destructor sets the arrow rather than the cursor that was there before, so an inner
    // BusyCursor would end the wait cursor of an outer one.
    BusyCursor() { FWSetStandardCursor(kFWWaitCursor); }
    ~BusyCursor() { FWSetStandardCursor(kFWArrowCursor); }
    // A copy would set the arrow when it died, while the operation was still running.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The Enable methods pass the condition for disabling, so their tests read the other way round
// from their names. A null op is ignored.
void SetDisabled(FWUserOp* op, bool disabled)
{
    if (!op)
        return;
    if (disabled)
        op->SetFlags(FWUserOp::kDisabled);
    else
        op->ClearFlags(FWUserOp::kDisabled);
}

// "save the document "<path>"" and its kin.
void Action(FWStr<255>& action, const char* verb, const FWString& name)
{
    // Assignment replaces whatever the string held; the rest is appended to it.
    action = verb;
    action.Append(" \"");
    action.Append(name);
    action.Append("\"");
}

void ShowDiskFull()
{
    FWMessageRequest box(
        "Could not save the file because the disk is full. Please free some disk space and "
        "try again.");
    FWMessagePresenter::Show(box);
}

} // namespace

FWApp::FWApp()
    : fWindowList(false), fDocumentList(false), fFrontDocument(nullptr), fMultiDocument(false),
      fIdleTimer(nullptr), fIdleInterval(10)
{
    // Set first: the platform start-up may already reach the application.
    gApplication = this;
    // Must come before the drag manager, the colours and the timer, which start on top of the
    // platform.
    PlatformStartup(this);
    FWDragManager::Init();
    FWInitStandardColors();
    fIdleTimer = new FWIdleHackTimer;
    FWIdleTimer::Start(fIdleTimer, fIdleInterval);
}

void FWApp::SetIdleInterval(int32_t milliseconds)
{
    fIdleInterval = milliseconds;
    // Starting the same timer object again hands it the new interval; no Stop comes between.
    FWIdleTimer::Start(fIdleTimer, milliseconds);
}

FWApp::~FWApp()
{
    // The timer goes first, so that no idle call arrives while the windows and managers below are
    // being taken apart.
    FWIdleTimer::Stop(fIdleTimer);
    delete fIdleTimer;
    fIdleTimer = nullptr;

    // Windows leave the list as they die; a window that does not is unlinked here first,
    // so that the loop always ends.
    while (ListNode<FWWindow>* node = fWindowList.Head()) {
        FWWindow* window = node->Data();
        // If the dying window calls RemoveWindow as well, its node is already unlinked by then, so
        // the list's Remove has to accept such a node. RemoveWindow also uses the dispatcher,
        // which is why the dispatcher is destroyed only after this loop.
        fWindowList.Remove(node);
        delete window;
    }

    FWMenuMgr::Destroy();
    FWEventDispatcher::Destroy();
    FWDragManager::CleanUp();
    PlatformShutdown(this);
    // Documents left open are not deleted, but they must not reach a dead application.
    fDocumentList.RemoveAll();
    fFrontDocument = nullptr;
    // RunApplication may have put another application in this place; that one must stay.
    if (gApplication == this)
        gApplication = nullptr;
}

// --- start and end ----------------------------------------------------------------------

bool FWApp::InitPlatform()
{
    FWStartQuickTime();
    FWClipboard::Instance();
    FWInitNumberPatterns();
    // From here on the failure sentences, prompts and questions are shown in the
    // framework's own message box.
    FWUserMsgPresenter::InstallForProgram();
    FWRegisterFrameworkViews();
    return true;
}

void FWApp::RunApplication(FWApp* application)
{
    // A null application is allowed: the main loop still runs, but HasInstance then answers false
    // and Startup is skipped.
    gApplication = application;
    // Without its platform a program has no resources and no windows: its start-up would
    // only fail, and the loop ends at once anyway.
    if (application && gPlatformStarted)
        application->Startup();
    FWEventManager::Instance().Run();
}

void FWApp::TerminateApplication()
{
    // The null test lets this be called again, or before any application was made, without a
    // second delete.
    if (FWApp* application = gApplication) {
        delete application;
        gApplication = nullptr;
    }
    FWStopQuickTime();
}

FWApp* FWApp::Instance()
{
    // Code that can run without an application asks HasInstance first, as FWAppSuspend and
    // FWAppResume do.
    if (!gApplication)
        std::abort();
    return gApplication;
}

bool FWApp::HasInstance()
{
    return gApplication != nullptr;
}

bool FWApp::PlatformStarted()
{
    return gPlatformStarted;
}

void FWApp::SetPlatformStarted(bool started)
{
    gPlatformStarted = started;
}

// --- lists and the front document --------------------------------------------------------

void FWApp::AddWindow(FWWindow* window)
{
    if (!window)
        return;
    // The node belongs to the window, so RemoveWindow can unlink it without searching for it.
    fWindowList.Append(window->ApplicationListNode(), window);
    FWEventDispatcher::Instance().ResetTracking();
}

void FWApp::RemoveWindow(FWWindow* window)
{
    if (!window)
        return;
    fWindowList.Remove(window->ApplicationListNode());
    FWEventDispatcher::Instance().ResetTracking();
}

void FWApp::AddDocument(FWDocument* document)
{
    // The document is passed both as the node and as the data: it serves as its own list node.
    if (document)
        fDocumentList.Append(document, document);
}

void FWApp::RemoveDocument(FWDocument* document)
{
    if (!document)
        return;
    // Removed before the head is read, so the document that leaves cannot be chosen as the new
    // front one.
    fDocumentList.Remove(document);
    if (fFrontDocument == document) {
        ListNode<FWDocument>* first = fDocumentList.Head();
        fFrontDocument = first ? first->Data() : nullptr;
    }
}

void FWApp::SetFrontDocument(FWDocument* document)
{
    // The old document is told while it is still the front one, the new one after it has become
    // so; a call to GetFrontDocument inside Activate therefore finds the document being told.
    // Passing the present front document deactivates and then reactivates it.
    if (fFrontDocument)
        fFrontDocument->Activate(false);
    fFrontDocument = document;
    if (fFrontDocument)
        fFrontDocument->Activate(true);
}

FWWindow* FWApp::FindWindowOfStyle(int32_t style) const
{
    for (FWWindow* window = GetFrontWindow(); window; window = window->NextWindowBehind()) {
        if (window->Style() == style)
            return window;
    }
    return nullptr;
}

FWWindow* FWApp::LastWindowOfStyle(int32_t style) const
{
    FWWindow* last = FindWindowOfStyle(style);
    if (!last)
        return nullptr;
    // With styles A, A, B, A from front to back, asking for A gives the second window: the B ends
    // the run, and the last A is not reached.
    for (FWWindow* next = last->NextWindowBehind(); next && next->Style() == style;
         next = next->NextWindowBehind())
        last = next;
    return last;
}

// --- keys -------------------------------------------------------------------------------

FWWindow* FWApp::WindowInFront(FWWindow* window) const
{
    // Window links run only from front to back, so the walk remembers the window it has just
    // passed. The answer is null both for the front-most window and for one not found; KeyDown
    // then wraps round to the back-most.
    FWWindow* previous = nullptr;
    for (FWWindow* walk = GetFrontWindow(); walk; walk = walk->NextWindowBehind()) {
        if (walk == window)
            return previous;
        previous = walk;
    }
    return nullptr;
}

FWWindow* FWApp::BackMostWindow() const
{
    FWWindow* last = nullptr;
    for (FWWindow* walk = GetFrontWindow(); walk; walk = walk->NextWindowBehind())
        last = walk;
    return last;
}

bool FWApp::KeyDown(FWEvent& event)
{
    // False leaves a key without the command modifier unhandled here.
    if (!(event.modifiers & FWEvent::kCommandKey))
        return false;
    const uint8_t character = event.GetChar();
    // While a modal dialog is shown, Tab too goes to the menu manager, so the target window cannot
    // be moved away from the dialog.
    if (character != kTabKey || FindWindowOfStyle(FWWindow::ModalDialog))
        return FWMenuMgr::Instance().DoCommandKey(static_cast<int8_t>(character), event.modifiers);

    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    FWWindow* const target = dispatcher.GetTargetWindow();
    const bool backwards = event.IsShiftDown();
    // Each shown window is reached once per round; one round more than there are windows
    // ends a walk in which every window refuses.
    int32_t steps = 1;
    for (FWWindow* walk = GetFrontWindow(); walk; walk = walk->NextWindowBehind())
        ++steps;
    FWWindow* window = target;
    // Each pass moves one window on, wrapping at either end, and stops at the first window that
    // can become active or on coming back to the target. The count matters when the target is null
    // or is not among the shown windows, since the walk then never meets it: with three windows
    // that all refuse, steps starts at 4 and the body runs four times.
    do {
        FWWindow* next = nullptr;
        if (backwards) {
            next = window ? WindowInFront(window) : nullptr;
            if (!next)
                next = BackMostWindow();
        } else {
            next = window ? window->NextWindowBehind() : nullptr;
            if (!next)
                next = GetFrontWindow();
        }
        window = next;
    } while (window && window != target && !window->CanBecomeActive() && --steps > 0);
    // Tested again because the loop may also have ended at the target, at null or by its count.
    if (window && window != target && window->CanBecomeActive())
        dispatcher.SetTargetWindow(window);
    // The key counts as handled even when no other window could take over.
    return true;
}

// --- hooks with empty defaults ----------------------------------------------------------

void FWApp::Startup() {}
void FWApp::Reserved() {}
void FWApp::WindowClosing(FWWindow*) {}
void FWApp::Suspend() {}
void FWApp::Resume() {}

// Returned by reference, so an override must return a string that outlives the call, as the
// file-scope titles do.
const FWString& FWApp::GetShortTitle()
{
    return gShortTitle;
}

const FWString& FWApp::GetLongTitle()
{
    return gLongTitle;
}

void FWApp::DoAbout()
{
    // Goes through the virtual method, so a program that overrides only the title already gets its
    // own name in the box.
    FWStr<255> text(GetLongTitle());
    text.Append("\r\r");
    text.Append("A program of the framework: windows, documents and menus.");
    FWMessageRequest box(text.CStr());
    box.SetIcon(kQuestionIcon);
    FWMessagePresenter::Show(box);
}

// The result must come from new, because DoClose and OpenDocument delete it, and must not be null,
// because DoNew and OpenDocument use it unchecked.
FWDocument* FWApp::NewDocument()
{
    return new FWDocument;
}

void FWApp::GetNewWindowRect(int32_t corner, FWRect& rect)
{
    const FWDisplay* display = FWDisplay::GetMain();
    // Without a main display the caller's rectangle stays as it was.
    if (!display)
        return;
    const FWRect& b = display->Bounds();
    // For bounds of 0, 0, 1920, 1080 the middle is 960, 540: corner 0 gives 0, 0, 959, 539 and
    // corner 2 gives 960, 540, 1920, 1080. The halves are rounded down, so an odd size leaves the
    // extra pixel to the right or bottom quarter.
    const int16_t w = static_cast<int16_t>(b.Width() / 2);
    const int16_t h = static_cast<int16_t>(b.Height() / 2);
    const int16_t midH = static_cast<int16_t>(b.left + w);
    const int16_t midV = static_cast<int16_t>(b.top + h);
    switch (corner) {
    case 0: rect.Set(b.left, b.top, static_cast<int16_t>(midH - 1), static_cast<int16_t>(midV - 1)); break;
    case 1: rect.Set(midH, b.top, b.right, static_cast<int16_t>(midV - 1)); break;
    case 2: rect.Set(midH, midV, b.right, b.bottom); break;
    case 3: rect.Set(b.left, midV, static_cast<int16_t>(midH - 1), b.bottom); break;
    default: break;
    }
}

void FWApp::GetDisplayRect(FWRect& rect)
{
    // When no display is found the rectangle is left alone.
    if (const FWDisplay* display = FWDisplay::FindLargestOverlap(rect))
        rect = display->Bounds();
}

void FWApp::PrepareFileRequest(FWFileRequest& request)
{
    request.AllowAnyFileType();
}

bool FWApp::CanQuit()
{
    FWWindow* front = GetFrontWindow();
    if (front && front->Style() == FWWindow::ModalDialog) {
        FWBeep();
        return false;
    }
    return true;
}

// --- the File menu ----------------------------------------------------------------------

void FWApp::OpenDocuments(const std::vector<FWFilePath>& paths)
{
    // In a single-document program each opening first closes the document before it, so of three
    // paths that all open only the last stays.
    for (const FWFilePath& path : paths) {
        const FWFilePath copy(path);
        OpenDocument(copy);
    }
}

bool FWApp::AcceptsOpenRequests()
{
    return true;
}

bool FWApp::TakesAnyFileType()
{
    return false;
}

void FWApp::OpenDocument(const FWFilePath& path)
{
    if (!fMultiDocument) {
        // DoClose gives no answer; a front document that is still there means the user kept it,
        // and the opening is dropped.
        DoClose();
        if (fFrontDocument)
            return;
    }
    // Declared outside the try block so that the clean-up at the end can reach it. It stays null
    // when NewDocument itself throws.
    FWDocument* document = nullptr;
    FWStr<255> action;
    try {
        document = NewDocument();
        // Destroyed while the exception unwinds, before a handler runs, so an error message
        // appears with the arrow cursor.
        BusyCursor busy;
        document->InitOpen();
        document->SetPath(path);
        document->Read(path);
        // Comes after Read, so that changes marked while the document was being filled do not
        // count as the user's.
        document->SetDirty(false);
        return;
    } catch (FWException& exception) {
        FWStr<255> leaf;
        path.GetLeafName(leaf);
        Action(action, "open the document", leaf);
        FWReportException(exception, action.CStr());
    } catch (...) {
        FWStr<255> leaf;
        path.GetLeafName(leaf);
        Action(action, "open the document", leaf);
        FWReportError("an unexpected error occurred", action.CStr());
    }
    // Reached only after a failure, since success returns from inside the try block. As in
    // DoClose, dependents are told while the half-read document still exists.
    if (document) {
        document->BroadcastMessage(Dependable::IsBeingDeleted);
        delete document;
    }
}

void FWApp::EnableNew(FWUserOp* op)
{
    SetDisabled(op, false);
}

void FWApp::DoNew()
{
    FWDocument* document = NewDocument();
    document->InitNew();
    document->OpenWindows();
    // Last, so that setting up the document and its windows does not leave it marked as changed.
    document->SetDirty(false);
}

void FWApp::EnableOpen(FWUserOp* op)
{
    SetDisabled(op, false);
}

void FWApp::DoOpen()
{
    FWFileRequest request("Open project:");
    PrepareFileRequest(request);
    // The dialog comes before the closing: a user who cancels it keeps the open document
    // untouched.
    if (!request.RunOpenDialog())
        return;
    if (!fMultiDocument) {
        // OpenDocument makes the same check, but by then there is no front document, so the
        // question is not asked twice.
        DoClose();
        if (fFrontDocument)
            return;
    }
    OpenDocument(request.ChosenPath());
}

void FWApp::EnableClose(FWUserOp* op)
{
    SetDisabled(op, fFrontDocument == nullptr);
}

void FWApp::DoClose()
{
    FWDocument* document = fFrontDocument;
    if (!document)
        return;
    // An unchanged document skips the question and is closed at once.
    if (document->IsDirty()) {
        FWStr<255> name;
        document->GetName(name);
        FWStr<255> text("Save changes to \"");
        text.Append(name);
        text.Append("\"?");
        FWMessageRequest question(text.CStr());
        question.SetIcon(kQuestionIcon);
        question.SetButton1Text("Save");
        question.SetButton2Text("Cancel");
        question.SetButton3Text("Don't Save");
        const FWMessageButton answer = FWMessagePresenter::Show(question);
        // An answer of kFWNoButton counts as Cancel. The first button saves below, and the third
        // falls through to closing without saving.
        if (answer == kFWSecondButton || answer == kFWNoButton)
            return;
        if (answer == kFWFirstButton) {
            DoSave();
            // A save that failed or whose name the user did not give leaves the changes
            // unsaved: closing now would throw them away.
            if (fFrontDocument != document || document->IsDirty())
                return;
        }
    }
    // Dependents hear of the deletion while the document is still whole and can let go of it.
    // Deletions are flushed on both sides of the delete: first those the message led to, while the
    // document exists, then those its destructor left behind.
    document->BroadcastMessage(Dependable::IsBeingDeleted);
    FlushDeletions();
    delete document;
    FlushDeletions();
}

void FWApp::EnableSave(FWUserOp* op)
{
    // A document that has no file can be saved even when unchanged; one that has a file only when
    // it is dirty.
    SetDisabled(op, !(fFrontDocument && (!fFrontDocument->HasFile() || fFrontDocument->IsDirty())));
}

// Needs a front document, which each caller checks first. It leaves the path and the dirty flag to
// the callers, because a saved copy must change neither.
bool FWApp::WriteFront(const FWFilePath& path, const FWString& actionPath)
{
    FWStr<255> action;
    try {
        // Gone before any handler below runs, so the message boxes do not appear under the wait
        // cursor.
        BusyCursor busy;
        fFrontDocument->Write(path);
        // The return value is the only sign of success; the failures below have already been shown
        // to the user, so callers need not report them.
        return true;
    } catch (FWDiskFullException&) {
        ShowDiskFull();
    } catch (FWException& exception) {
        Action(action, "save the document", actionPath);
        FWReportException(exception, action.CStr());
    } catch (...) {
        Action(action, "save the document", actionPath);
        FWReportError("an unexpected error occurred", action.CStr());
    }
    return false;
}

void FWApp::DoSave()
{
    if (!fFrontDocument)
        return;
    // A document that was never saved has no path to write to, so the user is asked for one.
    if (!fFrontDocument->HasFile()) {
        DoSaveAs();
        return;
    }
    const FWFilePath path(fFrontDocument->GetPath());
    if (WriteFront(path, path))
        fFrontDocument->SetDirty(false);
}

void FWApp::EnableSaveAs(FWUserOp* op)
{
    SetDisabled(op, fFrontDocument == nullptr);
}

void FWApp::DoSaveAs()
{
    if (!fFrontDocument)
        return;
    FWFileRequest request("Save project as:");
    // Offers the present file name, without its folder, as the default.
    if (fFrontDocument->HasFile()) {
        FWStr<255> leaf;
        fFrontDocument->GetPath().GetLeafName(leaf);
        request.SetDefaultName(leaf.CStr());
    }
    PrepareFileRequest(request);
    if (!request.RunSaveDialog())
        return;
    const FWFilePath chosen(request.ChosenPath());
    // The document takes the new path only once the file is written; after a failure it still
    // belongs to its old file and keeps its dirty flag.
    if (WriteFront(chosen, chosen)) {
        fFrontDocument->SetPath(chosen);
        fFrontDocument->SetDirty(false);
    }
}

void FWApp::EnableSaveACopy(FWUserOp* op)
{
    EnableSaveAs(op);
}

void FWApp::DoSaveACopy()
{
    if (!fFrontDocument)
        return;
    FWFileRequest request("Save a copy of project as:");
    if (!request.RunSaveDialog())
        return;
    const FWFilePath chosen(request.ChosenPath());
    // The result is not used: the document keeps its own path and, if it was changed, still counts
    // as unsaved.
    WriteFront(chosen, chosen);
}

void FWApp::EnableQuit(FWUserOp* op)
{
    SetDisabled(op, !CanQuit());
}

void FWApp::DoQuit()
{
    // RemoveDocument moves the next document to the front, so the loop closes them one by one. If
    // the same document is still in front after DoClose, the user kept it and quitting is given
    // up; documents closed before that stay closed.
    while (FWDocument* document = fFrontDocument) {
        DoClose();
        if (fFrontDocument == document)
            return;
    }
    FWEventDispatcher::Instance().Quit();
}

// --- offered to programs ----------------------------------------------------------------

FWWindow* FWApp::PickWindow()
{
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    // The previous handler is kept and put back on both ways out, including when an exception
    // passes through.
    FWEventHandler* previous = dispatcher.SetModalHandler(this);
    FWWindow* picked = nullptr;
    try {
        for (;;) {
            FWEvent event;
            dispatcher.GetNextEvent(event);
            // Type and place are taken before dispatching, so the tests below rest on the event as
            // it was fetched.
            const int32_t type = event.type;
            const FWPoint where = event.global;
            dispatcher.DispatchEvent(event);
            if (type == FWEvent::kMouseDown) {
                picked = FindWindowAt(where);
                break;
            }
            // Quitting ends the wait as well, with null, so the main loop can finish.
            if (type == FWEvent::kKeyDown || dispatcher.IsQuitting())
                break;
        }
    } catch (...) {
        dispatcher.RestoreModalHandler(previous);
        throw;
    }
    dispatcher.RestoreModalHandler(previous);
    return picked;
}

void FWApp::DragOutline(FWRect& rect, FWPoint& anchor, FWWindow* window)
{
    if (!window || !FWButtonIsDown())
        return;
    // Each step offsets the starting rectangle by the whole distance moved instead of adding small
    // steps. With an origin of 10, 10 and the mouse at 25, 12, the outline lies 15 right of and 2
    // below its start.
    const FWRect start = rect;
    const FWPoint origin = anchor;
    FWScreenOutline outline(rect);
    outline.Show();
    while (FWButtonIsDown()) {
        FWPoint mouse;
        window->GetMouse(mouse);
        // The anchor is compared with the mouse position in the window, so the caller must give it
        // in that window's coordinates. On return it holds the last mouse position, and rect the
        // final place.
        if (mouse != anchor) {
            anchor = mouse;
            rect = start;
            rect.Offset(static_cast<int16_t>(mouse.h - origin.h),
                        static_cast<int16_t>(mouse.v - origin.v));
            outline.SetRect(rect);
        }
        // Waits for input between looks at the mouse, so the loop does not spin while the button
        // is held.
        FWInputSource::Current().Wait();
    }
    outline.Hide();
}

void FWApp::DrawWindowMap(FWDrawContext* context)
{
    if (!context)
        return;
    FWRect frame;
    FWGetMainFrameRect(frame);
    // Also keeps the division below from dividing by zero.
    if (frame.Width() <= 0)
        return;
    // The frame becomes 160 units wide whatever its size: a width of 1600 gives a scale of 0.1,
    // and the height shrinks by the same factor.
    const float scale = 160.0f / frame.Width();
    const FWColor grey(255, 82, 82, 82);
    frame.Offset(200, 200);
    frame.Scale(scale);
    // Applied after scaling, so the margin is 10 units on the map at any scale.
    frame.Outset(10);
    context->PaintRect(&frame, FWGetStandardColor(0));
    // Follows the order of the window list, not the order on screen, so overlaps on the map can
    // differ from those the user sees.
    for (ListNode<FWWindow>* node = fWindowList.Head(); node; node = node->Next()) {
        FWWindow* window = node->Data();
        FWRect rect = window->GetContentRect();
        int32_t h = 0;
        int32_t v = 0;
        window->GetPosition(h, v);
        // The same 200 as for the frame, added before the same scaling, keeps each window at its
        // proper place within it.
        rect.Offset(static_cast<int16_t>(h + 200), static_cast<int16_t>(v + 200));
        rect.Scale(scale);
        context->PaintRect(&rect, FWGetStandardColor(0));
        context->FrameRect(rect, grey);
        const FWColor previous = context->SetForeColor(grey);
        context->MoveTo(rect.left, rect.top + 5);
        context->LineTo(rect.right - 1, rect.top + 5);
        context->SetForeColor(gFWBlack);
        context->MoveTo(rect.left, rect.bottom - 1);
        context->LineTo(rect.right - 1, rect.bottom - 1);
        context->LineTo(rect.right - 1, rect.top);
        // The caller's colour is restored before the window draws its own miniature.
        context->SetForeColor(previous);
        // Starts just below the line drawn 5 units from the top, and the inset keeps the miniature
        // off the border lines.
        FWRect inside(rect.left, static_cast<int16_t>(rect.top + 6), rect.right, rect.bottom);
        inside.Inset(1, 1);
        window->DrawMiniature(inside, context);
    }
}

// --- activation -------------------------------------------------------------------------

void FWAppSuspend()
{
    // The program's hook runs before the export, so what it puts on the clipboard still reaches
    // the system. FWAppResume goes the other way round: the import comes first, and the hook finds
    // the new contents.
    if (FWApp::HasInstance())
        FWApp::Instance()->Suspend();
    FWClipboard::Instance().ExportToSystem();
    gInFront = false;
}

void FWAppResume()
{
    gInFront = true;
    FWClipboard::Instance().ImportFromSystem();
    if (FWApp::HasInstance())
        FWApp::Instance()->Resume();
}

bool FWAppIsInFront()
{
    return gInFront;
}

// --- the File menu's callbacks ----------------------------------------------------------

void FWNewEnableProc(FWUserOp* op) { FWApp::Instance()->EnableNew(op); }
// These callbacks call virtual methods, so a program's overrides take effect without new
// callbacks. They need a living application, since Instance aborts without one.
void FWNewProc(FWUserOp*) { FWApp::Instance()->DoNew(); }
void FWOpenEnableProc(FWUserOp* op) { FWApp::Instance()->EnableOpen(op); }
void FWOpenProc(FWUserOp*) { FWApp::Instance()->DoOpen(); }
void FWCloseEnableProc(FWUserOp* op) { FWApp::Instance()->EnableClose(op); }
void FWCloseProc(FWUserOp*) { FWApp::Instance()->DoClose(); }
void FWSaveEnableProc(FWUserOp* op) { FWApp::Instance()->EnableSave(op); }
void FWSaveProc(FWUserOp*) { FWApp::Instance()->DoSave(); }
void FWSaveAsEnableProc(FWUserOp* op) { FWApp::Instance()->EnableSaveAs(op); }
void FWSaveAsProc(FWUserOp*) { FWApp::Instance()->DoSaveAs(); }
void FWSaveACopyEnableProc(FWUserOp* op) { FWApp::Instance()->EnableSaveACopy(op); }
void FWSaveACopyProc(FWUserOp*) { FWApp::Instance()->DoSaveACopy(); }
void FWQuitEnableProc(FWUserOp* op) { FWApp::Instance()->EnableQuit(op); }

void FWQuitProc(FWUserOp*)
{
    FWApp* application = FWApp::Instance();
    // Asked here too because a caller other than the menu does not pass through FWQuitEnableProc.
    if (application->CanQuit())
        application->DoQuit();
}
