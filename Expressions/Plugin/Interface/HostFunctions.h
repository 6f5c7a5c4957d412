#ifndef HOSTFUNCTIONS_H
#define HOSTFUNCTIONS_H

#include <cstdint>

// The 44 functions that the host's executable exports for its plug-ins. The plug-in does not
// link against the host: its stubs find each export by name in the running program on first
// use (see the plug-in's glue). The handles are the host's; the plug-in holds and passes
// pointers to them and never looks inside. Every reference a function returns belongs to the
// caller until it hands it back to the matching destroy or close function. Functions that
// return text fill the caller's buffer of *ioNumChars bytes with a C string.

extern "C" {

struct HV_Control { int32_t data; };
struct HV_Dialog { int32_t data; };
struct HV_ResourceFile { int32_t data; };
struct HV_DirectoryRef { int32_t data; };
struct HV_FileRef { int32_t data; };
struct HV_Stream { int32_t data; };
struct HV_Timer { int32_t data; };
struct HV_Cursor { int32_t data; };

typedef int32_t HV_StreamAccess;
enum : int32_t { cHV_ReadOnly = 0, cHV_WriteOnly = 1, cHV_ReadWrite = 2 };

HV_Control* HV_FindControlByID(HV_Dialog* iDialog, int32_t iControlID);
void HV_SetControlVisible(HV_Control* iControl, int32_t iVisible);
void HV_SetEditTextString(HV_Control* ioControl, char* iEditString);
HV_Dialog* HV_MakeDialog(HV_ResourceFile* iResourceFile, int32_t iDialogID);
void HV_DestroyDialog(HV_Dialog* iDialog);
void HV_SetDialogTitle(HV_Dialog* ioDialog, char* iTitleString);
void HV_SetDialogExtraData(HV_Dialog* ioDialog, void* iExtraData);
int32_t HV_ExecuteDialog(HV_Dialog* iDialog);

void HV_DestroyDirectoryRef(HV_DirectoryRef* iDirectoryRef);
int32_t HV_AppendDirectoryName(HV_DirectoryRef* ioDirectoryRef, char* iDirectoryString);
void HV_RemoveLastDirectoryName(HV_DirectoryRef* ioDirectoryRef);
int32_t HV_GetNumDirectoryNames(HV_DirectoryRef* iDirectoryRef);
void HV_GetDirectoryName(HV_DirectoryRef* iDirectoryRef, int32_t iNameIndex, char* iText,
                         int32_t* ioNumChars);
// The whole path, ending with the separator.
void HV_GetDirectoryPathName(HV_DirectoryRef* iDirectoryRef, char* iText, int32_t* ioNumChars);
HV_DirectoryRef* HV_GetHomeDirectory();
HV_DirectoryRef* HV_GetPreferencesDirectory();
HV_DirectoryRef* HV_GetTemporaryDirectory();
int32_t HV_CreateDirectory(HV_DirectoryRef* iDirectoryRef);

HV_FileRef* HV_MakeFileRef(HV_DirectoryRef* iDirectoryRef, char* iNameString, uint32_t iFileType,
                           char* iExtensionString);
void HV_DestroyFileRef(HV_FileRef* iFileRef);
HV_DirectoryRef* HV_GetFileDirectory(HV_FileRef* iFileRef);
int32_t HV_SetFileRefType(HV_FileRef* iFileRef, uint32_t iFileType);
int32_t HV_SetFileRefExtension(HV_FileRef* iFileRef, char* iExtensionString);
void HV_GetFileRefExtension(HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars);
int32_t HV_SetFileName(HV_FileRef* iFileRef, char* iNameString);
int32_t HV_GetFileNameSize(HV_FileRef* iFileRef);  // 0: no file
void HV_GetFileName(HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars);
void HV_GetFilePathName(HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars);
HV_FileRef* HV_AskUserForNewFile(char* iPromptString);
HV_FileRef* HV_AskUserForExistingFile(char* iPromptString);

HV_ResourceFile* HV_OpenResourceFile(HV_FileRef* iFileRef);
void HV_CloseResourceFile(HV_ResourceFile* iResourceFile);
void* HV_GetResource(HV_ResourceFile* iResourceFile, uint32_t iResourceType, int32_t iResourceID,
                     int32_t* oResourceSize);
void HV_ReleaseResource(void* iResource);

HV_Stream* HV_OpenFileStream(HV_FileRef* iFileRef, HV_StreamAccess iAccess);
void HV_CloseStream(HV_Stream* iStream);
int32_t HV_SetStreamPosition(HV_Stream* iStream, int32_t iPosition);
int32_t HV_GetStreamSize(HV_Stream* iStream);
// 0: all *ioCount bytes read; anything else (the end of the file too) a failure.
int32_t HV_ReadStream(HV_Stream* iStream, char* oBuffer, int32_t* ioCount);
int32_t HV_WriteStream(HV_Stream* iStream, char* iBuffer, int32_t* ioCount);

int32_t HV_StartOneShotTimer(HV_Timer* iTimer, int32_t iMilliseconds);
HV_Cursor* HV_MakeCursor(int32_t iCursorID);
void HV_DestroyCursor(HV_Cursor* iCursor);
void HV_SetCursor(HV_Cursor* iCursor);

}  // extern "C"

// The file types and resource types the plug-in names.
constexpr uint32_t kHV_TypeText = 0x54455854;      // 'TEXT'
constexpr uint32_t kHV_TypeResource = 0x72737263;  // 'rsrc'

#endif
