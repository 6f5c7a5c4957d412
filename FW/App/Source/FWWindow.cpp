/*
 * Runs a window from construction through opening to teardown, and stands between the application,
 * its document and its view manager. Events go first to a view the manager picks, then to the
 * window, then along a chain of further handlers. Drawing, editing commands and the view tree are
 * handed to the manager, while the window keeps the frame settings, the document link and one
 * delayed view hit. A registry of living windows lets callers test a remembered pointer after
 * running code that may have deleted the window.
 */
#include "FWWindow.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FWApp.h"
#include "FWCursors.h"
#include "FWDocument.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWModalDialog.h"
#include "FWStandardColors.h"
#include "FWView.h"
#include "Win32_FWUtils.h"

#include <set>

namespace {

// The windows alive now: lets code that remembered a window ask whether it still exists.
std::set<const FWWindow*>& LivingWindows()
{
    // Created on first use, so a window built during static initialisation still finds the set
    // ready.
    static std::set<const FWWindow*> windows;
    return windows;
}

constexpr int32_t kPendingHitDelay = 30;   // ticks a typed change waits before it reports

const FWColor kDefaultBackColor(255, 178, 163, 224);
const FWColor kDefaultTitleColor(255, 51, 51, 51);

}  // namespace

FWWindow::Controller::~Controller() = default;

// The native window does not exist yet after construction; Open creates it. Until then the object
// holds defaults, title boxes and platform data.
FWWindow::FWWindow(int32_t style)
    : fBoxHandler(nullptr),
      fLinkedWindow(this, false),
      fFrameMode(0),
      fDocument(this, true),
      fFormerDocument(nullptr),
      fViewMngr(this),
      fPendingHit(nullptr),
      fPendingSince(0),
      fShown(0),
      fMovable(1),
      fClosable(1),
      fZoomable(0),
      fResizable(0),
      fActivatesOnClick(1),
      fTitleForced(0),
      fUnusedByte(1),
      fResizeEdges(kAllEdges),
      fStyle(style),
      fContentTop(25),
      fContentLeft(3),
      fBackColor(kDefaultBackColor),
      fSecondBackColor(kDefaultBackColor),
      fThirdColor(FWGetStandardColor(0)),
      fTitleColor(kDefaultTitleColor),
      fFourthColor(gFWBlack),
      fSpareByte(0),
      fActive(0),
      fBevel(0),
      fErase(0),
      fGrowBoxImage(nullptr),
      fGrowBoxWidth(0),
      fGrowBoxHeight(0),
      fBoxCount(0),
      fBoxes(),
      fController(nullptr),
      fInsetsSuspended(0),
      fOwnerLink(nullptr),
      fTitleSet(0),
      mPlatformData(nullptr)
{
    // PaletteWithoutBoxes is not kept as a style: it turns into FloatingPalette, and its only
    // lasting effect is that AddTitleBoxes is skipped. The local flag is needed because fStyle no
    // longer tells the two apart.
    const bool withoutBoxes = fStyle == PaletteWithoutBoxes;
    if (withoutBoxes)
        fStyle = FloatingPalette;
    // Assigned directly and not through SetTitleString, so fTitleSet stays 0 and the placeholder
    // does not count as a title someone chose.
    fTitle = "FWWindow";
    for (TitleBox& box : fBoxes)
        box = TitleBox();
    fSizeLimits.Set(80, 75, 10000, 10000);
    if (UseLargeFont()) {
        fSecondFont.SetFamily(-1);
        fSecondFont.SetSize(12);
        fSecondFont.SetBold(false);
    } else {
        fSecondFont.SetFamily(1);
        fSecondFont.SetSize(9);
        fSecondFont.SetBold(true);
    }
    fSpareByte = 0;
    fSecondBackColor.Blend(gFWBlack, 30, 100);
    if (!withoutBoxes)
        AddTitleBoxes();
    CreatePlatformData();
    Start();
    // Last step, so IsLiveWindow answers false for a window still being constructed.
    LivingWindows().insert(this);
}

FWWindow::~FWWindow()
{
    // First step, so any code reached during the teardown that asks IsLiveWindow is told the
    // window is gone.
    LivingWindows().erase(this);
    Stop();
    // A document that announced its deletion is still alive while it deletes its windows,
    // and one that a window left has been forgotten (ForgetDocument): either is safe here.
    if (FWDocument* document = fFormerDocument ? fFormerDocument : fDocument.Get())
        document->RemoveWindow(this);
    fFormerDocument = nullptr;
    fDocument.Clear();
    // Only a window linked into the application's own list is taken out of it.
    if (fApplicationNode.IsLinked() && FWApp::HasInstance())
        FWApp::Instance()->RemoveWindow(this);
    // Dropped without a report, because the view it names is about to be deleted.
    fPendingHit = nullptr;
    // The views go while the window's members and platform data still exist; left to the manager's
    // own destructor, they would outlive the platform data.
    fViewMngr.DeleteViews();
    DestroyPlatformData();
    if (fGrowBoxImage) {
        ReleaseDiskImage(static_cast<DiskImage*>(fGrowBoxImage));
        fGrowBoxImage = nullptr;
    }
    if (FWApp::HasInstance())
        FWEventDispatcher::Instance().ResetTracking();
}

void FWWindow::ResolveReferences() {}

// The base class sees every message, but only deletions matter here: of this window, of the linked
// window, or of the document. Each case drops the reference to the object that is going.
bool FWWindow::Notify(Dependable* sender, int32_t message)
{
    Dependable::Notify(sender, message);
    if (message != IsBeingDeleted)
        return true;
    if (sender == this) {
        // The document is remembered as a plain pointer before the reference is cleared, so that
        // the destructor or SetDocument can still take this window off its list. An earlier
        // remembered document is not overwritten, since a second announcement would find fDocument
        // already empty.
        if (!fFormerDocument)
            fFormerDocument = fDocument.Get();
        fDocument.Clear();
        Dependable::Broadcast(&fViewMngr, IsBeingDeleted);
        if (fBoxHandler)
            fBoxHandler->WindowDeleted(this);
        fLinkedWindow.Clear();
    } else if (sender && sender == fLinkedWindow.TargetDependable()) {
        fLinkedWindow.Clear();
    } else if (sender && sender == fDocument.TargetDependable()) {
        if (!fFormerDocument)
            fFormerDocument = fDocument.Get();
        fDocument.Clear();
    }
    return true;
}

bool FWWindow::OpenWithDefaultRect(FWDocument* document, int16_t resourceID)
{
    return Open(document, FWRect(50, 50, 100, 100), resourceID);
}

bool FWWindow::Open(FWDocument* document, const FWRect& bounds)
{
    return Open(document, bounds, 0);
}

// The native window comes first because nothing may be registered if it cannot be made. The window
// then joins its document or, without one, the application, and last of all gets its views.
bool FWWindow::Open(FWDocument* document, const FWRect& bounds, int16_t resourceID)
{
    if (!CreateNativeWindow(bounds))
        return false;
    if (document)
        SetDocument(document);
    else if (FWApp::HasInstance())
        FWApp::Instance()->AddWindow(this);
    int32_t h = 0;
    int32_t v = 0;
    GetPosition(h, v);
    // The normal rectangle combines the content's size with the window's position, since the
    // content rectangle alone does not say where the window stands.
    fNormalRect = GetContentRect();
    fNormalRect.MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v));
    // Zero and negative IDs mean no resource: the window starts with an empty tree.
    if (resourceID < 1) {
        fViewMngr.NewViewTree();
        return true;
    }
    // False means there is no such resource; by then the native window exists and the window is
    // registered.
    return fViewMngr.LoadFromResource(resourceID);
}

FWViewMngr& FWWindow::ViewMngr() { return fViewMngr; }
FWViewMngr& FWWindow::GetViewManager() { return fViewMngr; }

bool FWWindow::Moved() { return false; }
bool FWWindow::FrameClick(FWEvent&) { return false; }

// The frame is redrawn only when the state really changes and the window is shown. The focus view
// is told on every call, even when the state is the same as before.
bool FWWindow::Activate(bool active)
{
    const uint8_t flag = active ? 1 : 0;
    if (flag != fActive) {
        fActive = flag;
        if (IsShown()) {
            FWDrawContext context(this);
            DrawFrame(&context);
        }
    }
    if (FWView* focus = fViewMngr.FocusView())
        focus->FocusChanged(active);
    return true;
}

bool FWWindow::WindowsChanged() { return false; }
bool FWWindow::DocumentChanged() { return false; }
bool FWWindow::Resized() { return false; }
bool FWWindow::MayClose() { return true; }
// Entering acts like moving within, so a subclass that overrides MouseWithin to set its own cursor
// gets it on entry too.
bool FWWindow::MouseEntered() { return MouseWithin(); }

bool FWWindow::MouseWithin()
{
    FWSetStandardCursor(kFWArrowCursor);
    return false;
}

bool FWWindow::MouseLeft()
{
    FWSetStandardCursor(kFWArrowCursor);
    return true;
}

bool FWWindow::ShowInfo() { return false; }
bool FWWindow::HideInfo() { return false; }

bool FWWindow::Draw(FWEvent*, FWDrawContext* context)
{
    if (!context)
        return false;
    if (fErase) {
        // In the window's own background, the colour the system erases its content in.
        FWRect area;
        GetViewArea(area);
        context->EraseRect(&area, GetEraseColor());
    }
    // The order matters: erasing after the views would wipe them out, and the grow box and bevel
    // come last so that views cannot cover them.
    fViewMngr.Draw(context);
    DrawGrowBoxAndBevel(context);
    return true;
}

bool FWWindow::Cut(FWEvent& event) { return fViewMngr.Cut(event); }
bool FWWindow::Copy(FWEvent& event) { return fViewMngr.Copy(event); }
bool FWWindow::Paste(FWEvent& event) { return fViewMngr.Paste(event); }
bool FWWindow::Clear(FWEvent& event) { return fViewMngr.Clear(event); }
bool FWWindow::SelectAll(FWEvent& event) { return fViewMngr.SelectAll(event); }
bool FWWindow::SelectNone(FWEvent& event) { return fViewMngr.SelectNone(event); }

void FWWindow::ReportPendingHit(FWView* view)
{
    // Through the handler part, which dialogs override.
    static_cast<FWEventHandler*>(this)->HandleViewHit(view);
}

bool FWWindow::CanCut() { return fViewMngr.CanCut(); }
bool FWWindow::CanCopy() { return fViewMngr.CanCopy(); }
bool FWWindow::CanPaste() { return fViewMngr.CanPaste(); }
bool FWWindow::CanClear() { return fViewMngr.CanClear(); }
bool FWWindow::CanSelectAll() { return fViewMngr.CanSelectAll(); }
bool FWWindow::CanSelectNone() { return fViewMngr.CanSelectNone(); }

void FWWindow::DrawMiniature(const FWRect&, FWDrawContext*) {}

// The old document lets go before the new one is set, so the window is never on two documents'
// lists. A remembered former document takes precedence over fDocument, as in the destructor.
// Passing the current document removes the window and adds it again.
void FWWindow::SetDocument(FWDocument* document)
{
    if (FWDocument* old = fFormerDocument ? fFormerDocument : fDocument.Get())
        old->RemoveWindow(this);
    fFormerDocument = nullptr;
    fDocument.Set(document);
    if (document)
        document->AddWindow(this);
    else if (GetHWND() && FWApp::HasInstance())
        // An open window without a document still belongs to the application.
        FWApp::Instance()->AddWindow(this);
}

// Clears whichever of the two references names this document; a call about any other document
// changes nothing.
void FWWindow::ForgetDocument(FWDocument* document)
{
    if (!document)
        return;
    if (fFormerDocument == document)
        fFormerDocument = nullptr;
    if (fDocument.Get() == document)
        fDocument.Set(nullptr);
}

void FWWindow::SetMovable(bool movable) { fMovable = movable ? 1 : 0; }
void FWWindow::SetActivatesOnClick(bool activates) { fActivatesOnClick = activates ? 1 : 0; }
void FWWindow::SetTitleFont(const FWFont& font) { fTitleFont = font; }
void FWWindow::SetSecondFont(const FWFont& font) { fSecondFont = font; }

// Applies the same substitution as the constructor but leaves the title boxes as they are.
void FWWindow::SetStyle(int32_t style)
{
    fStyle = style == PaletteWithoutBoxes ? FloatingPalette : style;
}

void FWWindow::SetContentTop(int16_t inset) { fContentTop = inset; }
void FWWindow::SetContentLeft(int16_t inset) { fContentLeft = inset; }
void FWWindow::SetTitleColor(const FWColor& color) { fTitleColor = color; }
void FWWindow::SetSpareByte(uint8_t value) { fSpareByte = value; }
void FWWindow::SetFourthColor(const FWColor& color) { fFourthColor = color; }
bool FWWindow::CanBecomeActive() { return true; }
void FWWindow::SpareOperation65() {}
void FWWindow::FocusViewChanged(FWView*) {}
bool FWWindow::FilterKey(FWEvent&) { return false; }

// Never null: with routing off, or when no view takes the event, the window itself is the target.
FWEventHandler* FWWindow::TargetHandler(FWEvent& event)
{
    if (fViewMngr.RoutingEnabled()) {
        if (FWView* view = fViewMngr.Route(event))
            return view;
    }
    return static_cast<FWEventHandler*>(this);
}

// The first link that exists wins: linked window, the controller's handler, the document, the
// application's front document, the application. A controller without a handler is passed over.
// Null, the end of the chain, comes back only when none of the earlier links exists and there is
// no application.
FWEventHandler* FWWindow::NextHandler(FWEvent&)
{
    if (FWWindow* linked = fLinkedWindow.Get())
        return static_cast<FWEventHandler*>(linked);
    if (fController) {
        if (FWEventHandler* handler = fController->EventHandler())
            return handler;
    }
    if (FWDocument* document = fDocument.Get())
        return document;
    if (!FWApp::HasInstance())
        return nullptr;
    FWApp* application = FWApp::Instance();
    if (FWDocument* front = application->GetFrontDocument())
        return front;
    return application;
}

bool FWWindow::HandleViewHit(FWView*) { return false; }

void FWWindow::Idle()
{
    if (!fPendingHit)
        return;
    // The comparison is strict: a hit set at tick 1000 is still held at 1030 and reported from
    // 1031 on.
    if (FWTickCount() - fPendingSince > kPendingHitDelay) {
        FWView* view = fPendingHit;
        // Cleared before the report so that a new hit set by the handler survives.
        fPendingHit = nullptr;
        ReportPendingHit(view);
    }
}

// A hit for the same view only restarts the delay, so steady typing gives one report: set at tick
// 1000 and again at 1020, it is due from 1051. A hit for another view reports the previous one at
// once. Null reports what is pending and leaves nothing waiting.
void FWWindow::SetPendingHit(FWView* view)
{
    if (fPendingHit && fPendingHit != view) {
        // Cleared before reporting: the report may set a new pending hit.
        FWView* previous = fPendingHit;
        fPendingHit = nullptr;
        ReportPendingHit(previous);
    }
    fPendingHit = view;
    if (view)
        fPendingSince = FWTickCount();
}

void FWWindow::FlushAllPendingHits()
{
    if (!FWApp::HasInstance())
        return;
    FWList<FWWindow>& windows = FWApp::Instance()->GetWindowList();
    // A report may close windows, so the next node is taken only after the window is known
    // to be alive.
    for (ListNode<FWWindow>* node = windows.Head(); node;) {
        FWWindow* window = node->Data();
        window->FlushPendingHit();
        // If the window died, its list node can no longer be followed, so the walk stops and later
        // windows keep their pending hits. The test only compares the address and never reads the
        // object.
        if (!IsLiveWindow(window))
            break;
        node = node->Next();
    }
}

bool FWWindow::ActivatesOnClick() const
{
    // While a modal dialog is open the answer is no, whatever the window's own setting.
    return fActivatesOnClick != 0 && FWModalDialog::GetOpenCount() == 0;
}

int16_t FWWindow::TopInset() const
{
    // The inset disappears in any nonzero frame mode or while insets are suspended; otherwise the
    // stored value applies, 25 at the top by default and 3 at the side. The stored values are
    // untouched, so they return once both conditions end.
    if (fFrameMode || fInsetsSuspended)
        return 0;
    return static_cast<int16_t>(fContentTop);
}

int16_t FWWindow::SideInset() const
{
    if (fFrameMode || fInsetsSuspended)
        return 0;
    return static_cast<int16_t>(fContentLeft);
}

void FWWindow::SetTitleString(const char* title)
{
    // A null title becomes an empty one, and it still counts as set.
    fTitle = title ? title : "";
    fTitleSet = 1;
}

// Works on a pointer to a deleted window because it is only looked up, not followed. It compares
// addresses alone, so a new window at the same address also answers true.
bool FWWindow::IsLiveWindow(const FWWindow* window)
{
    if (!window)
        return false;
    const std::set<const FWWindow*>& windows = LivingWindows();
    return windows.find(window) != windows.end();
}
