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
// Always shows the text; flags and last error stay as they are.
void ShowMessage(const unsigned char* text);

// The description of an operating-system result code, as a scratch length-prefixed string.
const unsigned char* OSErrorText(int32_t code);

#endif
