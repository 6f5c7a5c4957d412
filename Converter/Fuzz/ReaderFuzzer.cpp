// libFuzzer's entry for the converter's readers: every input is written to a file of its
// own folder and imported, as the converter application imports a file, by the reader of
// the import code that the command line names (-import=<code>, the codes of
// FormatEntries.h). A reader must answer any bytes with a model or its message; the
// sanitizers of the tree report everything else (crashes, undefined behaviour, leaks).

#include "FormatEntries.h"
#include "InputBuffer.h"
#include "InstalledFormats.h"
#include "ModelMemory.h"
#include "OutputBuffer.h"
#include "ProgressSink.h"
#include "Translation.h"
#include "TranslationDispatch.h"
#include "TranslationProgress.h"
#include "TranslationReporting.h"
#include "TranslationState.h"

#include "FWFilePath.h"
#include "FWApplicationResources.h"
#include "FWResourceFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Messages and progress are dropped: the fuzzer looks only at what the sanitizers see.
class SilentSink : public ProgressSink {
public:
    void BeginItem(const char*, const char*, int32_t, int32_t) override {}
    void ChangeItem(const char*, const char*, int32_t, int32_t) override {}
    void SetValue(int32_t) override {}
    void Refresh() override {}
    void EndItem() override {}
    void ShowMessage(const char*) override {}
};

SilentSink gSink;
TranslationState* gState = nullptr;
int16_t gImportCode = kImportNone;
std::string gInputPath;

// Small enough that allocating it for every input stays quick under the address sanitizer
// (its shadow is cleared on each allocation and release), large enough for the seeds.
constexpr int32_t kFuzzMemorySize = 0x00200000;

[[noreturn]] void Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s -import=<import code> [libFuzzer options] [corpus folders]\n",
                 program);
    std::exit(2);
}

// Takes our own option out of the command line before libFuzzer reads it.
void TakeImportCode(int* argc, char*** argv)
{
    const char* prefix = "-import=";
    const size_t prefixLength = std::strlen(prefix);
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (std::strncmp(argument, prefix, prefixLength) == 0) {
            char* end = nullptr;
            const long code = std::strtol(argument + prefixLength, &end, 10);
            if (end == argument + prefixLength || *end != 0 || !FindImportFormat(int16_t(code)))
                Usage((*argv)[0]);
            gImportCode = int16_t(code);
            continue;
        }
        (*argv)[kept++] = (*argv)[i];
    }
    (*argv)[kept] = nullptr;
    *argc = kept;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitInputBuffers();
    InitOutputBuffers();
    InstallFormatEntries();
    TakeImportCode(argc, argv);
    if (gImportCode == kImportNone)
        Usage((*argv)[0]);
    AttachProgressSink(&gSink);
    if (!InitTranslation(&gState, false))
        std::abort();
    gState->memorySize = kFuzzMemorySize;
    ResetModelVariables();
    // The converter's resource file beside the program (the DXF colour table, the colour
    // tables of the older formats, the Sketch language), kept open for the whole run.
    std::string resources;
    if (FWFindApplicationResourceFile(resources))
        FWResOpenResFileCPath(resources.c_str());
    // One folder per process, so that parallel jobs never read each other's input.
    char folder[] = "/tmp/reader-fuzz.XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    gInputPath = std::string(folder) + "/input";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(gInputPath.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    ClearAborted();
    SetQuiet(false);
    const FWFilePath path(gInputPath.c_str());
    NameInputFile(path);
    if (AllocModelMemory(kModelMemoryReserve)) {
        if (ImportByType(path, gImportCode))
            CompactModel();
    }
    FreeModelMemory();
    CloseInput();
    return 0;
}
