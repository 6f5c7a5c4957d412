/*
 * Connects the format modules to the dispatch: a constant table pairs type codes with import and
 * export functions, and InstallFormatEntries walks it once per call, registering each direction
 * that has a code. Nothing is kept here between calls. A new format needs its header included
 * above and a row in the table; without the row its functions are never registered from here.
 */
#include "InstalledFormats.h"

#include "3DMF/3DMFFormat.h"
#include "3DGF/3DGFFormat.h"
#include "3DStudio/3DStudioFormat.h"
#include "DXF/DXFFormat.h"
#include "DynaPerspective/DynaPerspectiveFormat.h"
#include "FACT/FACTFormat.h"
#include "LightWave/LightWaveFormat.h"
#include "MovieBYU/MovieBYUFormat.h"
#include "MPS/MPSFormat.h"
#include "OFF/OFFFormat.h"
#include "Sculpt3D/Sculpt3DFormat.h"
#include "Super3D/Super3DFormat.h"
#include "VideoScape/VideoScapeFormat.h"
#include "3DTurbo/3DTurboFormat.h"
#include "ArchitrionII/ArchitrionIIFormat.h"
#include "Cad3D/Cad3DFormat.h"
#include "Cubicomp/CubicompFormat.h"
#include "Cyberware/CyberwareFormat.h"
#include "FilmRoll/FilmRollFormat.h"
#include "Mac3D/Mac3DFormat.h"
#include "MacConcept/MacConceptFormat.h"
#include "OhioState/OhioStateFormat.h"
#include "Phoenix3D/Phoenix3DFormat.h"
#include "QuadGeneric/QuadGenericFormat.h"
#include "Swivel3D/Swivel3DFormat.h"
#include "Sketch/SketchFormat.h"
#include "TWGES/TWGESFormat.h"
#include "ZING/ZINGFormat.h"
#include "Wavefront/WavefrontFormat.h"
#include "Zoom/ZoomFormat.h"
#include "FormatEntries.h"

namespace {

// Every format of the library, by type code. A format that only reads, or only writes,
// leaves the other entry null.
struct FormatEntryPair {
    // Reading and writing have separate codes, so each function is registered under the code
    // beside it. A code and its function must be filled in or left out together, because only the
    // code is tested.
    int16_t importCode;
    ImportEntry importer;
    int16_t exportCode;
    ExportEntry exporter;
};

// Marks a direction the format lacks. No real type code may have this value, or its entry would be
// skipped.
constexpr int16_t kNoCode = -1;

// Rows are registered from top to bottom, but their order does not matter as long as no code
// appears twice in the same direction. The initialisers go by position: import code, importer,
// export code, exporter.
const FormatEntryPair kFormats[] = {
    {kImportFACT, ImportFACT, kExportFACT, ExportFACT},
    {kImportDXF, ImportDXF, kExportDXF, ExportDXF},
    {kImportWavefront, ImportWavefront, kExportWavefront, ExportWavefront},
    {kImportLightWave, ImportLightWave, kExportLightWave, ExportLightWave},
    {kImport3DStudio, Import3DStudio, kNoCode, nullptr},
    {kImportOFF, ImportOFF, kNoCode, nullptr},
    {kImportMovieBYU, ImportMovieBYU, kExportMovieBYU, ExportMovieBYU},
    {kImportVideoScape, ImportVideoScape, kExportVideoScape, ExportVideoScape},
    {kImport3DTurbo, Import3DTurbo, kNoCode, nullptr},
    {kImportCad3D, ImportCad3D, kNoCode, nullptr},
    {kImportCubicomp, ImportCubicomp, kNoCode, nullptr},
    {kImportCyberware, ImportCyberware, kNoCode, nullptr},
    {kImportFilmRoll, ImportFilmRoll, kNoCode, nullptr},
    {kImportQuadGeneric, ImportQuadGeneric, kNoCode, nullptr},
    {kImportMac3D, ImportMac3D, kNoCode, nullptr},
    {kImportMacConcept, ImportMacConcept, kNoCode, nullptr},
    {kImportOhioState, ImportOhioState, kNoCode, nullptr},
    {kImportPhoenix3D, ImportPhoenix3D, kNoCode, nullptr},
    {kImportTWGES, ImportTWGES, kNoCode, nullptr},
    {kImportZING, ImportZING, kNoCode, nullptr},
    {kImportArchitrionII, ImportArchitrionII, kNoCode, nullptr},
    {kImport3DMF, Import3DMF, kExport3DMF, Export3DMF},
    {kImportMPS, ImportMPS, kExportMPS, ExportMPS},
    {kImport3DGF, Import3DGF, kExport3DGF, Export3DGF},
    {kImportSculpt3D, ImportSculpt3D, kExportSculpt3D, ExportSculpt3D},
    {kImportSuper3D, ImportSuper3D, kExportSuper3D, ExportSuper3D},
    {kImportDynaPerspective, ImportDynaPerspective, kExportDynaPerspective, ExportDynaPerspective},
    {kImportZoom, ImportZoom, kExportZoom, ExportZoom},
    {kImportSwivel3D, ImportSwivel3D, kNoCode, nullptr},
    {kImportSketch, ImportSketch, kNoCode, nullptr},
};

}  // namespace

void InstallFormatEntries()
{
    for (const FormatEntryPair& format : kFormats) {
        // The two directions are tested independently. The LightWave row sets both entries, while
        // the FilmRoll row sets its importer and skips the export call.
        if (format.importCode != kNoCode)
            SetImportEntry(format.importCode, format.importer);
        // Skipping on kNoCode keeps -1 from being passed on as a type code together with a null
        // function.
        if (format.exportCode != kNoCode)
            SetExportEntry(format.exportCode, format.exporter);
    }
}
