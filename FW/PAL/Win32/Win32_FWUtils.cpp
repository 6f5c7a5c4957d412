// The system services of the Win32 platform layer that need no framework window: time,
// key and mouse state, multi-byte text in the ANSI code page, locale-aware comparison and
// the temporary folder. Everything here runs on the user-interface thread.

#include "Win32_FWUtils.h"

#include "FWDisplay.h"
#include "FWInputSource.h"
#include "FWPoint.h"
#include "FWString.h"
#include "Win32_Private.h"

#include "Win32_Windows.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Win32 virtual-key codes in the order of FWKeyIndex.
const uint8_t kKeyTable[kFWKeyCount] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
    VK_NUMPAD1, VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD4, VK_NUMPAD5,
    VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9, VK_NUMPAD0,
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    VK_F1, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
    VK_SHIFT, VK_TAB, VK_SPACE, VK_CAPITAL, VK_MENU,
    VK_F1,      // the control-click key
    VK_CONTROL,
    VK_RETURN,
    VK_RETURN,  // Enter: Win32 gives it the code of Return
    VK_BACK, VK_DELETE, VK_ESCAPE,
    VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT,
};

constexpr double kMillisecondsPerTick = 16.666666;

// Every key and button reading goes through the input source, so that a test (or a
// recorder) can drive the framework's input.
bool IsDown(int virtualKey)
{
    return (FWInputSource::Current().AsyncKeyState(virtualKey) & 0x8000) != 0;
}

// Down now, or pressed since the last query.
bool WasDown(int virtualKey)
{
    return FWInputSource::Current().AsyncKeyState(virtualKey) != 0;
}

// The code page of the text services and whether it has characters of more than one byte.
// The code page's answer is asked once, and again only when the code page is changed.
struct TextCodePage {
    UINT codePage = CP_ACP;
    bool known = false;
    bool multiByte = false;
};

TextCodePage gTextCodePage;

UINT CodePage()
{
    return gTextCodePage.codePage;
}

bool IsMultiByteCodePage()
{
    if (!gTextCodePage.known) {
        CPINFO info;
        gTextCodePage.multiByte = GetCPInfo(gTextCodePage.codePage, &info) && info.MaxCharSize > 1;
        gTextCodePage.known = true;
    }
    return gTextCodePage.multiByte;
}

bool IsLeadByte(char c)
{
    return IsDBCSLeadByteEx(CodePage(), static_cast<BYTE>(c)) != 0;
}

// The size of the character that starts at i in a counted text: a lead byte takes the next
// byte with it when there is one.
int32_t CharSize(const char* text, int32_t length, int32_t i)
{
    return IsLeadByte(text[i]) && i + 1 < length ? 2 : 1;
}

// The start of the character that holds position (0 <= position < length).
int32_t CountedCharStart(const char* text, int32_t length, int32_t position)
{
    int32_t i = 0;
    for (;;) {
        int32_t next = i + CharSize(text, length, i);
        if (position < next)
            return i;
        i = next;
    }
}

// The same for a zero-terminated text: a lead byte before the terminator stands alone.
int32_t TerminatedCharSize(const char* text, int32_t i)
{
    return IsLeadByte(text[i]) && text[i + 1] != 0 ? 2 : 1;
}

// Byte comparison for when the system comparison fails: negative, zero or positive.
int CompareBytes(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    int32_t common = lengthA < lengthB ? lengthA : lengthB;
    int order = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
    if (order != 0)
        return order;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN in the user's default locale.
int CompareInUserLocale(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    // A null text is the empty text; a negative length would make the system measure the
    // text up to a zero byte, which is not what a counted text means.
    if (!a || lengthA < 0) {
        a = "";
        lengthA = 0;
    }
    if (!b || lengthB < 0) {
        b = "";
        lengthB = 0;
    }
    int result = CompareStringA(LOCALE_USER_DEFAULT, 0, a, lengthA, b, lengthB);
    if (result != 0)
        return result;
    int order = CompareBytes(a, lengthA, b, lengthB);
    return order < 0 ? CSTR_LESS_THAN : (order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL);
}

int32_t ToFrameworkUnits(LONG pixels)
{
    return static_cast<int32_t>(static_cast<float>(pixels) / FWGetDisplayScale());
}

} // namespace

uint8_t FWKeyCode(int index)
{
    return index >= 0 && index < kFWKeyCount ? kKeyTable[index] : 0;
}

// ---- Global coordinates, time and input

void FWGetMouseInFrame(FWPoint& point)
{
    int32_t x = 0;
    int32_t y = 0;
    FWInputSource::Current().GetMousePosition(x, y);
    POINT where = {x, y};
    if (HWND frame = Win32_Private::Instance().GetFrameHWND())
        ScreenToClient(frame, &where);
    point.Set(static_cast<int16_t>(ToFrameworkUnits(where.x)),
              static_cast<int16_t>(ToFrameworkUnits(where.y)));
}

void FWSetMouseLocation(const FWPoint& point)
{
    const float scale = FWGetDisplayScale();
    POINT where = {static_cast<LONG>(point.h * scale), static_cast<LONG>(point.v * scale)};
    if (HWND frame = Win32_Private::Instance().GetFrameHWND())
        ClientToScreen(frame, &where);
    FWInputSource::Current().SetMousePosition(where.x, where.y);
}

int32_t FWTicksFromMilliseconds(int64_t milliseconds)
{
    double ticks = static_cast<double>(milliseconds) / kMillisecondsPerTick;
    if (ticks >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (ticks <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(ticks);
}

int32_t FWTickCount()
{
    return FWTicksFromMilliseconds(FWInputSource::Current().Milliseconds());
}

void FWDelayTicks(int32_t ticks)
{
    if (ticks <= 0)
        return;
    // Measured on the input source's clock, as every other wait of the framework is, so
    // that a scripted clock drives it as well.
    FWInputSource& input = FWInputSource::Current();
    const int64_t start = input.Milliseconds();
    const int64_t wanted = static_cast<int64_t>(ticks) * 1000 / 60;
    while (input.Milliseconds() - start < wanted)
        input.Wait();
}

int32_t FWGetDoubleClickTicks()
{
    return FWTicksFromMilliseconds(GetDoubleClickTime());
}

int32_t FWGetCaretBlinkTicks()
{
    // A caret that does not blink reports INFINITE; in ticks that is "never" enough.
    return FWTicksFromMilliseconds(GetCaretBlinkTime());
}

uint16_t FWGetModifierKeys()
{
    uint16_t modifiers = 0;
    if (WasDown(VK_SPACE))
        modifiers |= kFWModSpace;
    if (WasDown(VK_CONTROL))
        modifiers |= kFWModControl;
    if (WasDown(VK_SHIFT))
        modifiers |= kFWModShift;
    // The key itself, not its toggle state: Caps Lock counts only while it is held.
    if (WasDown(VK_CAPITAL))
        modifiers |= kFWModCapsLock;
    if (WasDown(VK_MENU))
        modifiers |= kFWModAlt;
    if (WasDown(VK_F1))
        modifiers |= kFWModControlClick;
    return modifiers;
}

bool FWIsKeyDown(uint8_t virtualKey)
{
    if (IsDown(virtualKey))
        return true;
    // The right mouse button stands in for the control-click key.
    return virtualKey == VK_F1 && IsDown(VK_RBUTTON);
}

bool FWIsKeyToggled(uint8_t virtualKey)
{
    return (FWInputSource::Current().KeyState(virtualKey) & 1) != 0;
}

bool FWIsEscapeDown()
{
    return FWIsKeyDown(FWKeyCode(kFWKeyEscape));
}

bool FWIsMouseButtonDown()
{
    return WasDown(VK_LBUTTON) || WasDown(VK_RBUTTON);
}

bool FWButtonIsDown()
{
    return FWIsMouseButtonDown();
}

char FWKeyToChar(uint8_t virtualKey)
{
    return static_cast<char>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR) & 0xFF);
}

uint8_t FWCharToKey(char c)
{
    return static_cast<uint8_t>(VkKeyScanExA(c, GetKeyboardLayout(0)) & 0xFF);
}

// ---- Text in the ANSI code page

bool FWCompareText(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    return CompareInUserLocale(a, lengthA, b, lengthB) == CSTR_EQUAL;
}

bool FWCompareStringLess(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    return CompareInUserLocale(a, lengthA, b, lengthB) == CSTR_LESS_THAN;
}

int FWCharBoundary(const char* text, int32_t length, int32_t position)
{
    if (!text || position < 0 || position >= length)
        return kFWCharOutside;
    if (!IsMultiByteCodePage())
        return kFWCharSingle;
    int32_t start = CountedCharStart(text, length, position);
    if (start == position)
        return IsLeadByte(text[position]) ? kFWCharLead : kFWCharSingle;
    // A zero byte ends a text and cannot be the second half of a character.
    return text[position] != 0 ? kFWCharTrail : kFWCharOther;
}

void FWSetTextCodePage(uint32_t codePage)
{
    gTextCodePage.codePage = codePage;
    gTextCodePage.known = false;
}

bool FWIsPrintableChar(char c)
{
    WORD type = 0;
    if (GetStringTypeExA(LOCALE_SYSTEM_DEFAULT, CT_CTYPE1, &c, 1, &type))
        return (type & C1_CNTRL) == 0;
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F;
}

bool FWHasMultiByteChars(const char* text, int32_t count)
{
    if (!text || count <= 0 || !IsMultiByteCodePage())
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (IsLeadByte(text[i]))
            return true;
    return false;
}

int32_t FWCharStartAt(const char* text, int32_t position)
{
    if (!text || position <= 0)
        return 0;
    if (!IsMultiByteCodePage())
        return position;
    int32_t i = 0;
    while (i < position) {
        // The walk never reads past the terminator; a position beyond it is its own start.
        if (text[i] == 0)
            return position;
        int32_t next = i + TerminatedCharSize(text, i);
        if (position < next)
            return i;
        i = next;
    }
    return i;
}

int32_t FWPrevCharStart(const char* text, int32_t position)
{
    int32_t start = FWCharStartAt(text, position);
    return start > 0 ? FWCharStartAt(text, start - 1) : 0;
}

int32_t FWNextCharStart(const char* text, int32_t position)
{
    if (!text)
        return 0;
    int32_t start = FWCharStartAt(text, position < 0 ? 0 : position);
    if (text[start] == 0)
        return start;
    return start + (IsMultiByteCodePage() ? TerminatedCharSize(text, start) : 1);
}

void FWUpperCaseText(char* text, int32_t length)
{
    if (text && length > 0)
        CharUpperBuffA(text, static_cast<DWORD>(length));
}

void FWLowerCaseText(char* text, int32_t length)
{
    if (text && length > 0)
        CharLowerBuffA(text, static_cast<DWORD>(length));
}

bool FWMultiByteToWide(const char* text, int32_t byteCount, wchar_t* out, int32_t* outLength,
                       int32_t outCapacityBytes)
{
    if (byteCount < 0 || (!text && byteCount > 0))
        return false;
    std::vector<wchar_t> wide;
    if (byteCount > 0) {
        int needed = MultiByteToWideChar(CodePage(), 0, text, byteCount, nullptr, 0);
        if (needed <= 0)
            return false;
        wide.resize(static_cast<size_t>(needed));
        if (MultiByteToWideChar(CodePage(), 0, text, byteCount, wide.data(), needed) != needed)
            return false;
    }
    int32_t room = out && outCapacityBytes > 0 ? outCapacityBytes / static_cast<int32_t>(sizeof(wchar_t)) : 0;
    int32_t count = static_cast<int32_t>(wide.size()) < room ? static_cast<int32_t>(wide.size()) : room;
    if (count > 0)
        std::memcpy(out, wide.data(), static_cast<size_t>(count) * sizeof(wchar_t));
    if (outLength)
        *outLength = count * static_cast<int32_t>(sizeof(wchar_t));
    return true;
}

bool FWWideToMultiByte(const wchar_t* text, int32_t byteCount, char* out, int32_t* outLength,
                       int32_t outCapacityBytes)
{
    if (byteCount < 0 || (!text && byteCount > 0))
        return false;
    const int wideCount = byteCount / static_cast<int>(sizeof(wchar_t));
    std::vector<char> bytes;
    if (wideCount > 0) {
        int needed = WideCharToMultiByte(CodePage(), 0, text, wideCount, nullptr, 0, nullptr, nullptr);
        if (needed <= 0)
            return false;
        bytes.resize(static_cast<size_t>(needed));
        if (WideCharToMultiByte(CodePage(), 0, text, wideCount, bytes.data(), needed, nullptr, nullptr) != needed)
            return false;
    }
    const int32_t total = static_cast<int32_t>(bytes.size());
    int32_t count = out && outCapacityBytes > 0 ? (total < outCapacityBytes ? total : outCapacityBytes) : 0;
    // Cut between characters, never inside a double-byte one.
    if (count < total && count > 0 && FWCharBoundary(bytes.data(), total, count) != kFWCharLead &&
        FWCharBoundary(bytes.data(), total, count) != kFWCharSingle)
        count = CountedCharStart(bytes.data(), total, count);
    if (count > 0)
        std::memcpy(out, bytes.data(), static_cast<size_t>(count));
    if (outLength)
        *outLength = count;
    return true;
}

// ---- Folders

void FWGetTempFolderPath(FWString& path)
{
    char buffer[256];
    DWORD length = GetTempPathA(sizeof buffer, buffer);
    // A path that does not fit (the answer is then the size it needs) is not a path.
    if (length == 0 || length >= sizeof buffer)
        path.SetLength(0);
    else
        path.SetBytes(static_cast<int32_t>(length), buffer);
}

// Asked by the portable file streams after a failed write, flush or rename: only the
// system's last error tells a full disk from other write failures.
bool FWLastErrorIsDiskFull()
{
    const DWORD error = GetLastError();
    return error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL;
}
