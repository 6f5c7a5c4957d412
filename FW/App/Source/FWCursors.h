#ifndef FWCURSORS_H
#define FWCURSORS_H

#include <cstdint>

class FWColor;

// A cursor of the platform (its handle).
struct FWCursor;

// Cursors and the system's feedback. The standard cursors are loaded once.
enum FWStandardCursor : int32_t { kFWArrowCursor = 0, kFWWaitCursor = 1, kFWIBeamCursor = 2 };

// Any other number does nothing.
void FWSetStandardCursor(int32_t cursor);
// Nothing for null.
void FWSetCursor(FWCursor* cursor);
// Built from the 'crsr' resource with that id; null when there is none.
FWCursor* FWGetColorCursor(int16_t id);
void FWDisposeCursor(FWCursor* cursor);
FWCursor* FWCopyCursor(FWCursor* cursor);
// Step the system's cursor display count.
void FWHideCursor();
void FWShowCursor();
void FWBeep();
// The system's warning sound (a refused entry); counted with FWBeep.
void FWWarningBeep();
// How many times FWBeep ran in this process: a refused click is only a beep, and this
// is how that can be seen.
int32_t FWBeepCount();
void FWGetSystemTextColor(FWColor& color);

#endif
