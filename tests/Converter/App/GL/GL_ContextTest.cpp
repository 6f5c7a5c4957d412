// The rendering context module under Mesa: the pixel-format choice on described devices,
// one rendering context shared by every window context and deleted with the last, the
// child window over the view at the display scale, and every failure forced through the
// module's table of system calls.

#include "GLTestSupport.h"

#include "GL_Context.h"
#include "GL_ContextPACNT.h"
#include "GL_ExceptionX.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace GLTest;
using namespace WidgetTest;
using Engine3D::GL_Context;
using Engine3D::GL_ContextWindowPAC;

namespace {

// The three capabilities the chooser insists on. The cases below clear one at a time with & ~ and
// expect that format to be passed over, however many colour and depth bits it offers.
constexpr DWORD kUsable = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
// The generic flag alone stands for an unaccelerated format. It still qualifies, but loses to an
// accelerated one with the same bits.
constexpr DWORD kSoftware = kUsable | PFD_GENERIC_FORMAT;
constexpr DWORD kGenericAccelerated = kUsable | PFD_GENERIC_FORMAT | PFD_GENERIC_ACCELERATED;

// Platform() gives the general type, while the child window, the viewport and the rendering
// context are reached through the window's own type, hence the downcast.
GL_ContextWindowPAC* WindowPAC(GL_Context* context)
{
    return dynamic_cast<GL_ContextWindowPAC*>(context->Platform());
}

// Adds one report window to the counted system calls. The rendering context is shared by the whole
// process, so a context that outlived its test would distort the counts of the next one.
class GLContextTest : public GLCallsTest {
protected:
    void SetUp() override
    {
        GLCallsTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so a leftover context is
        // reported here and not as a puzzling wrong count later on.
        ASSERT_EQ(Engine3D::GL_SharedContextCount(), 0) << "a test left a context behind";
        window = OpenReportWindow(420, 260);
    }
    void TearDown() override
    {
        // The window goes while the counted calls are still installed; the base then restores the
        // system's calls and pumps the messages left over.
        window.reset();
        GLCallsTest::TearDown();
    }

    // The caller owns the context. Held in a local, it is destroyed at the end of the test body,
    // before TearDown destroys the window it was created on. A failed creation leaves here as an
    // exception.
    std::unique_ptr<GL_Context> Make(const FWRect& rect)
    {
        return std::unique_ptr<GL_Context>(GL_Context::Create(window.get(), rect));
    }

    ReportWindowPtr window;
};

} // namespace

TEST_F(GLContextTest, TheBestScoredFormatIsChosen)
{
    struct Case {
        const char* what;
        std::vector<PIXELFORMATDESCRIPTOR> formats;
        // Counted from 1, as DescribePixelFormat counts its formats; 0 means that none qualifies.
        // In the case of the last index, formats 1 to 4 each lack one requirement, so a loop that
        // stopped one short would answer 0 and not 5.
        int32_t chosen;
    } const table[] = {
        {"accelerated beats unaccelerated of the same bits",
         {Format(kSoftware, 32, 24), Format(kUsable, 32, 24)}, 2},
        {"the generic flag with the accelerated one counts as accelerated",
         {Format(kGenericAccelerated, 16, 16), Format(kSoftware, 32, 32)}, 1},
        {"equal scores keep the lower index",
         {Format(kUsable, 24, 16), Format(kUsable, 24, 16), Format(kUsable, 16, 24)}, 1},
        {"the depth counts up to the colour bits",
         {Format(kUsable, 16, 32), Format(kUsable, 24, 8)}, 1},
        {"an unaccelerated format when no accelerated one qualifies",
         {Format(kSoftware, 16, 16), Format(kUsable & ~PFD_DOUBLEBUFFER, 32, 24)}, 1},
        {"the last index counts",
         {Format(kUsable & ~PFD_DOUBLEBUFFER, 32, 24), Format(kUsable & ~PFD_DRAW_TO_WINDOW, 32, 24),
          Format(kUsable & ~PFD_SUPPORT_OPENGL, 32, 24), Format(kUsable, 32, 24, PFD_TYPE_COLORINDEX),
          Format(kSoftware, 8, 0)},
         5},
        {"nothing qualifies",
         {Format(kUsable & ~PFD_DOUBLEBUFFER, 32, 24), Format(kUsable, 32, 24, PFD_TYPE_COLORINDEX)}, 0},
        {"a device without formats", {}, 0},
    };
    // The replacement ignores the device context and answers from DescribedFormats(), which is why
    // the chooser can be called with a null one below.
    Engine3D::GL_GetSystemCalls().describePixelFormat = DescribedDevice;
    for (const Case& c : table) {
        DescribedFormats() = c.formats;
        EXPECT_EQ(Engine3D::GL_ChoosePixelFormat(nullptr), c.chosen) << c.what;
    }
    // The descriptor's size is the build's own.
    EXPECT_EQ(Counts().describeSize, sizeof(PIXELFORMATDESCRIPTOR));
}

TEST_F(GLContextTest, TwoContextsShareOneRenderingContext)
{
    std::unique_ptr<GL_Context> first = Make(FWRect(10, 10, 110, 90));
    std::unique_ptr<GL_Context> second = Make(FWRect(200, 10, 300, 90));
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 2);
    // Both contexts went through creation, yet the system was asked for a rendering context once.
    EXPECT_EQ(Counts().createContext, 1);
    EXPECT_EQ(Counts().formatCountQueries, 1) << "the second window reuses the chosen format";
    EXPECT_NE(Engine3D::GL_SharedContext(), nullptr);
    EXPECT_EQ(WindowPAC(first.get())->RenderingContext(), WindowPAC(second.get())->RenderingContext());
    EXPECT_EQ(ChildGLWindows(window->GetHWND()).size(), 2u);

    // A list compiled while the first window draws is drawn in the second.
    first->MakeCurrent();
    // Display lists belong to a rendering context. The list number means something while the
    // second window draws because both windows use the same one.
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glColor3ub(0, 200, 0);
    glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    glEndList();
    second->MakeCurrent();
    // With both matrices at identity, the rectangle from -1 to 1 covers the whole viewport, so the
    // pixel read below must lie inside it.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glCallList(list);
    glFinish();
    // The view is 100 by 80, so this is its centre. It is read before the swap, because the back
    // buffer's content is undefined afterwards.
    EXPECT_EQ(ReadPixel(50, 40), FrameworkTest::Rgb(0, 200, 0));
    second->SwapBuffers();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The list has to be deleted while a context is still current; the releases below take the
    // rendering context away.
    glDeleteLists(list, 1);

    // One gone: the rendering context stays; the last gone deletes it.
    first.reset();
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 1);
    EXPECT_NE(Engine3D::GL_SharedContext(), nullptr);
    EXPECT_EQ(Counts().deleteContext, 0);
    second.reset();
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 0);
    EXPECT_EQ(Engine3D::GL_SharedContext(), nullptr);
    EXPECT_EQ(Counts().deleteContext, 1);
    // Over both releases there was a single call with a null context, so the first release did not
    // take the current context away.
    EXPECT_EQ(Counts().makeCurrentNull, 1);
    EXPECT_TRUE(ChildGLWindows(window->GetHWND()).empty());

    // The next one chooses the pixel format again and makes a new rendering context.
    std::unique_ptr<GL_Context> third = Make(FWRect(10, 10, 110, 90));
    // The counters run on from the start of the test, so 2 means one more choice after the one
    // shared by the first pair.
    EXPECT_EQ(Counts().formatCountQueries, 2);
    EXPECT_EQ(Counts().createContext, 2);
    EXPECT_GT(Engine3D::GL_ChosenPixelFormat(), 0);
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 1);
}

TEST_F(GLContextTest, TheChildWindowLiesOnTheViewAtTheDisplayScale)
{
    {
        // The inner block destroys this context before the scale changes, so the one at 1.5 is
        // created from scratch. The odd width of 101 is there to make the scaled width a fraction.
        std::unique_ptr<GL_Context> context = Make(FWRect(10, 20, 111, 70));
        HWND child = WindowPAC(context.get())->ChildWindow();
        const RECT frame = ChildRect(child);
        EXPECT_EQ(frame.left, window->SideInset() + 10);
        EXPECT_EQ(frame.top, window->TopInset() + 20);
        EXPECT_EQ(frame.right - frame.left, 101);
        EXPECT_EQ(frame.bottom - frame.top, 50);
        int32_t x = 0, y = 0, width = 0, height = 0;
        WindowPAC(context.get())->GetViewport(x, y, width, height);
        EXPECT_EQ(width, 101);
        EXPECT_EQ(height, 50);
        EXPECT_EQ(GetParent(child), window->GetHWND());
    }
    FWFixDisplayScale(1.5f);
    std::unique_ptr<GL_Context> context = Make(FWRect(10, 20, 111, 70));
    const RECT frame = ChildRect(WindowPAC(context.get())->ChildWindow());
    // The size is scaled by itself: 101 * 1.5 = 151.5 is truncated to 151. Taking the difference
    // of truncated edges would give (3 + 111) * 1.5 = 171 less 19, which is 152.
    EXPECT_EQ(frame.right - frame.left, 151);
    EXPECT_EQ(frame.bottom - frame.top, 75);
    // (3 + 10) * 1.5 = 19.5 and (25 + 20) * 1.5 = 67.5, each truncated.
    EXPECT_EQ(frame.left, 19);
    EXPECT_EQ(frame.top, 67);
}

TEST_F(GLContextTest, TheChildWindowClassIsRegisteredOnFirstUseAndChecked)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    // No child window exists between tests, so the class can be taken away and made anew.
    UnregisterClassA("ChildGLWindow", module);
    Engine3D::GL_GetSystemCalls().registerClassEx = FailRegister;
    try {
        Make(FWRect(10, 10, 60, 60));
        ADD_FAILURE() << "a refused class made a context";
    } catch (const FWException& failure) {
        EXPECT_STREQ(failure.GetMessage(), "a child OpenGL window could not be created");
    }
    EXPECT_EQ(Counts().registerClass, 1);
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 0);

    Engine3D::GL_GetSystemCalls().registerClassEx = CountingRegister;
    std::unique_ptr<GL_Context> context = Make(FWRect(10, 10, 60, 60));
    // The refused attempt is included, because the failing form raises the same counter as the
    // counting one.
    EXPECT_EQ(Counts().registerClass, 2);
    EXPECT_EQ(Counts().registeredSize, sizeof(WNDCLASSEXA));
#ifdef _WIN64
    EXPECT_EQ(sizeof(WNDCLASSEXA), 80u);
#endif
    WNDCLASSEXA found;
    // GetClassInfoExA expects the structure's size to be filled in before the call.
    found.cbSize = sizeof found;
    ASSERT_TRUE(GetClassInfoExA(module, "ChildGLWindow", &found)) << "registered for the executable";
    // Windows sends double-click messages only to windows whose class has this style. The
    // comparison is exact, so a further style bit would fail it too.
    EXPECT_EQ(found.style, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(GetClassLongPtrA(WindowPAC(context.get())->ChildWindow(), GCLP_HMODULE),
              reinterpret_cast<LONG_PTR>(module));
    // Registered once: later contexts find it.
    std::unique_ptr<GL_Context> second = Make(FWRect(100, 10, 160, 60));
    EXPECT_EQ(Counts().registerClass, 2);
}

TEST_F(GLContextTest, EveryFailureRaisesItsTextAndLeavesNothingBehind)
{
    using Install = void (*)(Engine3D::GL_SystemCalls&);
    struct Case {
        const char* text;
        Install install;
    } const table[] = {
        {"could not set the current OpenGL context",
         [](Engine3D::GL_SystemCalls& c) { c.makeCurrent = FailMakeCurrent; }},
        {"there was no appropriate pixel format available",
         [](Engine3D::GL_SystemCalls& c) {
             // The one format on offer lacks double buffering, so the choice comes out as 0 and
             // the creation has to stop there.
             DescribedFormats() = {Format(kUsable & ~PFD_DOUBLEBUFFER, 32, 24)};
             c.describePixelFormat = DescribedDevice;
         }},
        {"an OpenGL error occured", [](Engine3D::GL_SystemCalls& c) { c.setPixelFormat = FailSetPixelFormat; }},
        {"an OpenGL context could not be created.",
         [](Engine3D::GL_SystemCalls& c) { c.createContext = FailCreateContext; }},
        {"a child OpenGL window could not be created",
         [](Engine3D::GL_SystemCalls& c) { c.createWindowEx = FailCreateWindow; }},
        {"a child OpenGL window could not be created", [](Engine3D::GL_SystemCalls& c) { c.getDC = FailGetDC; }},
    };
    for (int round = 0; round < 2; ++round) {
        // The second round fails beside a context that holds the rendering context.
        std::unique_ptr<GL_Context> holder;
        if (round == 1)
            holder = Make(FWRect(300, 100, 400, 200));
        // 0 in the first round and 1 in the second; a failed creation must bring the count back to
        // this.
        const int32_t count = Engine3D::GL_SharedContextCount();
        for (const Case& c : table) {
            // The format is chosen and the rendering context made only while none exists.
            const std::string text = c.text;
            // The full stop matters: it picks out the text about the rendering context, while the
            // child window's text, which lacks it, stays in the round.
            if (round == 1 && (text.find("pixel format") != std::string::npos ||
                               text.find("could not be created.") != std::string::npos))
                continue;
            c.install(Engine3D::GL_GetSystemCalls());
            try {
                Make(FWRect(10, 10, 110, 110));
                ADD_FAILURE() << c.text << ": no failure";
            } catch (const Engine3D::GL_ExceptionX& failure) {
                EXPECT_STREQ(failure.GetMessage(), c.text);
            }
            // Puts the working calls back before the next case and before the holder draws. It
            // clears the counters as well, so they cannot be checked after this loop.
            UseCountedCalls();
            EXPECT_EQ(Engine3D::GL_SharedContextCount(), count) << c.text;
            EXPECT_EQ(ChildGLWindows(window->GetHWND()).size(), holder ? 1u : 0u) << c.text;
            if (holder) {
                EXPECT_EQ(Engine3D::GL_SharedContext(), WindowPAC(holder.get())->RenderingContext());
            }
        }
        if (holder) {
            // The holder still draws.
            holder->MakeCurrent();
            holder->SwapBuffers();
        }
    }
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 0);
}

// The table test above clears its counters after each case; here they are kept, to show that the
// rendering context made for the failed window is deleted again.
TEST_F(GLContextTest, AFailedCreationLeavesNoChildWindowAndNoContext)
{
    Engine3D::GL_GetSystemCalls().makeCurrent = FailMakeCurrent;
    EXPECT_THROW(Make(FWRect(10, 10, 110, 110)), Engine3D::GL_ExceptionX);
    EXPECT_TRUE(ChildGLWindows(window->GetHWND()).empty());
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 0);
    EXPECT_EQ(Engine3D::GL_SharedContext(), nullptr);
    // The rendering context made for it went with it.
    EXPECT_EQ(Counts().createContext, 1);
    EXPECT_EQ(Counts().deleteContext, 1);
}

TEST_F(GLContextTest, SwapAndMakeCurrentFailuresReachTheCaller)
{
    std::unique_ptr<GL_Context> context = Make(FWRect(10, 10, 110, 110));
    Engine3D::GL_GetSystemCalls().swapBuffers = FailSwapBuffers;
    try {
        context->SwapBuffers();
        ADD_FAILURE() << "no failure";
    } catch (const FWException& failure) {
        EXPECT_STREQ(failure.GetMessage(), "SwapBuffers failed");
    }
    // The query goes to the context that is still current after the failure. Dithering is on by
    // default in OpenGL, so finding it off means the swap switched it off and did not get as far
    // as switching it on.
    EXPECT_FALSE(glIsEnabled(GL_DITHER)) << "dithering stays off after a failed swap";
    Engine3D::GL_GetSystemCalls().swapBuffers = ::SwapBuffers;
    context->SwapBuffers();
    EXPECT_TRUE(glIsEnabled(GL_DITHER));

    // This stays installed to the end of the body, so the context is also released while the
    // make-current call fails.
    Engine3D::GL_GetSystemCalls().makeCurrent = FailMakeCurrent;
    try {
        context->MakeCurrent();
        ADD_FAILURE() << "no failure";
    } catch (const FWException& failure) {
        EXPECT_STREQ(failure.GetMessage(), "could not set the current OpenGL context");
    }
}

TEST_F(GLContextTest, TheLastReleaseNeverRaises)
{
    std::unique_ptr<GL_Context> context = Make(FWRect(10, 10, 110, 110));
    // Making a context current still works, so what fails is the step that detaches the rendering
    // context. A destructor is noexcept unless declared otherwise, so an exception escaping from
    // it would end the program.
    Engine3D::GL_GetSystemCalls().makeCurrent = FailMakeNoneCurrent;
    EXPECT_NO_THROW(context.reset());
    EXPECT_EQ(Counts().makeCurrentNull, 1);
    EXPECT_EQ(Counts().deleteContext, 1) << "the rendering context is deleted all the same";
    EXPECT_EQ(Engine3D::GL_SharedContextCount(), 0);
    EXPECT_EQ(Engine3D::GL_SharedContext(), nullptr);
    EXPECT_TRUE(ChildGLWindows(window->GetHWND()).empty());
}
