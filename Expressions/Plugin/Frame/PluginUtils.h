#ifndef PLUGINUTILS_H
#define PLUGINUTILS_H

struct HV_ResourceFile;

// Opens the plug-in's resource file of that name (extension "rsc") in the host's home folder;
// null when it is missing.
HV_ResourceFile* OpenResourceFile(const char* iResourceFileName);



struct HV_FileRef;
struct PluginDataRec;

// Cleans the instance's expression text in place (see the text form in StringUtils.h).
bool ValidateExpression(PluginDataRec* theData);
// A chosen file's extension becomes part of its name; the type becomes 'TEXT'.
void FixFileRef(HV_FileRef* fileRef);
#endif
