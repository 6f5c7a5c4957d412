#ifndef TEXTINPUT_H
#define TEXTINPUT_H

#include <cstdint>

// Line and token reading of text model formats on the current input buffer. One current
// line of at most 255 characters is kept; a longer line in the file is seen through a
// window that slides along it as tokens are taken from the front. Tokens are separated by
// blanks, tabs and commas. Results that are not written into a caller's string are scratch
// strings of the length-prefixed string library.

void BeginTextInput();
void RestartTextInput();
void EndTextInput();
// Opens the named file in the folder of that reference (FolderReferenceFor,
// TranslationDispatch.h) on the current input buffer, then as BeginTextInput. Raises the
// framework's open failure when the file cannot be opened.
void OpenTextInputByName(const unsigned char* name, int16_t folder);
// Returns to a remembered line: the input at offset, the counter and the line text.
void SetTextPosition(int32_t offset, int32_t lineCounter, const unsigned char* line);

void ReadNextLine();
bool AtEndOfText();
bool LineIsEmpty();

// At the end of the text: reports "Read past last line of file" with the line counter and
// answers the empty string.
unsigned char* ReadToken();
unsigned char* NextToken();
// Delimiters between a pair of quote characters do not end the token; the quotes stay in it.
unsigned char* ReadQuotedToken();
unsigned char* ReadTokenAndNextLine();
unsigned char* ReadTokenSkipEmptyLines();
// As ReadTokenSkipEmptyLines; answers whether the text has ended.
bool SkipTokenAndEmptyLines();
int32_t ReadIntToken();
int32_t ReadIntTokenAndNextLine();
double ReadRealToken();
double ReadRealTokenAndNextLine();
unsigned char* ReadRestOfLine();

// The reader's state, for readers that look at it directly.
const unsigned char* CurrentTextLine();  // the unconsumed part of the current line
int32_t TextLineCounter();
int32_t TextLineStart();
int32_t TextNextLine();
void SetTextDelimiters(const unsigned char* delimiters);
void SetTextQuoteCharacter(unsigned char quote);

#endif
