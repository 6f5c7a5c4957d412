/*
 * Runs the import settings dialog, gathers the paths, then reads and exports the files one at a
 * time through the application's single translation state. Both entry points end in ConvertEach,
 * which relies on the flag that TranslateFile sets to know whether there is a model to export.
 * Cancelling a dialog leaves before a file is read.
 */
#include "ImportFlow.h"

#include "CarrowindFWApp.h"
#include "ExportModelCommand.h"
#include "TranslateDlg.h"

#include "FD_PickFileDialog.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWReporting.h"
#include "FWStr.h"
#include "MacFileHeader.h"
#include "ModelMemory.h"
#include "Translation.h"
#include "TranslationDispatch.h"
#include "TranslationReporting.h"
#include "TypeDetection.h"

#include <list>

namespace {

// Every file the list names is tried: the flow is left only after the last one.
void ConvertEach(const std::vector<FWFilePath>& paths)
{
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    for (const FWFilePath& path : paths) {
        // An abort ends the current file only; a flag left set would make TranslateFile pass over
        // the files that follow.
        ClearAborted();
        TranslateFile(FWFilePath(path));
        if (app->IsTranslated())
            ExportModelCommand();
    }
}

const FWString& ImportPrompt()
{
    static const FWStr<31> kPrompt("Select files to import");
    return kPrompt;
}

} // namespace

void ImportFiles()
{
    FlowScope flow;
    ClearAborted();
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    {
        // The inner block destroys the settings dialog before the file dialog is run.
        TranslateDlg dialog(nullptr, app->GetState());
        if (!dialog.DoModal())
            return;
    }
    Quarrix::FD_FileTypeList types;
    const uint32_t anyFile[] = {Quarrix::FD_AnyFileType};
    types.AddFileType("All Files", anyFile, 1);
    Quarrix::FD_PickFileDialog request;
    request.SetFileTypes(types);
    std::list<Quarrix::FS_Locator> chosen;
    if (!request.PickFiles(ImportPrompt(), chosen))
        return;
    std::vector<FWFilePath> paths;
    for (const Quarrix::FS_Locator& locator : chosen) {
        FWFilePath path;
        LocatorToFilePath(locator, path);
        paths.push_back(path);
    }
    ConvertEach(paths);
}

void OpenShellDocuments(const std::vector<FWFilePath>& paths)
{
    FlowScope flow;
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    TranslateDlg dialog(nullptr, app->GetState());
    if (dialog.DoModal())
        ConvertEach(paths);
}

void TranslateFile(const FWFilePath& path)
{
    CarrowindFWApp* app = CarrowindFWApp::Instance();
    TranslationState* state = app->GetState();
    // Cleared first, so that a file that fails cannot inherit the previous file's flag and set off
    // another export.
    app->SetTranslated(false);
    bool success = false;
    try {
        // Readers that tell formats or producers apart by the Mac codes find them here.
        TakeInputFileCodes(path);
        // The pop-up's item k stands for the import code k + 1; item 0 asks for detection.
        int16_t code = state->chosenImportType;
        if (code == 0)
            code = DetectFileType(path, state->skipKeywordDetection != 0);
        else
            code = static_cast<int16_t>(code + 1);
        state->importType = code;
        // Code 0 means that detection found no type: success stays false and nothing is reported.
        if (!IsAborted() && code != 0) {
            NameInputFile(path);
            success = ImportModelFile(path, code, kModelMemoryReserve);
        }
    } catch (FWException& failure) {
        // A file that cannot be opened or read: said once, and the next file is tried.
        FWReportExceptionSorry(failure);
        success = false;
    }
    if (success && !IsAborted()) {
        CompactModel();
        app->SetTranslated(true);
    } else {
        // Failure, abort and an unrecognised type all end here, so a partly read model is not
        // kept.
        FreeModelMemory();
    }
}

void LocatorToFilePath(const Quarrix::FS_Locator& locator, FWFilePath& path)
{
    FWDynamicString text;
    const uint32_t count = locator.GetComponentCount();
    const char separator[2] = {path.GetSeparator(), 0};
    for (uint32_t i = 0; i < count; ++i) {
        // The separator goes between components only: a, b and c get two separators, with none at
        // either end.
        if (i > 0)
            text.Append(separator);
        text.Append(locator.GetComponent(i));
    }
    path.Set(text.CStr());
}
