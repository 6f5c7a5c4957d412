#ifndef TRANSLATIONREPORTING_H
#define TRANSLATIONREPORTING_H

#include <cstdint>

// The failure channel of the translation code. A report sets the one abort flag, which
// every routine of the translation code tests, so the whole import or export unwinds after
// the first failure; only that first report is shown. While the quiet flag is set nothing
// is shown at all. The text and number of the last report stay for the caller.
// Texts are length-prefixed strings (a length byte and up to 255 characters). Messages are
// shown through the attached progress sink (TranslationProgress.h).

bool IsAborted();
// For readers that give up on their own.
void SetAborted();
// The converter application before each file, and detection when it is done.
void ClearAborted();

bool IsQuiet();
// Answers the previous value, for restoring it.
bool SetQuiet(bool quiet);

int32_t LastErrorCode();
// Length-prefixed; empty before the first report.
const unsigned char* LastErrorText();

// Shows the text (unless aborted, quiet or empty); records code 0 and the text; aborts.
void ReportMessage(const unsigned char* text);
// Shows text + ": " + number (unless aborted or quiet); records both; aborts.
void ReportError(const unsigned char* text, int32_t number);
// Shows OSErrorText(code) instead of the text (unless aborted or quiet); records both;
// aborts.
void ReportOSError(const unsigned char* text, int32_t code);
// A failure that leaves what was read usable: shows text + ": " + number (unless aborted or
// quiet) and records both, without aborting.
void ReportWarning(const unsigned char* text, int32_t number);
// A note that leaves the translation going (a writer that left out what its format cannot
// hold): shows the text (unless aborted or quiet) and records it with code 0, without
// aborting.
void ReportNotice(const unsigned char* text);
// A file that ends before what its counts or sizes declare: the reader's read-past-end text
// and number as a warning when the model read so far has polygons (it is kept), else as the
// failure that ends the import.
void ReportCutShort(const unsigned char* text, int32_t number);
// Always shows the text; flags and last error stay as they are.
void ShowMessage(const unsigned char* text);

// Reports of memory running out ("Out of memory ...", "Not enough memory ...", and the
// memory layer's -108) can be held while an import may still be run again with more model
// memory: a held report aborts and is recorded as any other, but is not shown; the text that
// would have been shown is kept. Holding starts empty; the other reports are shown as usual.
void HoldMemoryReports(bool hold);
bool HoldingMemoryReports();
bool MemoryReportHeld();
// Forgets the held report and what was shown (before the import runs again).
void ClearHeldMemoryReport();
// While reports are held, every text shown since the import began is kept: an import that
// carries on with more memory (ModelMemory.h, ModelRoom) shows them all again, in their
// order, as the import run again from the start would have.
void ShowShownMessagesAgain();
// The text the held report would have shown (length-prefixed; empty when none is held).
const unsigned char* HeldMemoryReportText();

// The description of an operating-system result code, as a scratch length-prefixed string.
const unsigned char* OSErrorText(int32_t code);

#endif
