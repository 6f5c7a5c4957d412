/*
 * Gives the plug-in ordinary C functions to call for the host's services. One macro expands into
 * one function for each entry of the list below, and each asks lookUp for the address under its
 * own name, then keeps it in a static pointer of its own. All of them share the single program
 * handle that lookUp opens. The list repeats the signatures of HostFunctions.h, and the two must
 * stay in step.
 */
#include <dlfcn.h>

#include "HostFunctions.h"

// The plug-in does not link against its host: each host function has a stub of the same name
// and signature that finds the export in the running program the first time it is called
// and forwards every call to it unchanged. A host that lacks an export leaves the pointer
// empty, and a later call looks again; meanwhile the call answers zero or null.

namespace {

// Returns a bare address with no type, so nothing here can check that the host's export really has
// the signature the stub casts it to; that agreement rests on the header alone.
void* lookUp(const char* name) {
  // A null file name asks dlopen for the running program itself, not for a library. The static is
  // initialized once, on the first call, and its result is kept: if the open failed, later calls
  // answer null without trying again, unlike a missing symbol, which is searched for anew. The
  // handle is not closed here, as the stubs go on using the addresses found through it.
  static void* program = dlopen(nullptr, RTLD_NOW);
  return program != nullptr ? dlsym(program, name) : nullptr;
}

}  // namespace

// Params and Args come with their own parentheses, which keep the commas inside them from
// splitting the macro's arguments. Params serves twice, for the stub's header and for the pointer
// type, so those two cannot drift apart. The name is turned into the search string:
// HV_GetStreamSize looks up "HV_GetStreamSize", calls the result with (iStream), and returns 0
// when nothing was found. Otherwise must suit Ret, so functions without a result pass void(),
// which lets both branches of the conditional be void.
#define HV_FORWARD(Ret, Name, Params, Args, Otherwise)                    \
  Ret Name Params {                                                      \
    typedef Ret(*Proc) Params;                                           \
    static Proc proc = nullptr;                                          \
    if (proc == nullptr) proc = reinterpret_cast<Proc>(lookUp(#Name));   \
    return proc != nullptr ? proc Args : Otherwise;                      \
  }

extern "C" {

// To add a host function, declare it in HostFunctions.h and add an entry here with the same types,
// the argument names in the same order, and a fallback of the return type. The C linkage around
// the list matches the header's declarations. When a fallback is returned, nothing has been
// written through the pointer arguments, so a text buffer or *ioNumChars still holds what the
// caller put there.
HV_FORWARD(HV_Control*, HV_FindControlByID, (HV_Dialog* iDialog, int32_t iControlID), (iDialog, iControlID), nullptr)
HV_FORWARD(void, HV_SetControlVisible, (HV_Control* iControl, int32_t iVisible), (iControl, iVisible), void())
HV_FORWARD(void, HV_SetEditTextString, (HV_Control* ioControl, char* iEditString), (ioControl, iEditString), void())
HV_FORWARD(HV_Dialog*, HV_MakeDialog, (HV_ResourceFile* iResourceFile, int32_t iDialogID), (iResourceFile, iDialogID), nullptr)
HV_FORWARD(void, HV_DestroyDialog, (HV_Dialog* iDialog), (iDialog), void())
HV_FORWARD(void, HV_SetDialogTitle, (HV_Dialog* ioDialog, char* iTitleString), (ioDialog, iTitleString), void())
HV_FORWARD(void, HV_SetDialogExtraData, (HV_Dialog* ioDialog, void* iExtraData), (ioDialog, iExtraData), void())
HV_FORWARD(int32_t, HV_ExecuteDialog, (HV_Dialog* iDialog), (iDialog), 0)
HV_FORWARD(void, HV_DestroyDirectoryRef, (HV_DirectoryRef* iDirectoryRef), (iDirectoryRef), void())
HV_FORWARD(int32_t, HV_AppendDirectoryName, (HV_DirectoryRef* ioDirectoryRef, char* iDirectoryString), (ioDirectoryRef, iDirectoryString), 0)
HV_FORWARD(void, HV_RemoveLastDirectoryName, (HV_DirectoryRef* ioDirectoryRef), (ioDirectoryRef), void())
HV_FORWARD(int32_t, HV_GetNumDirectoryNames, (HV_DirectoryRef* iDirectoryRef), (iDirectoryRef), 0)
HV_FORWARD(void, HV_GetDirectoryName, (HV_DirectoryRef* iDirectoryRef, int32_t iNameIndex, char* iText, int32_t* ioNumChars), (iDirectoryRef, iNameIndex, iText, ioNumChars), void())
HV_FORWARD(void, HV_GetDirectoryPathName, (HV_DirectoryRef* iDirectoryRef, char* iText, int32_t* ioNumChars), (iDirectoryRef, iText, ioNumChars), void())
HV_FORWARD(HV_DirectoryRef*, HV_GetHomeDirectory, (), (), nullptr)
HV_FORWARD(HV_DirectoryRef*, HV_GetPreferencesDirectory, (), (), nullptr)
HV_FORWARD(HV_DirectoryRef*, HV_GetTemporaryDirectory, (), (), nullptr)
HV_FORWARD(int32_t, HV_CreateDirectory, (HV_DirectoryRef* iDirectoryRef), (iDirectoryRef), 0)
HV_FORWARD(HV_FileRef*, HV_MakeFileRef, (HV_DirectoryRef* iDirectoryRef, char* iNameString, uint32_t iFileType, char* iExtensionString), (iDirectoryRef, iNameString, iFileType, iExtensionString), nullptr)
HV_FORWARD(void, HV_DestroyFileRef, (HV_FileRef* iFileRef), (iFileRef), void())
HV_FORWARD(HV_DirectoryRef*, HV_GetFileDirectory, (HV_FileRef* iFileRef), (iFileRef), nullptr)
HV_FORWARD(int32_t, HV_SetFileRefType, (HV_FileRef* iFileRef, uint32_t iFileType), (iFileRef, iFileType), 0)
HV_FORWARD(int32_t, HV_SetFileRefExtension, (HV_FileRef* iFileRef, char* iExtensionString), (iFileRef, iExtensionString), 0)
HV_FORWARD(void, HV_GetFileRefExtension, (HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars), (iFileRef, iText, ioNumChars), void())
HV_FORWARD(int32_t, HV_SetFileName, (HV_FileRef* iFileRef, char* iNameString), (iFileRef, iNameString), 0)
HV_FORWARD(int32_t, HV_GetFileNameSize, (HV_FileRef* iFileRef), (iFileRef), 0)
HV_FORWARD(void, HV_GetFileName, (HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars), (iFileRef, iText, ioNumChars), void())
HV_FORWARD(void, HV_GetFilePathName, (HV_FileRef* iFileRef, char* iText, int32_t* ioNumChars), (iFileRef, iText, ioNumChars), void())
HV_FORWARD(HV_FileRef*, HV_AskUserForNewFile, (char* iPromptString), (iPromptString), nullptr)
HV_FORWARD(HV_FileRef*, HV_AskUserForExistingFile, (char* iPromptString), (iPromptString), nullptr)
HV_FORWARD(HV_ResourceFile*, HV_OpenResourceFile, (HV_FileRef* iFileRef), (iFileRef), nullptr)
HV_FORWARD(void, HV_CloseResourceFile, (HV_ResourceFile* iResourceFile), (iResourceFile), void())
HV_FORWARD(void*, HV_GetResource, (HV_ResourceFile* iResourceFile, uint32_t iResourceType, int32_t iResourceID, int32_t* oResourceSize), (iResourceFile, iResourceType, iResourceID, oResourceSize), nullptr)
HV_FORWARD(void, HV_ReleaseResource, (void* iResource), (iResource), void())
HV_FORWARD(HV_Stream*, HV_OpenFileStream, (HV_FileRef* iFileRef, HV_StreamAccess iAccess), (iFileRef, iAccess), nullptr)
HV_FORWARD(void, HV_CloseStream, (HV_Stream* iStream), (iStream), void())
HV_FORWARD(int32_t, HV_SetStreamPosition, (HV_Stream* iStream, int32_t iPosition), (iStream, iPosition), 0)
HV_FORWARD(int32_t, HV_GetStreamSize, (HV_Stream* iStream), (iStream), 0)
HV_FORWARD(int32_t, HV_ReadStream, (HV_Stream* iStream, char* oBuffer, int32_t* ioCount), (iStream, oBuffer, ioCount), 0)
HV_FORWARD(int32_t, HV_WriteStream, (HV_Stream* iStream, char* iBuffer, int32_t* ioCount), (iStream, iBuffer, ioCount), 0)
HV_FORWARD(int32_t, HV_StartOneShotTimer, (HV_Timer* iTimer, int32_t iMilliseconds), (iTimer, iMilliseconds), 0)
HV_FORWARD(HV_Cursor*, HV_MakeCursor, (int32_t iCursorID), (iCursorID), nullptr)
HV_FORWARD(void, HV_DestroyCursor, (HV_Cursor* iCursor), (iCursor), void())
HV_FORWARD(void, HV_SetCursor, (HV_Cursor* iCursor), (iCursor), void())

}  // extern "C"
