/*
 * Turns a command line into one conversion of a model file and an exit code. The options are
 * parsed first, then a session object sets up the translation library, and only then are the
 * settings applied and the model imported, compacted and written. The imported model lives in
 * global memory, where the export, the summary and the dump find it, and the session's destructor
 * releases it. Settings are stored as text during parsing and resolved later through a table of
 * member pointers, because the state they change exists only inside a session.
 */
#include "ConversionTool.h"

#include "ConsoleProgressSink.h"
#include "ModelDump.h"

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "InstalledFormats.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "SettingsPayload.h"
#include "Translation.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"
#include "TranslationState.h"
#include "TypeDetection.h"

#include "FWApplicationResources.h"
#include "FWException.h"
#include "FWFilePath.h"
#include "FWFileStream.h"
#include "FWResourceFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One setting of the translation state, by the name of its field; exactly one of the
// members is set.
struct Setting {
    // Spelled exactly as the field, since ApplySetting compares it with the text before the equals
    // sign, case included.
    const char* name;
    uint8_t TranslationState::*byteField;
    int16_t TranslationState::*shortField;
    int32_t TranslationState::*longField;
    double TranslationState::*realField;
    uint32_t TranslationState::*codeField;  // a four-character code
};

// The place of the one non-null pointer selects the type, so the order here must match the members
// of Setting. A field given to the macro of another type does not compile, because pointers to
// members of different types do not convert.
#define BYTE_SETTING(field) {#field, &TranslationState::field, nullptr, nullptr, nullptr, nullptr}
#define SHORT_SETTING(field) {#field, nullptr, &TranslationState::field, nullptr, nullptr, nullptr}
#define LONG_SETTING(field) {#field, nullptr, nullptr, &TranslationState::field, nullptr, nullptr}
#define REAL_SETTING(field) {#field, nullptr, nullptr, nullptr, &TranslationState::field, nullptr}
#define CODE_SETTING(field) {#field, nullptr, nullptr, nullptr, nullptr, &TranslationState::field}

// ApplySetting searches this table from the top, and a field without a row here cannot be set by
// name.
const Setting kSettings[] = {
    BYTE_SETTING(skipKeywordDetection),
    // The Mac creator and file type of the input: the application takes them from the header
    // of an input kept in MacBinary II or AppleSingle form; a plain file has neither (0).
    CODE_SETTING(inputCreator),
    CODE_SETTING(inputFileType),
    SHORT_SETTING(chosenImportType),
    REAL_SETTING(weldTolerance),
    REAL_SETTING(weldScale),
    REAL_SETTING(smoothingAngle),
    REAL_SETTING(coplanarAngle),
    REAL_SETTING(collinearAngle),
    BYTE_SETTING(singleGroup),
    BYTE_SETTING(shareCoordinates),
    BYTE_SETTING(exactMatching),
    BYTE_SETTING(fixCones),
    BYTE_SETTING(skipNormals),
    BYTE_SETTING(orientPolygons),
    BYTE_SETTING(smoothing),
    BYTE_SETTING(mergeCoplanar),
    BYTE_SETTING(mergeSameColourOnly),
    BYTE_SETTING(mergeSkipAngleTest),
    BYTE_SETTING(removeDegenerate),
    BYTE_SETTING(removeDuplicates),
    BYTE_SETTING(largePolygonNormals),
    BYTE_SETTING(alwaysRecomputeNormals),
    LONG_SETTING(cyberColumnStep),
    LONG_SETTING(cyberRowStep),
    BYTE_SETTING(cyberTriangles),
    BYTE_SETTING(cyberAverage),
    BYTE_SETTING(cyberGridFlag),
    REAL_SETTING(cyberOffset),
    REAL_SETTING(cyberScale),
    BYTE_SETTING(dxfSwapYZ),
    SHORT_SETTING(dxfGrouping),
    SHORT_SETTING(dxfPolylineMode),
    LONG_SETTING(curveSegments),
    BYTE_SETTING(overrideSubdivision),
    BYTE_SETTING(subdivisionMethod),
    LONG_SETTING(subdivisionU),
    LONG_SETTING(subdivisionV),
    REAL_SETTING(subdivisionTolerance),
    LONG_SETTING(maxPolygonSize),
    BYTE_SETTING(exportNoProgress),
    BYTE_SETTING(exportSpareOption),
    BYTE_SETTING(exportBreakLarge),
    BYTE_SETTING(exportFaces),
    BYTE_SETTING(exportLines),
    BYTE_SETTING(exportPoints),
    BYTE_SETTING(exportEdges),
    BYTE_SETTING(exportVertices),
    BYTE_SETTING(dxfTransformGroups),
    SHORT_SETTING(dxfFaceMode),
    SHORT_SETTING(dxfPlatform),
    SHORT_SETTING(dxfPrecision),
    LONG_SETTING(memorySize),
};

#undef BYTE_SETTING
#undef SHORT_SETTING
#undef LONG_SETTING
#undef REAL_SETTING
#undef CODE_SETTING

// Writes the value only on success. Null and empty text are refused, which lets ParseOptions pass
// in a missing argument without a test of its own.
bool ParseInteger(const char* text, long long minimum, long long maximum, long long* value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise look
    // like a number out of range.
    errno = 0;
    // Base 0 takes the base from the prefix: 0x10 is 16, and a leading 0 means octal, so 010 is 8.
    const long long parsed = std::strtoll(text, &end, 0);
    // Text left after the number is refused, as in 12a. Without any digits end stays at the start
    // of the text, so abc fails the same test.
    if (errno != 0 || *end != 0 || parsed < minimum || parsed > maximum)
        return false;
    *value = parsed;
    return true;
}

// Four characters, the first in the high byte, or a number (0x5349B044).
bool ParseCode(const char* text, uint32_t* value)
{
    long long number = 0;
    // Four characters are taken as a code even when they are all digits: Vis3 gives 0x56697333 and
    // 1234 gives 0x31323334. Only a 0x prefix makes four characters a number, so 0x1F is 31.
    if (text && std::strlen(text) == 4 && !(text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
        *value = uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
                 uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
        return true;
    }
    // The upper limit is the largest uint32_t, so the cast below loses nothing.
    if (!ParseInteger(text, 0, 0xFFFFFFFFll, &number))
        return false;
    *value = uint32_t(number);
    return true;
}

bool ParseReal(const char* text, double* value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    // strtod accepts the text nan; NaN is the one value unequal to itself, so the second test
    // refuses it.
    if (*end != 0 || !(parsed == parsed))
        return false;
    *value = parsed;
    return true;
}

// The pointers refer to the strings of argv and own nothing, so argv must outlive this object.
struct Options {
    const char* input = nullptr;
    int16_t importType = 0;  // 0: detect
    bool detectOnly = false;
    const char* settingsFile = nullptr;
    std::vector<const char*> settings;
    // 0 leaves the model as it is; the parser accepts only 1 to 8, so 0 cannot be asked for.
    int16_t reorient = 0;
    // A flag of its own, because the parser accepts 0 as an export type and exportType alone could
    // not say that no export was asked for.
    bool exportModel = false;
    int16_t exportType = 0;
    const char* output = nullptr;
    bool dump = false;
    bool summary = false;
    // Null sends the dump to the output stream.
    const char* dumpFile = nullptr;
    ModelDumpOptions dumpOptions;
    bool progress = false;
};

const char* const kUsage =
    "usage: convtool [--import <code>] [--detect] [--settings <file>] [--set <name>=<value>]...\n"
    "                [--reorient <code>] [--export <code> --output <path>] [--dump]\n"
    "                [--dump-file <path>] [--summary]"
    " [--no-chunk-data] [--progress] <input file>\n";

// Goes through the arguments once; an option with a value reads the next argument and steps over
// it. Conditions between options are tested after the loop, so the order on the command line does
// not matter for them.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::FILE* err)
{
    // Returns false in every case, so that a caller can report and leave in one statement.
    auto fail = [err](const char* what, const char* argument) {
        std::fprintf(err, "convtool: %s%s%s\n%s", what, argument ? " " : "",
                     argument ? argument : "", kUsage);
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Null at the last argument, which the options with a value report as missing.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        if (std::strcmp(a, "--import") == 0) {
            // The upper limit is the largest int16_t, so the cast keeps the value.
            if (!ParseInteger(next, kFirstImportType, 0x7FFF, &number))
                return fail("--import needs a type code, not", next ? next : "nothing");
            options.importType = static_cast<int16_t>(number);
            ++i;
        } else if (std::strcmp(a, "--detect") == 0) {
            options.detectOnly = true;
        } else if (std::strcmp(a, "--settings") == 0) {
            if (!next)
                return fail("--settings needs a file", nullptr);
            options.settingsFile = next;
            ++i;
        } else if (std::strcmp(a, "--set") == 0) {
            if (!next)
                return fail("--set needs name=value", nullptr);
            // Kept unparsed until Convert has a state to apply it to; a wrong name or value is
            // therefore reported only after the session has been set up.
            options.settings.push_back(next);
            ++i;
        } else if (std::strcmp(a, "--reorient") == 0) {
            if (!ParseInteger(next, 1, 8, &number))
                return fail("--reorient needs a code 1-8, not", next ? next : "nothing");
            options.reorient = static_cast<int16_t>(number);
            ++i;
        } else if (std::strcmp(a, "--export") == 0) {
            if (!ParseInteger(next, -0x8000, 0x7FFF, &number))
                return fail("--export needs a type code, not", next ? next : "nothing");
            options.exportModel = true;
            options.exportType = static_cast<int16_t>(number);
            ++i;
        } else if (std::strcmp(a, "--output") == 0) {
            if (!next)
                return fail("--output needs a path", nullptr);
            options.output = next;
            ++i;
        } else if (std::strcmp(a, "--dump") == 0) {
            options.dump = true;
        } else if (std::strcmp(a, "--dump-file") == 0) {
            if (!next)
                return fail("--dump-file needs a path", nullptr);
            // Naming a file asks for the dump too, so together with --export both the exported
            // model and the dump are written.
            options.dump = true;
            options.dumpFile = next;
            ++i;
        } else if (std::strcmp(a, "--summary") == 0) {
            options.summary = true;
        } else if (std::strcmp(a, "--no-chunk-data") == 0) {
            options.dumpOptions.chunkData = false;
        } else if (std::strcmp(a, "--progress") == 0) {
            options.progress = true;
        } else if (std::strncmp(a, "--", 2) == 0) {
            // An input file whose name begins with two hyphens has to be given with a directory in
            // front, such as ./--model.
            return fail("unknown option", a);
        } else if (options.input) {
            return fail("more than one input file:", a);
        } else {
            options.input = a;
        }
    }
    if (!options.input)
        return fail("no input file", nullptr);
    if (options.exportModel && !options.output)
        return fail("--export needs --output", nullptr);
    if (!options.exportModel && options.output)
        return fail("--output needs --export", nullptr);
    if (options.summary && (options.dump || options.exportModel))
        return fail("--summary goes without --dump and --export", nullptr);
    // A run that asks for no other result prints the dump. With --detect this has no effect, since
    // Convert returns before it gets there.
    if (!options.exportModel && !options.summary)
        options.dump = true;
    return true;
}

std::string LastError()
{
    // The first byte holds the length and the characters follow it: a 3 and then abc gives the
    // string abc. The length is passed on, so no terminating zero is needed.
    const unsigned char* text = LastErrorText();
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// What the converter application sets up at start-up and takes down at exit.
class ToolSession {
public:
    // The sink is attached before anything else, so it is already in place while the rest of the
    // setup runs. A failure does not throw here but shows in Ready().
    ToolSession(ProgressSink* sink, void (*afterInstall)())
        : fPreviousSink(AttachProgressSink(sink))
    {
        ClearAborted();
        SetQuiet(false);
        InitInputBuffers();
        InitOutputBuffers();
        InstallFormatEntries();
        if (afterInstall)
            afterInstall();
        // Runs after afterInstall, so entries added there are in place before the translation is
        // initialised.
        fReady = InitTranslation(&fState, false);
        ResetModelVariables();
        // The application's resource file (the DXF colour table and header texts), opened as
        // the application's start-up opens it; without it the formats that need it say so.
        std::string resources;
        // Without the file fResources stays 0, and the destructor then has nothing to close.
        if (FWFindApplicationResourceFile(resources))
            fResources = FWResOpenResFileCPath(resources.c_str());
    }
    // Runs whether or not the setup succeeded. The former sink comes back only after the model,
    // the pools and the state have been released, so this session's sink stays attached during
    // that work.
    ~ToolSession()
    {
        if (fResources != 0)
            FWResCloseResFile(fResources);
        // After a failed import Convert has already made this call, so it must bear being made
        // twice.
        FreeModelMemory();
        ReturnSpareModelMemory();
        ResizeInputPool(0);
        ResizeOutputPool(0);
        FreeTranslation(&fState);
        AttachProgressSink(fPreviousSink);
        ClearAborted();
    }
    // A copy would undo the same setup a second time in its destructor.
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    bool Ready() const { return fReady; }
    // Dereferences without a test, so Ready() has to be checked first.
    TranslationState& State() { return *fState; }

private:
    ProgressSink* fPreviousSink;
    TranslationState* fState = nullptr;
    bool fReady = false;
    int16_t fResources = 0;
};

// Catches the exception here so that the message can name the settings file; one thrown later in
// Convert is caught by RunConversionTool instead.
bool ReadSettingsFile(const char* path, TranslationState& state, std::FILE* err)
{
    try {
        // The payload's numbers are read with the high byte first, whatever the machine's own
        // order.
        FWFileStream stream(FWStream::kReadOnly, FWStream::kBigEndian, FWFilePath(path));
        ReadSettingsPayload(stream, state);
        return true;
    } catch (const FWException& failure) {
        std::fprintf(err, "convtool: could not read the settings %s because %s.\n", path,
                     failure.GetMessage());
        return false;
    }
}

// Needs a session that is ready. Its steps build on each other, and the first one that fails ends
// the run with its own result code.
int Convert(const Options& options, TranslationState& state, std::FILE* out, std::FILE* err)
{
    // The file comes before the single settings, so that those override what it holds.
    if (options.settingsFile && !ReadSettingsFile(options.settingsFile, state, err))
        return kToolFileError;
    // Applied in the order given; of two assignments to the same field the later one wins.
    for (const char* assignment : options.settings) {
        std::string error;
        if (!ApplySetting(state, assignment, &error)) {
            std::fprintf(err, "convtool: %s\n%s", error.c_str(), kUsage);
            return kToolUsage;
        }
    }

    const FWFilePath input(options.input);
    NameInputFile(input);
    // An abort flag left from before would make the test after the import report a failure.
    ClearAborted();
    // Detection reads skipKeywordDetection, one reason why the settings are applied before this
    // point. With a type given, the file is not examined here.
    const int16_t type = options.importType != 0
                             ? options.importType
                             : DetectFileType(input, state.skipKeywordDetection != 0);
    // Returns before the import, so no model is loaded. If a type was given as well, that type is
    // printed without detection.
    if (options.detectOnly) {
        const ImportFormat* format = FindImportFormat(type);
        std::fprintf(out, "%d %s\n", static_cast<int>(type), format ? format->format : "unknown");
        return type != 0 ? kToolSuccess : kToolImportFailed;
    }
    if (type == 0) {
        std::fprintf(err, "convtool: the type of %s could not be determined\n", options.input);
        return kToolImportFailed;
    }

    state.importType = type;
    // An import that returned true still counts as failed when the abort flag was raised during
    // it, and the model is dropped.
    if (!ImportModelFile(input, type, kModelMemoryReserve) || IsAborted()) {
        FreeModelMemory();
        std::fprintf(err, "convtool: the import of %s failed (%s: %d)\n", options.input,
                     LastError().c_str(), static_cast<int>(LastErrorCode()));
        return kToolImportFailed;
    }
    // Done before the reorientation and every kind of output, so that the export, the summary and
    // the dump all start from the compacted model.
    CompactModel();
    if (options.reorient != 0)
        ReorientModel(options.reorient);

    if (options.exportModel) {
        const FWFilePath output(options.output);
        NameOutputFile(output);
        ClearAborted();
        // A failure returns before a dump that was asked for as well; the model is left for the
        // session's destructor to free.
        if (!ExportByType(output, options.exportType)) {
            std::fprintf(err, "convtool: the export to %s failed (%s: %d)\n", options.output,
                         LastError().c_str(), static_cast<int>(LastErrorCode()));
            return kToolExportFailed;
        }
    }
    if (options.summary) {
        // What a whole-process timing beside another reader's summary prints: counts only.
        long long groups = 0, coordinates = 0, polygons = 0;
        // The groups form a linked list ended by null; a model without groups prints three zeros.
        for (const ModelGroup* g = gModelMemory.firstGroup; g; g = g->next) {
            ++groups;
            coordinates += g->info.coordinateCount;
            polygons += g->info.polygonCount;
        }
        std::fprintf(out, "groups %lld coordinates %lld polygons %lld\n", groups, coordinates,
                     polygons);
        std::fflush(out);
    }
    if (options.dump) {
        const std::string dump = DumpModel(options.dumpOptions);
        std::FILE* target = out;
        if (options.dumpFile) {
            // Binary mode keeps the line ends as DumpModel made them, also on Windows, where text
            // mode would expand them.
            target = std::fopen(options.dumpFile, "wb");
            if (!target) {
                std::fprintf(err, "convtool: could not create %s\n", options.dumpFile);
                return kToolFileError;
            }
        }
        std::fwrite(dump.data(), 1, dump.size(), target);
        // Only a file opened here is closed; out belongs to the caller and is just flushed.
        if (target != out)
            std::fclose(target);
        else
            std::fflush(out);
    }
    return kToolSuccess;
}

} // namespace

// Writes error only when it returns false, and in that case leaves the state unchanged.
bool ApplySetting(TranslationState& state, const char* assignment, std::string* error)
{
    // The first equals sign divides the text, so any further one belongs to the value.
    const char* equals = std::strchr(assignment, '=');
    if (!equals) {
        *error = std::string("a setting is name=value, not ") + assignment;
        return false;
    }
    const std::string name(assignment, size_t(equals - assignment));
    const char* value = equals + 1;
    for (const Setting& s : kSettings) {
        if (name != s.name)
            continue;
        long long number = 0;
        double real = 0;
        bool fits = false;
        // Each condition tests the member pointer and then parses within the limits of that type.
        // If the parse fails, the remaining tests find null pointers and fits stays false:
        // singleGroup=256 ends there, as does dxfPrecision=40000.
        if (s.byteField && (fits = ParseInteger(value, 0, 255, &number)))
            state.*s.byteField = static_cast<uint8_t>(number);
        else if (s.shortField && (fits = ParseInteger(value, -0x8000, 0x7FFF, &number)))
            state.*s.shortField = static_cast<int16_t>(number);
        else if (s.longField && (fits = ParseInteger(value, INT32_MIN, INT32_MAX, &number)))
            state.*s.longField = static_cast<int32_t>(number);
        else if (s.realField && (fits = ParseReal(value, &real)))
            state.*s.realField = real;
        else if (s.codeField) {
            uint32_t code = 0;
            if ((fits = ParseCode(value, &code)))
                state.*s.codeField = code;
        }
        if (!fits) {
            *error = "the value of " + name + " does not fit: " + value;
            return false;
        }
        // For the other types realField is null, so the comparison fails and real is not looked
        // at.
        if (s.realField == &TranslationState::weldTolerance) {
            // As the import settings dialog: no tolerance means exact matching.
            if (real == 0.0) {
                state.exactMatching = 1;
            } else {
                // A tolerance of 0.01 gives a scale of 100. This replaces an earlier weldScale, so
                // a scale that should differ has to be assigned after the tolerance.
                state.exactMatching = 0;
                state.weldScale = 1.0 / real;
            }
        }
        return true;
    }
    *error = "unknown setting " + name;
    return false;
}

int RunConversionTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                      void (*afterInstall)())
{
    Options options;
    // Wrong usage returns before the session exists, so the translation setup is not touched.
    if (!ParseOptions(argc, argv, options, err))
        return kToolUsage;
    // Declared before the session and so destroyed after it, because the session keeps a pointer
    // to the sink attached until its destructor has run.
    ConsoleProgressSink sink(err, options.progress);
    ToolSession session(&sink, afterInstall);
    if (!session.Ready()) {
        std::fprintf(err, "convtool: Could not initialize model translation routines.\n");
        return kToolFileError;
    }
    try {
        return Convert(options, session.State(), out, err);
    } catch (const FWException& failure) {
        // Reached by an FWException that Convert lets through; the session is still undone on
        // return, as on the normal path.
        std::fprintf(err, "convtool: could not open a file because %s.\n", failure.GetMessage());
        return kToolFileError;
    }
}
