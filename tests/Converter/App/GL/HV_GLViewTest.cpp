// The OpenGL view in a shown window: a lit quad and the axis colours drawn through it under
// Mesa, the grey view without procedures, the procedures told of clicks and movement, a
// context that cannot be created, and the view's factory and stored record.

#include "GLTestSupport.h"

#include "FWEventDispatcher.h"
#include "FWResourceFile.h"
#include "Win32_FWEvents.h"
#include "FWViewFactories.h"
#include "SettingsDialogTestSupport.h"
#include "GL_Context.h"
#include "HV_GLView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace GLTest;
using namespace WidgetTest;

namespace {

// The colour expected wherever the view paints itself, without a draw procedure.
const uint32_t kGrey = FrameworkTest::Rgb(127, 127, 127);

// Sets up a report window for views that the tests add to its tree and take out again with
// RemoveView. After each test the shared rendering context must have no users left.
class GLViewTest : public GLCallsTest {
protected:
    void SetUp() override
    {
        GLCallsTest::SetUp();
        HV_GLViewRegisterFactory();
        window = OpenReportWindow(420, 260);
    }
    void TearDown() override
    {
        // The window has to be gone before the count is checked, and the base pumps the pending
        // messages in between.
        window.reset();
        GLCallsTest::TearDown();
        EXPECT_EQ(Engine3D::GL_SharedContextCount(), 0);
    }

    // The view joins the window's tree and gets its rectangle in window coordinates. No OpenGL
    // context exists yet; the first PrepareContext that succeeds makes it.
    HV_GLView* AddView(const FWRect& rect)
    {
        HV_GLView* view = AddToTree<HV_GLView>(*window);
        view->SetWindow(window.get());
        view->SetRect(rect);
        return view;
    }
    void RemoveView(HV_GLView* view)
    {
        // Detached first, so that the tree does not keep a pointer to a deleted view. Deleting the
        // view also takes its context and its child window away.
        view->Detach();
        delete view;
    }

    ReportWindowPtr window;
};

// What the procedures were told.
struct Told {
    HV_GLView* view;
    uint16_t flags;
    int32_t h;
    int32_t v;
    int32_t phase;   // 0 for a mouse-down
};
// The procedures are plain functions without a user argument, so what they record goes into
// globals. Tests that read the list clear it first.
std::vector<Told> gTold;
// What RecordMouseDown answers to the view; the tests set it before they click.
bool gMouseDownAnswer = false;

bool RecordMouseDown(HV_GLView* view, uint16_t flags, int32_t h, int32_t v)
{
    // Clicks and moves go into one list, so that their order can be checked too; the 0 marks the
    // click.
    gTold.push_back({view, flags, h, v, 0});
    return gMouseDownAnswer;
}

void RecordMouse(HV_GLView* view, uint16_t flags, int32_t h, int32_t v, int32_t phase)
{
    gTold.push_back({view, flags, h, v, phase});
}

// Counts the calls of the draw procedure. The tests ask for at least one, because the number of
// paints is not fixed.
int gDraws = 0;
// Draws nothing on purpose: whatever shows in the view's place was not painted by the procedure.
void CountDraw(HV_GLView*) { ++gDraws; }

// A quad lit head-on by a white directional light, and the three axes as lines in red,
// green and blue, into a viewport of -1..1.
void DrawLitQuadAndAxes()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const GLfloat none[] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat towardsViewer[] = {0.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat material[] = {0.8f, 0.4f, 0.2f, 1.0f};
    // The model's ambient light and the light's own ambient and specular parts are black, so the
    // quad's colour comes from the diffuse term alone and can be worked out exactly.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    // The last component, 0, makes this a direction and not a place. OpenGL transforms it by the
    // modelview matrix in force at this call, so the identity has to be loaded before.
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBegin(GL_QUADS);
    // The normal points straight at the light, so the diffuse factor is 1 and the colour is the
    // material's: 0.8, 0.4 and 0.2 of 255 give 204, 102 and 51.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    // While lighting is on, the vertex colours set by glColor3f would not be used and the axes
    // would lose theirs.
    glDisable(GL_LIGHTING);

    // Three pixels wide, so a probe on the line's centre still hits it when rasterisation shifts
    // it slightly. The width goes back to 1 afterwards, since it is state of the shared context.
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);   // x
    glVertex2f(-0.9f, -0.8f);
    glVertex2f(0.9f, -0.8f);
    glColor3f(0.0f, 1.0f, 0.0f);   // y
    glVertex2f(-0.8f, -0.9f);
    glVertex2f(-0.8f, 0.9f);
    glColor3f(0.0f, 0.0f, 1.0f);   // z, seen end-on, drawn across the top
    glVertex2f(-0.7f, 0.8f);
    glVertex2f(0.9f, 0.8f);
    glEnd();
    glLineWidth(1.0f);
}

void DrawPreview(HV_GLView* view)
{
    // Counted before the context is prepared, so a call is noticed even when nothing can be drawn.
    ++gDraws;
    if (!view->PrepareContext())
        return;
    DrawLitQuadAndAxes();
    glFinish();
    view->SwapBuffers();
}

} // namespace

TEST_F(GLViewTest, ALitQuadAndTheAxisColoursDrawUnderMesa)
{
    // 200 x 150 pixels: the axes lie at 10 % of the width and height from the edges.
    HV_GLView* view = AddView(FWRect(40, 30, 240, 180));
    ASSERT_TRUE(view->PrepareContext());
    DrawLitQuadAndAxes();
    glFinish();
    struct Probe {
        // Measured in pixels from the bottom left. An axis at -0.8 lies at (1 - 0.8) / 2 = 10 %,
        // which is 20 of 200 across and 15 of 150 up; the one at 0.8 lies at 135. The background
        // probe at 140 is above that line and clear of the quad, which ends at 0.5.
        const char* what;
        int32_t x, y;
        uint32_t colour;
    } const probes[] = {
        {"the lit quad: the material's diffuse colour", 100, 75, FrameworkTest::Rgb(204, 102, 51)},
        {"the background", 100, 140, FrameworkTest::Rgb(0, 0, 0)},
        {"the x axis", 120, 15, FrameworkTest::Rgb(255, 0, 0)},
        {"the y axis", 20, 50, FrameworkTest::Rgb(0, 255, 0)},
        {"the z axis", 120, 135, FrameworkTest::Rgb(0, 0, 255)},
    };
    for (const Probe& p : probes) {
        // Read from the back buffer, before a swap leaves its content undefined.
        const uint32_t pixel = ReadPixel(p.x, p.y);
        EXPECT_TRUE(Near(pixel, p.colour)) << p.what << ": " << Hex(pixel);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Drawn through the view when the window is painted; the picture kept is the window
    // with the view's frame where its child window lies.
    view->SetDrawProc(DrawPreview);
    gDraws = 0;
    Repaint(*window);
    EXPECT_GE(gDraws, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The bare drawing function is passed here, not DrawPreview: the helper prepares the context,
    // reads the pixels and then swaps by itself, and DrawPreview would swap before the reading.
    ShootWithGLView(*window, *view, "GLViewTest_LitQuadAndAxes", DrawLitQuadAndAxes);
    RemoveView(view);
}

TEST_F(GLViewTest, AViewWithoutProceduresIsGreyReportsClicksAndIgnoresMoves)
{
    HV_GLView* view = AddView(FWRect(20, 20, 120, 100));
    EXPECT_EQ(view->GetContext(), nullptr);
    const FrameworkTest::WindowPixels pixels = Shoot(*window, "GLViewTest_GreyView");
    // The view covers 20 to 120 across and 20 to 100 down: this is its centre, the next is its
    // first corner, and the third lies 10 units beyond its right edge.
    EXPECT_EQ(PixelAt(pixels, *window, 70, 60), kGrey);
    EXPECT_EQ(PixelAt(pixels, *window, 20, 20), kGrey);
    EXPECT_NE(PixelAt(pixels, *window, 130, 60), kGrey);

    ScriptedInputSource input;
    input.Now().MouseAtFrame(FramePoint(*window, FWPoint(50, 50)).h, FramePoint(*window, FWPoint(50, 50)).v);
    FWInputSourceScope scope(&input);
    EXPECT_TRUE(view->MouseEntered());
    EXPECT_TRUE(view->AdjustCursor());
    EXPECT_TRUE(view->ResetCursor());
    // This point stands for no last position. Without a mouse procedure, entering and moving leave
    // it as it was.
    EXPECT_EQ(view->GetLastMousePoint(), FWPoint(-32000, -32000));

    for (int click = 1; click <= 2; ++click) {
        FWEvent press = PressEvent(*window, FWPoint(50, 50));
        EXPECT_TRUE(view->MouseDown(press));
        // The hit is reported once for each press, although there is no procedure to ask.
        ASSERT_EQ(window->hits.size(), static_cast<size_t>(click));
        EXPECT_EQ(window->hits.back(), view);
    }
    // Nothing made a context: the view draws nothing of OpenGL's.
    EXPECT_EQ(view->GetContext(), nullptr);
    // Without a context this must pass quietly.
    view->SwapBuffers();
    EXPECT_FALSE(HV_GLView().PrepareContext()) << "a view outside a window";
    RemoveView(view);
}

TEST_F(GLViewTest, TheProceduresAreToldOfClicksAndOfMovesToNewPoints)
{
    HV_GLView* view = AddView(FWRect(20, 20, 220, 170));
    view->SetMouseDownProc(RecordMouseDown);
    view->SetMouseProc(RecordMouse);
    gTold.clear();
    gMouseDownAnswer = false;

    ScriptedInputSource input;
    const FWPoint at = FramePoint(*window, FWPoint(60, 70));
    // The mouse is scripted in the frame's coordinates, so the window point goes through
    // FramePoint. Shift is held to put a bit into the flag word.
    input.Now().MouseAtFrame(at.h, at.v).Press(VK_SHIFT);
    FWInputSourceScope scope(&input);

    EXPECT_TRUE(view->MouseEntered());
    EXPECT_TRUE(view->AdjustCursor());   // the same point: nothing
    // One call for two: entering stored the point, and the cursor call found the mouse still
    // there.
    ASSERT_EQ(gTold.size(), 1u);
    EXPECT_EQ(gTold[0].phase, HV_GLView::kMouseEnteredPhase);
    EXPECT_EQ(gTold[0].flags, 0x01);
    EXPECT_EQ(gTold[0].h, 60);
    EXPECT_EQ(gTold[0].v, 70);
    EXPECT_EQ(view->GetLastMousePoint(), FWPoint(60, 70));

    const FWPoint next = FramePoint(*window, FWPoint(61, 70));
    // One unit to the right is enough to count as a new point. Shift is released, so the flags
    // must follow the present state of the keys.
    input.Now().MouseAtFrame(next.h, next.v).Release(VK_SHIFT);
    EXPECT_TRUE(view->AdjustCursor());
    ASSERT_EQ(gTold.size(), 2u);
    EXPECT_EQ(gTold[1].phase, HV_GLView::kMouseMovedPhase);
    EXPECT_EQ(gTold[1].flags, 0x00);
    EXPECT_EQ(gTold[1].h, 61);

    // Leaving is told; the last point stays.
    EXPECT_TRUE(view->ResetCursor());
    ASSERT_EQ(gTold.size(), 3u);
    EXPECT_EQ(gTold[2].phase, HV_GLView::kMouseLeftPhase);
    EXPECT_EQ(view->GetLastMousePoint(), FWPoint(61, 70));

    // A click hands on the flag word and the point, reports the hit and forgets the last
    // point, so the next move is told even at the same place.
    FWEvent press(FWEvent::kMouseDown, window.get(), 0x1200);
    press.local = FWPoint(61, 70);
    EXPECT_TRUE(view->MouseDown(press));
    ASSERT_EQ(gTold.size(), 4u);
    EXPECT_EQ(gTold[3].phase, 0);
    EXPECT_EQ(gTold[3].flags, 0x13);
    EXPECT_EQ(gTold[3].h, 61);
    EXPECT_EQ(gTold[3].v, 70);
    EXPECT_EQ(window->hits.size(), 1u);
    EXPECT_EQ(view->GetLastMousePoint(), FWPoint(-32000, -32000));
    EXPECT_TRUE(view->AdjustCursor());
    ASSERT_EQ(gTold.size(), 5u);
    EXPECT_EQ(gTold[4].phase, HV_GLView::kMouseMovedPhase);

    // A procedure that answers true has the hit reported once more.
    gMouseDownAnswer = true;
    EXPECT_TRUE(view->MouseDown(press));
    // One hit came from the first click. This click adds the usual one and another for the answer
    // true, which makes 3.
    EXPECT_EQ(window->hits.size(), 3u);

    // Without procedures again, nothing is told.
    view->SetMouseProc(nullptr);
    view->SetMouseDownProc(nullptr);
    EXPECT_TRUE(view->MouseEntered());
    EXPECT_TRUE(view->MouseDown(press));
    // Five calls were recorded before, and the click answered with true was the sixth; the two
    // calls without procedures add none.
    EXPECT_EQ(gTold.size(), 6u);
    RemoveView(view);
}

// PrepareContext turns a failure into the answer false, whereas the view's SwapBuffers lets the
// exception through. The test follows one view through both, with the system calls failing and
// working in turn.
TEST_F(GLViewTest, AContextThatCannotBeCreatedLeavesTheViewGreyAndIsTriedAgain)
{
    HV_GLView* view = AddView(FWRect(20, 20, 120, 100));
    Engine3D::GL_GetSystemCalls().createContext = FailCreateContext;
    EXPECT_FALSE(view->PrepareContext());
    EXPECT_FALSE(view->PrepareContext());
    EXPECT_EQ(Counts().createContext, 2) << "each preparation tries again";
    EXPECT_EQ(view->GetContext(), nullptr);
    // The failed attempts must not leave their child windows in the parent.
    EXPECT_TRUE(ChildGLWindows(window->GetHWND()).empty());
    EXPECT_NO_THROW(view->SwapBuffers());
    const FrameworkTest::WindowPixels pixels = Shoot(*window, "GLViewTest_NoContext");
    EXPECT_EQ(PixelAt(pixels, *window, 70, 60), kGrey);

    // Once the system gives one, the view draws.
    Engine3D::GL_GetSystemCalls().createContext = CountingCreate;
    EXPECT_TRUE(view->PrepareContext());
    EXPECT_NE(view->GetContext(), nullptr);
    EXPECT_EQ(ChildGLWindows(window->GetHWND()).size(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A failure to make it current later answers false and keeps the context.
    Engine3D::GL_GetSystemCalls().makeCurrent = FailMakeCurrent;
    Engine3D::GL_Context* context = view->GetContext();
    EXPECT_FALSE(view->PrepareContext());
    // The same pointer as before, so the context was kept and not made anew.
    EXPECT_EQ(view->GetContext(), context);
    Engine3D::GL_GetSystemCalls().makeCurrent = CountingMakeCurrent;

    // A swap failure reaches the caller of the view's swap.
    Engine3D::GL_GetSystemCalls().swapBuffers = FailSwapBuffers;
    try {
        view->SwapBuffers();
        ADD_FAILURE() << "no failure";
    } catch (const FWException& failure) {
        EXPECT_STREQ(failure.GetMessage(), "SwapBuffers failed");
    }
    Engine3D::GL_GetSystemCalls().swapBuffers = ::SwapBuffers;
    RemoveView(view);
    EXPECT_TRUE(ChildGLWindows(window->GetHWND()).empty());
}

TEST_F(GLViewTest, AClickOnTheChildWindowReachesTheViewAndAMovedViewTakesItAlong)
{
    HV_GLView* view = AddView(FWRect(20, 30, 220, 180));
    view->SetMouseDownProc(RecordMouseDown);
    gTold.clear();
    gMouseDownAnswer = false;
    ASSERT_TRUE(view->PrepareContext());
    const std::vector<HWND> children = ChildGLWindows(window->GetHWND());
    ASSERT_EQ(children.size(), 1u);

    // The press as the system reports it to the child window, in the child's pixels.
    ScriptedInputSource input;
    FWInputSourceScope scope(&input);
    MSG message = {};
    // The message names the child window, as Windows would deliver it, and lParam holds x = 5 in
    // its low word and y = 7 in its high word.
    message.hwnd = children[0];
    message.message = WM_LBUTTONDOWN;
    message.wParam = MK_LBUTTON;
    message.lParam = MAKELPARAM(5, 7);
    FWEvent event;
    bool keepWaiting = true;
    FWMessageToEvent(message, event, keepWaiting);
    ASSERT_EQ(event.type, FWEvent::kMouseDown);
    // The event must carry the framework window, although the message was meant for its child; the
    // dispatcher looks for the view from there.
    EXPECT_EQ(event.window, window.get());
    FWEventDispatcher::Instance().DispatchEvent(event);
    ASSERT_EQ(gTold.size(), 1u);
    EXPECT_EQ(gTold[0].view, view);
    // The child's pixel (5, 7) plus the view's origin (20, 30) gives the window point (25, 37).
    EXPECT_EQ(gTold[0].h, 25);
    EXPECT_EQ(gTold[0].v, 37);

    // A rectangle written by the settings dialog shows at the next preparation.
    view->SetRect(FWRect(60, 40, 160, 120));
    ASSERT_TRUE(view->PrepareContext());
    // The handle taken before the move is used again, so this also shows that the existing child
    // window was moved and not replaced.
    const RECT frame = ChildRect(children[0]);
    EXPECT_EQ(frame.left, window->SideInset() + 60);
    EXPECT_EQ(frame.top, window->TopInset() + 40);
    EXPECT_EQ(frame.right - frame.left, 100);
    EXPECT_EQ(frame.bottom - frame.top, 80);
    RemoveView(view);
}

TEST_F(GLViewTest, ADrawProcedureReplacesTheGrey)
{
    HV_GLView* view = AddView(FWRect(20, 20, 120, 100));
    view->SetDrawProc(CountDraw);
    gDraws = 0;
    const FrameworkTest::WindowPixels pixels = Shoot(*window, "GLViewTest_DrawProcedure");
    EXPECT_GE(gDraws, 1);
    // CountDraw paints nothing, so the missing grey shows that the view leaves its area to the
    // procedure.
    EXPECT_NE(PixelAt(pixels, *window, 70, 60), kGrey);
    RemoveView(view);
}

TEST_F(GLViewTest, TheFactoryMakesTheViewAndItStoresOnlyTheViewRecord)
{
    ObjectFactory<FWView>* factory = FindViewFactory(FWStr<255>("HV_GLView"));
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->Name().CStr(), "HV_GLView");
    // Create hands over a new object, which the pointer deletes at the end of the test.
    std::unique_ptr<FWView> made(factory->Create());
    HV_GLView* view = dynamic_cast<HV_GLView*>(made.get());
    ASSERT_NE(view, nullptr);
    FWStr<255> name;
    view->ClassName(&name);
    EXPECT_STREQ(name.CStr(), "HV_GLView");
    EXPECT_EQ(view->GetContext(), nullptr);
    EXPECT_EQ(view->GetDrawProc(), nullptr);
    EXPECT_EQ(view->GetLastMousePoint(), FWPoint(-32000, -32000));

    view->SetRect(FWRect(20, 10, 220, 110));
    view->SetID(1005);
    view->SetDrawProc(CountDraw);
    // The record equals the base view's, so the class stores nothing of its own, even with a
    // procedure set.
    EXPECT_EQ(RecordOf(*view), BaseRecordOf(*view));
    std::unique_ptr<HV_GLView> back = ReadBack<HV_GLView>(RecordOf(*view));
    EXPECT_EQ(back->Rect(), FWRect(20, 10, 220, 110));
    EXPECT_EQ(back->GetID(), 1005);
    EXPECT_EQ(back->GetDrawProc(), nullptr) << "the procedures are not stored";
    HV_GLViewRegisterFactory();   // a second call adds nothing
    // The same factory is found after the second registration, so the first was not replaced.
    EXPECT_EQ(FindViewFactory(FWStr<255>("HV_GLView")), factory);
}

// EditSettings reaches the interface editor's dialog through the framework's table.
namespace {

// Adds a named view with an ID, which the dialog shows in its fields and title. The table of
// settings dialogs is shared by the process, so it is emptied before and after each test. The view
// is removed before the base tears down, because the base destroys the window and then expects no
// context.
class GLViewSettingsTest : public GLViewTest {
protected:
    void SetUp() override
    {
        GLViewTest::SetUp();
        FWClearSettingsDialogs();
        view = AddView(FWRect(20, 10, 220, 110));
        view->SetID(1005);
        view->GetName()->Set("preview");
    }
    void TearDown() override
    {
        FWClearSettingsDialogs();
        RemoveView(view);
        GLViewTest::TearDown();
    }

    HV_GLView* view = nullptr;
};

// The editor's layouts, open while it lives.
class Layouts {
public:
    // A positive number means the file is open; the destructor closes it on that condition, so a
    // failed opening is harmless.
    Layouts() : fFile(FWResOpenResFileCPath("GLLayouts.rsrc")) {}
    ~Layouts()
    {
        if (fFile > 0)
            FWResCloseResFile(fFile);
    }
    bool IsOpen() const { return fFile > 0; }

private:
    int16_t fFile;
};

} // namespace

TEST_F(GLViewSettingsTest, EditSettingsRunsTheDialogAndOKWritesTheView)
{
    Layouts layouts;
    ASSERT_TRUE(layouts.IsOpen()) << "GLLayouts.rsrc is made by the build into the working folder";
    // No dialog is installed yet, so the call has to return without opening one.
    view->EditSettings();
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0) << "without the editor nothing opens";

    HV_GLViewInstallSettingsDialog();
    view->SetDrawProc(CountDraw);
    SettingsTest::PostedClicks clicks;
    std::string fields, widthAfterTyping;
    bool openAfterKeys = false;
    // EditSettings does not return until the dialog ends, so the driver works from inside its run.
    // Returning false asks for another pass; the last one clicks OK and returns true.
    SettingsTest::RunDriver driver([&](FWModalDialog& dialog, int32_t pass) {
        switch (pass) {
        case 0:
            // The fields hold left, top, right, bottom, width, height and name, in this order.
            for (int32_t id : {5, 6, 7, 8, 9, 10, 12})
                fields += SettingsTest::FieldText(dialog, id) + " ";
            // Field 7 is the right edge, 220. Three backspaces empty it and 300 is typed, so the
            // width has to follow as 300 - 20 = 280.
            SettingsTest::FocusAtEnd(dialog, 7);
            SettingsTest::PostKeys(dialog, "\b\b\b300");
            SettingsTest::PostVirtualKey(dialog, VK_RETURN);
            SettingsTest::PostVirtualKey(dialog, VK_ESCAPE);
            return false;
        // The keys are posted, not handled on the spot; this idle pass gives the dialog time to
        // work through them.
        case 1:
            return false;
        case 2:
            widthAfterTyping = SettingsTest::FieldText(dialog, 9);
            // Noted before the click on OK, so it tells whether Return or Escape had ended the
            // dialog.
            openAfterKeys = !dialog.IsDone();
            WidgetTest::Shoot(dialog, "GLViewSettingsTest_EditSettings");
            clicks.ClickOn<OKButton>(dialog);
            return true;
        }
        return false;
    });
    view->EditSettings();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.Title(), "HV_GLView (ID:1005)");
    EXPECT_EQ(fields, "20 10 220 110 200 100 preview ");
    EXPECT_EQ(widthAfterTyping, "280");
    EXPECT_TRUE(openAfterKeys) << "Return and Escape do not end it";
    // Only the right edge differs from the rectangle set up for the test, so the other fields were
    // written back unchanged.
    EXPECT_EQ(view->Rect(), FWRect(20, 10, 300, 110));
    EXPECT_EQ(view->GetDrawProc(), CountDraw) << "the view's own members stay";
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
}

TEST_F(GLViewSettingsTest, WithoutItsLayoutTheDialogIsRefused)
{
    // The test application's resource file has no 'WINT' 104: a dialog without buttons
    // could never be ended, so none is shown and the run ends at once.
    HV_GLViewInstallSettingsDialog();
    // The difference of two unsigned tick counts stays right when the counter wraps. Five seconds
    // is a generous bound for a run that should end at once.
    const DWORD start = GetTickCount();
    view->EditSettings();
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_EQ(FWModalDialog::GetOpenCount(), 0);
    // A refused dialog must not write its fields back: the rectangle and the name are those from
    // SetUp.
    EXPECT_EQ(view->Rect(), FWRect(20, 10, 220, 110));
    EXPECT_STREQ(view->GetName()->CStr(), "preview");
}
