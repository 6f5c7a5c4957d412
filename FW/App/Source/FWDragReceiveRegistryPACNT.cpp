/*
 * Routes the system's drag and drop events to the receiver whose rectangle lies under the pointer.
 * A single state object holds the receivers, the registered windows, the shared drop target and
 * the drag in progress. Registering a new receiver also counts its window, and the first count
 * hooks the window to the system. During a drag, DragOver finds the receiver and TrackReceiver
 * turns changes into enter, within and leave calls; Drop checks the data again and hands over the
 * drag. BeginDrag must come before the system's loop, and EndDrag after the result has been read.
 */
#include "FWDragReceiveRegistryPACNT.h"

#include "FWDisplay.h"
#include "FWDrag.h"
#include "FWDragReceiver.h"
#include "FWWindow.h"
#include "Win32_ComObject.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"

#include <ole2.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The drop target of the framework windows. One object serves every registered window;
// it is deleted when the last registration goes.
class DnDDropTargetPACImp : public Win32_ComObject<IDropTarget> {
public:
    DnDDropTargetPACImp() : Win32_ComObject<IDropTarget>(IID_IDropTarget), fAccepting(false) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;

private:
    // Whether the drag over the window now is this process's own.
    bool fAccepting;
};

namespace {

struct ReceiverEntry {
    FWWindow* window;
    FWRect rect;
    FWDragReceiver* receiver;
};

struct WindowEntry {
    FWDragReceiver* receiver;   // the one that caused the registration
    FWWindow* window;
    int32_t count;
};

struct DragState {
    std::vector<ReceiverEntry> receivers;
    std::vector<WindowEntry> windows;
    // The sum of the counts in windows: three receivers in one window and two in another give two
    // entries and 5 here. A change to a count must change this too.
    int32_t registrations = 0;
    DnDDropTargetPACImp* target = nullptr;
    // Borrowed, like data: TrackDrag's caller owns the drag, and TrackDrag itself deletes the data
    // object.
    FWDrag* drag = nullptr;
    IDataObject* data = nullptr;
    // The receiver the drag is over. Code that removes a receiver from the list must clear this as
    // well, or the next move would call an object that may be gone.
    FWDragReceiver* receiver = nullptr;
    // TrackReceiver sets this before it sets a receiver, so it is valid whenever DragLeave passes
    // it on.
    FWPoint lastPoint;
    bool dropped = false;
};

DragState& State()
{
    static DragState state;
    return state;
}

constexpr WORD kDropCursor = 1007;

FORMATETC DragFormatEtc()
{
    // The -1 asks for the whole content. IsCurrentDrag and Drop share this request, so what is
    // checked is also what is fetched.
    FORMATETC format = {static_cast<CLIPFORMAT>(FWDragReceiveRegistryPACNT::DragFormat()), nullptr,
                        DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return format;
}

// The drag's own data object, offering the drag's format.
bool IsCurrentDrag(IDataObject* data)
{
    // The pointers are compared first, so a foreign data object is refused without being called.
    const DragState& state = State();
    if (!data || data != state.data || !state.drag)
        return false;
    FORMATETC format = DragFormatEtc();
    return data->QueryGetData(&format) == S_OK;
}

// The framework window under a screen point and the point in its content coordinates.
FWWindow* Locate(POINTL screen, FWPoint& local)
{
    // The window lookup needs screen coordinates, so it comes before ScreenToClient rewrites the
    // point.
    POINT where = {screen.x, screen.y};
    FWWindow* window = FWWindowFromHWND(WindowFromPoint(where));
    if (!window)
        return nullptr;
    if (HWND frame = Win32_Private::Instance().GetFrameHWND())
        ScreenToClient(frame, &where);
    // Client pixels become framework units, cut toward zero: at a scale of 2, a client x of 301
    // gives 150.
    const float scale = FWGetDisplayScale();
    local.Set(static_cast<int16_t>(where.x / scale), static_cast<int16_t>(where.y / scale));
    window->GlobalToLocal(local);
    return window;
}

void SetDragCursor(bool overReceiver)
{
    HCURSOR cursor = nullptr;
    if (overReceiver) {
        cursor = LoadCursorA(Win32_Private::Instance().GetAppInstance(), MAKEINTRESOURCEA(kDropCursor));
        if (!cursor)
            cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));   // the arrow
    } else {
        cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32648));       // no entry
    }
    SetCursor(cursor);
}

// Call this only after RevokeDragDrop, since the system holds on to the target until then.
// Clearing the pointer lets the next RegisterWindow build a new one.
void DeleteTargetIfUnused()
{
    DragState& state = State();
    if (state.registrations <= 0 && state.target) {
        delete state.target;
        state.target = nullptr;
        state.registrations = 0;
    }
}

} // namespace

// The verdict is kept in fAccepting because DragOver gets no data object to test. A refused drag
// still returns S_OK; the effect carries the refusal.
HRESULT STDMETHODCALLTYPE DnDDropTargetPACImp::DragEnter(IDataObject* data, DWORD, POINTL,
                                                         DWORD* effect)
{
    // Anything dragged in from another program, or not by the drag in progress, is refused.
    fAccepting = IsCurrentDrag(data);
    if (!fAccepting && effect)
        *effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DnDDropTargetPACImp::DragOver(DWORD, POINTL point, DWORD* effect)
{
    DragState& state = State();
    SetDragCursor(state.receiver != nullptr);
    FWPoint local;
    // A refused drag leaves window null, so found is null too, the effect becomes none and no
    // receiver hears of the move.
    FWWindow* window = fAccepting ? Locate(point, local) : nullptr;
    FWDragReceiver* found = window ? FWDragReceiveRegistryPACNT::FindReceiver(window, local) : nullptr;
    // Copy only over a receiver: a release elsewhere is no drop.
    if (effect)
        *effect = found ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (window && state.drag)
        FWDragReceiveRegistryPACNT::TrackReceiver(found, local, state.drag);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DnDDropTargetPACImp::DragLeave()
{
    // The receiver under the pointer hears that the drag left it.
    DragState& state = State();
    // The system passes no position here, so the receiver gets the last tracked point.
    if (state.receiver && state.drag)
        state.receiver->DragLeave(state.lastPoint, state.drag);
    state.receiver = nullptr;
    fAccepting = false;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DnDDropTargetPACImp::Drop(IDataObject* data, DWORD, POINTL point,
                                                    DWORD*)
{
    // Cleared first, so that each early return below leaves the shared target ready for the next
    // drag; the data is checked afresh instead.
    fAccepting = false;
    DragState& state = State();
    FWPoint local;
    FWWindow* window = Locate(point, local);
    if (!window || !IsCurrentDrag(data))
        return S_OK;
    FORMATETC format = DragFormatEtc();
    STGMEDIUM medium = {};
    if (data->GetData(&format, &medium) != S_OK || medium.tymed != TYMED_HGLOBAL || !medium.hGlobal)
        return S_OK;
    FWDragReceiver* receiver = FWDragReceiveRegistryPACNT::FindReceiver(window, local);
    // The size is checked before the copy, so a block shorter than a pointer (8 bytes in a 64-bit
    // build) is not read past its end.
    if (!receiver || GlobalSize(medium.hGlobal) < sizeof(FWDrag*))
        return S_OK;
    FWDrag* drag = nullptr;
    if (const void* block = GlobalLock(medium.hGlobal)) {
        std::memcpy(&drag, block, sizeof drag);
        GlobalUnlock(medium.hGlobal);
    }
    // The block belongs to the data object; only the drag in progress is ever taken.
    if (drag && drag == state.drag) {
        // TrackDrag reads this after the loop to return 2; the early returns above leave it false.
        // The drag is still the current one while the receiver's Drop runs.
        state.dropped = true;
        receiver->Drop(drag);
    }
    return S_OK;
}

void FWDragReceiveRegistryPACNT::Register(FWDragReceiver* receiver, FWWindow* window,
                                          const FWRect& rect)
{
    if (!receiver || !window)
        return;
    DragState& state = State();
    for (ReceiverEntry& entry : state.receivers) {
        // A known receiver only has its entry rewritten, and the early return keeps it from being
        // counted a second time.
        if (entry.receiver == receiver) {
            entry.window = window;
            entry.rect = rect;
            return;
        }
    }
    state.receivers.push_back({window, rect, receiver});
    RegisterWindow(receiver, window);
}

void FWDragReceiveRegistryPACNT::Unregister(FWDragReceiver* receiver)
{
    DragState& state = State();
    state.receivers.erase(std::remove_if(state.receivers.begin(), state.receivers.end(),
                                         [receiver](const ReceiverEntry& entry) {
                                             return entry.receiver == receiver;
                                         }),
                          state.receivers.end());
    // A receiver that goes is no longer under the pointer.
    if (state.receiver == receiver)
        state.receiver = nullptr;
}

FWDragReceiver* FWDragReceiveRegistryPACNT::FindReceiver(FWWindow* window, const FWPoint& point)
{
    for (const ReceiverEntry& entry : State().receivers) {
        if (entry.window == window && entry.rect.Contains(point))
            return entry.receiver;
    }
    return nullptr;
}

void FWDragReceiveRegistryPACNT::TrackReceiver(FWDragReceiver* found, const FWPoint& point,
                                               FWDrag* drag)
{
    DragState& state = State();
    state.lastPoint = point;
    if (found != state.receiver) {
        FWDragReceiver* left = state.receiver;
        // Stored before the callbacks, so CurrentReceiver already gives the new one inside them.
        // Moving from one receiver to another calls DragLeave, then DragEnter; the first
        // DragWithin comes with the next move.
        state.receiver = found;
        if (left)
            left->DragLeave(point, drag);
        if (found)
            found->DragEnter(point, drag);
    } else if (found) {
        found->DragWithin(point, drag);
    }
}

void FWDragReceiveRegistryPACNT::RegisterWindow(FWDragReceiver* receiver, FWWindow* window)
{
    DragState& state = State();
    if (state.registrations == 0 && !state.target)
        state.target = new DnDDropTargetPACImp;
    ++state.registrations;
    for (WindowEntry& entry : state.windows) {
        // The system takes one drop target per window, so a further receiver only raises the count
        // and RegisterDragDrop is not called again.
        if (entry.window == window) {
            ++entry.count;
            return;
        }
    }
    state.windows.push_back({receiver, window, 1});
    if (HWND native = window->GetHWND())
        RegisterDragDrop(native, state.target);
}

void FWDragReceiveRegistryPACNT::RevokeWindow(FWDragReceiver* receiver)
{
    DragState& state = State();
    for (size_t i = 0; i < state.windows.size(); ++i) {
        WindowEntry& entry = state.windows[i];
        if (entry.receiver != receiver)
            continue;
        // With a count of 3, two calls lower it to 1 and the third revokes the window and removes
        // the entry.
        if (entry.count < 2) {
            if (HWND native = entry.window->GetHWND())
                RevokeDragDrop(native);
            state.windows.erase(state.windows.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            --entry.count;
        }
        --state.registrations;
        DeleteTargetIfUnused();
        return;
    }
}

void FWDragReceiveRegistryPACNT::ForgetWindow(FWWindow* window)
{
    DragState& state = State();
    // This must run before the erase below, which removes the entries that tie a receiver to the
    // window.
    for (const ReceiverEntry& entry : state.receivers) {
        if (entry.window == window && state.receiver == entry.receiver)
            state.receiver = nullptr;
    }
    state.receivers.erase(std::remove_if(state.receivers.begin(), state.receivers.end(),
                                         [window](const ReceiverEntry& entry) {
                                             return entry.window == window;
                                         }),
                          state.receivers.end());
    for (size_t i = 0; i < state.windows.size(); ++i) {
        if (state.windows[i].window != window)
            continue;
        if (HWND native = window->GetHWND())
            RevokeDragDrop(native);
        // All the window's counts go at once: with 5 registrations, 3 of them here, 2 remain and
        // the target lives on.
        state.registrations -= state.windows[i].count;
        state.windows.erase(state.windows.begin() + static_cast<std::ptrdiff_t>(i));
        DeleteTargetIfUnused();
        return;
    }
}

bool FWDragReceiveRegistryPACNT::IsWindowRegistered(FWWindow* window)
{
    for (const WindowEntry& entry : State().windows) {
        if (entry.window == window)
            return true;
    }
    return false;
}

void FWDragReceiveRegistryPACNT::BeginDrag(FWDrag* drag, IDataObject* data)
{
    // TrackDrag calls this before DoDragDrop, since IsCurrentDrag refuses everything until drag
    // and data are set. Clearing dropped keeps an earlier drop from counting for this drag.
    DragState& state = State();
    state.drag = drag;
    state.data = data;
    state.receiver = nullptr;
    state.dropped = false;
}

void FWDragReceiveRegistryPACNT::EndDrag()
{
    // The dropped flag is left alone here and keeps its value until the next BeginDrag.
    DragState& state = State();
    state.drag = nullptr;
    state.data = nullptr;
    state.receiver = nullptr;
}

FWDrag* FWDragReceiveRegistryPACNT::CurrentDrag()
{
    return State().drag;
}

FWDragReceiver* FWDragReceiveRegistryPACNT::CurrentReceiver()
{
    return State().receiver;
}

bool FWDragReceiveRegistryPACNT::Dropped()
{
    return State().dropped;
}

IDropTarget* FWDragReceiveRegistryPACNT::DropTarget()
{
    return State().target;
}

uint32_t FWDragReceiveRegistryPACNT::DragFormat()
{
    // A name of our own: the numbered private formats are anybody's to offer.
    static const UINT format = RegisterClipboardFormatA("FWDragObject");
    // Registered names get numbers from 0xC000 to 0xFFFF, which fit the 16-bit CLIPFORMAT; the
    // static asks the system only once.
    return format;
}
