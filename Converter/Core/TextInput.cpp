#include "TextInput.h"

#include "InputBuffer.h"
#include "PString.h"
#include "StringHelpers.h"
#include "TranslationPaths.h"
#include "TranslationReporting.h"

#include "FWFilePath.h"

#include <cstring>

namespace {

constexpr unsigned char kDoubleQuote = 34;

PStr255 gLine = {0};
// Characters of the physical line not yet moved into gLine, and where they start in the
// file: a line longer than 255 characters is seen through a window that slides along it.
int32_t gPending = 0;
int32_t gPendingOffset = 0;
int32_t gLineStart = 0;
int32_t gNextLine = 0;
int32_t gLineCounter = 1;
unsigned char gQuote = kDoubleQuote;
PStr255 gDelimiters = {3, ' ', ',', '\t'};

void RemoveFront(int32_t count)
{
    if (count <= 0)
        return;
    if (count >= gLine[0]) {
        gLine[0] = 0;
        return;
    }
    std::memmove(gLine + 1, gLine + 1 + count, static_cast<size_t>(gLine[0] - count));
    gLine[0] = static_cast<unsigned char>(gLine[0] - count);
}

// Tops the window up from the rest of an over-long line.
void Refill()
{
    if (gPending <= 0 || IsAborted())
        return;
    int32_t count = 255 - gLine[0];
    if (count > gPending)
        count = gPending;
    if (count <= 0)
        return;
    if (InputPosition() != gPendingOffset)
        SeekInput(gPendingOffset);
    for (int32_t i = 0; i < count; ++i)
        gLine[++gLine[0]] = ReadUInt8();
    gPending -= count;
    gPendingOffset += count;
}

bool IsSeparator(unsigned char c)
{
    return c == ',' || c <= 32;
}

void SkipSeparators()
{
    for (;;) {
        int32_t n = 0;
        while (n < gLine[0] && IsSeparator(gLine[n + 1]))
            ++n;
        RemoveFront(n);
        if (gLine[0] > 0 || gPending <= 0 || IsAborted())
            return;
        Refill();
    }
}

bool IsDelimiter(unsigned char c)
{
    for (int32_t i = 1; i <= gDelimiters[0]; ++i) {
        if (gDelimiters[i] == c)
            return true;
    }
    return false;
}

// 1-based position of the first delimiter in the line, 0 when there is none. With quotes,
// delimiters between a pair of quote characters do not count; *inside carries the state
// from one window of a long line to the next.
int32_t FindDelimiter(bool quoted, bool* inside)
{
    for (int32_t i = 1; i <= gLine[0]; ++i) {
        const unsigned char c = gLine[i];
        if (quoted && c == gQuote)
            *inside = !*inside;
        else if (!*inside && IsDelimiter(c))
            return i;
    }
    return 0;
}

unsigned char* TakeToken(bool quoted)
{
    unsigned char* token = PStrNext();
    token[0] = 0;
    if (AtEndOfText()) {
        ReportError(PS("Read past last line of file"), gLineCounter);
        return token;
    }
    SkipSeparators();
    bool inside = false;
    int32_t at = FindDelimiter(quoted, &inside);
    if (at == 0) {
        // The token fills the window; the rest of it, up to the next delimiter, is dropped.
        PStrCpy(token, gLine);
        for (;;) {
            gLine[0] = 0;
            Refill();
            if (gLine[0] == 0)
                break;
            at = FindDelimiter(quoted, &inside);
            if (at > 0) {
                RemoveFront(at - 1);
                break;
            }
        }
    } else {
        token[0] = static_cast<unsigned char>(at - 1);
        std::memcpy(token + 1, gLine + 1, static_cast<size_t>(at - 1));
        RemoveFront(at - 1);
    }
    Refill();
    SkipSeparators();
    return token;
}

void StartText()
{
    gQuote = kDoubleQuote;
    gDelimiters[0] = 3;
    gDelimiters[1] = ' ';
    gDelimiters[2] = ',';
    gDelimiters[3] = '\t';
    gLineCounter = 1;
    gLineStart = InputPosition();
    gNextLine = gLineStart;
    gPending = 0;
    gLine[0] = 0;
    ReadNextLine();
}

} // namespace

void BeginTextInput()
{
    ResetInput();
    StartText();
}

void RestartTextInput()
{
    SeekInput(0);
    SyncInputStream();
    StartText();
}

void EndTextInput()
{
    CloseInput();
}

void OpenTextInputByName(const unsigned char* name, int16_t folder)
{
    FWFilePath path;
    PathInFolder(folder, name, path);
    OpenInputFile(path);
    StartText();
}

void SetTextPosition(int32_t offset, int32_t lineCounter, const unsigned char* line)
{
    SeekInput(offset);
    gLineCounter = lineCounter;
    gLineStart = offset;
    gNextLine = offset;
    gPending = 0;
    PStrCpy(gLine, line);
}

void ReadNextLine()
{
    gPending = 0;
    if (InputPosition() != gNextLine)
        SeekInput(gNextLine);
    if (AtEndOfInput()) {
        gLine[0] = 0;
        gLineStart = InputPosition();
        gNextLine = gLineStart;
        return;
    }
    ++gLineCounter;
    gLineStart = InputPosition();
    gLine[0] = 0;
    bool ended = false;
    while (gLine[0] < 255 && !AtEndOfInput()) {
        const uint8_t c = ReadUInt8();
        if (c == '\r' || c == '\n') {
            const uint8_t partner = c == '\r' ? '\n' : '\r';
            if (!AtEndOfInput() && PeekUInt8() == partner)
                ReadUInt8();
            ended = true;
            break;
        }
        gLine[++gLine[0]] = c;
    }
    if (ended || gLine[0] < 255 || AtEndOfInput()) {
        gNextLine = InputPosition();
        return;
    }
    // The line goes on: measure the rest and find where the next line begins, then come
    // back to the first character past the window.
    const int32_t afterWindow = InputPosition();
    int32_t rest = 0;
    while (!AtEndOfInput()) {
        const uint8_t c = ReadUInt8();
        if (c == '\r' || c == '\n') {
            const uint8_t partner = c == '\r' ? '\n' : '\r';
            if (!AtEndOfInput() && PeekUInt8() == partner)
                ReadUInt8();
            break;
        }
        ++rest;
    }
    gNextLine = InputPosition();
    gPending = rest;
    gPendingOffset = afterWindow;
    SeekInput(afterWindow);
}

bool AtEndOfText()
{
    if (IsAborted())
        return true;
    if (gLine[0] > 0 || gPending > 0)
        return false;
    // Past the last line, whether the read position is at the end of the file or still
    // before the line end of an over-long last line.
    return AtEndOfInput() || gNextLine >= InputSize();
}

bool LineIsEmpty()
{
    return gLine[0] == 0;
}

unsigned char* ReadToken()
{
    return TakeToken(false);
}

unsigned char* NextToken()
{
    return TakeToken(false);
}

unsigned char* ReadQuotedToken()
{
    return TakeToken(true);
}

unsigned char* ReadTokenAndNextLine()
{
    unsigned char* token = ReadToken();
    ReadNextLine();
    return token;
}

unsigned char* ReadTokenSkipEmptyLines()
{
    unsigned char* token = ReadQuotedToken();
    while (LineIsEmpty() && !AtEndOfText() && !IsAborted())
        ReadNextLine();
    return token;
}

bool SkipTokenAndEmptyLines()
{
    ReadTokenSkipEmptyLines();
    return AtEndOfText();
}

int32_t ReadIntToken()
{
    const unsigned char* token = ReadToken();
    return token[0] == 0 ? 0 : PStrToInt(token);
}

int32_t ReadIntTokenAndNextLine()
{
    const int32_t value = ReadIntToken();
    ReadNextLine();
    return value;
}

double ReadRealToken()
{
    const unsigned char* token = ReadToken();
    return token[0] == 0 ? 0.0 : PStrToReal(token);
}

double ReadRealTokenAndNextLine()
{
    const double value = ReadRealToken();
    ReadNextLine();
    return value;
}

unsigned char* ReadRestOfLine()
{
    unsigned char* rest = PStrCpy(PStrNext(), gLine);
    ReadNextLine();
    return rest;
}

const unsigned char* CurrentTextLine()
{
    return gLine;
}

int32_t TextLineCounter()
{
    return gLineCounter;
}

int32_t TextLineStart()
{
    return gLineStart;
}

int32_t TextNextLine()
{
    return gNextLine;
}

void SetTextDelimiters(const unsigned char* delimiters)
{
    PStrCpy(gDelimiters, delimiters);
}

void SetTextQuoteCharacter(unsigned char quote)
{
    gQuote = quote;
}
