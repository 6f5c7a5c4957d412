/*
 * Defines the four preview calls with empty bodies, without effect.
 */
#include "ExportPreview.h"

void SetUpExportPreview(FWWindow*, TranslationState*) {}
void RebuildExportPreview() {}
void ExportPreviewKey(uint8_t) {}
void DeleteExportPreview() {}
