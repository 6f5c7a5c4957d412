/*
 * Shows a resizable window that blocks the rest of the program by pumping events itself. The
 * constructor copies the options and counts from the shared state into the controls, and RunModal
 * loops until a hit on OK or Cancel sets fDone. OK copies the controls back through Validate,
 * while Cancel leaves the stored options alone. The reorientation buttons act on the model at the
 * click, not at OK. Zooming and resizing both end in Relayout, which shifts the lower right edges
 * by the change in size.
 */
#include "ExportDlg.h"

#include "PreviewDrawing.h"

#include "CheckBox.h"
#include "EditText.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWView.h"
#include "FWViewMngr.h"
#include "Group.h"
#include "OKButton.h"
#include "CancelButton.h"
#include "Popup.h"
#include "PushButton.h"
#include "StaticText.h"
#include "TranslationDispatch.h"
#include "TranslationState.h"

namespace {

struct Box {
    int32_t id;
    uint8_t TranslationState::*field;
};

// Pairs each check box with its field. The constructor and Validate both walk this table, so a row
// added here is loaded and stored alike.
const Box kOptionBoxes[] = {
    {6, &TranslationState::exportNoProgress},
    {7, &TranslationState::exportSpareOption},
    {8, &TranslationState::exportLines},
    {9, &TranslationState::exportPoints},
    {10, &TranslationState::exportFaces},
    {11, &TranslationState::exportVertices},
    {12, &TranslationState::exportEdges},
    {13, &TranslationState::exportBreakLarge},
};

struct Count {
    int32_t id;
    int32_t TranslationState::*field;
};

// These counts are only shown: the constructor writes them into the texts, and Validate does not
// read them back.
const Count kCounts[] = {
    {16, &TranslationState::totalCoordinates},
    {25, &TranslationState::totalPolygons},
    {26, &TranslationState::groupCount},
    {27, &TranslationState::countPoints},
    {28, &TranslationState::countLines},
    {29, &TranslationState::countTriangles},
    {30, &TranslationState::countQuads},
    {31, &TranslationState::countLarger},
};

// What the modal loop changes in the dispatcher, given back however the loop ends.
class LoopScope {
public:
    explicit LoopScope(ExportDlg* dialog)
        : fDispatcher(FWEventDispatcher::Instance())
    {
        fPreviousHandler = fDispatcher.SetModalHandler(static_cast<FWEventHandler*>(dialog));
        fPreviousTarget = fDispatcher.SetTargetWindow(dialog);
    }
    ~LoopScope()
    {
        // The earlier target may have been closed while the loop ran, so it is checked before it
        // is made the target again; a dead one becomes null.
        fDispatcher.SetTargetWindow(FWWindow::IsLiveWindow(fPreviousTarget) ? fPreviousTarget : nullptr);
        fDispatcher.RestoreModalHandler(fPreviousHandler);
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

private:
    FWEventDispatcher& fDispatcher;
    FWEventHandler* fPreviousHandler;
    FWWindow* fPreviousTarget;
};

} // namespace

ExportDlg::ExportDlg(FWWindow* behind, TranslationState* state)
    : FWWindow(FWWindow::Document), fState(state)
{
    (void)behind;
    SetTitle("Export Model settings", false);
    OpenWithDefaultRect(nullptr, kInterfaceID);
    SetZoomable(true);
    // With no close box, the loop ends through OK, Cancel or quitting.
    SetClosable(false);
    const FWRect content = GetContentRect();
    FWRect limits;
    // The opening size is the minimum; 32767 is the largest 16-bit coordinate, which leaves growth
    // practically unlimited.
    limits.Set(content.Width(), content.Height(), 32767, 32767);
    SetResizing(true, &limits, kCornerBottomRight);
    SetGrowBox(8, 8);

    Popup::GSetItemSelected(this, kFormatPopup, kOfferedFormat);
    for (const Box& box : kOptionBoxes)
        CheckBox::GSetState(this, box.id, fState->*box.field, nullptr);
    GSetLong(this, kLargestPolygonField, fState->maxPolygonSize);
    for (const Count& count : kCounts)
        StaticText::GSetLong(this, count.id, fState->*count.field, nullptr);
    if (Group* frame = dynamic_cast<Group*>(ViewMngr().FindViewByID(kPreviewFrame)))
        frame->SetReportContextHits(true);
    SetUpPreview(this, &fState->keyBindings);
    Show();
}

ExportDlg::~ExportDlg() = default;

bool ExportDlg::RunModal()
{
    fDone = false;
    FWHidePopupInfo();
    Show();
    SetFocus();
    {
        // The inner block gives the dispatcher back before the window is hidden.
        LoopScope scope(this);
        FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
        while (!fDone) {
            FWEvent event;
            dispatcher.GetNextEvent(event);
            // Events for other windows are dropped, which makes the dialog modal; updates still
            // pass so that those windows repaint.
            if (event.window == this || event.type == FWEvent::kUpdate)
                dispatcher.DispatchEvent(event);
            if (dispatcher.IsQuitting())
                break;
        }
        DeletePreviewLists();
    }
    Hide();
    // Quitting before a button is hit leaves fDone false, so the run counts as not accepted. Both
    // flags are then cleared for another run.
    const bool result = fAccepted && fDone;
    fDone = false;
    fAccepted = false;
    return result;
}

bool ExportDlg::HandleViewHit(FWView* view)
{
    if (dynamic_cast<PushButton*>(view)) {
        const int32_t id = view->GetID();
        if (id >= kFirstReorientButton && id <= kLastReorientButton) {
            // The button ids become codes from 1: 35 - 34 = 1, up to 42 - 34 = 8. The lists are
            // rebuilt from the turned model before the redraw, or the old position would be drawn.
            // There is no return here, so the hit still goes through the OK and Cancel tests.
            ReorientModel(static_cast<int16_t>(id - (kFirstReorientButton - 1)));
            RebuildPreviewLists();
            DrawWhole();
        }
    }
    if (dynamic_cast<OKButton*>(view)) {
        fAccepted = Validate(view);
        fDone = fAccepted;
        return true;
    }
    if (dynamic_cast<CancelButton*>(view)) {
        fAccepted = false;
        fDone = true;
        return true;
    }
    return false;
}

bool ExportDlg::KeyDown(FWEvent& event)
{
    PreviewDisplayKey(event.GetChar());
    DrawWhole();
    return false;
}

bool ExportDlg::Validate(FWView*)
{
    const int32_t item = Popup::GItemSelected(this, kFormatPopup);
    // The popup's item number is itself the export code, so the order of its items matters.
    fState->exportType = static_cast<int16_t>(item);
    for (const Box& box : kOptionBoxes)
        fState->*box.field = CheckBox::GGetState(this, box.id, nullptr) ? 1 : 0;
    fState->maxPolygonSize = GGetLong(this, kLargestPolygonField);
    return true;
}

bool ExportDlg::Zoom()
{
    // Taken before the base class changes the window, since Relayout needs the old size.
    const FWRect before = GetContentRect();
    if (!FWWindow::Zoom())
        return false;
    Relayout(before);
    return true;
}

bool ExportDlg::TrackResize(FWEvent& event)
{
    const FWRect before = GetContentRect();
    if (!FWWindow::TrackResize(event))
        return false;
    Relayout(before);
    return true;
}

void ExportDlg::Relayout(const FWRect& before)
{
    const FWRect after = GetContentRect();
    // Opening from 400 to 460 units wide gives dh = 60; a shrinking window gives negative values.
    const int16_t dh = static_cast<int16_t>(after.right - before.right);
    const int16_t dv = static_cast<int16_t>(after.bottom - before.bottom);
    if (dh == 0 && dv == 0)
        return;
    FWViewMngr& views = ViewMngr();
    if (FWView* preview = views.FindViewByID(kPreviewView)) {
        // The preview keeps its top left corner and grows, whereas the corner control below keeps
        // its size and moves.
        FWRect r = preview->Rect();
        r.right = static_cast<int16_t>(r.right + dh);
        r.bottom = static_cast<int16_t>(r.bottom + dv);
        preview->SetRect(r);
        preview->Invalidate();
    }
    if (FWView* corner = views.FindViewByID(kCornerView)) {
        FWRect r = corner->Rect();
        r.Offset(dh, dv);
        corner->SetRect(r);
        corner->Invalidate();
    }
    if (FWView* frame = views.FindViewByID(kPreviewFrame)) {
        FWRect r = frame->Rect();
        r.right = static_cast<int16_t>(r.right + dh);
        r.bottom = static_cast<int16_t>(r.bottom + dv);
        frame->SetRect(r);
        FWDrawContext context(this);
        FWRect erased = frame->Rect();
        // The erased area is wider than the frame, 2 units at the top and left and 8 at the bottom
        // and right: a frame from 20 to 120 across is erased from 18 to 128.
        erased.top = static_cast<int16_t>(erased.top - 2);
        erased.left = static_cast<int16_t>(erased.left - 2);
        erased.bottom = static_cast<int16_t>(erased.bottom + 8);
        erased.right = static_cast<int16_t>(erased.right + 8);
        context.EraseRect(&erased);
        frame->Invalidate();
    }
}

void ExportDlg::DrawWhole()
{
    // Draws at once instead of waiting for an update event.
    FWDrawContext context(this);
    ViewMngr().Draw(&context);
}
