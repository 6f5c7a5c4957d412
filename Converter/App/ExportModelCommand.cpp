#include "ExportModelCommand.h"

#include "CarrowindFWApp.h"
#include "ExportDlg.h"

#include "FWException.h"
#include "FWFilePath.h"
#include "FWFileRequest.h"
#include "FWReporting.h"
#include "FWStr.h"
#include "ModelMemory.h"
#include "TranslationDispatch.h"
#include "TranslationReporting.h"
#include "TranslationState.h"

#include <memory>

void DefaultExportName(FWString& name)
{
    FWStr<255> whole;
    DefaultExportExtension(whole);
    FWStr<31> cut(whole);
    name.Set(cut);
}

void ExportModelCommand()
{
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    if (!app->IsTranslated())
        return;
    FlowScope flow;
    TranslationState* state = app->GetState();
    try {
        // Each dialog holds a rendering context and a child window: it goes after its run.
        bool accepted = false;
        {
            std::unique_ptr<ExportDlg> dialog(new ExportDlg(nullptr, state));
            accepted = dialog->RunModal();
            dialog->BroadcastMessage(Dependable::IsBeingDeleted);
        }
        if (accepted) {
            FWStr<31> name;
            DefaultExportName(name);
            FWFileRequest request;
            request.SetDefaultName(name.CStr());
            request.AllowAnyFileType();
            if (request.RunSaveDialog()) {
                FWFilePath path;
                request.GetChosenPath(path);
                // An existing file is replaced only by a complete export (the writer puts
                // the new file in its place at the end), so a failed one leaves it as it was.
                ClearAborted();
                NameOutputFile(path);
                ExportByType(FWFilePath(path), state->exportType);
            }
        }
    } catch (FWException& failure) {
        FWReportExceptionSorry(failure);
    } catch (...) {
        FreeModelMemory();
        app->SetTranslated(false);
        throw;
    }
    FreeModelMemory();
    app->SetTranslated(false);
}
