/*
 * Turns mouse movement over the preview into changes of the orientation, zoom and pan in gPreview.
 * A press records anchors, then a loop updates the state and redraws after each movement until the
 * drag ends. Rotation accumulates step by step, while zoom and pan are recomputed from the press
 * on top of the saved values, which are brought up to date after the loop.
 */
#include "PreviewNavigation.h"

#include "FWCursors.h"
#include "FWMouseWatch.h"
#include "FWRect.h"
#include "HV_GLView.h"
#include "HeldKeys.h"
#include "PreviewDrawing.h"
#include "PreviewGL.h"
#include "PreviewState.h"

namespace {

constexpr int16_t kZoomCursorID = 3000;
constexpr int16_t kPanCursorID = 3003;
constexpr int16_t kRotateCursorID = 3030;

// Keys of a command as the bindings say; none without bindings.
template <bool (*Test)(const KeyBindings&)>
bool Held()
{
    return gPreview.bindings && Test(*gPreview.bindings);
}

}  // namespace

void MakePreviewCursors()
{
    if (!gPreview.zoomCursor)
        gPreview.zoomCursor = FWGetColorCursor(kZoomCursorID);
    if (!gPreview.panCursor)
        gPreview.panCursor = FWGetColorCursor(kPanCursorID);
    if (!gPreview.rotateCursor)
        gPreview.rotateCursor = FWGetColorCursor(kRotateCursorID);
}

bool PreviewMouseDown(HV_GLView* view, uint16_t, int32_t h, int32_t v)
{
    PreviewState& s = gPreview;
    const FWRect rect = view->Rect();
    const int32_t left = rect.left, top = rect.top;
    const int32_t w = rect.Width(), ht = rect.Height();
    const bool sized = w > 0 && ht > 0;
    s.lastX = h - left;
    s.lastY = v - top;
    s.zoomAnchor = sized ? float(h - left) / float(w) : 0.0f;
    s.panAnchorX = s.zoomAnchor;
    s.panAnchorY = sized ? float(v - top) / float(ht) : 0.0f;
    s.viewWidth = w;
    s.viewHeight = ht;
    // These outlive a single step: changing from PanH to PanV in mid-drag keeps the horizontal
    // movement already made.
    float zoomDelta = 0.0f, dx = 0.0f, dy = 0.0f;
    int32_t x = h, y = v;
    while (FWWaitMouseMoved(view->Window(), x, y)) {
        if (!sized || !view->PrepareContext())
            continue;
        const float W = float(w), H = float(ht);
        const int32_t rx = x - left, ry = y - top;
        bool handled = false;
        if (Held<IsRotateKeyDown>()) {
            FWSetCursor(s.rotateCursor);
            handled = true;
            // Maps view pixels to -1..1 with y pointing up: in a view 200 wide, x = 150 gives (300
            // - 200) / 200 = 0.5.
            const float p1x = float(2 * s.lastX - w) / W;
            const float p1y = float(ht - 2 * s.lastY) / H;
            const float p2x = float(2 * rx - w) / W;
            const float p2y = float(ht - 2 * ry) / H;
            TrackballRotation(s.dragRotation, p1x, p1y, p2x, p2y);
            // Moving the last point along makes the next rotation cover only the next step, as
            // this one is already composed into the orientation.
            s.lastX = rx;
            s.lastY = ry;
            ComposeRotations(s.dragRotation, s.rotation, s.rotation);
        }
        if (!handled && Held<IsZoomKeyDown>()) {
            FWSetCursor(s.zoomCursor);
            handled = true;
            // In a view 200 wide, a press at 50 and a pointer now at 100 give (0.5 - 0.25) * 4 =
            // 1.0 on top of the saved zoom.
            zoomDelta = (float(rx) / W - s.zoomAnchor) * 4.0f;
        }
        s.zoom = s.savedZoom + zoomDelta;
        if (!handled) {
            const float panDX = (float(rx) / W - s.panAnchorX) * s.extent * 2.0f;
            // Negated because window y grows downwards while the preview's y grows upwards.
            const float panDY = -(float(ry) / H - s.panAnchorY) * s.extent * 2.0f;
            if (Held<IsPanHKeyDown>()) {
                FWSetCursor(s.panCursor);
                dx = panDX;
            } else if (Held<IsPanVKeyDown>()) {
                FWSetCursor(s.panCursor);
                dy = panDY;
            } else if (Held<IsPanKeyDown>()) {
                FWSetCursor(s.panCursor);
                dx = panDX;
                dy = panDY;
            }
        }
        s.panX = s.savedPanX + dx;
        s.panY = s.savedPanY + dy;
        DrawPreviewFrame();
        PreviewGL().Flush();
        view->SwapBuffers();
    }
    FWSetStandardCursor(kFWArrowCursor);
    // The next drag measures from these values; without them it would jump back to the old zoom
    // and pan.
    s.savedZoom = s.zoom;
    s.savedPanX = s.panX;
    s.savedPanY = s.panY;
    return false;
}

void PreviewCursorProc(HV_GLView*, uint16_t, int32_t, int32_t, int32_t)
{
    if (Held<IsRotateKeyDown>())
        FWSetCursor(gPreview.rotateCursor);
    if (Held<IsZoomKeyDown>())
        FWSetCursor(gPreview.zoomCursor);
    if (Held<IsPanHKeyDown>())
        FWSetCursor(gPreview.panCursor);
    if (Held<IsPanVKeyDown>())
        FWSetCursor(gPreview.panCursor);
    if (Held<IsPanKeyDown>())
        FWSetCursor(gPreview.panCursor);
}
