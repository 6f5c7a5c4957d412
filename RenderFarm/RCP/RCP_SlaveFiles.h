#ifndef RENDERFARM_RCP_SLAVEFILES_H
#define RENDERFARM_RCP_SLAVEFILES_H

// Where a master's files live on the slave. Beside the program (standard folder -2): one
// folder per master, named after the address of its connection ("%d_%d_%d_%d", the most
// significant byte first), one folder per job in it named with the job's display name, and
// in that a "Temp" folder for the renderer's scratch files. The plug-ins and shaders are the
// slave's own, in "ZA Dodurar" and "HV Shaders" beside the program.
//
// Every name that comes from a master and becomes part of a path here must be one plain
// component (RCP_IsPlainComponent), so that no request reaches a file outside the slave's
// folders or a device.

#include "RCP_ControlFile.h"

#include <cstdint>

class FWString;
class RCP_FolderWatch;

namespace Quarrix {
class FS_Locator;
}

// The longest name accepted, in bytes.
constexpr int32_t kRCP_MaxNameLength = 255;

// True for a name of 1 to kRCP_MaxNameLength bytes that names an ordinary file in the
// folder it is appended to: not "." or "..", none of \ / : < > " | ? * or a control
// character, no trailing dot or space (the system would drop them, and "..." would name the
// folder itself), and not a device ("CON", "PRN", "AUX", "NUL", "COM0".."COM9",
// "LPT0".."LPT9", "CONIN$", "CONOUT$", "CLOCK$", in any case, with or without an extension).
bool RCP_IsPlainComponent(const FWString& name);
// RCP_BadFileNameX unless the name is one plain component.
void RCP_CheckPlainComponent(const FWString& name);

// "192_168_1_20" for the address 192.168.1.20; "0_0_0_0" for 0.
void RCP_MakeMasterFolderName(uint32_t address, FWString& name);
// The job folder of a master's job: program folder / master folder / display name (no
// display name: the master folder). Nothing is created; a display name that is not a plain
// component throws RCP_BadFileNameX.
void RCP_GetJobFolder(uint32_t masterAddress, const FWString& jobDisplayName,
                      Quarrix::FS_Locator& jobFolder);
// RCP_GetJobFolder, then whatever of it is missing is created (a plain file in the way is
// deleted first), and its "Temp" folder is created or emptied of files. With a watch on
// "Temp" that says nothing has changed there since it was last found empty, it is not
// listed again; the watch is armed whenever it is listed.
void RCP_PrepareJobFolder(uint32_t masterAddress, const FWString& jobDisplayName,
                          Quarrix::FS_Locator& jobFolder, RCP_FolderWatch* tempWatch = nullptr);
// The same for the master that owns the slave.
void RCP_PrepareJobFolder(Quarrix::FS_Locator& jobFolder, RCP_FolderWatch* tempWatch = nullptr);
// RCP_GetJobFolder for the master that owns the slave.
void RCP_GetOwnerJobFolder(Quarrix::FS_Locator& jobFolder);
// The job folder's "Temp" is a folder and the watch says that nothing has changed in it
// since it was last found empty: preparing the job folder would change nothing.
bool RCP_IsTempUnchanged(const Quarrix::FS_Locator& jobFolder, const RCP_FolderWatch& tempWatch);

// folder / name with the file type set. RCP_BadFileNameX when the name is not one plain
// component or the path would be too long for the system to open.
void RCP_MakeSlaveFile(const Quarrix::FS_Locator& folder, const FWString& name,
                       uint32_t fileType, Quarrix::FS_Locator& file);

void RCP_GetPlugInFolder(Quarrix::FS_Locator& folder);
void RCP_GetShaderFolder(Quarrix::FS_Locator& folder);

// Points every entry at the slave's copy: the file name is the last component of the local
// path (of the original path when the local path has none); plug-ins go to the plug-in
// folder, else shaders to the shader folder, else the file is in the job folder, and a
// temporary file in its "Temp" folder with the temporary bit cleared. An output (flag bit
// 0x01) is always in the job folder (or its "Temp"), whatever its plug-in and shader bits
// say: a master's renderer never writes into the slave's own folders. An entry without any
// component is left alone. A file name that is not a plain component throws
// RCP_BadFileNameX.
void RCP_RepointControlFileEntries(RCP_ControlFileEntries& entries,
                                   const Quarrix::FS_Locator& jobFolder);

// The name under which a master sends each frame's control file, "Pixlor_temp".
bool RCP_IsRendererControlFileName(const FWString& name);

// The renderer beside the program: "Pixlor" (type 'APPL'), and its control file
// "Pixlor.ccn" (type 'HVDC').
void RCP_GetRendererProgram(Quarrix::FS_Locator& program);
void RCP_GetRendererControlFile(Quarrix::FS_Locator& controlFile);
// Readies the renderer's next frame from the job folder: the master's control file
// ("Pixlor_temp") replaces "Pixlor.ccn" with its entries re-pointed
// (RCP_RepointControlFileEntries), and the job folder's "Drovemark_Output.img" of an earlier
// frame is deleted, so that a renderer that writes nothing is not answered with an old image.
// File-system failures propagate; a damaged control file throws RCP_ExceptionX or the
// stream's FS_EndOfDataX.
void RCP_PlaceRendererControlFile(const Quarrix::FS_Locator& jobFolder);

#endif
