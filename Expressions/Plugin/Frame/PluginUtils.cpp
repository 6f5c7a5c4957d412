/*
 * Helpers that open the plug-in's resource file, clean an instance's expression text and turn a
 * chosen file reference into a plain text one.
 */
#include "PluginUtils.h"

#include <string>

#include "HostFunctions.h"

HV_ResourceFile* OpenResourceFile(const char* iResourceFileName) {
  HV_DirectoryRef* home = HV_GetHomeDirectory();
  if (home == nullptr) return nullptr;
  std::string name = iResourceFileName;
  char extension[] = "rsc";
  HV_FileRef* file = HV_MakeFileRef(home, &name[0], kHV_TypeResource, extension);
  HV_ResourceFile* resources = file != nullptr ? HV_OpenResourceFile(file) : nullptr;
  // Both references are released on each path; only the opened resource file passes to the caller,
  // who closes it.
  if (file != nullptr) HV_DestroyFileRef(file);
  HV_DestroyDirectoryRef(home);
  return resources;
}

#include <cstring>

#include "PluginDataRec.h"
#include "StringUtils.h"

bool ValidateExpression(PluginDataRec* theData) {
  return ValidateExpression(theData->expressionText, theData->expressionTextSize);
}

void FixFileRef(HV_FileRef* fileRef) {
  char name[1002], extension[1002];
  // One less than the buffers, so index 1001 stays free for the ending zero set below.
  int32_t size = 1001;
  name[0] = extension[0] = 0;
  HV_GetFileName(fileRef, name, &size);
  size = 1001;
  HV_GetFileRefExtension(fileRef, extension, &size);
  name[1001] = extension[1001] = 0;
  if (extension[0] != 0) {
    // The name "wave" with the extension "txt" becomes "wave.txt", and the separate extension is
    // then emptied so that it does not count twice.
    std::string whole = std::string(name) + "." + extension;
    HV_SetFileName(fileRef, &whole[0]);
  }
  char none[] = "";
  HV_SetFileRefExtension(fileRef, none);
  HV_SetFileRefType(fileRef, kHV_TypeText);
}
