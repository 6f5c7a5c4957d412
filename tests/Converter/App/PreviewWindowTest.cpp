// The preview in a window under the system's OpenGL: a test model drawn in each shading mode
// with both normal modes (kept as screenshots), the lit model's and the axes' colours, the
// bad models that must leave no OpenGL error behind, and the mouse navigation through the
// scripted input (zoom, pan, rotation, the cursors, a click that changes nothing).

#include "WidgetTestSupport.h"

#include "../Core/TranslationSession.h"
#include "../Formats/ModelBuilder.h"

#include "HV_GLView.h"
#include "FWCursors.h"
#include "KeyBindings.h"
#include "PreviewDrawing.h"
#include "PreviewGL.h"
#include "PreviewNavigation.h"
#include "PreviewState.h"
#include "TranslationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using fact::Point;
using namespace WidgetTest;

namespace {

constexpr int32_t kLeft = 20, kTop = 20, kWidth = 200, kHeight = 160;
constexpr int32_t kSpace = VK_SPACE, kCtrl = VK_CONTROL;

// A closed box of six quadrilaterals, 2 x 2 x 2, off the origin so that its face normals do
// not lie on the axes: x from -0.4 to 1.6, y from -0.6 to 1.4, z from -0.7 to 1.3.
TestGroup Box()
{
    TestGroup g{"Box", {}, {}};
    for (const Point& p : std::vector<Point>{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                             {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}})
        g.points.push_back({p.x + 0.6f, p.y + 0.4f, p.z + 0.3f});
    g.polygons = {{{1, 4, 3, 2}}, {{5, 6, 7, 8}}, {{1, 2, 6, 5}},
                  {{4, 8, 7, 3}}, {{1, 5, 8, 4}}, {{2, 3, 7, 6}}};
    return g;
}

// Records the cursor shown at each step of a script.
class CursorWatchingInput : public ScriptedInputSource {
public:
    void Wait() override
    {
        cursors.push_back(GetCursor());
        ScriptedInputSource::Wait();
    }
    std::vector<HCURSOR> cursors;
};

class PreviewWindowTest : public TranslationSession {
protected:
    void SetUp() override
    {
        TranslationSession::SetUp();
        state->memorySize = 0x01000000;
        window = OpenReportWindow(400, 300);
        view = AddToTree<HV_GLView>(*window);
        view->SetWindow(window.get());
        view->SetID(33);
        view->SetRect(FWRect(kLeft, kTop, kLeft + kWidth, kTop + kHeight));
        SetDefaultKeyBindings(bindings);
    }
    void TearDown() override
    {
        if (gPreview.view == view)
            DeletePreviewLists();
        gPreview.view = nullptr;
        window.reset();
        TranslationSession::TearDown();
    }

    // Sets the preview up for the model in memory, as the export dialog does.
    void SetUpModel(const std::vector<TestGroup>& groups)
    {
        if (!groups.empty())
            BuildModel(groups);
        else
            ASSERT_TRUE(AllocModelMemory(kModelMemoryReserve));
        SetUpPreview(window.get(), &bindings);
        ASSERT_EQ(gPreview.view, view);
    }

    // One frame into the back buffer, read back (0x00RRGGBB from the top row down).
    std::vector<uint32_t> DrawAndRead()
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(view->PrepareContext());
        DrawPreviewFrame();
        glFinish();
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (int32_t y = kHeight - 1; y >= 0; --y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
                pixels.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        view->SwapBuffers();
        return pixels;
    }

    // A content point of the window as the scripted mouse needs it (screen pixels).
    POINT Screen(int32_t h, int32_t v)
    {
        const FWPoint frame = FramePoint(*window, FWPoint(int16_t(h), int16_t(v)));
        return FrameToScreen(frame.h, frame.v);
    }

    // Presses at (h, v) relative to the view, moves through the points holding the keys
    // given for each, releases, and runs the drag.
    template <class Input>
    void Drag(Input& input, int32_t h, int32_t v,
              const std::vector<std::pair<std::pair<int32_t, int32_t>, std::vector<int32_t>>>& moves)
    {
        POINT p = Screen(kLeft + h, kTop + v);
        input.Now().MouseAt(p.x, p.y).Press(VK_LBUTTON);
        for (const auto& move : moves) {
            p = Screen(kLeft + move.first.first, kTop + move.first.second);
            ScriptStep& step = input.Then().MouseAt(p.x, p.y).ReleaseAll().Press(VK_LBUTTON);
            for (int32_t key : move.second)
                step.Press(key);
        }
        input.Then().ReleaseAll();
        FWInputSourceScope scope(&input);
        EXPECT_FALSE(PreviewMouseDown(view, 0, kLeft + h, kTop + v));
    }

    ReportWindowPtr window;
    HV_GLView* view = nullptr;
    KeyBindings bindings;
};

uint32_t Red(uint32_t c) { return c >> 16 & 0xFF; }
uint32_t Green(uint32_t c) { return c >> 8 & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

TEST_F(PreviewWindowTest, TheModelInEachShadingAndNormalsMode)
{
    SetUpModel({Box()});
    EXPECT_FLOAT_EQ(gPreview.extent, float(double(1.6f) * 2.2));
    EXPECT_EQ(view->GetDrawProc(), &PreviewDrawProc);
    EXPECT_EQ(view->GetMouseDownProc(), &PreviewMouseDown);
    EXPECT_EQ(view->GetMouseProc(), &PreviewCursorProc);
    const char* shading[] = {"Smooth", "Flat", "Wireframe"};
    const char* normals[] = {"", "VertexNormals", "FaceNormals"};
    for (int s = 0; s < 3; ++s)
        for (int n = 1; n <= 2; ++n) {
            gPreview.shadingMode = uint8_t(s);
            gPreview.normalsMode = uint8_t(n);
            const std::vector<uint32_t> pixels = DrawAndRead();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            Screenshot::Save(std::string("PreviewWindowTest_") + shading[s] + "_" + normals[n],
                             kWidth, kHeight, pixels);
            // The centre is the box, lit (or its wireframe's inside, the clear colour).
            const uint32_t centre = pixels[size_t(kHeight / 2) * kWidth + kWidth / 2];
            if (s < 2)
                EXPECT_GT(Red(centre) + Green(centre) + Blue(centre), 60u) << std::hex << centre;
            size_t red = 0, green = 0;
            for (uint32_t c : pixels) {
                red += Red(c) > 200 && Green(c) < 60 && Blue(c) < 60;
                green += Green(c) > 200 && Red(c) < 60 && Blue(c) < 60;
            }
            // The x axis and vertex normals are red, the y axis and face normals green.
            EXPECT_GT(red, 20u) << shading[s] << normals[n];
            EXPECT_GT(green, 20u) << shading[s] << normals[n];
        }
}

TEST_F(PreviewWindowTest, TheLitBoxAndTheAxesColours)
{
    SetUpModel({Box()});
    gPreview.rotation = {0, 0, 0, 1};  // the front face looks at the eye
    const std::vector<uint32_t> pixels = DrawAndRead();
    Screenshot::Save("PreviewWindowTest_LitFront", kWidth, kHeight, pixels);
    // Both lights fall on the front face: red from one, blue from the other, green from
    // both at 0.75.
    const uint32_t c = pixels[size_t(kHeight / 2) * kWidth + kWidth / 2];
    EXPECT_GT(Red(c), 80u) << std::hex << c;
    EXPECT_GT(Blue(c), 80u) << std::hex << c;
    // The x axis runs to the right of the box along the middle row, red; the y axis up the
    // middle column, green.
    const int32_t row = kHeight / 2, column = kWidth / 2;
    bool redAxis = false, greenAxis = false;
    for (int32_t x = column + kWidth / 4; x < kWidth; ++x)
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const uint32_t p = pixels[size_t(row + dy) * kWidth + x];
            redAxis |= Red(p) > 200 && Green(p) < 60 && Blue(p) < 60;
        }
    for (int32_t y = 0; y < row - kHeight / 4; ++y)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const uint32_t p = pixels[size_t(y) * kWidth + column + dx];
            greenAxis |= Green(p) > 200 && Red(p) < 60 && Blue(p) < 60;
        }
    EXPECT_TRUE(redAxis);
    EXPECT_TRUE(greenAxis);
}

TEST_F(PreviewWindowTest, BadModelsLeaveNoErrorBehind)
{
    TestGroup pointsAndLines{"Lines", {{0, 0, 0}, {1, 2, 3}, {-1, 0, 2}}, {{{1}}, {{2, 3}}, {{1, 3}}}};
    TestGroup far{"Far", {{1e30f, 0, 0}, {0, 1e30f, 0}, {0, 0, 1e30f}}, {{{1, 2, 3}}}};
    TestGroup onePoint{"One point", {{0, 0, 0}}, {{{1}}}};
    struct Case {
        const char* name;
        std::vector<TestGroup> groups;
    };
    const std::vector<Case> cases = {
        {"NoGroup", {}}, {"PointsAndLines", {pointsAndLines}}, {"Extent1e30", {far}},
        {"Extent0", {onePoint}}};
    for (const Case& c : cases) {
        FreeModelMemory();
        SetUpModel(c.groups);
        for (uint8_t n = 0; n < 3; ++n) {
            gPreview.normalsMode = n;
            const std::vector<uint32_t> pixels = DrawAndRead();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name << " normals " << int(n);
            if (n == 2)
                Screenshot::Save(std::string("PreviewWindowTest_") + c.name, kWidth, kHeight, pixels);
        }
        DeletePreviewLists();
    }
    // A view without width keeps the last projection and raises nothing.
    view->SetRect(FWRect(kLeft, kTop, kLeft, kTop + kHeight));
    view->PrepareContext();
    DrawPreviewFrame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PreviewWindowTest, ZoomIsMeasuredFromThePress)
{
    SetUpModel({Box()});
    ScriptedInputSource input;
    // A quarter of the width to the right, then back to the press point.
    Drag(input, 100, 80, {{{150, 80}, {kSpace, kCtrl}}});
    EXPECT_FLOAT_EQ(gPreview.zoom, 2.0f);
    EXPECT_FLOAT_EQ(gPreview.savedZoom, 2.0f);
    ScriptedInputSource back;
    Drag(back, 100, 80, {{{150, 80}, {kSpace, kCtrl}}, {{100, 80}, {kSpace, kCtrl}}});
    EXPECT_FLOAT_EQ(gPreview.zoom, 2.0f);
    EXPECT_EQ(gPreview.panX, 0.0f);
    EXPECT_EQ(gPreview.panY, 0.0f);
}

TEST_F(PreviewWindowTest, PanningFollowsTheExtent)
{
    SetUpModel({Box()});
    const float e = gPreview.extent;
    // PanV: half the height upward moves the model up by the extent.
    ScriptedInputSource up;
    Drag(up, 100, 80, {{{100, 0}, {kSpace, 'Y'}}});
    EXPECT_FLOAT_EQ(gPreview.panY, e);
    EXPECT_FLOAT_EQ(gPreview.panX, 0.0f);
    // PanH, then PanV in the same drag: the horizontal move stays.
    ScriptedInputSource both;
    Drag(both, 100, 80, {{{150, 80}, {kSpace, 'X'}}, {{150, 0}, {kSpace, 'Y'}}});
    EXPECT_FLOAT_EQ(gPreview.panX, e * 0.5f);
    EXPECT_FLOAT_EQ(gPreview.panY, 2 * e);
    EXPECT_FLOAT_EQ(gPreview.savedPanY, 2 * e);
    EXPECT_FLOAT_EQ(gPreview.zoom, 1.0f);
}

TEST_F(PreviewWindowTest, RotateWinsTheDragAndZoomTheHover)
{
    SetUpModel({Box()});
    MakePreviewCursors();
    ASSERT_NE(gPreview.zoomCursor, nullptr);
    ASSERT_NE(gPreview.panCursor, nullptr);
    ASSERT_NE(gPreview.rotateCursor, nullptr);
    const Quaternion before = gPreview.rotation;
    CursorWatchingInput input;
    Drag(input, 100, 80, {{{130, 60}, {'O', kSpace, kCtrl}}, {{140, 50}, {'O', kSpace, kCtrl}}});
    EXPECT_EQ(gPreview.zoom, 1.0f);
    EXPECT_NE(gPreview.rotation.w, before.w);
    EXPECT_NE(std::find(input.cursors.begin(), input.cursors.end(),
                        reinterpret_cast<HCURSOR>(gPreview.rotateCursor)),
              input.cursors.end());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));  // the arrow after the release

    // Hovering with the built-in keys of Rotate and Zoom: Zoom's Space also holds Pan,
    // tested last, so the pan cursor wins ...
    ScriptedInputSource rotateAndZoom;
    rotateAndZoom.Now().Press('O').Press(kSpace).Press(kCtrl);
    {
        FWInputSourceScope scope(&rotateAndZoom);
        PreviewCursorProc(view, 0, 0, 0, HV_GLView::kMouseMovedPhase);
    }
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(gPreview.panCursor));
    // ... with Zoom on keys of its own, Zoom (tested after Rotate) shows its cursor.
    bindings.useBuiltInKeys = 0;
    bindings.keys[9] = int8_t(kCtrl);  // Zoom on Ctrl alone
    ScriptedInputSource zoomOnly;
    zoomOnly.Now().Press('O').Press(kCtrl);
    {
        FWInputSourceScope scope(&zoomOnly);
        PreviewCursorProc(view, 0, 0, 0, HV_GLView::kMouseMovedPhase);
    }
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(gPreview.zoomCursor));
}

TEST_F(PreviewWindowTest, TheDefaultZoomKeysHoverWithThePanCursorAndDragWithTheZoomCursor)
{
    SetUpModel({Box()});
    ScriptedInputSource hover;
    hover.Now().Press(kSpace).Press(kCtrl);
    {
        FWInputSourceScope scope(&hover);
        PreviewCursorProc(view, 0, 0, 0, HV_GLView::kMouseMovedPhase);
    }
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(gPreview.panCursor));
    FWSetStandardCursor(kFWArrowCursor);
    CursorWatchingInput input;
    Drag(input, 100, 80, {{{120, 80}, {kSpace, kCtrl}}, {{130, 80}, {kSpace, kCtrl}}});
    EXPECT_NE(std::find(input.cursors.begin(), input.cursors.end(),
                        reinterpret_cast<HCURSOR>(gPreview.zoomCursor)),
              input.cursors.end());
    EXPECT_EQ(std::find(input.cursors.begin(), input.cursors.end(),
                        reinterpret_cast<HCURSOR>(gPreview.panCursor)),
              input.cursors.end());
}

TEST_F(PreviewWindowTest, AClickWithoutAMoveChangesNothing)
{
    SetUpModel({Box()});
    gPreview.zoom = gPreview.savedZoom = 1.5f;
    gPreview.panX = gPreview.savedPanX = 0.25f;
    const PreviewState before = gPreview;
    ScriptedInputSource input;
    Drag(input, 60, 40, {{{60, 40}, {'O'}}});
    EXPECT_EQ(gPreview.zoom, before.zoom);
    EXPECT_EQ(gPreview.savedZoom, before.savedZoom);
    EXPECT_EQ(gPreview.panX, before.panX);
    EXPECT_EQ(gPreview.savedPanX, before.savedPanX);
    EXPECT_EQ(gPreview.panY, before.panY);
    EXPECT_EQ(gPreview.rotation.x, before.rotation.x);
    EXPECT_EQ(gPreview.rotation.w, before.rotation.w);
}

TEST_F(PreviewWindowTest, AViewWithoutWidthSkipsTheSteps)
{
    SetUpModel({Box()});
    view->SetRect(FWRect(kLeft, kTop, kLeft, kTop + kHeight));
    const PreviewState before = gPreview;
    ScriptedInputSource input;
    Drag(input, 0, 40, {{{50, 40}, {kSpace, kCtrl}}, {{0, 10}, {'O'}}});
    EXPECT_EQ(gPreview.zoom, before.zoom);
    EXPECT_EQ(gPreview.panX, before.panX);
    EXPECT_EQ(gPreview.rotation.w, before.rotation.w);
    EXPECT_TRUE(std::isfinite(gPreview.zoomAnchor));
    EXPECT_TRUE(std::isfinite(gPreview.panAnchorY));
}

}  // namespace
