#ifndef EXPORTMODELCOMMAND_H
#define EXPORTMODELCOMMAND_H

class FWString;

// "Save": the export dialog over the model held, the save dialog, the export; the model
// memory is freed whatever the user does. Nothing happens when no model is held.
void ExportModelCommand();
// The name the save dialog proposes: the model's name and the extension of the export
// code, cut to 31 characters together.
void DefaultExportName(FWString& name);

#endif
