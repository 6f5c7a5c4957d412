/*
 * Keeps settings as label and value lines in a preferences file that is opened anew for each
 * access. One parser, readPart, serves both an open stream and a text in memory through a function
 * that yields the next byte or -1. Reading a setting scans the file for its label and, if that is
 * missing, stores the default through Prefs_SetString. That function reads the old file into
 * memory and writes it out again with the one pair replaced.
 */
#include "Preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostFunctions.h"
#include "ObjectCache.h"
#include "PString.h"

namespace {

// The caller owns the result and has to destroy it; null means there is no folder or no reference
// could be made.
HV_FileRef* prefsFile() {
  HV_DirectoryRef* folder = HV_GetPreferencesDirectory();
  if (folder == nullptr) return nullptr;
  char name[] = "Ravlex.preferences";
  char extension[] = "";
  HV_FileRef* file = HV_MakeFileRef(folder, name, kHV_TypeText, extension);
  HV_DestroyDirectoryRef(folder);
  return file;
}

void append(unsigned char* p, unsigned char c) {
  // Byte 0 is the length: it is raised first and then used as the index of the new character.
  if (p[0] < 255) p[++p[0]] = c;  // longer texts are cut
}

// Reads a label or (untilBlank false) a value, one byte at a time from next().
template <typename Next>
bool readPart(Next next, unsigned char* out, bool untilBlank) {
  // The line "size 12" gives the label "size" and the value "12". A value runs to the line end and
  // may hold blanks or be empty, while a line end inside a label is a failure. At the end of the
  // input, a part counts only if it has at least one character.
  out[0] = 0;
  for (;;) {
    int c = next();
    if (c < 0) return out[0] != 0;
    if (c == '\r' || c == '\n') return !untilBlank;
    if (untilBlank && (c == ' ' || c == '\t')) return true;
    append(out, uint8_t(c));
  }
}

int streamByte(HV_Stream* file) {
  char c;
  int32_t count = 1;
  if (HV_ReadStream(file, &c, &count) != 0 || count != 1) return -1;
  // The unsigned cast keeps bytes of 128 and above from being taken for the -1 that means the end.
  return uint8_t(c);
}

int memoryByte(const char** cursor) {
  if (**cursor == 0) return -1;
  return uint8_t(*(*cursor)++);
}

// The first matching label wins, and value is written only on a match, so a failed search leaves
// the caller's buffer unchanged.
bool findValue(const unsigned char* label, unsigned char* value) {
  HV_FileRef* ref = prefsFile();
  if (ref == nullptr) return false;
  bool found = false;
  if (HV_Stream* file = HV_OpenFileStream(ref, cHV_ReadOnly)) {
    unsigned char lab[256], val[256];
    while (!found && Prefs_GetNextLabelAndValue(file, lab, val)) {
      if (PStrCompare(lab, label) == 0) {
        PStrCpy(value, val);
        found = true;
      }
    }
    HV_CloseStream(file);
  }
  HV_DestroyFileRef(ref);
  return found;
}

}  // namespace

bool Prefs_ReadString(HV_Stream* file, unsigned char* out) {
  return readPart([file] { return streamByte(file); }, out, true);
}
bool Prefs_ReadLine(HV_Stream* file, unsigned char* out) {
  return readPart([file] { return streamByte(file); }, out, false);
}
bool Prefs_GetNextLabelAndValue(HV_Stream* file, unsigned char* lab, unsigned char* val) {
  return Prefs_ReadString(file, lab) && Prefs_ReadLine(file, val);
}
bool Prefs_MReadString(const char** cursor, unsigned char* out) {
  return readPart([cursor] { return memoryByte(cursor); }, out, true);
}
bool Prefs_MReadLine(const char** cursor, unsigned char* out) {
  return readPart([cursor] { return memoryByte(cursor); }, out, false);
}
bool Prefs_MGetNextLabelAndValue(const char** cursor, unsigned char* lab, unsigned char* val) {
  return Prefs_MReadString(cursor, lab) && Prefs_MReadLine(cursor, val);
}

int32_t Prefs_ToLong(const unsigned char* val) { return PStrToLong(val); }

bool Prefs_WriteLabelAndValue(HV_Stream* file, const unsigned char* lab, const unsigned char* val) {
  // Two texts of up to 255 characters, a blank, a line feed and the ending zero take 513 bytes at
  // most, so nothing is cut.
  char line[520];
  int n = std::snprintf(line, sizeof line, "%.*s %.*s\n", int(lab[0]), lab + 1, int(val[0]), val + 1);
  int32_t count = n;
  return HV_WriteStream(file, line, &count) == 0;
}

int32_t Prefs_GetLong(PluginDataRec* theData, const unsigned char* label, int32_t defaultVal) {
  unsigned char value[256];
  if (findValue(label, value)) return Prefs_ToLong(value);
  Prefs_SetLong(theData, label, defaultVal);
  return defaultVal;
}

unsigned char* Prefs_GetString(PluginDataRec* theData, const unsigned char* label,
                               const unsigned char* defaultVal) {
  unsigned char* out = PStrNext();
  if (findValue(label, out)) return out;
  Prefs_SetString(theData, label, defaultVal);
  PStrCpy(out, defaultVal);
  return out;
}

void Prefs_SetLong(PluginDataRec* theData, const unsigned char* label, int32_t valu) {
  Prefs_SetString(theData, label, PStrLongStr(valu));
}

// A changed setting moves to the end of the file, and older lines with the same label are dropped,
// so one remains. If the file cannot be opened or memory is short, the call returns without a
// word.
void Prefs_SetString(PluginDataRec*, const unsigned char* label, const unsigned char* valu) {
  HV_FileRef* ref = prefsFile();
  if (ref == nullptr) return;
  unsigned char value[256];
  PStrCpy(value, valu);
  HV_Stream* file = HV_OpenFileStream(ref, cHV_ReadWrite);
  if (file == nullptr) {
    HV_DestroyFileRef(ref);
    return;
  }
  int32_t size = HV_GetStreamSize(file);
  char* old = static_cast<char*>(std::malloc(size_t(size > 0 ? size : 0) + 1));
  if (old == nullptr) {
    HV_CloseStream(file);
    HV_DestroyFileRef(ref);
    return;
  }
  int32_t count = size > 0 ? size : 0;
  if (count > 0 && (HV_ReadStream(file, old, &count) != 0 || count < 0)) count = 0;
  // The extra byte allocated above holds this zero, where memoryByte stops.
  old[count] = 0;
  HV_CloseStream(file);
  // The host's streams cannot shorten a file: it is written anew, so no byte of the old
  // content stays behind the last pair.
  if (HV_Stream* out = HV_OpenFileStream(ref, cHV_WriteOnly)) {
    const char* cursor = old;
    unsigned char lab[256], val[256];
    while (Prefs_MGetNextLabelAndValue(&cursor, lab, val))
      if (PStrCompare(lab, label) != 0) Prefs_WriteLabelAndValue(out, lab, val);
    Prefs_WriteLabelAndValue(out, label, value);
    HV_CloseStream(out);
  }
  std::free(old);
  HV_DestroyFileRef(ref);
}
