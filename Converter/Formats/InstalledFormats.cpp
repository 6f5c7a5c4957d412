#include "InstalledFormats.h"

#include "FACT/FACTFormat.h"
#include "FormatEntries.h"

namespace {

// Every format of the library, by type code. A format that only reads, or only writes,
// leaves the other entry null.
struct FormatEntryPair {
    int16_t importCode;
    ImportEntry importer;
    int16_t exportCode;
    ExportEntry exporter;
};

constexpr int16_t kNoCode = -1;

const FormatEntryPair kFormats[] = {
    {kImportFACT, ImportFACT, kExportFACT, ExportFACT},
};

}  // namespace

void InstallFormatEntries()
{
    for (const FormatEntryPair& format : kFormats) {
        if (format.importCode != kNoCode)
            SetImportEntry(format.importCode, format.importer);
        if (format.exportCode != kNoCode)
            SetExportEntry(format.exportCode, format.exporter);
    }
}
