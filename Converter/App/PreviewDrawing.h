#ifndef PREVIEWDRAWING_H
#define PREVIEWDRAWING_H

#include <cstdint>

class FWWindow;
class HV_GLView;
struct KeyBindings;
struct ModelPolygon;

// The export dialog's model preview: display list 1 holds an axis's arrow head, list 2 the
// whole model memory; each frame draws a fixed orthographic view with two fixed lights, the
// user's pan, rotation and zoom, the axes, the model and optionally its normals. Model points
// (x, y, z) go to OpenGL as (x, y, -z), normals likewise. Every call goes through PreviewGL().

// The export dialog's one call while it is built: keeps the navigation keys, makes the three
// navigation cursors (once per process), finds view 33 of the window and, when it is an
// HV_GLView, resets the modes, orientation, zoom, pan and extent, compiles the lists and
// installs the preview's draw, mouse-down and cursor procedures. Without such a view the
// preview stays empty and nothing is installed.
void SetUpPreview(FWWindow* dialog, const KeyBindings* bindings);
// After the model memory changed under the preview (a reorientation): deletes and rebuilds
// both lists in the view's context; rotation, zoom, pan and extent stay.
void RebuildPreviewLists();
// The dialog's display keys: n cycles the normals, w the shading, c flips the front face.
// Answers whether the character was one of them; the caller redraws either way.
bool PreviewDisplayKey(int character);

float ModelExtent();
void BuildArrowList();
void BuildModelList();
void CompileModelList();
void DeletePreviewLists();
void DrawPreviewFrame();
void PreviewDrawProc(HV_GLView* view);
void ApplyShadingMode();
void SetUpPreviewLights();
void DrawAxes();
void DrawNormals();
void DrawPolygonNormals(const ModelPolygon* polygon);
// Centre and unit normal of a face (the normal of its first three vertices; zero when they
// are degenerate).
void PolygonCentreAndNormal(const ModelPolygon* polygon, float centre[3], float normal[3]);
// A polygon of five or more vertices through the GLU tessellator. Nothing of a polygon that
// the tessellator rejects reaches OpenGL.
void TessellatePolygon(const ModelPolygon* polygon);

// What a tessellation error shows, once per model list ("Tessellation Error: %s\n").
constexpr const char* kTessellationErrorFormat = "Tessellation Error: %s\n";

#endif
