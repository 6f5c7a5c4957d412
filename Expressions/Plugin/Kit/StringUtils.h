#ifndef STRINGUTILS_H
#define STRINGUTILS_H

#include <cstdint>

// The plug-in's own string functions: host object and channel names made into identifiers
// that the expression language and generated C++ accept, the orders in which the channel and
// object lists sort, brief number texts, lines cut out of the expression text, and text
// clean-up. Strings are length-prefixed (see PString.h) unless the parameter is a char*.
// Functions that change their argument do so in place; "scratch" results come from the
// PString ring.

// Comparing
// As PStrCompare, with a-z compared as A-Z and no other folding.
int32_t PStrCompareNoCase(const unsigned char* a, const unsigned char* b);
// Unsigned difference at the first of n bytes that differ; 0 when all are equal.
int32_t BlockCompare(const void* s1, const void* s2, uint32_t n);
// a before b, or equal to it, in byte order (a prefix comes first).
bool StringsSorted(const unsigned char* a, const unsigned char* b);
bool CStrEq(const char* a, const char* b);
// Compare names as CorrectPStringObject, and as MakeGoodParentName with
// StripTrailingUnderscores, make them.
int32_t PStrCompareObject(const unsigned char* a, const unsigned char* b);
int32_t PStrCompareParent(const unsigned char* a, const unsigned char* b);
// False when name lies inside channelname or is one of the host's channel group names.
bool GoodParentName(const unsigned char* name, const unsigned char* channelname);

// Making names
// Deletes the first occurrence of suffix wherever it stands.
void removesuffix(unsigned char* str, const unsigned char* suffix);
// Drops picture and shader suffixes, then from the second character on deletes blanks and
// turns punctuation, the point included, into '_'.
void MakeGoodParentName(unsigned char* name);
// As MakeGoodParentName, but points stay.
void ReplaceIllegalChannelChars(unsigned char* name);
void StripTrailingUnderscores(unsigned char* name);
// Blanks and punctuation other than the point become '_', from the first character on.
void CorrectPStringVariable(unsigned char* name);
// Drops the model-file suffix, puts '_' before a leading digit, and turns blanks and
// punctuation, the point included, into '_'.
void CorrectPStringObject(unsigned char* name);

// Text and lines (the expression text ends its lines with carriage returns)
void CStrAppend(char* dst, const char* src);
// 0-based offset of pattern in text; 0 also when it does not occur.
int32_t FindSubstring(const char* text, const char* pattern);
void PStrTrim(unsigned char* str);             // blanks at both ends; tabs stay
void StripStartingBlanks(unsigned char* str);  // blanks and tabs at the start
// 1 + the carriage returns among the first ofs bytes, not counting past a zero byte.
uint32_t GetLineNum(const char* text, uint32_t ofs);
// out = the line holding startofs, from its start up to and including startofs (the last 255
// characters at most), leading blanks and tabs removed.
void CopyLineUntilStart(unsigned char* out, const char* text, uint32_t startofs);
// out = from startofs up to the end of its line, at most 255 characters.
void CopyLineUntilEnd(unsigned char* out, const char* text, uint32_t startofs);
// A new malloc'ed, zero-ended copy of *size bytes of text with every line end (CR, LF, CR LF
// or LF CR) written as CR LF; *size becomes its length. Null when memory runs out.
char* PCLineBreaks(const char* text, uint32_t* size);
// Cleans an expression text of size bytes in place (LF CR gives a blank, any other LF a CR,
// bytes 3 and 127 blanks) and writes a zero after it when size is not 0, so the buffer needs
// size + 1 bytes. True when any byte became a blank.
bool ValidateExpression(char* expressionText, uint32_t expressionTextSize);

// Numbers: fixed notation with 10 decimals, trailing zeros and a bare point dropped, "-0"
// shown as "0" (1.5, 2, 0.3333333333). A number whose fixed text would not fit 255
// characters is written in exponent notation instead. Scratch results.
unsigned char* PStrFloatStrBetter(double theNum);
char* CStrFloatStrBetter(double theNum);

// Files and members
// The part after the last backslash (all of it when there is none). Scratch.
unsigned char* ExtractFilename(const unsigned char* fullpath);
// pos.X becomes pos: when the character before the last is a point, the name is cut before
// it and the answer is true.
bool RemoveMember(unsigned char* name);
bool RemoveMember(char* name);

#endif
