#ifndef PREVIEWNAVIGATION_H
#define PREVIEWNAVIGATION_H

#include <cstdint>

class HV_GLView;

// Turning, zooming and moving the preview with the mouse while the keys of a navigation
// command are held (the key bindings kept in the preview's state). Priority in a drag:
// Rotate, then Zoom, then PanH, PanV and Pan. Zoom and pan are measured from the press:
// the whole width of the view is 4.0 of zoom and twice the extent of pan.

// The zoom, pan and rotate cursors ('crsr' 3000, 3003 and 3030), made once per process.
void MakePreviewCursors();
// Follows the mouse until the button is released, drawing after every movement; answers
// false. A view without width or height skips the steps rather than divide by zero.
bool PreviewMouseDown(HV_GLView* view, uint16_t modifiers, int32_t h, int32_t v);
// Shows the cursor of the command whose keys are held (the last one tested of Rotate, Zoom,
// PanH, PanV, Pan wins); none held leaves the cursor as it is.
void PreviewCursorProc(HV_GLView* view, uint16_t modifiers, int32_t h, int32_t v, int32_t phase);

#endif
