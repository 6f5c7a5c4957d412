#ifndef EXPORTPREVIEW_H
#define EXPORTPREVIEW_H

#include <cstdint>

class FWWindow;
struct TranslationState;

// The export dialog's side of the model preview: set up over view 33 of the window (the
// display lists built from the model memory), rebuilt after a reorientation, keys that change
// the display, and the lists deleted when the dialog's run ends.
void SetUpExportPreview(FWWindow* window, TranslationState* state);
void RebuildExportPreview();
void ExportPreviewKey(uint8_t character);
void DeleteExportPreview();

#endif
