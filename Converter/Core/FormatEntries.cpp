/*
 * Keeps one row per import and export type code, with names, file codes and an entry pointer that
 * starts null. SetImportEntry and SetExportEntry fill the slots, and the Find functions hand out
 * the same rows read-only. All four go through ImportSlot or ExportSlot, which turn a code into an
 * array index, so the rows must stay in code order.
 */
#include "FormatEntries.h"

namespace {

// Packs four characters into one word, first character highest: Code("MPS ") is 0x4D505320. The
// array bound of 5 makes a literal of another length fail to compile, and the uint8_t casts keep a
// char above 0x7F from sign-extending over the other bytes.
constexpr uint32_t Code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
           uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

// Row i must hold code i + 1, since ImportSlot goes by position and does not look at the code
// field: kImportFACT, 7, is row 6.
ImportFormat gImports[] = {
    {kImportArchitrionII, "ArchitrionII", "ImportArchitrionII", nullptr},
    {kImportCad3D, "Cad-3D", "ImportCad3D", nullptr},
    {kImportCubicomp, "Cubicomp", "ImportCubicomp", nullptr},
    {kImportCyberware, "Cyberware digitizer data", "ImportCyberware", nullptr},
    {kImportDXF, "DXF", "ImportDXF", nullptr},
    {kImportDynaPerspective, "DynaPerspective", "ImportDynaPerspective", nullptr},
    {kImportFACT, "FACT", "ImportFACT", nullptr},
    {kImportFilmRoll, "AutoCAD/AutoShade film roll", "ImportFilmRoll", nullptr},
    {kImportQuadGeneric, "Quad and Generic text", "ImportQuadGeneric", nullptr},
    {kImportLightWave, "LightWave object", "ImportLightWave", nullptr},
    {kImportMacConcept, "MacConcept", "ImportMacConcept", nullptr},
    {kImportMac3D, "Mac3D", "ImportMac3D", nullptr},
    {kImportMovieBYU, "Movie.BYU", "ImportMovieBYU", nullptr},
    {kImportMPS, "MPS", "ImportMPS", nullptr},
    {kImportOFF, "OFF", "ImportOFF", nullptr},
    {kImportOhioState, "Ohio State detail", "ImportOhioState", nullptr},
    {kImportPhoenix3D, "Phoenix 3D", "ImportPhoenix3D", nullptr},
    {kImportSculpt3D, "Sculpt3D and Imagine", "ImportSculpt3D", nullptr},
    {kImportSketch, "Sketch", "ImportSketch", nullptr},
    {kImportSuper3D, "Super3D", "ImportSuper3D", nullptr},
    {kImportSwivel3D, "Swivel3D", "ImportSwivel3D", nullptr},
    {kImportTWGES, "TWGES", "ImportTWGES", nullptr},
    {kImportVideoScape, "VideoScape", "ImportVideoScape", nullptr},
    {kImportWavefront, "Wavefront OBJ", "ImportWavefront", nullptr},
    {kImportZING, "ZING", "ImportZING", nullptr},
    {kImportZoom, "Zoom", "ImportZoom", nullptr},
    {kImport3DStudio, "3D Studio", "Import3DStudio", nullptr},
    {kImport3DTurbo, "3D Turbo", "Import3DTurbo", nullptr},
    {kImport3DGF, "3DGF", "Import3DGF", nullptr},
    {kImport3DMF, "3DMF", "Import3DMF", nullptr},
};

// Export codes start at 0, so row and code are equal: kExportFACT, 2, is row 2.
ExportFormat gExports[] = {
    {kExportDXF, "DXF", "ExportDXF", Code("MPS "), Code("TEXT"), nullptr},
    {kExportDynaPerspective, "DynaPerspective", "ExportDynaPerspective", Code("PERS"),
     Code("PSDT"), nullptr},
    {kExportFACT, "FACT", "ExportFACT", Code("HVAM"), Code("FACT"), nullptr},
    {kExportLightWave, "LightWave object", "ExportLightWave", Code("MPS "), Code("TEXT"),
     nullptr},
    {kExportMovieBYU, "Movie.BYU", "ExportMovieBYU", Code("MPS "), Code("TEXT"), nullptr},
    {kExportMPS, "MPS", "ExportMPS", Code("MPS "), Code("TEXT"), nullptr},
    {kExportSculpt3D, "Sculpt3D", "ExportSculpt3D", Code("SC3D"), Code("Scn2"), nullptr},
    {kExportSuper3D, "Super3D", "ExportSuper3D", Code("MPS "), Code("TEXT"), nullptr},
    {kExportVideoScape, "VideoScape", "ExportVideoScape", Code("MPS "), Code("TEXT"), nullptr},
    {kExportWavefront, "Wavefront OBJ", "ExportWavefront", Code("MPS "), Code("TEXT"), nullptr},
    {kExportZoom, "Zoom", "ExportZoom", Code("Zoom"), Code("ZM3D"), nullptr},
    {kExport3DGF, "3DGF", "Export3DGF", Code("3DW "), Code("3DGF"), nullptr},
    {kExport3DMF, "3DMF", "Export3DMF", Code("QD3D"), Code("3DMF"), nullptr},
};

// Codes 1 to 30 need 30 rows. This catches a missing or extra row but not two rows swapped, so the
// order has to be kept by hand.
static_assert(sizeof gImports / sizeof gImports[0] == kLastImportType - kFirstImportType + 1,
              "one importer per import code");
static_assert(sizeof gExports / sizeof gExports[0] == kLastExportType - kFirstExportType + 1,
              "one exporter per export code");

// The range test comes before the subtraction, so kImportNone (0), negative codes and codes above
// 30 give null instead of an index outside the array.
ImportFormat* ImportSlot(int16_t code)
{
    if (code < kFirstImportType || code > kLastImportType)
        return nullptr;
    return &gImports[code - kFirstImportType];
}

// Code 0 is a real format here, so only negative codes and codes above 12 give null.
ExportFormat* ExportSlot(int16_t code)
{
    if (code < kFirstExportType || code > kLastExportType)
        return nullptr;
    return &gExports[code - kFirstExportType];
}

} // namespace

// The row comes back even while its entry is null, so a caller must test the entry before calling
// it.
const ImportFormat* FindImportFormat(int16_t code)
{
    return ImportSlot(code);
}

const ExportFormat* FindExportFormat(int16_t code)
{
    return ExportSlot(code);
}

// Returns the old entry so that a caller can put it back later. Null is ambiguous: the code was
// out of range, or the slot was empty.
ImportEntry SetImportEntry(int16_t code, ImportEntry entry)
{
    ImportFormat* slot = ImportSlot(code);
    if (!slot)
        return nullptr;
    ImportEntry previous = slot->entry;
    slot->entry = entry;
    return previous;
}

ExportEntry SetExportEntry(int16_t code, ExportEntry entry)
{
    ExportFormat* slot = ExportSlot(code);
    if (!slot)
        return nullptr;
    ExportEntry previous = slot->entry;
    slot->entry = entry;
    return previous;
}
