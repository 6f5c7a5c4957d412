// Message translation through the queue: messages posted to a framework window come back
// from GetNextEvent as framework events (or as none).

#include "EventTestSupport.h"
#include "FS_Locator.h"
#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWInputSource.h"
#include "FWWindow.h"
#include "FrameworkTestApp.h"
#include "ScriptedInputSource.h"
#include "Win32_FWEvents.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using EventTest::ClientPoint;
using EventTest::DiscardMessages;
using EventTest::NextEvent;
using EventTest::RecordingWindow;

namespace {

// Opens one recording window with a client area of 300 x 200 and sends each message through the
// real message queue. Events are only predictable if the queue is empty before a message is
// posted, which is why DiscardMessages appears between steps throughout.
class MessageTranslationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiscardMessages();
        fWindow = std::make_unique<RecordingWindow>("W");
        ASSERT_TRUE(fWindow->OpenAt(100, 100, 400, 300));
        fHandle = fWindow->GetHWND();
        ASSERT_NE(fHandle, nullptr);
        // Opening the window leaves messages of its own in the queue; without this the first Post
        // would return one of those.
        DiscardMessages();
    }
    void TearDown() override
    {
        // Dependents are told while the window object still exists, so they can let go of it
        // before it is destroyed.
        Dependable::Broadcast(fWindow.get(), Dependable::IsBeingDeleted);
        fWindow.reset();
        DiscardMessages();
    }

    // Posts to the test window and returns the next event from the queue. An older message still
    // waiting would be returned instead, so call this on an empty queue.
    FWEvent Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        PostMessageA(fHandle, message, wParam, lParam);
        return NextEvent();
    }

    // Modifiers and ticks come from a quiet scripted source: no key is held.
    ScriptedInputSource fInput{50000};
    // Declared after fInput and therefore destroyed before it, so the installed source never
    // outlives the object it points to.
    FWInputSourceScope fScope{&fInput};
    std::unique_ptr<RecordingWindow> fWindow;
    HWND fHandle = nullptr;
};

TEST_F(MessageTranslationTest, KeysWithFixedCharacters)
{
    struct Case {
        int32_t virtualKey;
        int32_t character;
    };
    const Case cases[] = {
        {VK_HOME, 1},   {VK_END, 4},     {VK_PRIOR, 11},  {VK_NEXT, 12},   {VK_LEFT, 28},
        {VK_RIGHT, 29}, {VK_UP, 30},     {VK_DOWN, 31},   {VK_DELETE, 127}, {VK_NUMLOCK, 27},
        {VK_ESCAPE, 27}, {VK_CLEAR, 27}, {VK_RETURN, 13}, {VK_TAB, 9},     {VK_CANCEL, 67},
    };
    for (const Case& test : cases) {
        // An lParam of 1 means a repeat count of one with bit 30 clear, which is a first press and
        // not an auto-repeat.
        const FWEvent event = Post(WM_KEYDOWN, static_cast<WPARAM>(test.virtualKey), 1);
        EXPECT_EQ(event.type, FWEvent::kKeyDown) << "key " << test.virtualKey;
        EXPECT_EQ(event.GetChar(), test.character) << "key " << test.virtualKey;
        EXPECT_EQ(event.GetKeyCode(), test.virtualKey);
        // The character sits in the low byte and the virtual key above it. Home is key 36 with
        // character 1, so key is 1 + 36 * 256 = 9217.
        EXPECT_EQ(event.key, test.character | (test.virtualKey << 8));
        EXPECT_EQ(event.window, fWindow.get());
        DiscardMessages();
    }
}

TEST_F(MessageTranslationTest, RepeatReleaseAndPress)
{
    struct Case {
        UINT message;
        LPARAM lParam;
        int32_t type;
    };
    // In a key message's lParam, bit 30 says the key was already down and bit 31 that it is going
    // up. The release sets both, as Windows does. The cast through int32_t extends the sign, so
    // the value is also right where LPARAM has 64 bits.
    const Case cases[] = {
        {WM_KEYDOWN, 1, FWEvent::kKeyDown},
        {WM_KEYDOWN, 1 | (1 << 30), FWEvent::kAutoKey},   // already down: auto-repeat
        {WM_KEYUP, static_cast<LPARAM>(static_cast<int32_t>(1u | (1u << 30) | (1u << 31))), FWEvent::kKeyUp},
    };
    for (const Case& test : cases) {
        const FWEvent event = Post(test.message, VK_HOME, test.lParam);
        EXPECT_EQ(event.type, test.type) << "message " << test.message;
        EXPECT_EQ(event.GetChar(), 1);
        DiscardMessages();
    }
}

TEST_F(MessageTranslationTest, ModifierKeysAloneGiveNoEvent)
{
    // Neither press nor release of these keys comes through as an event; their state shows up in
    // the modifiers of other events.
    for (int32_t key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_CAPITAL}) {
        EXPECT_EQ(Post(WM_KEYDOWN, static_cast<WPARAM>(key), 1).type, FWEvent::kNull) << key;
        EXPECT_EQ(Post(WM_KEYUP, static_cast<WPARAM>(key), 1).type, FWEvent::kNull) << key;
    }
}

TEST_F(MessageTranslationTest, InputMethodKeyGivesNoEvent)
{
    // Windows sends this key code when an input method has taken the key, so there is no key press
    // left to report.
    EXPECT_EQ(Post(WM_KEYDOWN, VK_PROCESSKEY, 1).type, FWEvent::kNull);
}

TEST_F(MessageTranslationTest, AltCharacterCarriesExactlyTheOptionBit)
{
    // Shift and Control are held on purpose: the event must still carry 0x800 alone, which shows
    // that this path does not read the modifiers from the input source.
    fInput.Now().Press(VK_SHIFT).Press(VK_CONTROL);
    FWEvent event = Post(WM_SYSCHAR, 'x', 1);
    EXPECT_EQ(event.type, FWEvent::kKeyDown);
    // WM_SYSCHAR brings a character and no virtual key, so the character fills both places: 'x' is
    // 0x78 and key becomes 0x7878.
    EXPECT_EQ(event.key, 'x' | ('x' << 8));
    EXPECT_EQ(event.modifiers, 0x800);
    DiscardMessages();
    event = Post(WM_SYSCHAR, 'x', 1 | (1 << 30));
    EXPECT_EQ(event.type, FWEvent::kAutoKey);
}

TEST_F(MessageTranslationTest, ModifiersComeFromTheInputSource)
{
    fInput.Now().Press(VK_SHIFT).Press(VK_CONTROL);
    const FWEvent event = Post(WM_KEYDOWN, VK_HOME, 1);
    // Control is reported as the command key. The time comes from the same source, its 50000
    // milliseconds turned into ticks.
    EXPECT_EQ(event.modifiers, FWEvent::kShiftKey | FWEvent::kCommandKey);
    EXPECT_EQ(event.when, static_cast<uint32_t>(FWTicksFromMilliseconds(50000)));
}

TEST_F(MessageTranslationTest, TypedCharacterComesFromTheCharacterMessage)
{
    // The character message the keyboard layout made for the key, waiting behind it.
    PostMessageA(fHandle, WM_KEYDOWN, 'E', 1);
    FWEvent event = NextEvent();
    ASSERT_EQ(event.type, FWEvent::kKeyDown);
    EXPECT_EQ(event.GetKeyCode(), 'E');
    // Either case will do, because the character is made from the real keyboard state and not from
    // the scripted source.
    EXPECT_TRUE(event.GetChar() == 'e' || event.GetChar() == 'E') << int(event.GetChar());
    DiscardMessages();

    // A character of 0x80 or more keeps the key code above it.
    MSG keyMessage = {};
    keyMessage.hwnd = fHandle;
    keyMessage.message = WM_KEYDOWN;
    keyMessage.wParam = 'E';
    keyMessage.lParam = 1;
    // The character message is posted by hand and the key message passed in directly, so the test
    // decides the character whatever the keyboard layout.
    PostMessageA(fHandle, WM_CHAR, 0xE9, 1);
    FWEvent direct;
    bool keepWaiting = true;
    FWMessageToEvent(keyMessage, direct, keepWaiting);
    EXPECT_EQ(direct.type, FWEvent::kKeyDown);
    // The result is 0x45E9. If 0xE9 were widened as a signed char, its extended sign bits would
    // overwrite the 0x45 of the key code.
    EXPECT_EQ(direct.key, 0xE9 | ('E' << 8));
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, fHandle, WM_CHAR, WM_CHAR, PM_NOREMOVE))
        << "the character message is taken with the key";
}

TEST_F(MessageTranslationTest, CharacterWithoutCharacterMessageFollowsShiftAndCapsLock)
{
    struct Case {
        bool shift;
        bool capsLock;
        int32_t expected;
    };
    const Case cases[] = {
        {false, false, 'q'},
        {true, false, 'Q'},
        {false, true, 'Q'},
        {true, true, 'q'},
    };
    for (const Case& test : cases) {
        // Each row gets a fresh source, so no key state carries over from the row before. The
        // inner scope puts it in place of the fixture's source until the end of the pass.
        ScriptedInputSource input;
        if (test.shift)
            input.Now().Press(VK_SHIFT);
        input.Now().Toggle(VK_CAPITAL, test.capsLock);
        FWInputSourceScope scope(&input);
        FWEvent event;
        // No character message is waiting here, so the letter is worked out from Shift and Caps
        // Lock, which cancel each other when both are on. The function stores the character alone;
        // the key code is not in event.key at this point.
        FWKeyCharacter(event, fHandle, 'Q');
        EXPECT_EQ(event.key, test.expected) << "shift " << test.shift << " caps " << test.capsLock;
    }
    // Digits have no case.
    FWEvent digit;
    FWKeyCharacter(digit, fHandle, '7');
    EXPECT_EQ(digit.key, '7');
}

TEST_F(MessageTranslationTest, ControlKeepsTheKeysOwnCharacter)
{
    fInput.Now().Press(VK_CONTROL);
    // Control turns Q into the control code 81 - 64 = 17. That code must not reach the event,
    // which gets the key's own value 'Q' instead.
    PostMessageA(fHandle, WM_CHAR, 17, 1);   // Ctrl+Q
    FWEvent event;
    FWKeyCharacter(event, fHandle, 'Q');
    EXPECT_EQ(event.key, 'Q');
}

TEST_F(MessageTranslationTest, KeyWithoutCharacterKeepsItsKeyCode)
{
    const FWEvent event = Post(WM_KEYDOWN, VK_F5, 1);
    EXPECT_EQ(event.type, FWEvent::kKeyDown);
    // With no character the low byte is 0, and the key can only be recognised by its key code.
    EXPECT_EQ(event.GetChar(), 0);
    EXPECT_EQ(event.GetKeyCode(), VK_F5);
}

TEST_F(MessageTranslationTest, MouseDownPoints)
{
    const FWEvent event = Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(50, 60));
    ASSERT_EQ(event.type, FWEvent::kMouseDown);
    EXPECT_EQ(event.window, fWindow.get());
    // For a press, key tells single from double clicks: 0 here, 1 for a double click.
    EXPECT_EQ(event.key, 0);
    EXPECT_FALSE(event.IsControlClick());
    // Content coordinates start inside the frame, 3 across and 25 down.
    EXPECT_EQ(event.local, FWPoint(47, 35));
    // The expected global point is worked out by the window itself, so the check does not depend
    // on where the window ended up on the screen.
    FWPoint global = event.local;
    fWindow->LocalToGlobal(global);
    EXPECT_EQ(event.global, global);
}

TEST_F(MessageTranslationTest, RightClickCarriesTheControlClickBitAndDoubleClickKeyOne)
{
    struct Case {
        UINT message;
        int32_t key;
        bool controlClick;
    };
    // Only the single right press carries the control-click bit. A right double click looks just
    // like a left one: key 1 and no bit.
    const Case cases[] = {
        {WM_RBUTTONDOWN, 0, true},
        {WM_LBUTTONDBLCLK, 1, false},
        {WM_RBUTTONDBLCLK, 1, false},
    };
    int32_t x = 40;
    for (const Case& test : cases) {
        const FWEvent event = Post(test.message, 0, ClientPoint(x++, 70));
        EXPECT_EQ(event.type, FWEvent::kMouseDown) << test.message;
        EXPECT_EQ(event.key, test.key) << test.message;
        EXPECT_EQ(event.IsControlClick(), test.controlClick) << test.message;
        DiscardMessages();
    }
}

TEST_F(MessageTranslationTest, PressAboveTheContentIsATitleStripClick)
{
    FWEvent event = Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(20, 10));
    EXPECT_EQ(event.type, FWEvent::kFrameClick);
    // 20 - 3 = 17 across and 10 - 25 = -15 down. Points stay in content coordinates even outside
    // the content, so the title strip has negative values of y. At client y 25 the result is 0,
    // the first content row, and the press is an ordinary one.
    EXPECT_EQ(event.local, FWPoint(17, -15));
    DiscardMessages();
    // Just inside the content it is a plain press.
    event = Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(20, 25));
    EXPECT_EQ(event.type, FWEvent::kMouseDown);
}

TEST_F(MessageTranslationTest, PressInTheGrowAreaOfAResizableWindowIsAResize)
{
    // The client area is 300 x 200: x 297 lies within 4 of the window's right edge.
    const LPARAM nearTheRightEdge = ClientPoint(297, 100);
    EXPECT_EQ(Post(WM_LBUTTONDOWN, MK_LBUTTON, nearTheRightEdge).type, FWEvent::kMouseDown)
        << "a window that is not resizable has no grow area";
    DiscardMessages();
    // The same point is pressed before and after this call, so the changed event type comes from
    // resizing being allowed and from nothing else.
    fWindow->SetResizing(true, nullptr, FWWindow::kAllEdges);
    const FWEvent press = Post(WM_LBUTTONDOWN, MK_LBUTTON, nearTheRightEdge);
    EXPECT_EQ(press.type, FWEvent::kResize);
    EXPECT_EQ(press.key, FWEvent::kGrowPress) << "a press: the window is to track it";
    DiscardMessages();
    // A resize the system made is not a press, whatever the reused record held before.
    const FWEvent resized = Post(WM_SIZE, 0, ClientPoint(300, 200));
    EXPECT_EQ(resized.type, FWEvent::kResize);
    EXPECT_EQ(resized.key, 0);
    DiscardMessages();
    // With all edges resizable, a press far from each of them must still be an ordinary one.
    EXPECT_EQ(Post(WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(150, 100)).type, FWEvent::kMouseDown)
        << "the middle of the content";
}

TEST_F(MessageTranslationTest, MouseUpAndMoves)
{
    FWEvent event = Post(WM_LBUTTONUP, 0, ClientPoint(33, 44));
    EXPECT_EQ(event.type, FWEvent::kMouseUp);
    // The same insets apply to releases and moves: 33 - 3 = 30 and 44 - 25 = 19 here, 61 - 3 = 58
    // and 72 - 25 = 47 below.
    EXPECT_EQ(event.local, FWPoint(30, 19));
    DiscardMessages();

    event = Post(WM_MOUSEMOVE, 0, ClientPoint(61, 72));
    EXPECT_EQ(event.type, FWEvent::kMouseMoved);
    EXPECT_EQ(event.local, FWPoint(58, 47));
    DiscardMessages();
    // The same screen position again: dropped.
    EXPECT_EQ(Post(WM_MOUSEMOVE, 0, ClientPoint(61, 72)).type, FWEvent::kNull);
    // A new one comes through.
    EXPECT_EQ(Post(WM_MOUSEMOVE, 0, ClientPoint(62, 72)).type, FWEvent::kMouseMoved);
}

TEST_F(MessageTranslationTest, WindowRequests)
{
    struct Case {
        UINT message;
        int32_t type;
    };
    // Each message becomes an event and nothing is carried out. The rows after WM_CLOSE depend on
    // this, since they still need the open window.
    const Case cases[] = {
        {WM_MOVE, FWEvent::kMove},
        {WM_SIZE, FWEvent::kResize},
        {WM_CLOSE, FWEvent::kClose},
        {WM_SETFOCUS, FWEvent::kActivate},
        {WM_PAINT, FWEvent::kUpdate},
    };
    for (const Case& test : cases) {
        const FWEvent event = Post(test.message, 0, 0);
        EXPECT_EQ(event.type, test.type) << test.message;
        EXPECT_EQ(event.window, fWindow.get()) << test.message;
        DiscardMessages();
    }
    // Translating only: the window was asked nothing.
    EXPECT_EQ(fWindow->Count("MayClose"), 0u);
}

TEST_F(MessageTranslationTest, ForwardingChildHandsItsMessagesToTheFrameworkWindow)
{
    // For a child window the menu argument is the control id, here 4096. The next test makes its
    // child without an id.
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 30, 50, 20, fHandle,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(4096)),
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    // The point is relative to the child, as in any mouse message, and has to be moved into the
    // parent's client area before the insets come off.
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(5, 5));
    FWEvent event = NextEvent();
    EXPECT_EQ(event.type, FWEvent::kMouseDown);
    EXPECT_EQ(event.window, fWindow.get());
    // (10 + 5, 30 + 5) in the parent, less the insets.
    EXPECT_EQ(event.local, FWPoint(12, 10));
    DiscardMessages();
    PostMessageA(child, WM_KEYDOWN, VK_END, 1);
    event = NextEvent();
    EXPECT_EQ(event.type, FWEvent::kKeyDown);
    EXPECT_EQ(event.window, fWindow.get());
    DestroyWindow(child);
}

TEST_F(MessageTranslationTest, OtherChildOfAFrameworkWindowCountsForIt)
{
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 40, 50, 20, fHandle,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    const FWEvent event = [&] {
        PostMessageA(child, WM_LBUTTONUP, 0, ClientPoint(1, 2));
        return NextEvent();
    }();
    EXPECT_EQ(event.type, FWEvent::kMouseUp);
    EXPECT_EQ(event.window, fWindow.get());
    // The child's corner plus the point, less the insets: 20 + 1 - 3 = 18 and 40 + 2 - 25 = 17.
    EXPECT_EQ(event.local, FWPoint(18, 17));
    DestroyWindow(child);
}

// A top-level native window that is no framework window; its procedure notes the messages
// that are passed on to it.
class ForeignWindow {
public:
    ForeignWindow()
    {
        // A window class can be registered only once under one name in a process, so a static
        // initialiser does it for the first object and later ones reuse the result.
        static const bool registered = [] {
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = &ForeignWindow::Procedure;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = kClassName;
            return RegisterClassA(&windowClass) != 0;
        }();
        EXPECT_TRUE(registered);
        fHandle = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        // Creating the window may already have run the procedure, so the notes start empty only
        // from here.
        Received().clear();
    }
    ~ForeignWindow() { DestroyWindow(fHandle); }

    HWND Handle() const { return fHandle; }
    // The list is static because Windows calls the procedure without an object. All instances
    // share it, so a test should clear it before each message it wants to check.
    static std::vector<UINT>& Received()
    {
        static std::vector<UINT> received;
        return received;
    }

private:
    static constexpr const char* kClassName = "ForeignRecorderClass";

    // Notes exactly the messages in the test's table and answers them itself; the rest gets the
    // default handling and leaves no trace. A message added to the table must be added here too,
    // or it will seem never to have been dispatched.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_KEYDOWN:
        case WM_MOVE:
        case WM_SIZE:
        case WM_CLOSE:   // answered here, so that the window stays
        case WM_TIMER:
        case WM_LBUTTONUP:
            Received().push_back(message);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
        }
    }

    HWND fHandle = nullptr;
};

TEST_F(MessageTranslationTest, AModalWindowInFrontKeepsMessagesFromOtherWindows)
{
    ForeignWindow foreign;
    ASSERT_NE(foreign.Handle(), nullptr);
    struct Case {
        UINT message;
        WPARAM wParam;
        int32_t type;                 // with no modal window in front
        bool dispatched;
        int32_t modalType;            // with one
        bool modalDispatched;
    };
    const UINT_PTR unknownTimer = 0x7A31;
    // A key press gives an event either way but reaches the foreign window only without a modal
    // one. The mouse release is dispatched both times and gives an event only with the modal
    // window in front. The other rows never give an event and are held back by the modal window.
    const Case cases[] = {
        {WM_KEYDOWN, VK_HOME, FWEvent::kKeyDown, true, FWEvent::kKeyDown, false},
        {WM_MOVE, 0, FWEvent::kNull, true, FWEvent::kNull, false},
        {WM_SIZE, 0, FWEvent::kNull, true, FWEvent::kNull, false},
        {WM_CLOSE, 0, FWEvent::kNull, true, FWEvent::kNull, false},
        {WM_TIMER, unknownTimer, FWEvent::kNull, true, FWEvent::kNull, false},
        {WM_LBUTTONUP, 0, FWEvent::kNull, true, FWEvent::kMouseUp, true},
    };
    // Created before the loop but opened only in its second pass, so the first pass runs with no
    // modal window. The order false, true matters, as the dialog is not closed in between.
    auto dialog = std::make_unique<RecordingWindow>("M", FWWindow::ModalDialog);
    for (const bool modal : {false, true}) {
        if (modal) {
            ASSERT_TRUE(dialog->OpenAt(150, 150, 300, 250));
            // The modal rows mean something only if the dialog really is the front window, so the
            // test stops here if it is not.
            ASSERT_EQ(FrameworkTest::Application().GetFrontWindow(), dialog.get());
            DiscardMessages();
        }
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(modal ? "modal, " : "") + "message " + std::to_string(test.message));
            ForeignWindow::Received().clear();
            PostMessageA(foreign.Handle(), test.message, test.wParam, 0);
            const FWEvent event = NextEvent();
            EXPECT_EQ(event.type, modal ? test.modalType : test.type);
            if (event.type != FWEvent::kNull) {
                // The message belongs to a window the framework does not know, so the event names
                // none.
                EXPECT_EQ(event.window, nullptr);
            }
            const bool dispatched = modal ? test.modalDispatched : test.dispatched;
            EXPECT_EQ(ForeignWindow::Received(), dispatched ? std::vector<UINT>{test.message}
                                                            : std::vector<UINT>{});
            DiscardMessages();
        }
    }
    Dependable::Broadcast(dialog.get(), Dependable::IsBeingDeleted);
    dialog.reset();
}

TEST_F(MessageTranslationTest, KeysOfTheFrameWindowGoToItsFirstChild)
{
    // The key is posted to the frame, not to the window, and the event must name the child on top.
    // Other children may exist, so the test window is brought there first.
    fWindow->SetFocus();   // to the top of the frame's children
    PostMessageA(FrameworkTest::FrameWindow(), WM_KEYDOWN, VK_HOME, 1);
    const FWEvent event = NextEvent();
    EXPECT_EQ(event.type, FWEvent::kKeyDown);
    EXPECT_EQ(event.window, fWindow.get());
}

TEST_F(MessageTranslationTest, WakeUpAndQuitEndTheWaitWithoutEvent)
{
    FWEvent event;
    // Preset to another type, so the kNull below must have been written by the call and cannot be
    // left over.
    event.type = FWEvent::kKeyDown;
    // Called before the wait begins: the wake-up has to be remembered, or GetNextEvent would block
    // on the empty queue.
    FWEventDispatcher::Instance().WakeUp();
    FWEventDispatcher::Instance().GetNextEvent(event);
    EXPECT_EQ(event.type, FWEvent::kNull);
    // A quit message while nobody asked to quit only ends this one wait.
    PostQuitMessage(0);
    event.type = FWEvent::kKeyDown;
    FWEventDispatcher::Instance().GetNextEvent(event);
    EXPECT_EQ(event.type, FWEvent::kNull);
    EXPECT_FALSE(FWEventDispatcher::Instance().IsQuitting());
}

TEST_F(MessageTranslationTest, PendingMessagesByEventType)
{
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    // With an empty queue no type may report anything, which gives the later checks a known start.
    for (int32_t type : {6, 8, 9, 11, 12, 13, 3})
        EXPECT_FALSE(dispatcher.HasPendingMessages(type)) << type;
    struct Case {
        UINT message;
        int32_t type;
    };
    // Right-button messages count under the same types as left ones: presses and double clicks
    // under 8, releases under 9.
    const Case cases[] = {
        {WM_LBUTTONDOWN, 8}, {WM_RBUTTONDBLCLK, 8}, {WM_RBUTTONUP, 9},
        {WM_KEYDOWN, 11},    {WM_KEYUP, 12},
    };
    for (const Case& test : cases) {
        PostMessageA(fHandle, test.message, 0, 0);
        EXPECT_TRUE(dispatcher.HasPendingMessages(test.type)) << test.message;
        // One message must show up under its own type only; a filter range that is too wide would
        // be caught here.
        for (int32_t other : {8, 9, 11, 12}) {
            if (other != test.type) {
                EXPECT_FALSE(dispatcher.HasPendingMessages(other)) << test.message << " " << other;
            }
        }
        DiscardMessages();
    }
    ::InvalidateRect(fHandle, nullptr, FALSE);
    // Invalidating posts nothing. Windows produces the paint message when the queue is asked for
    // one, and that must count as pending too.
    EXPECT_TRUE(dispatcher.HasPendingMessages(6));
    // An auto-key has no message of its own to look for.
    PostMessageA(fHandle, WM_KEYDOWN, VK_HOME, 1 | (1 << 30));
    EXPECT_FALSE(dispatcher.HasPendingMessages(13));
}

TEST_F(MessageTranslationTest, PollNeverWaits)
{
    FWEvent event;
    event.type = FWEvent::kKeyUp;
    FWEventDispatcher::Instance().PollEvent(event);
    // On an empty queue the call returns at once and overwrites the preset type with kNull.
    EXPECT_EQ(event.type, FWEvent::kNull);
    PostMessageA(fHandle, WM_KEYDOWN, VK_DOWN, 1);
    FWEventDispatcher::Instance().PollEvent(event);
    EXPECT_EQ(event.type, FWEvent::kKeyDown);
    EXPECT_EQ(event.GetChar(), 31);
}

TEST_F(MessageTranslationTest, OpenRequestsAreDroppedWithoutFileTypes)
{
    // Two requests are queued so that the single poll below has to clear the whole list and not
    // just its first entry.
    FWQueueOpenRequest(Quarrix::FS_Locator());
    FWQueueOpenRequest(Quarrix::FS_Locator());
    ASSERT_FALSE(FWNoOpenRequests());
    FWEvent event;
    FWEventDispatcher::Instance().PollEvent(event);
    EXPECT_TRUE(FWNoOpenRequests());
}

TEST(VirtualKeyClassesTest, Classes)
{
    struct Case {
        bool (*test)(int32_t);
        const char* name;
        std::vector<int32_t> in;
        std::vector<int32_t> out;
    };
    // The values sit on both sides of each range's ends: digits are 48 to 57, so 47 and 58 must
    // fail, as must 96, the keypad's zero. The modifier class also takes in 32, the space bar, but
    // not 91, the left Windows key.
    const Case cases[] = {
        {FWIsOEMKey, "OEM", {42, 186, 192, 219, 228, 230, 233, 245}, {41, 43, 185, 193, 218, 229, 231, 232, 246}},
        {FWIsDigitKey, "digit", {48, 53, 57}, {47, 58, 96}},
        {FWIsFunctionKey, "function", {112, 117, 123}, {111, 124}},
        {FWIsModifierKey, "modifier", {16, 17, 18, 20, 32}, {19, 21, 31, 33, 91}},
    };
    for (const Case& test : cases) {
        for (int32_t key : test.in)
            EXPECT_TRUE(test.test(key)) << test.name << " " << key;
        for (int32_t key : test.out)
            EXPECT_FALSE(test.test(key)) << test.name << " " << key;
    }
}

}  // namespace
