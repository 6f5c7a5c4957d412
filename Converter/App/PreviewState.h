#ifndef PREVIEWSTATE_H
#define PREVIEWSTATE_H

#include "Trackball.h"

#include <cstdint>

class HV_GLView;
struct FWCursor;
struct KeyBindings;

// The one record of the model preview: its modes, the model's orientation, zoom and pan,
// the drag in progress and the navigation keys. It lives for the whole process; each export
// dialog's set-up overwrites it except for frontFaceClockwise, the renormalisation counter
// (in the trackball) and the last sound projection.
struct PreviewState {
    HV_GLView* view = nullptr;  // the export dialog's view 33; null: no preview
    uint8_t normalsMode = 0;    // 0 off, 1 vertex normals, 2 face normals
    uint8_t shadingMode = 0;    // 0 smooth filled, 1 flat filled, 2 smooth wireframe
    uint8_t frontFaceClockwise = 1;
    float extent = 100.0f;  // E: half the width of the view volume in model units
    Quaternion rotation = {0.0f, 0.0f, 0.0f, 0.0f};
    float zoom = 1.0f;
    float savedZoom = 1.0f;
    float panX = 0.0f, panY = 0.0f, panZ = 0.0f;
    float savedPanX = 0.0f, savedPanY = 0.0f;

    // The drag of the mouse navigation; every drag sets them at its start.
    Quaternion dragRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    int32_t lastX = 0, lastY = 0;
    int32_t viewWidth = 0, viewHeight = 0;
    float zoomAnchor = 0.0f;
    float panAnchorX = 0.0f, panAnchorY = 0.0f;
    const KeyBindings* bindings = nullptr;
    FWCursor* zoomCursor = nullptr;
    FWCursor* panCursor = nullptr;
    FWCursor* rotateCursor = nullptr;

    // The projection of the last frame whose extent and view size gave a sound one (left,
    // right, bottom, top, near, far): a model of extent 0 or a view without width or height
    // keeps it rather than dividing by zero.
    double projection[6] = {-1.0, 1.0, -1.0, 1.0, -5.0, 5.0};
};

extern PreviewState gPreview;

// The orientation the preview starts each export dialog with.
constexpr Quaternion kInitialPreviewRotation = {-0.2132927f, 0.3264481f, 0.07365959f,
                                                0.9178848f};

#endif
