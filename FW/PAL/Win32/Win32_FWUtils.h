#ifndef WIN32_FWUTILS_H
#define WIN32_FWUTILS_H

// The system services that portable framework code calls as free functions. This header
// is portable (no <windows.h>); the Win32 definitions live beside it.

#include <cstdint>

class FWString;
class FWRect;
class FWPoint;
class FWDisplay;
namespace Quarrix { class FS_Locator; }

// Indices into the key table of Win32 virtual-key codes (FWKeyCode).
enum FWKeyIndex : int {
    kFWKeyA = 0,            // 0-25: A to Z
    kFWKeyPad1 = 26,        // 26-35: keypad 1 to 9, then 0
    kFWKeyDigit1 = 36,      // 36-45: digits 1 to 9, then 0
    kFWKeyF1 = 46,          // 46-57: F1 to F12
    kFWKeyShift = 58,
    kFWKeyTab = 59,
    kFWKeySpace = 60,
    kFWKeyCapsLock = 61,
    kFWKeyAlt = 62,
    kFWKeyControlClick = 63,
    kFWKeyControl = 64,
    kFWKeyReturn = 65,
    kFWKeyEnter = 66,
    kFWKeyBackspace = 67,
    kFWKeyDelete = 68,
    kFWKeyEscape = 69,
    kFWKeyUp = 70,
    kFWKeyDown = 71,
    kFWKeyLeft = 72,
    kFWKeyRight = 73,
    kFWKeyCount = 74
};

// Modifier word bits, in the Mac layout that events carry.
enum : uint16_t {
    kFWModSpace = 0x0002,
    kFWModControl = 0x0100,     // the framework's command key
    kFWModShift = 0x0200,
    kFWModCapsLock = 0x0400,
    kFWModAlt = 0x0800,         // the option key
    kFWModControlClick = 0x1000 // F1
};

// Byte kinds answered by FWCharBoundary.
enum FWCharKind : int {
    kFWCharOutside = 0,   // at or beyond the length
    kFWCharSingle = 1,    // a single-byte character starts here
    kFWCharLead = 2,      // a lead byte starts a double-byte character here
    kFWCharTrail = 3,     // the second byte of a double-byte character
    kFWCharOther = 4      // another byte of a multi-byte character
};

// The virtual-key code of a key-table entry.
uint8_t FWKeyCode(int index);

// Global coordinates, time and input.
void FWGetMainFrameRect(FWRect& rect);
void FWGetMouseInFrame(FWPoint& point);
void FWSetMouseLocation(const FWPoint& point);
int32_t FWTickCount();
// Milliseconds to ticks of 1/60 s, truncated (1000 ms are 60 ticks, 999 ms 59).
int32_t FWTicksFromMilliseconds(int64_t milliseconds);
void FWDelayTicks(int32_t ticks);
int32_t FWGetDoubleClickTicks();
int32_t FWGetCaretBlinkTicks();
uint16_t FWGetModifierKeys();
bool FWIsKeyDown(uint8_t virtualKey);
bool FWIsKeyToggled(uint8_t virtualKey);
bool FWIsEscapeDown();
bool FWIsMouseButtonDown();
bool FWButtonIsDown();
char FWKeyToChar(uint8_t virtualKey);
uint8_t FWCharToKey(char c);

// Text in the ANSI code page.
bool FWCompareText(const char* a, int32_t lengthA, const char* b, int32_t lengthB);
bool FWCompareStringLess(const char* a, int32_t lengthA, const char* b, int32_t lengthB);
int FWCharBoundary(const char* text, int32_t length, int32_t position);
bool FWIsPrintableChar(char c);
bool FWHasMultiByteChars(const char* text, int32_t count);
int32_t FWCharStartAt(const char* text, int32_t position);
int32_t FWPrevCharStart(const char* text, int32_t position);
int32_t FWNextCharStart(const char* text, int32_t position);
void FWUpperCaseText(char* text, int32_t length);
void FWLowerCaseText(char* text, int32_t length);
bool FWMultiByteToWide(const char* text, int32_t byteCount, wchar_t* out, int32_t* outLength,
                       int32_t outCapacityBytes);
bool FWWideToMultiByte(const wchar_t* text, int32_t byteCount, char* out, int32_t* outLength,
                       int32_t outCapacityBytes);
// The code page of the character classification and the multi-byte conversions above; 0,
// the default, is the system's ANSI code page. Lets the double-byte rules be exercised on
// a system whose code page is single-byte.
void FWSetTextCodePage(uint32_t codePage);

// Folders and displays.
void FWGetTempFolderPath(FWString& path);
void FWGetPreferencesFolderPath(FWString& path);  // standard folder -3, folder form
FWDisplay* FWGetDesktopBounds();
int32_t FWGetScreenResolution();

// Files: true when the system's last error says the disk is full (the two Win32 disk-full
// codes); the file streams report such a failure as FWDiskFullException.
bool FWLastErrorIsDiskFull();

// Processes: true when a running program's file name, without folder and extension, equals
// the name exactly (case-sensitive; an extension in the name is not dropped).
bool FWIsApplicationRunning(const char* name);

// The open-request queue, first in first out. FWNextOpenRequest answers the oldest entry
// (an empty locator when there is none); popping an empty queue does nothing.
void FWQueueOpenRequest(const Quarrix::FS_Locator& locator);
const Quarrix::FS_Locator& FWNextOpenRequest();
void FWPopOpenRequest();
bool FWNoOpenRequests();

// The media services: true when they came up; the framework ignores the answer.
bool FWStartQuickTime();
void FWStopQuickTime();

#endif
