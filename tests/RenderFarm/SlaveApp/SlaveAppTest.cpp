// Drovemark Slave's application inside this test program: its window as it opens and as a
// real master (on 127.0.0.1) acquires it, sends a file and releases it, the menu, the port
// dialog's answers (the real dialog, answered in its own loop) and the start-up failures,
// whose messages are read through the message seam.
// Screenshot: the window while a master holds the slave.

#include "Sg_App.h"
#include "Sg_AskPort.h"
#include "Sg_PortAnswer.h"
#include "Sg_Window.h"
#include "SlaveTestPlaces.h"

#include "DrawnContrast.h"
#include "EditText.h"
#include "FS_Locator.h"
#include "FWColor.h"
#include "FWDisplay.h"
#include "FWDynamicString.h"
#include "FWEventDispatcher.h"
#include "FWGetTextDlog.h"
#include "FWIdleProcess.h"
#include "FWMenuMgr.h"
#include "FWMessagePresenter.h"
#include "FWMessageRequest.h"
#include "FWOpMenu.h"
#include "FWStr.h"
#include "Net_Address.h"
#include "PreorderTraversal.h"
#include "Net_AddressUtil.h"
#include "Net_Connection.h"
#include "RCP_ExceptionX.h"
#include "RCP_RenderControl.h"
#include "RTP_Connection.h"
#include "Rs_SlavePackage.h"
#include "Rs_SlavePrefs.h"
#include "Screenshot.h"
#include "StaticText.h"
#include "TestFiles.h"
#include "ViewsInArea.h"
#include "Win32_FWIdleTimerManager.h"
#include "Win32_Private.h"
#include "Win32_Windows.h"
#include "WindowCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarrix;

namespace {

constexpr int32_t kMasterA = 0x0A000001;  // 10.0.0.1
constexpr int32_t kMasterB = 0x0A000002;

std::string PrefsPath()
{
    FS_Locator prefs;
    Rs_SlavePrefsLocation(prefs);
    FWDynamicString path;
    FS_LocatorToPath(prefs, path, false);
    return path.CStr();
}

// Hands timer messages to the timer service, as the main loop does, so that the idle
// processing (and with it the slave's drain) runs.
void PumpFor(int32_t milliseconds)
{
    // The tick difference is taken unsigned, so a counter that wraps during the wait does no harm:
    // from 0xFFFFFFF0 to 0x10 gives 32 ms. The body runs before the first check, so even 0 ms
    // empties the queue once.
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A timer without a window has no window procedure to receive it, so dispatching it
            // would do nothing; its id goes to the timer service instead.
            if (message.message == WM_TIMER && !message.hwnd) {
                FWIdleTimerManagerPACNT::TimerFired(static_cast<uintptr_t>(message.wParam));
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (static_cast<int32_t>(GetTickCount() - start) < milliseconds);
}

// Tests the condition before pumping, so one that already holds costs no time, then pumps in
// slices of about 10 ms. At the deadline the condition is asked a last time and that answer is
// returned.
template <class Condition>
bool PumpUntil(Condition condition, int32_t milliseconds = 10000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (static_cast<int32_t>(GetTickCount() - start) >= milliseconds)
            return condition();
        PumpFor(10);
    }
    return true;
}

// Every message the program shows, answered with its default button.
class RecordingPresenter : public FWMessagePresenter {
public:
    // Install hands back the presenter it replaces, and the destructor puts that one back.
    // Recorders that overlap must therefore end in the reverse order of their creation, as locals
    // of a block do.
    RecordingPresenter() : fOld(Install(this)) {}
    ~RecordingPresenter() override { Install(fOld); }
    FWMessageButton Present(const FWMessageRequest& request) override
    {
        texts.push_back(request.Text().CStr());
        return request.DefaultButton();
    }
    std::vector<std::string> texts;

private:
    FWMessagePresenter* fOld;
};

// The port dialog, answered as the user would: each dialog takes the next answer (null
// presses Escape) and is recorded with its prompt and the text its field started with.
struct Question {
    std::string prompt;
    std::string preset;
};

// Opening the port dialog blocks the caller until it is answered, so the answers come from an idle
// process that runs inside the dialog's own loop. The object must exist before the dialog opens.
// Only the pointers to the answers are kept, so the strings must outlive it; an empty string is
// typed and confirmed, while null cancels.
class ScriptedAnswers : public FWIdleProcess {
public:
    // With a name, the first dialog is kept as that screenshot.
    explicit ScriptedAnswers(std::vector<const char*> answers, std::string shot = "")
        : fAnswers(std::move(answers)), fShot(std::move(shot))
    {
        Start();
    }
    ~ScriptedAnswers() override { Stop(); }

    void Idle() override
    {
        // The cast gives null both when no dialog is open and when the top one is of another kind,
        // so message boxes are left alone.
        FWGetTextDlog* dialog = dynamic_cast<FWGetTextDlog*>(FWModalDialog::GetTopDialog());
        // Each dialog once: the one answered may still be on top until its loop ends.
        if (!dialog || !dialog->IsShown() || dialog == fAnswered)
            return;
        // Kept only to be compared with the top dialog; it is not dereferenced later, as the
        // dialog may be gone by then.
        fAnswered = dialog;
        Question question;
        // The texts of all labels are joined without a separator, in the order of the view tree.
        for (StaticText* label : ViewsOf<StaticText>(*dialog))
            question.prompt += label->GetText().CStr();
        FWDynamicString preset;
        // Read before the answer replaces it, so the question records what the program itself put
        // in the field.
        dialog->GetTextField()->GetString(preset);
        question.preset = preset.CStr();
        questions.push_back(question);
        // A dialog beyond the end of the script is cancelled like one with a null answer, so an
        // unexpected question ends and shows up in the count of questions instead of blocking the
        // test.
        const char* answer = fAnswers.empty() ? nullptr : fAnswers.front();
        if (!fAnswers.empty())
            fAnswers.erase(fAnswers.begin());
        if (answer)
            dialog->GetTextField()->SetText(answer);
        // Taken after the answer is set, so the picture shows the answer and not the preset.
        // Clearing the name afterwards limits it to the first dialog.
        if (!fShot.empty()) {
            dialog->InvalidateRect(nullptr);
            RedrawWindow(dialog->GetHWND(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            int32_t width = 0, height = 0;
            const std::vector<uint32_t> pixels = CaptureWindow(dialog->GetHWND(), width, height);
            EXPECT_TRUE(Screenshot::Save(fShot, width, height, pixels));
            fShot.clear();
        }
        // Posted rather than sent, so the dialog handles the key from its message loop after Idle
        // has returned, not in the middle of it.
        PostMessageA(dialog->GetHWND(), WM_KEYDOWN, answer ? VK_RETURN : VK_ESCAPE, 1);
    }

    std::vector<Question> questions;

private:
    template <class V>
    static std::vector<V*> ViewsOf(FWWindow& window)
    {
        std::vector<V*> views;
        PreorderTraversal<FWView> walk(window.ViewMngr().GetViewTree(), false);
        for (FWView* view = walk.First(); view; view = walk.Next())
            if (V* found = dynamic_cast<V*>(view))
                views.push_back(found);
        return views;
    }

    std::vector<const char*> fAnswers;
    std::string fShot;
    FWGetTextDlog* fAnswered = nullptr;
};

// The slave's preferences as they were, put back at the end.
class KeptPrefs {
public:
    // The file is read whole here and written back by the destructor, which also runs when an
    // ASSERT leaves the test early. Tests declare this object before their first write to the
    // preferences.
    KeptPrefs() : fBytes(ReadWholeFile(PrefsPath())) {}
    ~KeptPrefs() { WriteWholeFile(PrefsPath(), fBytes); }

private:
    std::string fBytes;
};

// One application serves all tests: it starts before the first and ends after the last. Whatever a
// test changes in the window or the preferences is therefore seen by the tests after it.
class SlaveAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The tests compare layout coordinates with captured pixels one to one, so the scale is
        // fixed before the application exists.
        FWFixDisplayScale(1.0f);
        Rs_SlavePackage::Init();
        ASSERT_TRUE(FWApp::InitPlatform());
        Rs_SlaveSettings settings;
        settings.port = FreePort();
        settings.requestTimeOut = 30;   // a stuck test fails instead of hanging
        gApp = new Sg_App(settings);
        ASSERT_TRUE(FWApp::PlatformStarted());
        gApp->Startup();
        // Lets the idle processing run before the first test: a window's master, job and state
        // lines read "None" until a status reaches it, and the first test expects "Waiting".
        PumpFor(100);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the application ends while the package it uses is still
        // initialised.
        FWApp::TerminateApplication();
        gApp = nullptr;
        Rs_SlavePackage::CleanUp();
    }
    static inline Sg_App* gApp = nullptr;
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new SlaveAppEnvironment);

// Valid only between the environment's SetUp and TearDown; before and after, the pointer is null.
Sg_App& App()
{
    return *SlaveAppEnvironment::gApp;
}

Sg_Window& Window()
{
    return *App().GetWindow();
}

std::string Line(Sg_Window::Line line)
{
    return Window().LineText(line);
}

// A master in the same process as the slave, connected through the port the running core reports.
// The window follows its requests only while the test pumps messages, so each request is followed
// by a PumpUntil before the lines are read.
class TestMaster : public RCP_RenderControl {
public:
    explicit TestMaster(int32_t id)
        : RCP_RenderControl(Net_Address("127.0.0.1", App().GetCore().GetPort()), id)
    {
        GetTransport().SetTimeOut(30);
    }
    void Progress(const char*, bool, int32_t, int32_t) override {}
};

// Packs the channels as 0xRRGGBB, the form of the captured pixels: 30, 90, 90 becomes 0x1E5A5A.
// The fourth component is left out.
uint32_t FrameworkRgb(const FWColor& color)
{
    return (uint32_t(color.red) << 16) | (uint32_t(color.green) << 8) | color.blue;
}

// Repaints the whole window before capturing it, which would also wipe stale pixels; a test that
// looks for leftovers has to capture by itself.
std::vector<uint32_t> WindowShot(const std::string& name, int32_t& width, int32_t& height)
{
    HWND native = Window().GetHWND();
    Window().InvalidateRect(nullptr);
    RedrawWindow(native, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(20);
    std::vector<uint32_t> pixels = CaptureWindow(native, width, height);
    EXPECT_TRUE(Screenshot::Save(name, width, height, pixels)) << name;
    return pixels;
}

} // namespace

// Depends on running before the test that acquires the slave: after a release the lines read
// "None" and "Released from last master", not the opening texts checked here.
TEST(SlaveWindow, OpensWithItsTitleFrameBackgroundAndLines)
{
    EXPECT_STREQ(Window().GetTitle().CStr(), "Halvorn Drovemark Slave");
    EXPECT_TRUE(Window().IsShown());
    // The frame rectangle 50, 50, 450, 200: the native window is two pixels larger than
    // the content (its border) and the program's frame is fitted around it.
    RECT outer;
    GetWindowRect(Window().GetHWND(), &outer);
    // 450 - 50 = 400 and 200 - 50 = 150, each with one border pixel on either side.
    EXPECT_EQ(outer.right - outer.left, 400 + 2);
    EXPECT_EQ(outer.bottom - outer.top, 150 + 2);
    RECT frameClient;
    GetClientRect(Win32_Private::Instance().GetFrameHWND(), &frameClient);
    EXPECT_EQ(frameClient.right - frameClient.left, outer.right - outer.left);
    EXPECT_EQ(frameClient.bottom - frameClient.top, outer.bottom - outer.top);

    // The expected text comes from the program's own function, so the check after it pins the
    // label literally. A search with rfind from position 0 can match only at the start.
    EXPECT_EQ(Line(Sg_Window::kSlaveLine),
              Sg_SlaveLineText(Net_GetLocalAddress(), App().GetCore().GetPort()));
    EXPECT_EQ(Line(Sg_Window::kSlaveLine).rfind("Slave:  ", 0), 0u);
    EXPECT_EQ(Line(Sg_Window::kMasterLine), "Master:  No Master");
    EXPECT_EQ(Line(Sg_Window::kJobLine), "Job:  No Job");
    EXPECT_EQ(Line(Sg_Window::kStateLine), "Status:  Waiting");
    // Each line at its place in the content, one below the other.
    const int16_t tops[] = {15, 40, 65, 90};
    for (int32_t i = 0; i < Sg_Window::kLineCount; ++i) {
        const FWRect rect = Window().GetLine(static_cast<Sg_Window::Line>(i))->Rect();
        EXPECT_EQ(rect.left, 10) << i;
        EXPECT_EQ(rect.top, tops[i]) << i;
    }

    // The background (0, 30, 90, 90) is the content's, as Drovemark's is: the lines stand on
    // it; the title strip keeps the framework's colours.
    EXPECT_EQ(FrameworkRgb(Window().GetEraseColor()), 0x1E5A5Au);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = WindowShot("SlaveWindow.Waiting", width, height);
    // The pixels are one row after another, so a wrong width would make every lookup below read
    // the wrong place.
    ASSERT_EQ(width, 402);
    const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; };
    const uint32_t strip = at(300, 9);
    EXPECT_TRUE(strip == FrameworkRgb(Window().GetBackColor()) || strip == FrameworkRgb(Window().GetSecondColor()))
        << std::hex << strip;
    const uint32_t face = at(300, 130);
    EXPECT_EQ(face, 0x1E5A5Au);
    int32_t ink = 0;
    // Insets of 3 and 25 and the line's place at 10, 15 give the start, and the lookup adds 1 for
    // the border: the first pixel read is 14, 41. The area is 50 by 13 pixels, of which more than
    // 20 must differ from the background.
    for (int32_t y = 25 + 15; y < 25 + 28; ++y)
        for (int32_t x = 3 + 10; x < 3 + 60; ++x)
            ink += at(x + 1, y + 1) != face;
    EXPECT_GT(ink, 20) << "no text on the slave line";
}

// Contrast as the user sees it, read from the drawn pixels: each line on the background, the
// title on its strip while the window is active and while it is not.
TEST(SlaveWindow, TheLinesAndTheTitleReadOnWhatTheyStandOn)
{
    const FWRect content = Window().GetContentRect();
    for (bool active : {true, false}) {
        Window().Activate(active);
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> pixels =
            WindowShot(active ? "SlaveWindow.Active" : "SlaveWindow.Inactive", width, height);
        FWRect title;
        Window().TitleRect(title);
        // Moves the title into the capture's coordinates: the corner of the content rectangle
        // lands on pixel 1, 1, just inside the border.
        title.Offset(static_cast<int16_t>(1 - content.left), static_cast<int16_t>(1 - content.top));
        const DrawnContrast::Reading read =
            DrawnContrast::Measure(pixels, width, title.left, title.top, title.right, title.bottom);
        EXPECT_GT(read.inkPixels, 20) << "active " << active;
        EXPECT_GE(read.ratio, DrawnContrast::kReadable)
            << "title, active " << active << ": " << std::hex << read.ink << " on " << read.background;
        for (int32_t i = 0; i < Sg_Window::kLineCount; ++i) {
            const FWRect line = Window().GetLine(static_cast<Sg_Window::Line>(i))->Rect();
            // From a line's coordinates to the capture's: the inset of the view area plus the
            // border pixel.
            const int32_t h = Window().SideInset() + 1, v = Window().TopInset() + 1;
            const DrawnContrast::Reading ink = DrawnContrast::Measure(
                pixels, width, line.left + h, line.top + v, line.right + h, line.bottom + v);
            EXPECT_EQ(ink.background, 0x1E5A5Au) << "line " << i;
            EXPECT_GT(ink.inkPixels, 10) << "line " << i;
            EXPECT_GE(ink.ratio, DrawnContrast::kReadable)
                << "line " << i << ": " << std::hex << ink.ink << " on " << ink.background;
        }
    }
    // The window is shared, so it is left active for the tests that follow.
    Window().Activate(true);
}

// A shorter text leaves nothing of the longer one before it, its shadow included, once the
// window has drawn what was invalidated.
TEST(SlaveWindow, AShorterLineLeavesNoPixelOfTheLongerOne)
{
    // Hands the window a status directly, past the slave's core. Only the state is set, so the
    // other lines keep their text.
    const auto show = [](const char* state) {
        Sg_StatusLines lines;
        lines.Set(Sg_StatusLines::kState, state);
        Window().ShowStatus(lines);
    };
    show("Receiving file a_long_file_name, block 12345");
    // The long text must really be drawn first; if both changes fell into one repaint, there would
    // be nothing to leave behind and the test would prove nothing.
    PumpFor(50);
    show("Waiting");
    // Only what the window invalidated is drawn: no full redraw.
    RedrawWindow(Window().GetHWND(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(50);
    int32_t width = 0, height = 0;
    const std::vector<uint32_t> pixels = CaptureWindow(Window().GetHWND(), width, height);
    EXPECT_TRUE(Screenshot::Save("SlaveWindow.ShorterLine", width, height, pixels));
    const FWRect line = Window().GetLine(Sg_Window::kStateLine)->Rect();
    const int32_t h = Window().SideInset() + 1, v = Window().TopInset() + 1;
    int32_t stale = 0;
    // Scans from just right of the line's rectangle to shortly before the window's edge, and
    // slightly below the line to catch the shadow. The check against height keeps the index inside
    // the capture.
    for (int32_t y = line.top + v; y <= line.bottom + v + 1 && y < height; ++y)
        for (int32_t x = line.right + h + 2; x < width - 4; ++x)
            stale += pixels[static_cast<size_t>(y) * width + x] != 0x1E5A5Au;
    EXPECT_EQ(stale, 0) << "pixels of the longer text are left right of the shorter one";
    EXPECT_EQ(Line(Sg_Window::kStateLine), "Status:  Waiting");
}

TEST(SlaveWindow, EveryLineLiesInsideTheViewArea)
{
    // Compared with an empty list rather than by count, so that a failure prints what was found.
    EXPECT_EQ(ViewsOutsideTheViewArea(Window()), std::vector<std::string>{});
}

TEST(SlaveWindow, ANewWindowReadsNoneUntilTheFirstStatus)
{
    Sg_Window* window = new Sg_Window;
    window->SetSlaveLine("Slave:  10.1.2.3:1616");
    ASSERT_TRUE(window->Open(nullptr, FWRect(60, 60, 460, 210)));
    EXPECT_EQ(window->LineText(Sg_Window::kSlaveLine), "Slave:  10.1.2.3:1616");
    for (Sg_Window::Line line : {Sg_Window::kMasterLine, Sg_Window::kJobLine, Sg_Window::kStateLine})
        EXPECT_EQ(window->LineText(line), "None");
    // Only the changed lines change, each with its label.
    Sg_StatusLines lines;
    lines.Set(Sg_StatusLines::kState, "Rendering");
    window->ShowStatus(lines);
    EXPECT_EQ(window->LineText(Sg_Window::kMasterLine), "None");
    EXPECT_EQ(window->LineText(Sg_Window::kStateLine), "Status:  Rendering");
    // ShowStatus clears the change marks of the lines it has shown, so the same object can be
    // filled again and will pass on only what is new.
    EXPECT_FALSE(lines.IsChanged(Sg_StatusLines::kState));
    // Sent while the window is still whole, so that whoever depends on it can let go before the
    // delete.
    window->BroadcastMessage(Dependable::IsBeingDeleted);
    delete window;
}

TEST(SlaveWindow, FollowsAMasterFromAcquireToRelease)
{
    const std::string input = ProgramFolder() + "scene.bin";
    WriteWholeFile(input, std::string(3000, 's'));
    FS_Locator local;
    FS_PathToLocator(local, input.c_str());
    {
        TestMaster master(kMasterA);
        // The window shows the second argument as the job; the longer first one does not appear in
        // it.
        master.Acquire("Shot20261217101500", "Shot");
        ASSERT_TRUE(PumpUntil([] { return Line(Sg_Window::kStateLine) == "Status:  Acquired by a master"; }))
            << Line(Sg_Window::kStateLine);
        // Read without a further wait: the master and job lines have to arrive no later than the
        // state line just waited for.
        EXPECT_EQ(Line(Sg_Window::kMasterLine), "Master:  10.0.0.1");
        EXPECT_EQ(Line(Sg_Window::kJobLine), "Job:  Shot");

        // Another master is told that the slave is busy; the window stays as it was.
        {
            TestMaster other(kMasterB);
            EXPECT_THROW(other.Acquire("Other20261217101500", "Other"), RCP_SlaveIsBusyX);
        }
        // Gives a wrong update time to reach the window; without pumping, the old lines would pass
        // the check simply because nothing had been drained.
        PumpFor(100);
        EXPECT_EQ(Line(Sg_Window::kMasterLine), "Master:  10.0.0.1");
        EXPECT_EQ(Line(Sg_Window::kJobLine), "Job:  Shot");

        master.SendFile(local, "mat_scene");
        // Waits for the beginning only and compares the whole line afterwards, so a wrong name or
        // block fails at once with both texts instead of running into the timeout.
        ASSERT_TRUE(PumpUntil([] { return Line(Sg_Window::kStateLine).rfind("Status:  Receiving file", 0) == 0; }))
            << Line(Sg_Window::kStateLine);
        EXPECT_EQ(Line(Sg_Window::kStateLine), "Status:  Receiving file mat_scene, block 0");
        int32_t width = 0, height = 0;
        WindowShot("SlaveWindow.AcquiredByAMaster", width, height);

        master.Release();
        ASSERT_TRUE(PumpUntil([] { return Line(Sg_Window::kStateLine) == "Status:  Released from last master"; }))
            << Line(Sg_Window::kStateLine);
        EXPECT_EQ(Line(Sg_Window::kMasterLine), "Master:  None");
        EXPECT_EQ(Line(Sg_Window::kJobLine), "Job:  None");
    }
    DeleteFileA(input.c_str());
}

TEST(SlaveMenu, FileHoldsSetPortNumberASeparatorAndQuit)
{
    FWOpMenu* root = FWMenuMgr::Instance().GetMenu();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName().CStr(), "Menu Root");
    ASSERT_EQ(root->CountChildren(), 1);
    FWUserOp* file = root->FirstChild();
    EXPECT_STREQ(file->GetName().CStr(), "File");
    ASSERT_EQ(file->CountChildren(), 3);
    FWUserOp* port = file->FirstChild();
    FWUserOp* separator = port->Next();
    FWUserOp* quit = separator->Next();
    EXPECT_STREQ(port->GetName().CStr(), "Set Port Number...");
    EXPECT_STREQ(separator->GetName().CStr(), "-----------");
    EXPECT_NE(separator->GetFlags() & FWUserOp::kSeparator, 0u);
    EXPECT_STREQ(quit->GetName().CStr(), "Quit");
    EXPECT_EQ(quit->KeyChar(), 'Q');
    EXPECT_EQ(quit->KeyModifiers(), 0x100);

    // The command asks with the current port; a refused answer keeps the slave running.
    KeptPrefs kept;
    // A known port is stored first, so that the dialog's preset can be checked.
    Rs_WriteSlavePort(1616);
    RecordingPresenter presenter;
    ScriptedAnswers answers({"1023"}, "SlaveWindow.SetPortNumberDialog");
    // Returns only after the dialog and the message have been answered, which is why both helpers
    // are in place before it.
    EXPECT_TRUE(FWMenuMgr::Instance().DoCommandByName(Sg_App::kPortCommand));
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0].prompt, "Enter the port number");
    EXPECT_EQ(answers.questions[0].preset, "1616");
    EXPECT_EQ(presenter.texts, std::vector<std::string>{"Invalid Port Number!"});
    EXPECT_EQ(Rs_ReadSlavePort(), 1616);
    // An accepted port makes the program quit so that it can be restarted; these two checks show
    // that a refused one does not.
    EXPECT_TRUE(App().GetCore().IsListening());
    EXPECT_FALSE(FWEventDispatcher::Instance().IsQuitting());
}

TEST(SlavePortDialog, AnswersAndWhatTheyStore)
{
    KeptPrefs kept;
    // The large numbers probe overflow: 65536 would become 0 in 16 bits, and 4294975376 is 2^32 +
    // 8080, which would pass as 8080 if cut to 32 bits. The accepted port stands last because the
    // file is checked after the loop.
    const struct {
        const char* answer;   // null: cancelled
        const char* message;  // null: none
        uint16_t stored;
    } cases[] = {
        {"", "Invalid Port Number!", 1616},      {"abc", "Invalid Port Number!", 1616},
        {"-5", "Invalid Port Number!", 1616},    {"1023", "Invalid Port Number!", 1616},
        {"65536", "Invalid Port Number!", 1616}, {"4294975376", "Invalid Port Number!", 1616},
        {nullptr, nullptr, 1616},
        {"8080", "Please restart Drovemark Slave!", 8080},
    };
    for (const auto& c : cases) {
        Rs_WriteSlavePort(1616);
        RecordingPresenter presenter;
        ScriptedAnswers answers({c.answer});
        const bool stored = Sg_AskPort("Enter the port number");
        const char* shown = c.answer ? c.answer : "(cancel)";
        // Each refused or cancelled answer leaves 1616 in place, so a different stored value marks
        // the case where Sg_AskPort must return true.
        EXPECT_EQ(stored, c.stored != 1616) << shown;
        EXPECT_EQ(presenter.texts, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << shown;
        EXPECT_EQ(Rs_ReadSlavePort(), c.stored) << shown;
        // Exactly one dialog: a refused answer is not followed by a second question.
        ASSERT_EQ(answers.questions.size(), 1u);
        EXPECT_EQ(answers.questions[0].preset, "1616");
    }
    // The port is in the last two bytes, high byte first: 8080 is 0x1F90. The length is given
    // because the literal starts with zero bytes, at which a plain C string would end.
    EXPECT_EQ(ReadWholeFile(PrefsPath()), std::string("\x00\x00\x00\x01\x1F\x90", 6));
}

TEST(SlaveStartup, ATakenPortOrAnotherRendererTellsTheUserAndEndsTheStart)
{
    KeptPrefs kept;
    Rs_WriteSlavePort(1616);
    {
        RecordingPresenter presenter;
        ScriptedAnswers answers({"8080"});
        // The start result is passed in directly, so no port has to be occupied, and the shared
        // application goes on running on its own port.
        EXPECT_FALSE(App().TakeStartResult(Sg_SlaveCore::kPortInUse));
        ASSERT_EQ(answers.questions.size(), 1u);
        EXPECT_EQ(answers.questions[0].prompt, "The port number is already in use, please enter another one");
        EXPECT_EQ(presenter.texts, std::vector<std::string>{"Please restart Drovemark Slave!"});
        EXPECT_EQ(Rs_ReadSlavePort(), 8080);
    }
    {
        // A cancelled question ends the start all the same.
        RecordingPresenter presenter;
        ScriptedAnswers answers({nullptr});
        EXPECT_FALSE(App().TakeStartResult(Sg_SlaveCore::kPortInUse));
        EXPECT_TRUE(presenter.texts.empty());
    }
    {
        RecordingPresenter presenter;
        EXPECT_FALSE(App().TakeStartResult(Sg_SlaveCore::kOtherRenderer));
        EXPECT_EQ(presenter.texts, std::vector<std::string>{
                                       "A Pixlor of another version is running. Quit it and start "
                                       "Drovemark Slave again."});
        EXPECT_TRUE(App().TakeStartResult(Sg_SlaveCore::kRunning));
        // Still the one message from the call before: a successful start adds none.
        EXPECT_EQ(presenter.texts.size(), 1u);
    }
}

TEST(SlaveAbout, NamesTheProgram)
{
    RecordingPresenter presenter;
    App().DoAbout();
    ASSERT_EQ(presenter.texts.size(), 1u);
    // Only the beginning is fixed; the rest of the text may change without failing the test.
    EXPECT_EQ(presenter.texts[0].rfind("Halvorn Drovemark Slave", 0), 0u) << presenter.texts[0];
    EXPECT_STREQ(App().GetShortTitle().CStr(), "Drovemark Slave");
    EXPECT_STREQ(App().GetLongTitle().CStr(), "Drovemark Slave");
}
