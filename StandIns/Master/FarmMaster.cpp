// farm-master: a scripted master that renders one generated frame through a slave, the way
// the farm's master does it, and keeps the image that comes back.
//
//   farm-master --slave HOST:PORT --out FOLDER [--frame N] [--size WIDTHxHEIGHT]
//               [--strip INDEX/COUNT] [--job NAME] [--master-id A.B.C.D] [--timeout SECONDS]
//               [--ppm FILE]
//
// It writes the frame's inputs and its control file into FOLDER, acquires the slave, sends
// what the slave does not hold yet, starts the rendering, asks for the status every 500 ms,
// fetches the picture as FOLDER\Frame<N in 7 digits>.img and releases the slave. It then
// checks that the picture is the frame it asked for (the stand-in renderer's marks of frame,
// strip and inputs) and, with --ppm, writes it as a portable pixmap too. Exit status 0 when
// the frame came back, 1 when a step failed (said on standard error), 2 for a wrong command
// line.

#include "PixlorFrame.h"
#include "PortablePixmap.h"

#include "Env_ExceptionX.h"
#include "FS_Locator.h"
#include "FS_Util.h"
#include "FWDynamicString.h"
#include "FWRect.h"
#include "Net_Address.h"
#include "RCP_ControlFile.h"
#include "RCP_ExceptionX.h"
#include "RCP_RenderControl.h"
#include "RTP_Connection.h"
#include "RTP_Packet.h"
#include "Rs_SlavePackage.h"
#include "Strm_FileStream.h"
#include "Thds_Time.h"
#include "Vid_Engine.h"
#include "Vid_EngineIMG.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace Quarrix;

namespace {

// Drives one frame through a slave from start to finish and proves that the right picture came
// back. Run makes the inputs and control file locally, acquires the slave, sends the files, polls
// until the rendering is done, fetches the picture and releases the slave before examining the
// result. Names tie the stages together: what the control file calls each input and the output
// must equal the names used when sending and fetching. A checksum of the inputs, taken before
// sending, is needed again at the end to predict the picture's first pixels. Once acquired, the
// slave is released on the failing paths too.
constexpr uint32_t kText = 0x54455854;     // 'TEXT'
constexpr uint32_t kImage = 0x48564449;    // 'HVDI'
constexpr uint32_t kControl = 0x48564443;  // 'HVDC'
constexpr uint32_t kPollInterval = 500;    // ms, as the farm's master polls

// hasMasterId is kept apart from masterId because 0 is itself an address that can be given. The
// frame's own defaults come from PixlorFrame.
struct Options {
    std::string host;
    uint16_t port = 0;
    std::string out;
    PixlorFrame frame;
    std::string job = "Demo";
    bool hasMasterId = false;
    int32_t masterId = 0;
    uint32_t timeout = 60;
    std::string ppm;
};

int Usage(const char* why)
{
    std::fprintf(stderr, "farm-master: %s\n", why);
    std::fprintf(stderr,
                 "usage: farm-master --slave HOST:PORT --out FOLDER [--frame N] "
                 "[--size WIDTHxHEIGHT] [--strip INDEX/COUNT] [--job NAME] "
                 "[--master-id A.B.C.D] [--timeout SECONDS] [--ppm FILE]\n");
    return 2;
}

// Options are read in pairs of name and value. Where a branch tests the value in its condition, a
// bad value falls through to the final message, just as an unknown option does.
bool ParseOptions(int argc, char** argv, Options& o, std::string& why)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            why = "the option " + option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        int a, b, c, d;
        char rest;
        if (option == "--slave") {
            // The last colon separates the port, so any earlier colons stay in the host.
            // "render1:7000" gives host "render1" and port 7000.
            const char* colon = std::strrchr(value, ':');
            const long port = colon ? std::strtol(colon + 1, nullptr, 10) : 0;
            if (!colon || colon == value || port < 1 || port > 65535) {
                why = "the slave is HOST:PORT";
                return false;
            }
            o.host.assign(value, size_t(colon - value));
            o.port = uint16_t(port);
        } else if (option == "--out") {
            o.out = value;
        } else if (option == "--frame" && std::sscanf(value, "%d%c", &a, &rest) == 1 && a >= 0) {
            o.frame.frame = a;
        } else if (option == "--size" && std::sscanf(value, "%dx%d%c", &a, &b, &rest) == 2 &&
                   a >= 1 && a <= 4096 && b >= 1 && b <= 4096) {
            o.frame.width = int16_t(a);
            o.frame.height = int16_t(b);
        } else if (option == "--strip" && std::sscanf(value, "%d/%d%c", &a, &b, &rest) == 2 &&
                   b >= 1 && a >= 0 && a < b) {
            // The index counts from 0 and must stay below the count: 0/4 to 3/4 are valid, 4/4 is
            // not.
            o.frame.strip = int16_t(a);
            o.frame.strips = int16_t(b);
        } else if (option == "--job" && value[0] != '\0') {
            o.job = value;
        } else if (option == "--master-id" &&
                   std::sscanf(value, "%d.%d.%d.%d%c", &a, &b, &c, &d, &rest) == 4) {
            o.hasMasterId = true;
            o.masterId = int32_t((uint32_t(a & 255) << 24) | (uint32_t(b & 255) << 16) |
                                 (uint32_t(c & 255) << 8) | uint32_t(d & 255));
        } else if (option == "--timeout" && std::sscanf(value, "%d%c", &a, &rest) == 1 && a > 0) {
            o.timeout = uint32_t(a);
        } else if (option == "--ppm") {
            o.ppm = value;
        } else {
            why = "the option " + option + " does not take " + value;
            return false;
        }
    }
    if (o.host.empty() || o.out.empty()) {
        why = "--slave and --out are needed";
        return false;
    }
    // Waits until all options are read, since --size may follow --strip.
    if (o.frame.strips > o.frame.height) {
        why = "a frame has at most as many strips as rows";
        return false;
    }
    return true;
}

FS_Locator FileIn(const std::string& folder, const std::string& name, uint32_t type)
{
    FS_Locator file;
    FS_PathToLocator(file, (folder + "\\" + name).c_str());
    file.SetFileType(type);
    return file;
}

void WriteBytes(const FS_Locator& file, const std::string& bytes)
{
    Strm_FileStream stream(file, 1, false);
    stream.Write(bytes.data(), uint32_t(bytes.size()));
}

// Builds a path from its components alone, without a path string. Run uses it for the paths
// recorded in the control file; the files under "C:" that it names are not opened here.
FS_Locator PathOf(std::initializer_list<const char*> components)
{
    FS_Locator path;
    for (const char* c : components)
        path.AppendComponent(c);
    return path;
}

// A master names each input after a checksum of where it lives.
std::string SentName(const FS_Locator& original)
{
    FWDynamicString path;
    FS_GetPathName(original, path);
    char name[16];
    // Four characters, eight hex digits and the end mark take 13 of the 16 bytes. The result
    // depends on the path alone, so calling this twice for one input gives the same name, which
    // Run relies on.
    std::snprintf(name, sizeof name, "mat_%08X", unsigned(RTP_Adler32(path.CStr(), uint32_t(path.Length()))));
    return name;
}

// Adds only progress printing to RCP_RenderControl. The total is shown when sending; when
// fetching, just the bytes so far are printed.
class Master : public RCP_RenderControl {
public:
    Master(const Net_Address& slave) : RCP_RenderControl(slave) {}
    Master(const Net_Address& slave, int32_t id) : RCP_RenderControl(slave, id) {}
    void Progress(const char* name, bool sending, int32_t done, int32_t total) override
    {
        if (sending)
            std::printf("  sending %s: %d of %d bytes\n", name, int(done), int(total));
        else
            std::printf("  fetching %s: %d bytes\n", name, int(done));
    }
};

// Adds the owner to the message when the slave is busy, which the exception's name alone would not
// tell. A very long job name is cut to fit the 80 bytes.
std::string Reason(const Env_ExceptionX& failure)
{
    std::string reason = failure.GetName();
    if (const auto* busy = dynamic_cast<const RCP_SlaveIsBusyX*>(&failure)) {
        const uint32_t id = uint32_t(busy->GetOwnerId());
        char owner[80];
        std::snprintf(owner, sizeof owner, " (owned by %u.%u.%u.%u, job \"%s\")", id >> 24,
                      (id >> 16) & 255, (id >> 8) & 255, id & 255, busy->GetOwnerName().CStr());
        reason += owner;
    }
    return reason;
}

int Run(const Options& o)
{
    // Names the work in progress and is updated before each stage. It is declared outside the try
    // so that the handlers can finish the sentence "could not ..." with it; a new stage needs its
    // own text here, or failures are blamed on the one before.
    std::string step = "make the folder " + o.out;
    try {
        FS_Locator folder;
        FS_PathToLocator(folder, o.out.c_str());
        FS_CreateFolders(folder);

        // The frame's inputs: a scene and a texture, made for this frame.
        step = "write the frame's files";
        const std::string scene = "scene of frame " + std::to_string(o.frame.frame) +
                                  ": a sphere over a checkered floor\n";
        const FS_Locator sceneFile = FileIn(o.out, "scene.txt", kText);
        WriteBytes(sceneFile, scene);
        const FS_Locator textureFile = FileIn(o.out, "texture.img", kImage);
        {
            // The inner block ends the writer's life before the same file is opened again for
            // reading below.
            Vid_EngineIMG texture(textureFile, Vid_Engine::kWrite);
            const uint32_t checks[16] = {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                         0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
                                         0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                         0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF};
            texture.BeginWrite(4, 4, 24, 0.0f);
            // Four rows of 16 bytes: four pixels of four bytes each.
            texture.WriteRows(checks, 4, 16);
            texture.EndWrite();
        }
        std::string textureBytes;
        {
            // Reads the file back as raw bytes, because the checksum covers the image file as it
            // is sent, header and all, not just its pixels.
            Strm_FileStream stream(textureFile, 0, false);
            textureBytes.resize(stream.GetSize());
            stream.Read(&textureBytes[0], uint32_t(textureBytes.size()));
        }
        // The first result is the starting value of the second call, so scene and texture form one
        // running checksum, in the same order as their entries in the control file.
        uint32_t checksum = PixlorChecksum(1, scene.data(), uint32_t(scene.size()));
        checksum = PixlorChecksum(checksum, textureBytes.data(), uint32_t(textureBytes.size()));

        // local is the file that is really read and sent, while original is the path recorded in
        // the control file and the source of the sent name.
        struct Input {
            FS_Locator local;
            FS_Locator original;
            uint32_t type;
        } inputs[] = {
            {sceneFile, PathOf({"C:", "Scenes", "scene.txt"}), kText},
            {textureFile, PathOf({"C:", "Scenes", "texture.img"}), kImage},
        };
        RCP_ControlFileEntries entries;
        for (const Input& input : inputs) {
            RCP_ControlFileEntry entry;
            entry.SetFileType(input.type);
            entry.SetOriginalPath(input.original);
            // Must be the same name that SendFile is given further down, since this is how the
            // control file refers to the sent copy.
            entry.SetLocalPath(PathOf({SentName(input.original).c_str()}));
            entries.push_back(entry);
        }
        // Only declared in the control file: it gets no local path, and no file is sent for it.
        RCP_ControlFileEntry scratch;
        scratch.SetFlags(RCP_ControlFileEntry::kTemporaryFile);
        scratch.SetOriginalPath(PathOf({"C:", "Temp", "pixlor.tmp"}));
        entries.push_back(scratch);
        RCP_ControlFileEntry output;
        output.SetFlags(RCP_ControlFileEntry::kOutputFile);
        output.SetFileType(kImage);
        output.SetOriginalPath(PathOf({"C:", "Renders", "frame.img"}));
        // ReceiveFile asks for the picture under this same name; the two must change together.
        output.SetLocalPath(PathOf({"Drovemark_Output.img"}));
        entries.push_back(output);
        const FS_Locator controlFile = FileIn(o.out, "control.ccn", kControl);
        PixlorWriteControlFile(controlFile, o.frame, entries);

        step = "reach the slave " + o.host + ":" + std::to_string(o.port);
        const Net_Address slave(o.host, o.port);
        // Without --master-id the one-argument constructor is used, which leaves the id to
        // RCP_RenderControl.
        Master master = o.hasMasterId ? Master(slave, o.masterId) : Master(slave);

        // Fourteen digits and the end mark fit in the 16 bytes.
        char stamp[16];
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", std::localtime(&now));
        step = "acquire the slave";
        // The first name carries the time, so runs started in different seconds differ; the second
        // is the plain job name.
        master.Acquire((o.job + stamp).c_str(), o.job.c_str());
        std::printf("farm-master: acquired %s:%u for job \"%s\"\n", o.host.c_str(), unsigned(o.port),
                    o.job.c_str());
        // Starts only after Acquire has succeeded, so a slave that was never acquired is not
        // released by the handler below.
        try {
            step = "send the frame's files";
            for (const Input& input : inputs)
                master.SendFile(input.local, SentName(input.original).c_str());
            master.SendFile(controlFile, "Pixlor_temp");

            step = "start the rendering";
            master.StartRendering();
            step = "render the frame";
            const uint32_t started = Thds_CurrentMilliseconds();
            for (;;) {
                int32_t rendering = 0;
                uint16_t progress = 0;
                master.GetStatus(rendering, progress);
                // Progress is counted in thousandths, so 1000 is a finished frame. This is tested
                // before the time limit, so a frame found finished on a late poll still counts.
                if (progress >= 1000)
                    break;
                // Unsigned subtraction stays right when the millisecond counter wraps: from
                // 0xFFFFFF00 to 0x00000100 is 512 ms. With the default of 60 the limit is 60000
                // ms. It is looked at once per poll, so the wait can run somewhat past it.
                if (Thds_CurrentMilliseconds() - started >= o.timeout * 1000) {
                    std::fprintf(stderr, "farm-master: the frame did not finish within %u s\n",
                                 unsigned(o.timeout));
                    // Returning does not pass through the handler below, so the slave has to be
                    // released here.
                    master.Release();
                    return 1;
                }
                Thds_Sleep(kPollInterval);
            }

            step = "fetch the picture";
            char name[32];
            // Pads the number with zeros: frame 12 becomes Frame0000012.img.
            std::snprintf(name, sizeof name, "Frame%07d.img", int(o.frame.frame));
            const FS_Locator picture = FileIn(o.out, name, kImage);
            master.ReceiveFile(picture, "Drovemark_Output.img");
            step = "release the slave";
            // Released as soon as the picture is here, so the slave is not held during the local
            // checks.
            master.Release();

            step = "read the picture";
            Vid_EngineIMG reader(picture, Vid_Engine::kRead);
            FWRect bounds;
            reader.GetBounds(bounds);
            const int32_t width = bounds.Width();
            const int32_t height = bounds.Height();
            // One 32-bit value per pixel, which is why the row length passed to ReadRows is 4 *
            // width bytes.
            std::vector<uint32_t> pixels(size_t(width) * size_t(height));
            reader.SelectFrame(1, width);
            reader.ReadRows(pixels.data(), height, 4 * width);
            reader.EndFrame();
            // The size must be that of the requested strip, and the first three pixels must equal
            // what the frame and input checksum predict. Row 0 of the picture is row StripTop() of
            // the whole frame, hence that y value. A picture narrower than three pixels is judged
            // by its size alone.
            const bool marked = width == o.frame.width && height == o.frame.StripRows() &&
                                (width < 3 ||
                                 (pixels[0] == PixlorPixel(o.frame, checksum, 0, o.frame.StripTop()) &&
                                  pixels[1] == PixlorPixel(o.frame, checksum, 1, o.frame.StripTop()) &&
                                  pixels[2] == PixlorPixel(o.frame, checksum, 2, o.frame.StripTop())));
            if (!marked) {
                std::fprintf(stderr, "farm-master: the picture that came back is not frame %d\n",
                             int(o.frame.frame));
                return 1;
            }
            FWDynamicString path;
            FS_LocatorToPath(picture, path, false);
            std::printf("farm-master: frame %d (%d x %d) came back as %s\n", int(o.frame.frame),
                        int(width), int(height), path.CStr());
            if (!o.ppm.empty()) {
                if (!WritePortablePixmap(o.ppm, pixels, width, height)) {
                    std::fprintf(stderr, "farm-master: could not write %s\n", o.ppm.c_str());
                    return 1;
                }
                std::printf("farm-master: its pixels are in %s\n", o.ppm.c_str());
            }
            return 0;
        } catch (...) {
            // A frame that failed leaves the slave to the next master.
            try {
                // A failure to release is swallowed, so that it does not replace the error that
                // led here.
                master.Release();
            } catch (...) {
            }
            // Passes the first exception on to the outer handlers. step is untouched by the
            // release, so the message still names the stage that failed.
            throw;
        }
    } catch (const Env_ExceptionX& failure) {
        std::fprintf(stderr, "farm-master: could not %s: %s\n", step.c_str(), Reason(failure).c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "farm-master: could not %s: %s\n", step.c_str(), failure.what());
    }
    // Reached only after one of the handlers has printed its message.
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string why;
    if (!ParseOptions(argc, argv, options, why))
        return Usage(why.c_str());
    Rs_SlavePackage::Init();
    // Run turns library and standard exceptions into a status, so after those the clean-up still
    // takes place.
    const int result = Run(options);
    Rs_SlavePackage::CleanUp();
    std::fflush(stdout);
    return result;
}
