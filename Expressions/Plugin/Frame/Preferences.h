#ifndef PREFERENCES_H
#define PREFERENCES_H

#include <cstdint>

#include "PluginDataRec.h"

struct HV_Stream;

// The plug-in's settings in "Ravlex.preferences" in the host's preferences folder: lines of a
// label, a blank and a value. A setting that is missing is written with its default at once.

int32_t Prefs_GetLong(PluginDataRec* theData, const unsigned char* label, int32_t defaultVal);
// A scratch result.
unsigned char* Prefs_GetString(PluginDataRec* theData, const unsigned char* label,
                               const unsigned char* defaultVal);
void Prefs_SetLong(PluginDataRec* theData, const unsigned char* label, int32_t valu);
void Prefs_SetString(PluginDataRec* theData, const unsigned char* label,
                     const unsigned char* valu);

bool Prefs_ReadString(HV_Stream* file, unsigned char* out);
bool Prefs_ReadLine(HV_Stream* file, unsigned char* out);
bool Prefs_GetNextLabelAndValue(HV_Stream* file, unsigned char* lab, unsigned char* val);
// The same on a zero-ended text through a cursor that never passes the zero.
bool Prefs_MReadString(const char** cursor, unsigned char* out);
bool Prefs_MReadLine(const char** cursor, unsigned char* out);
bool Prefs_MGetNextLabelAndValue(const char** cursor, unsigned char* lab, unsigned char* val);
int32_t Prefs_ToLong(const unsigned char* val);
bool Prefs_WriteLabelAndValue(HV_Stream* file, const unsigned char* lab, const unsigned char* val);

#endif
