#ifndef FORMATENTRIES_H
#define FORMATENTRIES_H

#include <cstdint>

// The importers and exporters that the dispatch calls (TranslationDispatch.h), one per type
// code. An entry takes no arguments: an importer reads the current input buffer into the
// model memory, an exporter writes the model to the current output buffer; each answers
// true on success and reports its own failures. A format library puts its entries into
// their slots at start-up with SetImportEntry and SetExportEntry; a slot left empty is a
// format that is not built.
using ImportEntry = bool (*)();
using ExportEntry = bool (*)();

enum ImportTypeCode : int16_t {
    kImportNone = 0,
    kImportArchitrionII = 1,
    kImportCad3D = 2,
    kImportCubicomp = 3,
    kImportCyberware = 4,
    kImportDXF = 5,
    kImportDynaPerspective = 6,
    kImportFACT = 7,
    kImportFilmRoll = 8,
    kImportQuadGeneric = 9,
    kImportLightWave = 10,
    kImportMacConcept = 11,
    kImportMac3D = 12,
    kImportMovieBYU = 13,
    kImportMPS = 14,
    kImportOFF = 15,
    kImportOhioState = 16,
    kImportPhoenix3D = 17,
    kImportSculpt3D = 18,
    kImportSketch = 19,
    kImportSuper3D = 20,
    kImportSwivel3D = 21,
    kImportTWGES = 22,
    kImportVideoScape = 23,
    kImportWavefront = 24,
    kImportZING = 25,
    kImportZoom = 26,
    kImport3DStudio = 27,
    kImport3DTurbo = 28,
    kImport3DGF = 29,
    kImport3DMF = 30,
};

enum ExportTypeCode : int16_t {
    kExportDXF = 0,
    kExportDynaPerspective = 1,
    kExportFACT = 2,
    kExportLightWave = 3,
    kExportMovieBYU = 4,
    kExportMPS = 5,
    kExportSculpt3D = 6,
    kExportSuper3D = 7,
    kExportVideoScape = 8,
    kExportWavefront = 9,
    kExportZoom = 10,
    kExport3DGF = 11,
    kExport3DMF = 12,
};

constexpr int16_t kFirstImportType = 1;
constexpr int16_t kLastImportType = 30;
constexpr int16_t kFirstExportType = 0;
constexpr int16_t kLastExportType = 12;

struct ImportFormat {
    int16_t code;
    const char* format;     // the format's name
    const char* entryName;  // the importer's name
    ImportEntry entry;      // null until a format library installs it
};

struct ExportFormat {
    int16_t code;
    const char* format;
    const char* entryName;
    uint32_t creator;   // given to the written file
    uint32_t fileType;
    ExportEntry entry;
};

// Null for a code outside the table.
const ImportFormat* FindImportFormat(int16_t code);
const ExportFormat* FindExportFormat(int16_t code);

// Fill a slot; null empties it. Answer the entry replaced (null for a code outside the
// table, which is left alone).
ImportEntry SetImportEntry(int16_t code, ImportEntry entry);
ExportEntry SetExportEntry(int16_t code, ExportEntry entry);

#endif
