#ifndef CONVERSIONTOOL_H
#define CONVERSIONTOOL_H

#include <cstdio>
#include <string>

struct TranslationState;

// The headless conversion of one model file, as the converter application converts it:
// the type detected or given, the import through the dispatch with the default settings or
// those named, the model compacted, then either the export through the dispatch or the
// canonical dump of the model (ModelDump.h).
//
//   convtool [options] <input file>
//     --import <code>        import type code 1-30 (default: detect it from the file)
//     --detect               print the detected type code and the format, and stop
//     --settings <file>      the 150-byte settings payload of a preferences file
//     --set <name>=<value>   one setting of the translation state, after --settings; the
//                            codes inputCreator and inputFileType take four characters
//                            (Vis3) or a number (0x5349B044)
//     --reorient <code>      reorient the model (1-8) before it is written or dumped
//     --export <code>        write the model with export type code 0-12 ...
//     --output <path>        ... to this file
//     --dump                 print the dump (the default without --export) ...
//     --dump-file <path>     ... into this file instead of the output stream
//     --no-chunk-data        the dump shows group chunks by id and size only
//     --summary              print only the model's counts of groups, coordinates and
//                            polygons, instead of the dump (for timing the whole process)
//     --progress             show progress on the error stream
//
// Messages of the translation code appear on the error stream as "message: <text>" lines.
// Numbers may be decimal or, with 0x, hexadecimal.
enum ConversionToolResult {
    kToolSuccess = 0,
    kToolImportFailed = 1,  // also: no type detected
    kToolExportFailed = 2,
    kToolUsage = 3,
    kToolFileError = 4,  // a file could not be opened or created
};

// Runs one conversion on the given streams and answers one of the results above. The whole
// translation setup is made and undone inside, so it may run again in the same process.
// afterInstall, when given, runs after the format entries have been installed (tests put
// entries of their own into the dispatch there).
int RunConversionTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                      void (*afterInstall)() = nullptr);

// "name=value" for one setting of the state; false with a reason for an unknown name or a
// value that does not fit. weldTolerance sets exactMatching and weldScale with it, as the
// import settings dialog does.
bool ApplySetting(TranslationState& state, const char* assignment, std::string* error);

#endif
