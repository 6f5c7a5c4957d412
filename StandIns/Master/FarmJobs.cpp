// farm-jobs: writes render jobs the way the animation application hands them to the farm's
// master: "Drovemark Jobs\<name><stamp>" beside this program, with the job's descriptor and
// one control file per frame in the stand-in renderer's format, each naming a scene file of
// its own as input and the renderer's output.

#include "PixlorFrame.h"

#include "Env_ExceptionX.h"
#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "Jf_FileUtil.h"
#include "Jf_JobWriter.h"
#include "RCP_ControlFile.h"
#include "Rm_OutputSpec.h"
#include "Rs_SlavePackage.h"
#include "Strm_FileStream.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Quarrix;

namespace {

// Builds one complete render job from a handful of options and leaves it ready to be picked up.
// Parsing checks every value before anything touches the disk; Run then writes the descriptor, a
// scene file and a control file for each frame or strip, and commits last. A strips job reuses the
// frame count as the number of strips of a single frame, which is why several fields switch on
// that case. The Rs_SlavePackage and Jf_ start-up calls must come before Run, and their clean-up
// follows in reverse order, even when Run throws.
constexpr uint32_t kText = 0x54455854;   // 'TEXT'
constexpr uint32_t kImage = 0x48564449;  // 'HVDI'
constexpr uint32_t kMovie = 0x4D6F6F56;  // 'MooV'
constexpr uint32_t kRle = 0x726C6520;    // 'rle ', lossless

// Holds usable defaults for everything except name and output, whose empty strings let
// ParseOptions notice that they were not given.
struct Options {
    std::string name;
    std::string kind = "images";
    int32_t frames = 3;
    int32_t width = 64;
    int32_t height = 48;
    int32_t rate = 25;
    std::string output;
};

int Usage(const char* why)
{
    std::fprintf(stderr, "farm-jobs: %s\n", why);
    std::fprintf(stderr,
                 "usage: farm-jobs --name NAME --output FILE [--kind images|movie|strips] "
                 "[--frames N] [--size WIDTHxHEIGHT] [--rate FPS]\n");
    return 2;
}

// Each option takes exactly one value, so arguments are consumed in pairs. A value that breaks its
// rule fails the whole condition and falls to the last branch, which therefore reports unknown
// options and bad values alike.
bool ParseOptions(int argc, char** argv, Options& o, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            why = "the option " + option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        int a, b;
        char rest;
        if (option == "--name" && value[0] != '\0' &&
            std::strlen(value) <= size_t(kJf_MaxJobName)) {
            o.name = value;
        } else if (option == "--kind" && (!std::strcmp(value, "images") ||
                                          !std::strcmp(value, "movie") ||
                                          !std::strcmp(value, "strips"))) {
            o.kind = value;
        } else if (option == "--frames" && std::sscanf(value, "%d%c", &a, &rest) == 1 && a >= 1 &&
                   a <= 9999) {
            // The extra %c catches trailing text: "12" converts one item and passes, "12x"
            // converts two and is refused.
            o.frames = a;
        } else if (option == "--size" && std::sscanf(value, "%dx%d%c", &a, &b, &rest) == 2 &&
                   a >= 1 && a <= 4096 && b >= 1 && b <= 4096) {
            o.width = a;
            o.height = b;
        } else if (option == "--rate" && std::sscanf(value, "%d%c", &a, &rest) == 1 && a >= 1 &&
                   a <= 1000) {
            o.rate = a;
        } else if (option == "--output" && value[0] != '\0') {
            o.output = value;
        } else {
            why = "the option " + option + " does not take " + value;
            return false;
        }
    }
    if (o.name.empty() || o.output.empty()) {
        why = "--name and --output are needed";
        return false;
    }
    // Checked after the loop because --kind, --frames and --size may come in any order. With the
    // default height of 48, 48 strips pass and 49 do not.
    if (o.kind == "strips" && o.frames > o.height) {
        why = "a frame has at most as many strips as rows";
        return false;
    }
    return true;
}

FS_Locator PathLocator(const std::string& path, uint32_t type)
{
    FS_Locator locator;
    FS_PathToLocator(locator, path.c_str());
    locator.SetFileType(type);
    return locator;
}

std::string PathOf(const FS_Locator& locator)
{
    FWDynamicString path;
    FS_LocatorToPath(locator, path, false);
    return path.CStr();
}

void WriteBytes(const FS_Locator& file, const std::string& bytes)
{
    Strm_FileStream stream(file, 1, false);
    stream.Write(bytes.data(), uint32_t(bytes.size()));
}

int Run(const Options& o)
{
    const bool movie = o.kind == "movie";
    const bool strips = o.kind == "strips";
    // Stays all zero for images and strips; only a movie fills it in.
    int32_t settings[Rm_OutputSpec::kSettingCount] = {};
    if (movie) {
        // The rate goes into the upper 16 bits, and 1000 / rate is a whole-number division: 25
        // gives 1638400 and 40, 30 gives 33. The limit of 1000 on --rate keeps the shift within 32
        // bits and the quotient at 1 or more.
        const int32_t chosen[Rm_OutputSpec::kSettingCount] = {
            int32_t(kRle), 24, 1024, 0, o.rate << 16, 0, 0, 1000 / o.rate, 256, 256};
        std::memcpy(settings, chosen, sizeof settings);
    }
    const Rm_OutputSpec output(PathLocator(o.output, movie ? kMovie : kImage), settings);

    // The scenes the control files name: the master sends them from here.
    FS_Locator scenes;
    FS_GetStandardFolder(kFS_ApplicationDirectoryID, scenes);
    scenes.AppendComponent("Drovemark Scenes");
    scenes.AppendComponent(o.name.c_str());
    FS_CreateFolders(scenes);

    // The third argument is the time per frame in seconds, 0.04 at the default rate of 25.
    Jf_JobWriter writer(o.name.c_str(), int32_t(o.name.size()), 1.0f / float(o.rate), output);
    if (strips)
        writer.WriteSubFrameDescriptor(1);
    else
        writer.WriteDescriptor(1);
    for (int32_t i = 1; i <= o.frames; ++i) {
        PixlorFrame frame;
        // In a strips job every control file describes frame 1 and the loop counter picks the
        // strip. With --frames 3 the files carry strips 0, 1 and 2 of 3; in other jobs they carry
        // frames 1, 2 and 3, each as strip 0 of 1.
        frame.frame = strips ? 1 : i;
        frame.width = int16_t(o.width);
        frame.height = int16_t(o.height);
        frame.strip = int16_t(strips ? i - 1 : 0);
        frame.strips = int16_t(strips ? o.frames : 1);

        // A copy, because AppendComponent changes the locator it is called on and the folder is
        // needed again in the next round.
        FS_Locator scene = scenes;
        char name[32];
        std::snprintf(name, sizeof name, "scene%04d.txt", int(i));
        scene.AppendComponent(name);
        scene.SetFileType(kText);
        WriteBytes(scene, "scene of " + o.name + ", frame " + std::to_string(i) + "\n");

        RCP_ControlFileEntries entries;
        RCP_ControlFileEntry input;
        input.SetFileType(kText);
        input.SetOriginalPath(scene);
        entries.push_back(input);
        RCP_ControlFileEntry result;
        result.SetFlags(RCP_ControlFileEntry::kOutputFile);
        // An image even in a movie job: the movie type goes into the output specification, not
        // into the control files.
        result.SetFileType(kImage);
        result.SetOriginalPath(PathLocator(o.output, kImage));
        entries.push_back(result);

        FS_Locator control;
        writer.GetControlFile(i, control);
        control.SetFileType(Jf_ControlFileType());
        PixlorWriteControlFile(control, frame, entries);
    }
    // Comes after the loop, so that the job is committed with all of its control files written.
    writer.Commit();

    // The committed folder's name carries a stamp, so it is looked up in the job list. Matching
    // the length as well as the prefix keeps job "Demo" from matching "Demo2" plus its stamp. If
    // several jobs fit, the last one listed is taken.
    std::vector<std::string> jobs;
    Jf_ListJobs(jobs);
    std::string committed;
    for (const std::string& job : jobs)
        if (job.size() == o.name.size() + kJf_StampLength && job.compare(0, o.name.size(), o.name) == 0)
            committed = job;
    FS_Locator folder;
    Jf_GetJobFolder(committed.c_str(), int32_t(committed.size()), folder);
    std::printf("farm-jobs: %s job of %d %s in %s\n", o.kind.c_str(), int(o.frames),
                strips ? "strips" : "frames", PathOf(folder).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string why;
    if (!ParseOptions(argc, argv, options, why))
        return Usage(why.c_str());
    // Stays 1 unless Run returns, so every exception path ends in failure.
    int status = 1;
    try {
        Rs_SlavePackage::Init();
        Jf_Init();
        // The inner try keeps a failed job from skipping the clean-up calls after it; the outer
        // one is for the start-up and clean-up calls themselves.
        try {
            status = Run(options);
        } catch (const Env_ExceptionX& failure) {
            std::fprintf(stderr, "farm-jobs: could not write the job: %s\n", failure.GetName());
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "farm-jobs: could not write the job: %s\n", failure.what());
        }
        Jf_CleanUp();
        Rs_SlavePackage::CleanUp();
    } catch (...) {
        std::fprintf(stderr, "farm-jobs: the file system could not be started\n");
    }
    return status;
}
