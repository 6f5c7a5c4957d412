#ifndef TRANSLATION_H
#define TRANSLATION_H

#include "FWHandle.h"
#include "TranslationState.h"

#include <cstdint>

// Creation and release of the translation state, the current-record pointer, the limits
// derived from the settings, and the memory helpers of the translation code. Failures are
// reported through the translation code's reporting (they set the abort flag); nothing here
// throws.

// Allocates the record, stores it in *state and makes it current; applies the defaults and
// empties the file fields. False when aborted (the allocation failure is already reported).
bool InitTranslation(TranslationState** state, bool keepChosenType);
// Writes every default; with keepChosenType both import type codes become 0x7FFF, else 0.
TranslationState* SetDefaultSettings(TranslationState* state, bool keepChosenType);
void SetCurrentState(TranslationState* state);
TranslationState* CurrentState();
// Releases the record (and forgets it when it is the current one); *state becomes null.
void FreeTranslation(TranslationState** state);

// The comparison cosines: cos(angle - 0.00005 degrees) of the smoothing, coplanarity and
// collinearity angles. UpdateSmoothingLimit recomputes the first from the current record;
// UpdateComparisonLimits all three (ResetModelArena does so at the start of every import).
void UpdateSmoothingLimit();
void UpdateComparisonLimits();
double SmoothingLimit();
double CoplanarLimit();
double CollinearLimit();

// What the platform can still give; a fixed figure on this platform.
uint32_t AvailableMemory();

// Heap blocks: null at once when aborted; a failure is reported with the memory layer's
// error code. Free* release a non-null block and clear the caller's pointer.
void* AllocPtr(int32_t size);
void FreePtr(void** pointer);
template <typename T>
void FreePtr(T** pointer)
{
    void* p = *pointer;
    FreePtr(&p);
    *pointer = nullptr;
}
FWHandle AllocHandle(int32_t size);
void FreeHandle(FWHandle* handle);

#endif
