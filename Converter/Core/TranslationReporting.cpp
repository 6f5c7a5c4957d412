/*
 * Turns failures into shown text, a remembered code and text, and the abort flag that stops later
 * work. Each report first decides whether it may show anything, then shows or holds its text, and
 * only then records it, because recording sets the flag that silences the next report. Warnings
 * and notices record without aborting. While holding is on, texts about memory running out are
 * kept instead of shown, and the texts that are shown are also stored so that they can be
 * replayed.
 */
#include "TranslationReporting.h"

#include "ProgressSink.h"
#include "PString.h"
#include "Translation.h"
#include "TranslationProgress.h"

#include "FWDebugOutput.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool gAborted = false;
bool gQuiet = false;
int32_t gLastErrorCode = 0;
PStr255 gLastErrorText = {0};
bool gHolding = false;
bool gHeld = false;
PStr255 gHeldText = {0};
// Filled by Show only while holding is on; a held memory text goes to gHeldText and never enters
// this list.
std::vector<std::string> gShownWhileHolding;

constexpr int32_t kMemoryFull = -108;

// The length byte is tested first, so the comparison never runs past the end of a text shorter
// than the beginning.
bool BeginsWith(const unsigned char* text, const char* beginning)
{
    const size_t n = std::strlen(beginning);
    return text[0] >= n && std::memcmp(text + 1, beginning, n) == 0;
}

// Reports are recognised by their opening words, so rewording such a text at its caller changes
// whether it is held.
bool IsMemoryReport(const unsigned char* text)
{
    return BeginsWith(text, "Out of memory") || BeginsWith(text, "Not enough memory");
}

void ShowText(const char* message)
{
    if (ProgressSink* sink = AttachedProgressSink()) {
        sink->ShowMessage(message);
        return;
    }
    // Without a sink nobody can be asked; keep the text where a developer will see it.
    FWDebugPrintf("%s\n", message);
}

void Show(const unsigned char* text)
{
    // Room for the longest length-prefixed text, 255 characters, and the closing null.
    char message[256];
    PToCString(text, message);
    if (gHolding)
        gShownWhileHolding.emplace_back(message);
    ShowText(message);
}

// Has to be asked before Record, which sets gAborted and would make the answer false for the very
// report being made.
bool MayShow()
{
    return !gAborted && !gQuiet;
}

// Shows the composed text of a report, or holds it when it says that memory ran out.
void ShowOrHold(const unsigned char* shown, bool memory)
{
    // The caller still records and aborts after this, so a held report unwinds the import like a
    // shown one.
    if (gHolding && memory) {
        PStrCpy(gHeldText, shown);
        gHeld = true;
        return;
    }
    Show(shown);
}

// Replaces the code and text even when the translation was aborted already, so the last error can
// be a later report than the one that was shown.
void Record(const unsigned char* text, int32_t code)
{
    gLastErrorCode = code;
    PStrCpy(gLastErrorText, text);
    gAborted = true;
}

struct ExactText {
    int32_t code;
    const char* text;
};

const ExactText kExactTexts[] = {
    {-5000, "Incorrect access for this file or folder"},
    {-199, "Map inconsistent with operations"},
    {-198, "Attribute inconsistent with operation"},
    {-197, "RmveReference failed"},
    {-196, "RmveResource failed"},
    {-195, "AddReference failed"},
    {-194, "AddResource failed"},
    {-193, "Resource file not found"},
    {-192, "Resource not found"},
    {-128, "User canceled the operation status"},
    {-127, "Internal file system error (directory corrupted)"},
    {-126, "System error code for MBDF not found"},
    {-117, "Trying to move a locked block"},
    {-116, "Size check failed"},
    {-115, "Block check failed"},
    {-114, "Pointer check failed"},
    {-113, "Address in zone check failed"},
    {-112, "Trying to purge a locked or non-purgeable block"},
    {-111, "WhichZone failed (applied to free block)"},
    {-110, "Address was odd, or out of range"},
    {-109, "Handle was NIL in HandleZone or other"},
    {-108, "Not enough room in heap zone"},
    {-61, "Write permissions error (tried to change a locked file)"},
    {-60, "Bad master directory block"},
    {-59, "File system internal error: during rename the old entry was deleted but could "
          "not be restored"},
    {-58, "Volume in question belongs to an external fs"},
    {-57, "Not a Mac diskette (sig bytes are wrong)"},
    {-56, "No such drive (tried to mount a bad drive num)"},
    {-55, "Drive volume already on-line at MountVol"},
    {-54, "Permissions error (on file open)"},
    {-53, "Volume not on line error (was Ejected)"},
    {-52, "Get file position error"},
    {-51, "Refnum error"},
    {-50, "Error in user parameter list"},
    {-49, "File already open with write permission"},
    {-48, "Duplicate filename (rename)"},
    {-47, "File is busy (delete)"},
    {-46, "Volume is locked"},
    {-45, "File is locked"},
    {-44, "Diskette is write protected"},
    {-43, "File not found"},
    {-42, "Too many files open"},
    {-41, "Memory full (open) or file will not fit (load)"},
    {-40, "Tried to position to before start of file (r/w)"},
    {-39, "End of file"},
    {-38, "File not open"},
    {-37, "Bad file name"},
    {-36, "Physical read/write disk error (bad disk)"},
    {-35, "No such volume"},
    {-34, "Disk full"},
    {-33, "Directory full"},
    {0, "No error"},
};

// Lower bound included, upper bound excluded; the first range that holds the code wins.
struct RangeText {
    int32_t low;
    int32_t high;
    const char* text;
};

// Neighbouring ranges share a bound without overlapping: -8 belongs to the first range, since the
// second one excludes its upper bound.
const RangeText kRangeTexts[] = {
    {-8, 0, "General system error"},
    {-16, -8, "Color Manager error"},
    {-30, -16, "I/O system error"},
    {-90, -63, "Disk, serial port or clock specific error"},
    {-99, -90, "AppleTalk error"},
    {-102, -99, "Scrap Manager error"},
    {-125, -119, "New system error"},
    {-158, -146, "Color Quickdraw or Color Manager error"},
    {-206, -199, "Sound Manager error"},
    {-351, -289, "Start Manager error"},
    {-502, -359, "Device Manager slot support error"},
    {-1029, -1023, "AppleTalk NBP error"},
    {-1075, -1065, "ASP error code"},
    {-1105, -1095, "AppleTalk ATP error"},
    {-1280, -1274, "Data Stream Protocol driver error"},
    {-3109, -3100, "AppleTalk ATP error"},
    {-4101, -4095, "Print Mangager w/LaserWriter error"},
    {-5032, -5000, "File Manager extensions error"},
    {-5502, -5499, "SysEnvirons error"},
    {-8160, -8131, "LaserWriter Driver error"},
    {-13005, -12999, "Power Manager error"},
};

// Exact texts go before ranges, so -5000 gets its own text although a range also holds it. Of the
// codes without an exact text, -95 falls in the range from -99 to -90 and gives "AppleTalk error",
// 5 is positive and gives "Fatal system error", and -31 matches nothing and gets the last text.
const char* OSErrorCText(int32_t code)
{
    for (const ExactText& entry : kExactTexts) {
        if (entry.code == code)
            return entry.text;
    }
    if (code > 0)
        return "Fatal system error";
    for (const RangeText& range : kRangeTexts) {
        if (code >= range.low && code < range.high)
            return range.text;
    }
    return "System function result error";
}

} // namespace

bool IsAborted()
{
    return gAborted;
}

void SetAborted()
{
    gAborted = true;
}

void ClearAborted()
{
    gAborted = false;
}

bool IsQuiet()
{
    return gQuiet;
}

bool SetQuiet(bool quiet)
{
    const bool was = gQuiet;
    gQuiet = quiet;
    return was;
}

int32_t LastErrorCode()
{
    return gLastErrorCode;
}

const unsigned char* LastErrorText()
{
    return gLastErrorText;
}

// An empty text shows nothing but still aborts and replaces the last error.
void ReportMessage(const unsigned char* text)
{
    if (MayShow() && text[0] != 0)
        ShowOrHold(text, IsMemoryReport(text));
    Record(text, 0);
}

void ReportError(const unsigned char* text, int32_t number)
{
    if (MayShow()) {
        PStr255 joined;
        PStrCpy(joined, text);
        PStrAppend(joined, PS(": "));
        PStrAppend(joined, PStrLongStr(number));
        // The test looks at the caller's text, before the number was added; the joined text is
        // what is shown or held.
        ShowOrHold(joined, IsMemoryReport(text));
    }
    Record(text, number);
}

// Goes straight to Show, so a warning is never held, even when its text speaks of memory.
void ReportWarning(const unsigned char* text, int32_t number)
{
    if (MayShow()) {
        PStr255 joined;
        PStrCpy(joined, text);
        PStrAppend(joined, PS(": "));
        PStrAppend(joined, PStrLongStr(number));
        Show(joined);
    }
    gLastErrorCode = number;
    PStrCpy(gLastErrorText, text);
}

void ReportNotice(const unsigned char* text)
{
    if (MayShow() && text[0] != 0)
        Show(text);
    gLastErrorCode = 0;
    PStrCpy(gLastErrorText, text);
}

void ReportCutShort(const unsigned char* text, int32_t number)
{
    // Both counts must be above zero: groups without polygons, or no state at all, leave nothing
    // worth keeping, and the report then aborts.
    const TranslationState* state = CurrentState();
    if (state && state->groupCount > 0 && state->totalPolygons > 0)
        ReportWarning(text, number);
    else
        ReportError(text, number);
}

// The user sees the description of the code, while LastErrorText keeps the caller's text. Either
// the code -108 or the caller's wording is enough to have the report held.
void ReportOSError(const unsigned char* text, int32_t code)
{
    if (MayShow())
        ShowOrHold(OSErrorText(code), code == kMemoryFull || IsMemoryReport(text));
    Record(text, code);
}

// Switching off clears as well as switching on, so the held text and the replay list must be used
// before holding ends.
void HoldMemoryReports(bool hold)
{
    gHolding = hold;
    ClearHeldMemoryReport();
}

bool HoldingMemoryReports()
{
    return gHolding;
}

bool MemoryReportHeld()
{
    return gHeld;
}

// Leaves gAborted and gHolding alone: a new run also needs ClearAborted, or its reports stay
// silent.
void ClearHeldMemoryReport()
{
    gHeld = false;
    gHeldText[0] = 0;
    gShownWhileHolding.clear();
    gShownWhileHolding.shrink_to_fit();
}

// Calls ShowText rather than Show, which would append to the list while this loop walks it. The
// abort and quiet flags are not consulted.
void ShowShownMessagesAgain()
{
    for (const std::string& message : gShownWhileHolding)
        ShowText(message.c_str());
}

const unsigned char* HeldMemoryReportText()
{
    return gHeldText;
}

// Skips MayShow, but while holding is on the text still joins the replay list.
void ShowMessage(const unsigned char* text)
{
    Show(text);
}

// The text lives in a scratch string from PStrNext, so a caller that needs it for long should copy
// it.
const unsigned char* OSErrorText(int32_t code)
{
    return CToPString(OSErrorCText(code), PStrNext());
}
