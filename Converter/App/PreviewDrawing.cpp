/*
 * Draws the model preview: the model and an arrow head are compiled into display lists, and each
 * frame replays them under the pan, rotation and zoom held in gPreview. SetUpPreview comes first,
 * since it finds the view, resets the navigation, builds the lists and installs the view's
 * procedures. Polygons with more than four vertices go through the GLU tessellator. Model z is
 * negated on its way to OpenGL, for positions and normals alike. A changed model needs
 * RebuildPreviewLists; the display keys need only a new frame.
 */
#include "PreviewDrawing.h"

#include "FWCursors.h"
#include "FWException.h"
#include "FWRect.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "HV_GLView.h"
#include "ModelGeometry.h"
#include "ModelMemory.h"
#include "PString.h"
#include "PreviewGL.h"
#include "PreviewNavigation.h"
#include "PreviewState.h"
#include "ProgressSink.h"
#include "TranslationProgress.h"
#include "TranslationState.h"
#include "Translation.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Shared by set-up, drawing and the display keys. The view and bindings pointers are borrowed, so
// they are good only while their owners live; SetUpPreview with a null dialog clears the view.
PreviewState gPreview;

namespace {

// The two list numbers have to stay consecutive, because DeletePreviewLists removes both as one
// range that starts at kArrowList.
constexpr GLuint kArrowList = 1;
constexpr GLuint kModelList = 2;
constexpr int32_t kPreviewViewID = 33;

// Used for a vertex whose coordinate pointer is null, so the callers need no check of their own.
// It is static because VertexCoordinate returns a reference to it.
const ModelCoordinate kMissingCoordinate = {};

const ModelCoordinate& VertexCoordinate(const ModelPolygon* polygon, int32_t i)
{
    const ModelCoordinate* c = PolygonVertices(polygon)[i].coordinate;
    return c ? *c : kMissingCoordinate;
}

// Calls visit(group number from 1, polygon) for every polygon the model memory holds, in
// order: as many groups as the state counts (fewer when the list ends first), as many
// polygons per group as it counts.
template <typename Visit>
void WalkModel(Visit visit)
{
    const TranslationState* state = CurrentState();
    const int32_t groups = state ? state->groupCount : 0;
    const ModelGroup* group = gModelMemory.firstGroup;
    for (int32_t g = 0; g < groups && group; ++g, group = group->next) {
        const ModelPolygon* polygon = group->polygons;
        for (int32_t i = 0; i < group->info.polygonCount && polygon; ++i) {
            // Ends this group's loop only; the walk goes on with the next group.
            if (polygon->vertexCount < 0)
                break;
            visit(g + 1, polygon);
            polygon = NextPolygon(polygon);
        }
    }
}

void SendVertex(const ModelCoordinate& c)
{
    // Negating z mirrors the model, which also reverses the winding of its polygons as seen on
    // screen. Normals need the same change or the lighting would not match the surface.
    PreviewGL().Vertex3f(c.position[0], c.position[1], -c.position[2]);
}

void SendNormalAndVertex(const ModelCoordinate& c)
{
    PreviewGL().Normal3f(c.normal[0], c.normal[1], -c.normal[2]);
    SendVertex(c);
}

// --- tessellation ------------------------------------------------------------------------

struct TessEntry {
    GLdouble position[3];
    GLdouble normal[3];
};

// The pointers lead into the session's entries or combined vertices, so a primitive may not be
// used after its session is gone.
struct TessPrimitive {
    GLenum type;
    std::vector<const TessEntry*> vertices;
};

// One polygon's tessellation: the primitives are collected and only sent once GLU has
// finished without an error, so that a rejected polygon leaves nothing half drawn.
struct TessSession {
    std::vector<TessEntry> entries;  // the work array, as large as the polygon
    // Each new vertex is allocated separately, so its address stays good when the vector grows;
    // GLU and the collected primitives hold on to these addresses.
    std::vector<std::unique_ptr<TessEntry>> combined;  // freed with the session
    std::vector<TessPrimitive> primitives;
    GLenum error = 0;
};

// The callbacks get no session argument, so they find the running one here. TessellatePolygon sets
// it before the first GLU call that can reach them and puts the old value back afterwards.
TessSession* gTess = nullptr;
// Limits the message to one per compiled model; CompileModelList clears it.
bool gTessErrorShown = false;

void CALLBACK TessBegin(GLenum type)
{
    gTess->primitives.push_back({type, {}});
}

void CALLBACK TessVertex(void* data)
{
    if (!gTess->primitives.empty())
        gTess->primitives.back().vertices.push_back(static_cast<const TessEntry*>(data));
}

// There is nothing to close: the next TessBegin starts a new primitive, and the real End is sent
// when the primitives are replayed.
void CALLBACK TessEnd() {}

void CALLBACK TessError(GLenum error)
{
    // Keeps the first error, since later ones may only follow from it.
    if (!gTess->error)
        gTess->error = error;
}

// A new vertex where edges cross: the position GLU gives, the normal blended from the
// neighbours it names.
void CALLBACK TessCombine(GLdouble coords[3], void* data[4], GLfloat weight[4], void** out)
{
    std::unique_ptr<TessEntry> entry(new TessEntry{{coords[0], coords[1], coords[2]}, {0, 0, 0}});
    for (int i = 0; i < 4; ++i) {
        const TessEntry* neighbour = static_cast<const TessEntry*>(data[i]);
        // Slots can be null when fewer than four vertices take part in the crossing.
        if (!neighbour)
            continue;
        // Weights of 0.5 for normals (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0), which is shorter
        // than 1; GL_NORMALIZE restores the length when the list is drawn.
        for (int k = 0; k < 3; ++k)
            entry->normal[k] += weight[i] * neighbour->normal[k];
    }
    *out = entry.get();
    // Moving the unique_ptr does not move the entry, so the address already given to GLU stays
    // right.
    gTess->combined.push_back(std::move(entry));
}

void ShowTessellationError(GLenum error)
{
    if (gTessErrorShown)
        return;
    gTessErrorShown = true;
    const GLubyte* text = PreviewGL().ErrorString(error);
    char message[256];
    std::snprintf(message, sizeof message, kTessellationErrorFormat,
                  text ? reinterpret_cast<const char*>(text) : "unknown error");
    std::fputs(message, stderr);
    // Shown as it stands, not through the translation's reports: those set the abort flag,
    // which would stop the export that follows.
    if (ProgressSink* sink = AttachedProgressSink())
        sink->ShowMessage(message);
}

// The fourth component of 0 makes this a directional light: only the direction counts, not the
// distance.
const GLfloat kLight0Position[] = {500.0f, 500.0f, 500.0f, 0.0f};
const GLfloat kLight1Position[] = {-500.0f, -500.0f, 500.0f, 0.0f};
const GLfloat kLightAmbient[] = {0.0f, 0.0f, 0.0f, 1.0f};
const GLfloat kLight0Diffuse[] = {1.0f, 0.75f, 0.75f, 1.0f};
const GLfloat kLight1Diffuse[] = {0.75f, 0.75f, 1.0f, 1.0f};
const GLfloat kLightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat kSpotDirection[] = {-1.0f, -1.0f, 1.0f};

// A cutoff of 180 degrees lets the light shine all round, so the spot direction and exponent have
// no visible effect. The attenuation factors 1, 0, 0 keep the brightness independent of distance.
void SetUpLight(GLenum light, const GLfloat* position, const GLfloat* diffuse)
{
    const PreviewGLTable& gl = PreviewGL();
    gl.Enable(light);
    gl.Lightfv(light, GL_POSITION, position);
    gl.Lightfv(light, GL_AMBIENT, kLightAmbient);
    gl.Lightfv(light, GL_DIFFUSE, diffuse);
    gl.Lightfv(light, GL_SPECULAR, kLightSpecular);
    gl.Lightfv(light, GL_SPOT_DIRECTION, kSpotDirection);
    gl.Lightf(light, GL_SPOT_EXPONENT, 0.0f);
    gl.Lightf(light, GL_SPOT_CUTOFF, 180.0f);
    gl.Lightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
    gl.Lightf(light, GL_LINEAR_ATTENUATION, 0.0f);
    gl.Lightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
}

// The projection of this frame when the extent and the view give a sound one; otherwise the
// last sound one stays.
void UpdateProjection(float extent, float w, float h)
{
    const double e = extent;
    // Written as a negated conjunction so that a NaN size, for which every comparison is false, is
    // turned away too.
    if (!(std::isfinite(e) && e > 0.0 && w > 0.0f && h > 0.0f))
        return;
    // Half the visible height, chosen so that the picture is not stretched: extent 10 in a 400 by
    // 200 view gives 10 * 200 / 400 = 5. The bounds are then -10 to 10 across, -5 to 5 up and -50
    // to 50 in depth.
    const double aspect = double(e * h / w);
    if (!std::isfinite(aspect) || aspect <= 0.0 || !std::isfinite(5.0 * e))
        return;
    double* p = gPreview.projection;
    p[0] = -e;
    p[1] = e;
    p[2] = -aspect;
    p[3] = aspect;
    p[4] = -5.0 * e;
    p[5] = 5.0 * e;
}

}  // namespace

// --- set-up and rebuilds -----------------------------------------------------------------

void SetUpPreview(FWWindow* dialog, const KeyBindings* bindings)
{
    gPreview.bindings = bindings;
    MakePreviewCursors();
    // Cleared before the early returns, so that a dialog without the view leaves no pointer to an
    // earlier one.
    gPreview.view = nullptr;
    if (!dialog)
        return;
    HV_GLView* view = dynamic_cast<HV_GLView*>(dialog->ViewMngr().FindViewByID(kPreviewViewID));
    gPreview.view = view;
    if (!view)
        return;
    gPreview.normalsMode = 0;
    gPreview.shadingMode = 0;
    // Display lists belong to the current context, so they can be built only after this has
    // succeeded.
    if (view->PrepareContext()) {
        PreviewGL().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gPreview.rotation = kInitialPreviewRotation;
        gPreview.zoom = gPreview.savedZoom = 1.0f;
        gPreview.panX = gPreview.panY = gPreview.panZ = 0.0f;
        gPreview.savedPanX = gPreview.savedPanY = 0.0f;
        // A largest coordinate of 100 gives an extent of 220, so at zoom 1 the model spans at most
        // 200 of the 440 units across the view before it is turned.
        gPreview.extent = float(double(ModelExtent()) * 2.2);
        BuildArrowList();
        BuildModelList();
        try {
            view->SwapBuffers();
        } catch (const FWException&) {
            // The dialog stays usable; the next frame swaps again.
        }
    }
    // Installed after the state above is set, so that the first draw or mouse report finds it
    // ready.
    view->SetDrawProc(PreviewDrawProc);
    view->SetMouseDownProc(PreviewMouseDown);
    view->SetMouseProc(PreviewCursorProc);
}

void RebuildPreviewLists()
{
    // When the context cannot be prepared the old lists are left alone, as deleting them would act
    // on whatever context is current.
    if (gPreview.view && !gPreview.view->PrepareContext())
        return;
    DeletePreviewLists();
    BuildArrowList();
    BuildModelList();
}

// True means that the setting changed and a new frame is needed to show it. Nothing is drawn here,
// and the lists stay valid because these settings are applied outside them.
bool PreviewDisplayKey(int character)
{
    switch (character) {
    case 'n':
        // Goes round from none to vertex normals, polygon normals and none again.
        gPreview.normalsMode = uint8_t((gPreview.normalsMode + 1) % 3);
        return true;
    case 'w':
        // Goes round from smooth to flat to wire frame, the cases of ApplyShadingMode.
        gPreview.shadingMode = uint8_t((gPreview.shadingMode + 1) % 3);
        return true;
    case 'c':
        gPreview.frontFaceClockwise = !gPreview.frontFaceClockwise;
        return true;
    default:
        return false;
    }
}

float ModelExtent()
{
    const TranslationState* state = CurrentState();
    float extent = 0.0f;
    if (!state)
        return extent;
    // Bounds from -30 to 12 give 30: what counts is the distance from the origin, about which the
    // preview turns, not the model's width. fmax passes over a NaN bound.
    for (float value : state->modelBounds)
        extent = std::fmax(extent, std::fabs(value));
    return extent;
}

// --- lists -------------------------------------------------------------------------------

void BuildArrowList()
{
    const PreviewGLTable& gl = PreviewGL();
    gl.NewList(kArrowList, GL_COMPILE);
    GLUquadric* cone = gl.NewQuadric();
    GLUquadric* base = gl.NewQuadric();
    // The disk closes the open base of the cone, which has radius 20 and runs 60 units along z;
    // DrawAxes scales both to the extent.
    if (base)
        gl.Disk(base, 0.0, 20.0, 20, 1);
    if (cone)
        gl.Cylinder(cone, 20.0, 0.0, 60.0, 20, 20);
    if (cone)
        gl.DeleteQuadric(cone);
    if (base)
        gl.DeleteQuadric(base);
    gl.EndList();
}

void BuildModelList()
{
    PreviewGL().NewList(kModelList, GL_COMPILE);
    CompileModelList();
    PreviewGL().EndList();
}

void CompileModelList()
{
    const PreviewGLTable& gl = PreviewGL();
    const TranslationState* state = CurrentState();
    BeginProgress(PS("Compiling model"), PS("Group"), 1, state ? state->groupCount : 0);
    RefreshProgress();
    gTessErrorShown = false;
    gl.Enable(GL_NORMALIZE);
    int32_t lastCount = 0;
    WalkModel([&](int32_t group, const ModelPolygon* polygon) {
        if (ProgressUpdateDue())
            StepProgress(group);
        const int32_t n = polygon->vertexCount;
        // Neighbouring polygons with the same vertex count share one Begin and End. Counts of 4, 4
        // and 3 give a GL_QUADS run of eight vertices, then a GL_TRIANGLES run of three.
        if (n != lastCount) {
            // Only counts 1 to 4 have a Begin open. Closing it here also matters for larger
            // polygons, because TessellatePolygon issues its own Begin, which may not be nested.
            if (lastCount >= 1 && lastCount <= 4)
                gl.End();
            lastCount = n;
            static const GLenum kModes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_QUADS};
            if (n >= 1 && n <= 4)
                gl.Begin(kModes[n - 1]);
        }
        if (n <= 2) {
            for (int32_t i = 0; i < n; ++i)
                SendVertex(VertexCoordinate(polygon, i));
        } else if (n <= 4) {
            for (int32_t i = 0; i < n; ++i)
                SendNormalAndVertex(VertexCoordinate(polygon, i));
        } else {
            TessellatePolygon(polygon);
        }
    });
    // The last run has no following polygon to close it.
    if (lastCount >= 1 && lastCount <= 4)
        gl.End();
    // Recorded in the list like the Enable above, so normalising is off after each playback until
    // the next frame turns it on again.
    gl.Disable(GL_NORMALIZE);
    EndProgress();
}

void DeletePreviewLists()
{
    PreviewGL().Flush();
    PreviewGL().DeleteLists(kArrowList, 2);
}

void TessellatePolygon(const ModelPolygon* polygon)
{
    const PreviewGLTable& gl = PreviewGL();
    const int32_t n = polygon->vertexCount;
    if (n < 3)
        return;
    GLUtesselator* tess = gl.NewTess();
    if (!tess)
        return;
    TessSession session;
    TessSession* outer = gTess;
    gTess = &session;
    gl.TessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<PreviewTessCallback>(TessVertex));
    gl.TessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<PreviewTessCallback>(TessBegin));
    gl.TessCallback(tess, GLU_TESS_END, reinterpret_cast<PreviewTessCallback>(TessEnd));
    gl.TessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<PreviewTessCallback>(TessError));
    gl.TessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<PreviewTessCallback>(TessCombine));
    // Only regions with a positive winding number are filled, so a part that the outline covers
    // twice in the same direction is filled once.
    gl.TessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
    gl.TessBeginPolygon(tess, nullptr);
    gl.TessBeginContour(tess);
    // Sized once before any vertex is handed over: GLU keeps the addresses of the entries, and a
    // later resize could move them.
    session.entries.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const ModelCoordinate& c = VertexCoordinate(polygon, i);
        TessEntry& e = session.entries[size_t(i)];
        e.position[0] = c.position[0];
        e.position[1] = c.position[1];
        e.position[2] = -c.position[2];
        e.normal[0] = c.normal[0];
        e.normal[1] = c.normal[1];
        e.normal[2] = -c.normal[2];
    }
    // GLU reads the coordinates from the position and hands the entry's own address back to
    // TessVertex, which is how the normal travels along.
    for (TessEntry& e : session.entries)
        gl.TessVertex(tess, e.position, &e);
    gl.TessEndContour(tess);
    gl.TessEndPolygon(tess);
    gl.DeleteTess(tess);
    // The local session is about to end, so the global pointer must not go on pointing at it.
    gTess = outer;
    // A polygon with an error is left out whole, and the rest of the model is still compiled.
    if (session.error) {
        ShowTessellationError(session.error);
        return;
    }
    for (const TessPrimitive& primitive : session.primitives) {
        gl.Begin(primitive.type);
        for (const TessEntry* e : primitive.vertices) {
            gl.Normal3dv(e->normal);
            gl.Vertex3dv(e->position);
        }
        gl.End();
    }
}

// --- frames ------------------------------------------------------------------------------

void PreviewDrawProc(HV_GLView* view)
{
    // Prepared again for every frame, which makes this context current and fits it to the view's
    // present rectangle.
    if (!view || !view->PrepareContext())
        return;
    DrawPreviewFrame();
    PreviewGL().Flush();
    view->SwapBuffers();
}

void DrawPreviewFrame()
{
    const PreviewGLTable& gl = PreviewGL();
    gl.Enable(GL_LIGHTING);
    gl.Enable(GL_BLEND);
    gl.Enable(GL_POLYGON_SMOOTH);
    gl.Enable(GL_AUTO_NORMAL);
    // Needed in each frame, because playing back the model list ends with normalising switched
    // off.
    gl.Enable(GL_NORMALIZE);
    gl.Enable(GL_DEPTH_TEST);
    gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    ApplyShadingMode();
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    FWRect rect;
    if (gPreview.view)
        rect = gPreview.view->Rect();
    UpdateProjection(gPreview.extent, float(rect.right - rect.left), float(rect.bottom - rect.top));
    const double* p = gPreview.projection;
    gl.Ortho(p[0], p[1], p[2], p[3], p[4], p[5]);
    gl.LookAt(0.0, 0.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    // OpenGL transforms a light's position by the model view matrix in force when it is set. With
    // the identity loaded here, before pan and rotation, the lights stay still while the model
    // turns.
    SetUpPreviewLights();
    gl.PushMatrix();
    // The transformations reach a vertex in reverse order: it is scaled, then rotated, then moved.
    // The pan is therefore in view directions and is not enlarged by the zoom.
    gl.Translatef(gPreview.panX, gPreview.panY, gPreview.panZ);
    float matrix[16];
    QuaternionToMatrix(matrix, gPreview.rotation);
    gl.MultMatrixf(matrix);
    gl.Scaled(gPreview.zoom, gPreview.zoom, gPreview.zoom);
    DrawAxes();
    gl.FrontFace(gPreview.frontFaceClockwise ? GL_CW : GL_CCW);
    gl.CallList(kModelList);
    DrawNormals();
    gl.PopMatrix();
}

void ApplyShadingMode()
{
    const PreviewGLTable& gl = PreviewGL();
    switch (gPreview.shadingMode) {
    case 0:
        gl.ShadeModel(GL_SMOOTH);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    case 1:
        gl.ShadeModel(GL_FLAT);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    case 2:
        gl.ShadeModel(GL_SMOOTH);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    default:
        break;
    }
}

void SetUpPreviewLights()
{
    SetUpLight(GL_LIGHT0, kLight0Position, kLight0Diffuse);
    SetUpLight(GL_LIGHT1, kLight1Position, kLight1Diffuse);
}

void DrawAxes()
{
    const PreviewGLTable& gl = PreviewGL();
    const float e = gPreview.extent;
    gl.ShadeModel(GL_FLAT);
    gl.Disable(GL_LIGHTING);
    gl.Color3f(0.0f, 1.0f, 0.0f);
    gl.Begin(GL_LINES);
    gl.Color3f(1.0f, 0.0f, 0.0f);
    gl.Vertex3f(-e, 0.0f, 0.0f);
    gl.Vertex3f(e, 0.0f, 0.0f);
    gl.Color3f(0.0f, 1.0f, 0.0f);
    gl.Vertex3f(0.0f, -e, 0.0f);
    gl.Vertex3f(0.0f, e, 0.0f);
    gl.Color3f(0.0f, 0.0f, 1.0f);
    gl.Vertex3f(0.0f, 0.0f, -e);
    gl.Vertex3f(0.0f, 0.0f, e);
    gl.End();
    // Brings the 60 unit cone to 6 percent of the extent: for 220 the factor is 0.22 and the cone
    // is 13.2 long.
    const double s = e * 0.001;
    const double t = e;
    gl.PushMatrix();
    // The model's positive z lies on the negative side here, so the arrow goes to -e, and the half
    // turn makes it point away from the origin. It takes the blue still current from the z line.
    gl.Translated(0.0, 0.0, -t);
    gl.Rotatef(180.0f, 0.0f, 1.0f, 0.0f);
    gl.Scaled(s, s, s);
    gl.CallList(kArrowList);
    gl.PopMatrix();
    gl.PushMatrix();
    gl.Color3f(1.0f, 0.0f, 0.0f);
    // The turn comes before the move, so moving along z now follows the x axis, and the cone
    // points the same way.
    gl.Rotatef(90.0f, 0.0f, 1.0f, 0.0f);
    gl.Translated(0.0, 0.0, t);
    gl.Scaled(s, s, s);
    gl.CallList(kArrowList);
    gl.PopMatrix();
    gl.PushMatrix();
    gl.Color3f(0.0f, 1.0f, 0.0f);
    // A turn of -90 degrees about x carries z onto y, so the same move along z places this arrow
    // at the end of the y axis.
    gl.Rotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    gl.Translated(0.0, 0.0, t);
    gl.Scaled(s, s, s);
    gl.CallList(kArrowList);
    gl.PopMatrix();
    // The flat shading and the disabled lighting served the coloured lines only; left as they are,
    // they would carry over to the model list.
    ApplyShadingMode();
    gl.Enable(GL_LIGHTING);
}

void DrawNormals()
{
    const PreviewGLTable& gl = PreviewGL();
    gl.ShadeModel(GL_FLAT);
    gl.Disable(GL_LIGHTING);
    // One pair encloses the whole walk, which works because DrawPolygonNormals sends nothing but
    // colours and vertices. With normals off the pair stays empty.
    gl.Begin(GL_LINES);
    WalkModel([](int32_t, const ModelPolygon* polygon) {
        if (gPreview.normalsMode > 0)
            DrawPolygonNormals(polygon);
    });
    gl.End();
    ApplyShadingMode();
    gl.Enable(GL_LIGHTING);
}

void DrawPolygonNormals(const ModelPolygon* polygon)
{
    const PreviewGLTable& gl = PreviewGL();
    const int32_t n = polygon->vertexCount;
    if (n < 3)
        return;
    // A normal of length 1 is drawn a tenth of the extent long, 22 units for 220, and grows with
    // the zoom like the model.
    const float l = gPreview.extent * 0.1f;
    if (gPreview.normalsMode == 1) {
        gl.Color3f(1.0f, 0.0f, 0.0f);
        for (int32_t i = 0; i < n; ++i) {
            const ModelCoordinate& c = VertexCoordinate(polygon, i);
            const float* p = c.position;
            const float* d = c.normal;
            gl.Vertex3f(p[0], p[1], -p[2]);
            // This is the end point p + d * l with its z negated as a whole, so the line leaves
            // the mirrored surface on the proper side.
            gl.Vertex3f(p[0] + d[0] * l, p[1] + d[1] * l, -p[2] - d[2] * l);
        }
    } else if (gPreview.normalsMode == 2) {
        float c[3], d[3];
        PolygonCentreAndNormal(polygon, c, d);
        gl.Color3f(0.0f, 1.0f, 0.0f);
        gl.Vertex3f(c[0], c[1], -c[2]);
        gl.Vertex3f(c[0] + d[0] * l, c[1] + d[1] * l, -c[2] - d[2] * l);
    }
}

// The centre is the mean of the vertices: corners (0, 0, 0), (4, 0, 0), (4, 2, 0) and (0, 2, 0)
// give (2, 1, 0). Both results are in model coordinates, so the caller has to negate z.
void PolygonCentreAndNormal(const ModelPolygon* polygon, float centre[3], float normal[3])
{
    const int32_t n = polygon->vertexCount;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            sum[k] += VertexCoordinate(polygon, i).position[k];
    for (int k = 0; k < 3; ++k) {
        centre[k] = n > 0 ? float(sum[k] / double(n)) : 0.0f;
        normal[k] = 0.0f;
    }
    if (n < 3)
        return;
    double x, y, z;
    // Only the first three vertices decide the direction. When PlaneNormal returns false the zero
    // normal set above stays, and the line drawn from it has no length.
    if (PlaneNormal(VertexCoordinate(polygon, 0).position, VertexCoordinate(polygon, 1).position,
                    VertexCoordinate(polygon, 2).position, &x, &y, &z)) {
        normal[0] = float(x);
        normal[1] = float(y);
        normal[2] = float(z);
    }
}
