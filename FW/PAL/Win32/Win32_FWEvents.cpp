// Message translation of the main loop: which Win32 messages become framework events, and
// how their points, keys and characters are worked out.

#include "Win32_FWEvents.h"

#include "FS_Locator.h"
#include "FWApp.h"
#include "FWDynamicString.h"
#include "FWFilePath.h"
#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWInputSource.h"
#include "FWPoint.h"
#include "FWRect.h"
#include "FWView.h"
#include "FWWindow.h"
#include "Win32_CommandLine.h"
#include "Win32_FWIdleTimerManager.h"
#include "Win32_FileTypes.h"
#include "Win32_FWUtils.h"
#include "Win32_FWWindow.h"
#include "Win32_Private.h"

// Types and constants only: the functions are taken from the library at run time.
#include <imm.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Child windows with this control id hand their mouse and key messages to their parent.
constexpr int kForwardingChildId = 4096;

// The screen position of the last mouse-move message: a repeat of it is dropped.
int32_t gLastMoveX = -1;
int32_t gLastMoveY = -1;
// The flag is needed because (-1, -1) can be a real screen position when a monitor lies left of or
// above the primary one, so the starting values alone cannot mean that no move was seen.
bool gSeenMove = false;

// The paints begun by FWBeginUpdate that FWEndUpdate has not ended yet.
struct OpenPaint {
    // FWEndUpdate finds its entry by this pointer.
    FWWindow* window;
    // The handle given to BeginPaint is kept so that EndPaint gets the same one without asking the
    // window again.
    HWND handle;
    PAINTSTRUCT paint;
};
// Used as a stack: a paint begun during another is added at the end, and the search for the one to
// end starts there.
std::vector<OpenPaint> gOpenPaints;

bool IsMouseMessage(UINT message)
{
    // The range stops before the wheel messages, whose lParam holds screen coordinates and must
    // not be mapped as client ones.
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

bool IsKeyMessage(UINT message)
{
    // Besides key down and up, the range covers the character messages and the system (Alt) key
    // messages.
    return message >= WM_KEYDOWN && message <= WM_KEYLAST;
}

bool IsNonClientMouseMessage(UINT message)
{
    return message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK ||
           message == WM_NCRBUTTONDOWN || message == WM_NCRBUTTONDBLCLK ||
           message == WM_NCLBUTTONUP || message == WM_NCRBUTTONUP;
}

int16_t LowSigned(LPARAM value)
{
    // The sign matters: a point one pixel left of the client area arrives as 0xFFFF and must read
    // as -1, not 65535.
    return static_cast<int16_t>(LOWORD(value));
}

int16_t HighSigned(LPARAM value)
{
    return static_cast<int16_t>(HIWORD(value));
}

LPARAM PackPoint(LONG x, LONG y)
{
    // The inverse of LowSigned and HighSigned: -1 is stored as 0xFFFF and read back as -1.
    // Coordinates beyond 16 bits lose their upper part.
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The message's point on the screen: client messages carry client coordinates, the
// non-client ones screen coordinates.
POINT ScreenPointOf(const MSG& message)
{
    POINT point = {LowSigned(message.lParam), HighSigned(message.lParam)};
    if (!IsNonClientMouseMessage(message.message) && message.hwnd)
        ClientToScreen(message.hwnd, &point);
    return point;
}

int16_t Truncated16(double value)
{
    // The fraction is cut toward zero (-2.7 becomes -2). The step through 32 bits lets a value too
    // large for 16 bits wrap, where a direct conversion from double would be undefined.
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// Content coordinates: the insets are framework units, the point device pixels.
FWPoint LocalPoint(FWWindow* window, const FWPoint& point)
{
    const double scale = FWGetDisplayScale();
    // The insets are scaled up to pixels before the subtraction, and the difference is scaled down
    // after it. With a scale of 1.5, a side inset of 4 and a point at 100, this gives 100 - 6 =
    // 94, then 94 / 1.5 = 62. Points in the top or left inset can come out negative, which
    // MouseDown uses.
    const int16_t h = Truncated16(point.h - window->SideInset() * scale);
    const int16_t v = Truncated16(point.v - window->TopInset() * scale);
    return FWPoint(Truncated16(h / scale), Truncated16(v / scale));
}

// Frame-window coordinates in framework units.
FWPoint GlobalPoint(const MSG& message, const FWPoint& point)
{
    // The point must belong to message.hwnd as it is now, so this runs after FWFindEventWindow,
    // which may replace the handle and shifts the point to match. Without a frame window the point
    // is only scaled.
    POINT where = {point.h, point.v};
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    if (IsNonClientMouseMessage(message.message)) {
        if (frame)
            ScreenToClient(frame, &where);
    } else if (frame && message.hwnd) {
        MapWindowPoints(message.hwnd, frame, &where, 1);
    }
    const double scale = FWGetDisplayScale();
    return FWPoint(Truncated16(where.x / scale), Truncated16(where.y / scale));
}

bool ApplicationShowsModal()
{
    if (!FWApp::HasInstance())
        return false;
    // There may be no front window at all; that counts as not modal.
    FWWindow* front = FWApp::Instance()->GetFrontWindow();
    return front &&
           (front->Style() == FWWindow::ModalDialog || front->Style() == FWWindow::PopupMenuStyle);
}

// The input-method services, taken from their library when first needed, so that a
// program without input methods does not depend on it.
struct ImeServices {
    typedef HIMC(WINAPI* GetContextProc)(HWND);
    typedef BOOL(WINAPI* ReleaseContextProc)(HWND, HIMC);
    typedef BOOL(WINAPI* GetOpenStatusProc)(HIMC);
    typedef LONG(WINAPI* GetCompositionStringProc)(HIMC, DWORD, LPVOID, DWORD);

    GetContextProc getContext = nullptr;
    ReleaseContextProc releaseContext = nullptr;
    GetOpenStatusProc getOpenStatus = nullptr;
    GetCompositionStringProc getCompositionString = nullptr;

    bool Usable() const
    {
        // All four procedures or nothing: the callers test this once and then call them without
        // further checks.
        return getContext && releaseContext && getOpenStatus && getCompositionString;
    }
};

template <class T>
T LibraryProc(HMODULE library, const char* name)
{
    // A name the library does not export gives a null pointer, which Usable later reports. The
    // bytes are copied because the two procedure pointer types are unrelated.
    FARPROC proc = GetProcAddress(library, name);
    T typed = nullptr;
    static_assert(sizeof typed == sizeof proc, "procedure pointers differ in size");
    std::memcpy(&typed, &proc, sizeof typed);
    return typed;
}

const ImeServices& Ime()
{
    // Runs once. If the library cannot be loaded, the empty set is kept and no later call tries
    // again. The library is not freed, so the pointers stay valid for the life of the program.
    static ImeServices services = [] {
        ImeServices loaded;
        if (HMODULE library = LoadLibraryA("imm32.dll")) {
            loaded.getContext = LibraryProc<ImeServices::GetContextProc>(library, "ImmGetContext");
            loaded.releaseContext =
                LibraryProc<ImeServices::ReleaseContextProc>(library, "ImmReleaseContext");
            loaded.getOpenStatus =
                LibraryProc<ImeServices::GetOpenStatusProc>(library, "ImmGetOpenStatus");
            loaded.getCompositionString = LibraryProc<ImeServices::GetCompositionStringProc>(
                library, "ImmGetCompositionStringA");
        }
        return loaded;
    }();
    return services;
}

bool ControlIsDown()
{
    return FWIsKeyPressed(VK_CONTROL);
}

void MouseDown(MSG& message, FWEvent& event)
{
    // Worked out before the pop-up information is hidden, because the conversion from client
    // coordinates needs the message's window to exist still.
    const POINT screen = ScreenPointOf(message);
    FWHidePopupInfo();
    if (!message.hwnd || !IsWindow(message.hwnd)) {
        // The press was on a window that is gone now (the pop-up information, say): it
        // belongs to whatever lies under the point.
        message.hwnd = WindowFromPoint(screen);
        if (message.hwnd && !IsNonClientMouseMessage(message.message)) {
            // A client message must carry coordinates of the window it now names, so lParam is
            // rewritten for the new one. Non-client messages keep their screen coordinates.
            POINT client = screen;
            ScreenToClient(message.hwnd, &client);
            message.lParam = PackPoint(client.x, client.y);
        }
    }
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    if (!window) {
        // The window belongs to someone else, so Windows delivers the message. The event type
        // stays kNull, and GetNextEvent goes on waiting.
        FWDispatchMessage(message);
        return;
    }
    // The key tells a double click (1) from a single press (0); a non-client double click counts
    // as 0.
    event.key = (message.message == WM_LBUTTONDBLCLK || message.message == WM_RBUTTONDBLCLK) ? 1 : 0;
    // Added to the modifier keys that FWMessageToEvent has already stored, not put in their place.
    if (message.message == WM_RBUTTONDOWN)
        event.modifiers |= FWEvent::kControlClick;
    // Non-client messages carry screen coordinates, so no content point is worked out from them
    // and the frame strip test below is skipped.
    const bool client = !IsNonClientMouseMessage(message.message);
    if (client)
        event.local = LocalPoint(window, point);
    event.global = GlobalPoint(message, point);

    ::SetFocus(message.hwnd);
    if (window->ActivatesOnClick())
        window->SetFocus();

    if (client && event.local.v < 0) {
        // A negative v means the press was above the content. The rectangle is shifted by the
        // insets to compare it with the local point, whose zero already has them taken off. A hit
        // returns here, so a frame click is not tested for the grow area.
        FWRect strip = window->GetContentRect();
        strip.Offset(static_cast<int16_t>(-window->SideInset()), static_cast<int16_t>(-window->TopInset()));
        strip.Inset(-3, -3);
        if (strip.Contains(event.local)) {
            event.type = FWEvent::kFrameClick;
            return;
        }
    }
    // The grow area is tested with the frame-window point. The resulting kResize shares its type
    // with the one made from WM_SIZE; only the key tells them apart, kGrowPress here and 0 in
    // WindowRequest.
    if (window->IsResizable() && window->IsInGrowArea(event.global)) {
        event.type = FWEvent::kResize;
        event.key = FWEvent::kGrowPress;
    } else {
        event.type = FWEvent::kMouseDown;
    }
}

void MouseUp(MSG& message, FWEvent& event, bool modal)
{
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    if (!window) {
        FWDispatchMessage(message);
        // While a modal window is in front, a release outside the framework's windows is still
        // reported, with a null window and no local point set, after Windows has had the message
        // too.
        if (!modal)
            return;
    }
    event.type = FWEvent::kMouseUp;
    if (window && !IsNonClientMouseMessage(message.message))
        event.local = LocalPoint(window, point);
    event.global = GlobalPoint(message, point);
}

void MouseMoved(MSG& message, FWEvent& event)
{
    // This must precede FWFindEventWindow, which can replace the handle by the parent's but leaves
    // lParam in the child's coordinates.
    const POINT screen = ScreenPointOf(message);
    // Windows also sends mouse moves when the pointer has not moved. Comparing screen positions
    // drops them even if a window moved under the pointer; the type stays kNull, so no event
    // results.
    if (gSeenMove && screen.x == gLastMoveX && screen.y == gLastMoveY)
        return;
    gSeenMove = true;
    gLastMoveX = screen.x;
    gLastMoveY = screen.y;
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    if (!window) {
        FWDispatchMessage(message);
        return;
    }
    event.local = LocalPoint(window, point);
    event.global = GlobalPoint(message, point);
    event.type = FWEvent::kMouseMoved;
}

// The character of a key that has a fixed one, or -1.
int32_t FixedCharacter(int32_t virtualKey)
{
    // These values do not depend on Shift or the keyboard layout. Several keys share one, such as
    // 27 for Escape, Clear and Num Lock; the virtual key that Key puts above the character still
    // tells them apart.
    switch (virtualKey) {
    case VK_CANCEL: return 67;
    case VK_TAB: return 9;
    case VK_CLEAR:
    case VK_ESCAPE:
    case VK_NUMLOCK: return 27;
    case VK_RETURN: return 13;
    case VK_PRIOR: return 11;
    case VK_NEXT: return 12;
    case VK_END: return 4;
    case VK_HOME: return 1;
    case VK_LEFT: return 28;
    case VK_UP: return 30;
    case VK_RIGHT: return 29;
    case VK_DOWN: return 31;
    case VK_DELETE: return 127;
    default: return -1;
    }
}

void Key(MSG& message, FWEvent& event, bool modal)
{
    FWHidePopupInfo();
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    const int32_t virtualKey = static_cast<int32_t>(message.wParam & 0xFF);
    // Pressing one of these alone makes no event. Their state reaches other events through the
    // modifiers read in FWMessageToEvent.
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU ||
        virtualKey == VK_CAPITAL) {
        FWDispatchMessage(message);
        return;
    }
    // There is no return here: a key for a foreign window is dispatched and also becomes an event
    // with a null window. Under a modal window it only becomes the event.
    if (!window && !modal)
        FWDispatchMessage(message);
    // Bit 30 of lParam is set when the key was already down before this message, which marks a
    // repeat.
    if (message.message == WM_KEYUP)
        event.type = FWEvent::kKeyUp;
    else
        event.type = (message.lParam & (1 << 30)) ? FWEvent::kAutoKey : FWEvent::kKeyDown;

    int32_t character = FixedCharacter(virtualKey);
    if (virtualKey == VK_PROCESSKEY) {
        // The input method takes this key.
        event.type = FWEvent::kNull;
        FWDispatchMessage(message);
        return;
    }
    if (character < 0) {
        // The type must be set before this call, because FWKeyCharacter may turn it back to kNull
        // when the input method has a composition waiting.
        FWKeyCharacter(event, message.hwnd, virtualKey);
        character = event.key;
    }
    // The character keeps bits 0-7 only, so the key code above it survives characters
    // of 0x80 and more.
    event.key = (character & 0xFF) | (virtualKey << 8);
}

void AltCharacter(MSG& message, FWEvent& event)
{
    FWHidePopupInfo();
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    event.type = (message.lParam & (1 << 30)) ? FWEvent::kAutoKey : FWEvent::kKeyDown;
    const int32_t character = static_cast<int32_t>(message.wParam);
    // WM_SYSCHAR carries a character, not a virtual key, so the character fills both halves: Alt+a
    // gives 97 | (97 << 8) = 0x6161.
    event.key = character | (character << 8);
    // This replaces the modifiers read earlier, so Shift or Control held with Alt is not reported.
    event.modifiers = FWEvent::kOptionKey;
    // Windows gets the message as well, since its default handling of Alt characters opens menus.
    FWDispatchMessage(message);
}

void CompositionEnded(MSG& message, FWEvent& event)
{
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    FWHidePopupInfo();
    std::vector<uint8_t> bytes;
    FWGetIMEResult(message.hwnd, bytes);
    // The result ends with a zero byte, so more than one byte means there is text.
    if (bytes.size() > 1) {
        // The text goes out as separate key events, sent from here directly. They use a copy, so
        // the caller's event stays kNull and the wait continues.
        FWEvent typed = event;
        typed.type = FWEvent::kKeyDown;
        // The bound leaves out the closing zero. Each byte is its own event, so a two-byte
        // character arrives as two, lead byte first.
        for (size_t i = 0; i + 1 < bytes.size(); ++i) {
            const int32_t extended = static_cast<int8_t>(bytes[i]);
            typed.key = extended | (extended << 8);
            FWEventDispatcher::Instance().DispatchEvent(typed);
        }
    }
    FWDispatchMessage(message);
}

// Moves, sizes and closes: events for framework windows; for other windows only while
// no modal window is in front.
void WindowRequest(MSG& message, FWEvent& event, int32_t type, bool modal)
{
    FWWindow* window = nullptr;
    FWPoint point;
    FWFindEventWindow(message, window, point);
    event.window = window;
    // The record is reused: a resize request is not a press in the grow area.
    event.key = 0;
    if (window)
        event.type = type;
    else if (!modal)
        FWDispatchMessage(message);
}

}  // namespace

void FWProcessOpenRequests()
{
    // The type list and the command line are read once, at the first fetch, so files named there
    // are opened before the first message is taken.
    static bool first = true;
    if (first) {
        first = false;
        Win32_FileTypeList::Load();
        // Without a type listed no file could be handed on, unless the program takes any
        // file and tells the types itself: otherwise the names are not even read.
        if (!Win32_FileTypeList::Records().empty() ||
            (FWApp::HasInstance() && FWApp::Instance()->TakesAnyFileType()))
            Win32_QueueCommandLineFiles();
    }
    // An application in the middle of something it must not interrupt leaves the requests
    // queued; they are handed on at the first fetch after it is ready again.
    if (FWNoOpenRequests() || !FWApp::HasInstance() || !FWApp::Instance()->AcceptsOpenRequests())
        return;
    // A program that lists file types is handed only files of those types (the others are
    // dropped without a message); one that lists none and takes any file is handed every file
    // there is (a word of its command line that names no file is no document).
    const bool anyType = Win32_FileTypeList::Records().empty() && FWApp::Instance()->TakesAnyFileType();
    // The whole queue is emptied before the application is called, so it gets all files in one
    // call, and a fetch made while it opens them does not hand them on again.
    std::vector<FWFilePath> paths;
    while (!FWNoOpenRequests()) {
        FWDynamicString path;
        Quarrix::FS_LocatorToPath(FWNextOpenRequest(), path, false);
        bool taken = false;
        if (path.Length() > 0 && anyType) {
            const DWORD attributes = GetFileAttributesA(path.CStr());
            taken = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        } else if (path.Length() > 0) {
            // Here only the extension decides; whether the file exists is not checked at this
            // point.
            taken = Win32_FileTypeList::IsRegisteredExtension(path.CStr());
        }
        if (taken)
            paths.push_back(FWFilePath(path.CStr()));
        // Refused requests are removed too; otherwise the loop would meet the same one forever.
        FWPopOpenRequest();
    }
    if (!paths.empty())
        FWApp::Instance()->OpenDocuments(paths);
}

void FWFindEventWindow(MSG& message, FWWindow*& window, FWPoint& point)
{
    window = FWWindowFromHWND(message.hwnd);
    POINT offset = {0, 0};
    if (message.hwnd && !window) {
        // Only the direct parent is tried; a framework window further up is not found.
        HWND parent = GetParent(message.hwnd);
        window = parent ? FWWindowFromHWND(parent) : nullptr;
        // The child has to paint itself while the message still names it. An area left unpainted
        // would make Windows send WM_PAINT again and again.
        if (message.message == WM_PAINT)
            FWDispatchMessage(message);
        if (window) {
            // Mapping (0, 0) gives the child's corner in the parent: for a child at (10, 20), the
            // point (5, 5) becomes (15, 25). From here on message.hwnd is the parent while lParam
            // is unchanged, so callers must use the returned point.
            MapWindowPoints(message.hwnd, parent, &offset, 1);
            message.hwnd = parent;
        }
    }
    // The words are read unsigned and the sign returns when the sum is cut to 16 bits: -3 arrives
    // as 65533, plus an offset of 10 makes 65543, which becomes 7. For key messages lParam holds
    // no position, and the point means nothing.
    const int32_t x = static_cast<int32_t>(LOWORD(message.lParam)) + offset.x;
    const int32_t y = static_cast<int32_t>(HIWORD(message.lParam)) + offset.y;
    point.Set(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void FWMessageToEvent(MSG& message, FWEvent& event, bool& keepWaiting)
{
    if (message.hwnd && GetDlgCtrlID(message.hwnd) == kForwardingChildId) {
        if (HWND parent = GetParent(message.hwnd)) {
            if (IsMouseMessage(message.message)) {
                POINT point = {LowSigned(message.lParam), HighSigned(message.lParam)};
                // The point is mapped while message.hwnd still names the child.
                MapWindowPoints(message.hwnd, parent, &point, 1);
                message.lParam = PackPoint(point.x, point.y);
                message.hwnd = parent;
            } else if (IsKeyMessage(message.message)) {
                // Only the handle changes: the lParam of a key message holds its repeat and state
                // bits, which Key reads.
                message.hwnd = parent;
            }
        }
    }
    HWND frame = Win32_Private::Instance().GetFrameHWND();
    if (frame && message.hwnd == frame && IsKeyMessage(message.message)) {
        // Keys that reach the frame itself go to the child highest in the stacking order; without
        // children they stay with the frame.
        if (HWND child = GetTopWindow(frame))
            message.hwnd = child;
    }
    const bool modal = ApplicationShowsModal();
    // The time and modifiers are filled in for every message, before the handlers, since some of
    // them add to the modifiers or replace them.
    event.when = static_cast<uint32_t>(FWTickCount());
    event.modifiers = FWGetModifierKeys();

    switch (message.message) {
    case WM_MOVE: WindowRequest(message, event, FWEvent::kMove, modal); break;
    case WM_SIZE: WindowRequest(message, event, FWEvent::kResize, modal); break;
    case WM_CLOSE: WindowRequest(message, event, FWEvent::kClose, modal); break;
    case WM_SETFOCUS:
    case WM_PAINT: {
        FWWindow* window = nullptr;
        FWPoint point;
        FWFindEventWindow(message, window, point);
        event.window = window;
        if (!window) {
            FWDispatchMessage(message);
        } else if (message.message == WM_PAINT) {
            // The message is not dispatched and nothing is painted yet. The area stays invalid
            // until HandleUpdate begins the paint, so an update that is never handled comes back
            // as another WM_PAINT.
            event.type = FWEvent::kUpdate;
        } else {
            // Gaining the focus activates.
            event.type = FWEvent::kActivate;
            event.key = 1;
        }
        break;
    }
    case WM_QUIT:
    case WM_USER:
        // Ends the wait in GetNextEvent with a kNull event. WM_USER is what WakeUp posts, and
        // WM_QUIT follows from Quit.
        keepWaiting = false;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        MouseDown(message, event);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
        MouseUp(message, event, modal);
        break;
    case WM_MOUSEMOVE: MouseMoved(message, event); break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        Key(message, event, modal);
        break;
    case WM_SYSCHAR: AltCharacter(message, event); break;
    case WM_IME_STARTCOMPOSITION: {
        // The composition belongs to the window that receives the typing, so it gets the Windows
        // focus before the message is passed on.
        FWWindow* target = FWEventDispatcher::Instance().GetTargetWindow();
        if (target && target->GetHWND())
            ::SetFocus(target->GetHWND());
        FWDispatchMessage(message);
        break;
    }
    case WM_IME_ENDCOMPOSITION: CompositionEnded(message, event); break;
    case WM_TIMER: {
        FWIdleTimerManagerPACNT::TimerFired(static_cast<uintptr_t>(message.wParam));
        // The frame window's procedure fires the timers it is given itself: passing the
        // message on to it would fire this one twice.
        if (message.hwnd != frame && !FWWindowFromHWND(message.hwnd) && !modal)
            FWDispatchMessage(message);
        break;
    }
    default:
        FWDispatchMessage(message);
        break;
    }
}

void FWKeyCharacter(FWEvent& event, HWND window, int32_t virtualKey)
{
    // This is the key's unshifted character, which for letter keys is the capital: 65 for A.
    int32_t c = static_cast<int32_t>(MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR));
    if (c == 0) {
        // A key without a character, such as F1, leaves 0 here; Key then stores only the virtual
        // key, 112 << 8 = 0x7000.
        event.key = 0;
        return;
    }
    // A dead key sets the top bit: the character is the rest.
    c &= 0x7FFFFFFF;
    MSG typed;
    // TranslateMessage, called before the message got here, has posted the typed character. It is
    // removed so that it does not arrive again as a message of its own.
    if (PeekMessageA(&typed, window, WM_CHAR, WM_CHAR, PM_REMOVE)) {
        // The typed character already reflects Shift and the layout. With Control it would be a
        // control code (Ctrl+C types 3), so the key's own character is kept instead.
        if (!ControlIsDown())
            c = static_cast<int8_t>(typed.wParam & 0xFF);
        else if (c >= 1 && c <= 26)
            c += 64;
    } else if (!FWIsIMEOpen(window)) {
        // No character is waiting, as on a key release, so the letter's case is worked out here.
        // Caps Lock reverses Shift: the A key alone gives 97, with either of them 65, with both 97
        // again.
        bool shift = FWIsKeyPressed(VK_SHIFT);
        if (FWInputSource::Current().KeyState(VK_CAPITAL) & 1)
            shift = !shift;
        if (shift && c >= 97 && c <= 122)
            c -= 32;
        else if (!shift && c >= 65 && c <= 90)
            c += 32;
    } else {
        // A waiting composition message means the input method has used the key, so no key event
        // is reported. The message stays in the queue for the normal loop.
        if (PeekMessageA(&typed, window, WM_IME_COMPOSITION, WM_IME_COMPOSITION, PM_NOREMOVE))
            event.type = FWEvent::kNull;
        else if (ControlIsDown() && c >= 1 && c <= 26)
            c += 64;
    }
    event.key = c;
}

bool FWIsKeyPressed(int32_t virtualKey)
{
    // A negative state means the key is down; the lowest bit is the toggle state that
    // FWKeyCharacter reads for Caps Lock.
    return FWInputSource::Current().KeyState(virtualKey) < 0;
}

LRESULT FWDispatchMessage(MSG& message)
{
    return DispatchMessageA(&message);
}

bool FWIsIMEOpen(HWND window)
{
    const ImeServices& ime = Ime();
    if (!window || !ime.Usable())
        return false;
    HIMC context = ime.getContext(window);
    if (!context)
        return false;
    const bool open = ime.getOpenStatus(context) != FALSE;
    // Every context obtained must be released, also when the input method is closed.
    ime.releaseContext(window, context);
    return open;
}

void FWGetIMEResult(HWND window, std::vector<uint8_t>& bytes)
{
    // Cleared first, so each early return leaves an empty result.
    bytes.clear();
    const ImeServices& ime = Ime();
    if (!window || !ime.Usable())
        return;
    HIMC context = ime.getContext(window);
    if (!context)
        return;
    // Without a buffer the call returns the length in bytes; a negative value is an error and is
    // treated as no text.
    const LONG size = ime.getCompositionString(context, GCS_RESULTSTR, nullptr, 0);
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size) + 1, 0);
        const LONG read = ime.getCompositionString(context, GCS_RESULTSTR, bytes.data(),
                                                   static_cast<DWORD>(size));
        // The second call may deliver less than announced, so the size follows what was read, plus
        // one for the zero: four bytes of text make five. A failed or empty read leaves nothing.
        bytes.resize(read > 0 ? static_cast<size_t>(read) + 1 : 0);
        if (!bytes.empty())
            bytes.back() = 0;
    }
    ime.releaseContext(window, context);
}

FWDrawContext* FWBeginUpdate(FWWindow* window)
{
    HWND handle = window ? window->GetHWND() : nullptr;
    if (!handle)
        return nullptr;
    OpenPaint open = {window, handle, {}};
    HDC dc = BeginPaint(handle, &open.paint);
    if (!dc)
        return nullptr;
    // Stored only after BeginPaint has filled the structure, because EndPaint needs those
    // contents.
    gOpenPaints.push_back(open);
    FWDrawContext* context = nullptr;
    try {
        context = new FWDrawContext(window, dc);
        window->DrawFrame(context);
    } catch (...) {
        // The context goes first, while its device context is still valid; EndPaint releases that.
        // It is null if the constructor threw, and deleting null does nothing.
        delete context;
        EndPaint(handle, &gOpenPaints.back().paint);
        gOpenPaints.pop_back();
        // The cleanup has to happen here: when this throws, UpdateScope is not fully constructed
        // and its destructor does not run.
        throw;
    }
    return context;
}

void FWEndUpdate(FWWindow* window, FWDrawContext* context)
{
    // The same order as above: the context is deleted before its device context is released.
    delete context;
    // Searching from the end closes the most recent paint of this window when several are open.
    for (size_t i = gOpenPaints.size(); i-- > 0;) {
        if (gOpenPaints[i].window == window) {
            EndPaint(gOpenPaints[i].handle, &gOpenPaints[i].paint);
            gOpenPaints.erase(gOpenPaints.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

// This and the tests below take virtual key codes. In an event made by Key that is bits 8-15 of
// the key, not the character in the low byte.
bool FWIsOEMKey(int32_t virtualKey)
{
    return virtualKey == 42 || (virtualKey >= 186 && virtualKey <= 192) ||
           (virtualKey >= 219 && virtualKey <= 228) || virtualKey == 230 ||
           (virtualKey >= 233 && virtualKey <= 245);
}

bool FWIsDigitKey(int32_t virtualKey)
{
    return virtualKey >= 48 && virtualKey <= 57;
}

bool FWIsFunctionKey(int32_t virtualKey)
{
    return virtualKey >= 112 && virtualKey <= 123;
}

bool FWIsModifierKey(int32_t virtualKey)
{
    // Wider than the set Key swallows: 32, the space bar, counts here, yet Key still reports it as
    // an event.
    return virtualKey == 16 || virtualKey == 17 || virtualKey == 18 || virtualKey == 20 ||
           virtualKey == 32;
}
