// The slave's transactions with real masters on 127.0.0.1 and the stand-in renderer as a real
// process beside this program.

#include "SlaveTestSupport.h"

#include "Rs_SlaveTransaction.h"

#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "RCP_Codec.h"
#include "RCP_CommandHeader.h"
#include "RCP_Commands.h"
#include "RCP_ControlFile.h"
#include "RCP_ExceptionX.h"
#include "RTP_Connection.h"
#include "RTP_Response.h"
#include "Strm_FileStream.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"
#include "Thds_Time.h"
#include "Win32_Windows.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quarrix;

namespace {

class SlaveTransaction : public ::testing::Test {
protected:
    void SetUp() override { ResetSlave(); }
    void TearDown() override { ResetSlave(); }

    static bool Shown(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static bool ShownNow(const std::string& line)
    {
        return WaitFor([&] { return Shown(SlaveView().shown, line); }, 5000);
    }
    // The answer code of a command without arguments sent on a connection of its own.
    static int PlainCommand(int32_t masterId, uint8_t code, const char* display = "Shot")
    {
        RTP_Connection connection(SlaveAddress());
        connection.SetTimeOut(30);
        RCP_CommandHeader header;
        header.masterId = masterId;
        header.jobFolderName.Set("Shot20040305140709");
        header.jobDisplayName.Set(display);
        Strm_MemoryStream body;
        RCP_BuildPlainCommand(body, header, code);
        std::unique_ptr<RTP_Response> response = connection.Transact(body.GetBuffer(), body.GetSize());
        return response->GetSize() > 10 ? (response->GetBytes()[9] << 8) | response->GetBytes()[10] : -1;
    }
};

// Where the tests keep the pictures they fetch.
std::string PicturePath()
{
    return ProgramFolder() + "frames\\fetched.img";
}

FS_Locator PictureLocator()
{
    FS_Locator local;
    FS_PathToLocator(local, PicturePath().c_str());
    local.SetFileType(0x48564449);
    return local;
}

std::string PathText(const FS_Locator& path)
{
    FWDynamicString text;
    FS_LocatorToPath(path, text, false);
    return text.CStr();
}

} // namespace

TEST_F(SlaveTransaction, OwnershipAcquireReleaseAndOtherMasters)
{
    TestMaster a(kMasterA);
    std::vector<std::string> lines = LinesShownWhile([&] { a.Acquire("Shot20040305140709", "Shot"); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Master:  10.0.0.1", "Job:  Shot",
                                               "Status:  Acquired by a master"}));

    // A second master is told who owns the slave; the window does not change.
    TestMaster b(kMasterB);
    int32_t owner = 0;
    std::string ownerName;
    lines = LinesShownWhile([&] {
        try {
            b.Acquire("Other20040305140709", "Other");
        } catch (const RCP_SlaveIsBusyX& busy) {
            owner = busy.GetOwnerId();
            ownerName = busy.GetOwnerName().CStr();
        }
    });
    EXPECT_EQ(owner, kMasterA);
    EXPECT_EQ(ownerName, "Shot");
    EXPECT_TRUE(lines.empty());

    // Its render request: the owner's data, nothing copied, nothing started.
    owner = 0;
    lines = LinesShownWhile([&] {
        try {
            b.StartRendering();
        } catch (const RCP_SlaveIsBusyX& busy) {
            owner = busy.GetOwnerId();
            ownerName = busy.GetOwnerName().CStr();
        }
    });
    EXPECT_EQ(owner, kMasterA);
    EXPECT_EQ(ownerName, "Shot");
    EXPECT_FALSE(PathIsFile(ProgramFolder() + "Pixlor.ccn"));
    EXPECT_EQ(lines, std::vector<std::string>{"Status:  Error while commencing/continuing rendering"});

    // Its release and its abort are refused and change nothing.
    lines = LinesShownWhile([&] {
        EXPECT_EQ(PlainCommand(kMasterB, kRCP_ReleaseCommand), 3);
        EXPECT_EQ(PlainCommand(kMasterB, kRCP_AbortCommand), 3);
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(Slave().GetControlBlock().GetAbortRequest());

    lines = LinesShownWhile([&] { a.Release(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"Master:  None", "Job:  None",
                                               "Status:  Released from last master"}));
    // Nobody owns the slave now: an abort is honoured for nobody, an acquire of id 0 refused.
    EXPECT_EQ(PlainCommand(kMasterA, kRCP_AbortCommand), 3);
    EXPECT_FALSE(Slave().GetControlBlock().GetAbortRequest());
    EXPECT_EQ(PlainCommand(0, kRCP_AcquireCommand), 2);
    b.Acquire("Other20040305140709", "Other");
    b.Release();
}

TEST_F(SlaveTransaction, AFrameIsRenderedAndFetched)
{
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    FrameFiles files;
    std::vector<std::string> lines = LinesShownWhile([&] { files.Send(a); });
    EXPECT_TRUE(Shown(lines, "Status:  Receiving file mat_scene1, block 0"));
    EXPECT_TRUE(Shown(lines, "Status:  Receiving file Pixlor_temp, block 0"));

    lines = LinesShownWhile([&] { a.StartRendering(); });
    EXPECT_EQ(lines, std::vector<std::string>{"Status:  Rendering"});
    EXPECT_EQ(RenderToEnd(a), "");

    // The renderer's control file points at the slave's copies.
    {
        FS_Locator controlFile;
        FS_PathToLocator(controlFile, (ProgramFolder() + "Pixlor.ccn").c_str());
        Strm_FileStream stream(controlFile, 0, false);
        RCP_ControlFileEntries entries;
        RCP_ReadControlFileEntries(stream, entries);
        ASSERT_EQ(entries.size(), 6u);
        const struct {
            int32_t flags;
            std::string path;
        } expected[] = {
            {0x00, JobFolder("Shot") + "mat_scene1.txt"},
            {0x00, JobFolder("Shot") + "mat_texture1.img"},
            {0x14, ProgramFolder() + "ZA Dodurar\\blur.dll"},
            {0x20, ProgramFolder() + "HV Shaders\\wood.shd"},
            {0x00, JobFolder("Shot") + "Temp\\pixlor.tmp"},
            {0x01, JobFolder("Shot") + "Drovemark_Output.img"},
        };
        for (size_t i = 0; i < entries.size(); ++i) {
            FS_Locator local;
            entries[i].GetLocalPath(local);
            EXPECT_EQ(entries[i].GetFlags(), expected[i].flags) << i;
            EXPECT_EQ(PathText(local), expected[i].path) << i;
        }
    }

    const std::string picture = PicturePath();
    const FS_Locator local = PictureLocator();
    lines = LinesShownWhile([&] { a.ReceiveFile(local, "Drovemark_Output.img"); });
    EXPECT_EQ(lines, std::vector<std::string>{"Status:  Sending file Drovemark_Output.img, block 0"});
    int32_t width, height;
    const std::vector<uint32_t> pixels = ImagePixels(picture, width, height);
    ASSERT_EQ(width, files.Frame().width);
    ASSERT_EQ(height, files.Frame().height);
    EXPECT_EQ(pixels[0], 0xFF000001u);                            // the frame number
    EXPECT_EQ(pixels[1], 0xFF000001u);                            // strip 0 of 1
    EXPECT_EQ(pixels[2], 0xFF000000u | (files.Checksum() & 0xFFFFFF));  // the inputs' checksum
    for (int32_t y = 0; y < height; y += 7)
        for (int32_t x = 3; x < width; x += 5)
            ASSERT_EQ(pixels[size_t(y * width + x)], PixlorPixel(files.Frame(), files.Checksum(), x, y));

    // The next frame of the job finds the renderer attached: it is only asked again.
    PixlorFrame second = files.Frame();
    second.frame = 2;
    second.strip = 1;
    second.strips = 2;
    FrameFiles next(second);
    next.Send(a);
    a.StartRendering();
    EXPECT_EQ(RenderToEnd(a), "");
    EXPECT_EQ(CountRenderers(), 1);
    a.ReceiveFile(local, "Drovemark_Output.img");
    const std::vector<uint32_t> strip = ImagePixels(picture, width, height);
    EXPECT_EQ(height, second.StripRows());
    EXPECT_EQ(strip[0], 0xFF000002u);
    EXPECT_EQ(strip[1], 0xFF000102u);
    a.Release();
}

TEST_F(SlaveTransaction, StatusOfEachOutcome)
{
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    FrameFiles files;
    files.Send(a);
    int32_t rendering = -1;
    uint16_t progress = 99;

    // Before the renderer attaches: success, not rendering, nothing done.
    StopRenderers();
    SetRendererFault("noattach");
    ASSERT_EQ(Thrown([&] { a.StartRendering(); }), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Thrown([&] { a.GetStatus(rendering, progress); }), "") << i;
        EXPECT_EQ(rendering, 0);
        EXPECT_EQ(progress, 0);
        Thds_Sleep(100);
    }
    StopRenderers();

    // While it works: rendering, and the window shows the renderer's status.
    SetRendererFault("slow 300");
    a.StartRendering();
    ASSERT_TRUE(WaitFor([&] {
        a.GetStatus(rendering, progress);
        return rendering == 1;
    }));
    EXPECT_EQ(progress, 0);
    // Whichever row it has reached: a busy machine may see it past the first ones.
    EXPECT_TRUE(WaitFor([] {
        const std::string head = "Status:  Rendering: Rendering frame 1, row ", tail = " of 48";
        for (const std::string& line : SlaveView().shown) {
            if (line.size() > head.size() + tail.size() && line.compare(0, head.size(), head) == 0 &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        }
        return false;
    }, 5000));
    // Aborted by its owner, on a connection of the owner's own.
    EXPECT_EQ(PlainCommand(kMasterA, kRCP_AbortCommand), 0);
    EXPECT_EQ(RenderToEnd(a), "RCP_PixlorWasAbortedX");

    // Done; an error; a renderer that dies while it is attached; then one is started again.
    SetRendererFault("");
    a.StartRendering();
    EXPECT_EQ(RenderToEnd(a), "");
    a.GetStatus(rendering, progress);
    EXPECT_EQ(rendering, 0);
    EXPECT_EQ(progress, 1000);
    SetRendererFault("fail");
    a.StartRendering();
    EXPECT_EQ(RenderToEnd(a), "RCP_PixlorErrorX");
    SetRendererFault("crash");
    a.StartRendering();
    EXPECT_EQ(RenderToEnd(a), "RCP_PixlorErrorX");
    SetRendererFault("");
    a.StartRendering();
    EXPECT_EQ(RenderToEnd(a), "");

    // A renderer that hangs, deaf to the abort: the slave goes on answering.
    SetRendererFault("hang");
    a.StartRendering();
    EXPECT_TRUE(WaitFor([&] {
        a.GetStatus(rendering, progress);
        return Shown(SlaveView().shown, "Status:  Rendering: Hanging on frame 1");
    }));
    EXPECT_EQ(PlainCommand(kMasterA, kRCP_AbortCommand), 0);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(Thrown([&] { a.GetStatus(rendering, progress); }), "");
    EXPECT_EQ(rendering, 1);
    StopRenderers();
    a.Release();
}

TEST_F(SlaveTransaction, RenderFailuresAndTheirCodes)
{
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    // No control file was sent.
    std::vector<std::string> lines;
    lines = LinesShownWhile([&] { EXPECT_EQ(Thrown([&] { a.StartRendering(); }), "FS_FileNotFoundX"); });
    EXPECT_EQ(lines, std::vector<std::string>{"Status:  Error while commencing/continuing rendering"});

    // A damaged control file: a wrong section tag, a section cut short.
    FrameFiles files;
    const std::string whole = ReadWholeFile(files.ControlFilePath());
    FS_Locator control;
    FS_PathToLocator(control, files.ControlFilePath().c_str());
    control.SetFileType(0x48564443);
    // Each a size of its own, so that the slave's copy is not taken as current.
    std::string wrongTag = whole + '\0';
    wrongTag[24 + 3] ^= 0x55;
    const struct {
        std::string bytes;
        const char* failure;
    } damaged[] = {{wrongTag, "RCP_ExceptionX"}, {whole.substr(0, whole.size() - 9), "FS_EndOfDataX"}};
    for (const auto& d : damaged) {
        WriteWholeFile(files.ControlFilePath(), d.bytes);
        a.SendFile(control, "Pixlor_temp");
        EXPECT_EQ(Thrown([&] { a.StartRendering(); }), d.failure);
    }

    // No renderer beside the slave, and one that cannot be started.
    WriteWholeFile(files.ControlFilePath(), whole);
    files.Send(a);
    StopRenderers();
    const std::string renderer = ProgramFolder() + "Pixlor.exe";
    const std::string away = ProgramFolder() + "Pixlor.exe.away";
    ASSERT_TRUE(MoveFileA(renderer.c_str(), away.c_str()));
    EXPECT_EQ(Thrown([&] { a.StartRendering(); }), "RCP_PixlorNotFoundX");
    WriteWholeFile(renderer, "not a program");
    EXPECT_EQ(Thrown([&] { a.StartRendering(); }), "RCP_CantLaunchPixlorX");
    DeleteFileA(renderer.c_str());
    ASSERT_TRUE(MoveFileA(away.c_str(), renderer.c_str()));
    a.StartRendering();
    EXPECT_EQ(RenderToEnd(a), "");
    a.Release();
}

TEST_F(SlaveTransaction, ARendererThatWritesNothingOrTooLittle)
{
    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    FrameFiles files;
    files.Send(a);
    const std::string picture = PicturePath();
    const FS_Locator local = PictureLocator();
    a.StartRendering();
    ASSERT_EQ(RenderToEnd(a), "");
    a.ReceiveFile(local, "Drovemark_Output.img");

    // Finished without a picture: the last frame's picture is not sent in its place.
    SetRendererFault("nothing");
    a.StartRendering();
    ASSERT_EQ(RenderToEnd(a), "");
    EXPECT_EQ(Thrown([&] { a.ReceiveFile(local, "Drovemark_Output.img"); }), "FS_FileNotFoundX");

    // A picture cut short arrives as it is, and does not read as a picture.
    SetRendererFault("short");
    a.StartRendering();
    ASSERT_EQ(RenderToEnd(a), "");
    a.ReceiveFile(local, "Drovemark_Output.img");
    int32_t width, height;
    EXPECT_NE(Thrown([&] { ImagePixels(picture, width, height); }), "");
    a.Release();
}


namespace {

// A master that starts a frame and vanishes (killed, say) while the renderer is on it.
void StartAndVanish(const PixlorFrame& frame)
{
    TestMaster first(kMasterA);
    ASSERT_EQ(Thrown([&] { first.Acquire("Shot20040305140709", "Shot"); }), "");
    FrameFiles files(frame);
    ASSERT_EQ(Thrown([&] { files.Send(first); }), "");
    ASSERT_EQ(Thrown([&] { first.StartRendering(); }), "");
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> events = RendererEvents(frame.frame);
        return !events.empty() && events.front() == "take";
    })) << "the renderer never took frame " << frame.frame;
}

// Every file of a folder with its size and checksum.
std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const std::string bytes = ReadWholeFile(folder + entry.cFileName);
            const uint32_t sum = PixlorChecksum(1, bytes.data(), uint32_t(bytes.size()));
            files.emplace_back(entry.cFileName,
                               std::to_string(bytes.size()) + " bytes, sum " + std::to_string(sum));
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(files.begin(), files.end());
    return files;
}

bool StartsWith(const std::string& text, const std::string& head)
{
    return text.size() >= head.size() &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.data(), int(head.size()),
                          head.data(), int(head.size())) == CSTR_EQUAL;
}

} // namespace

TEST_F(SlaveTransaction, AMasterThatComesBackStopsTheFrameItLeftOnTheRenderer)
{
    // The frame of a master killed mid-frame goes on rendering, slowly, holding its files.
    SetRendererFault("slow 200");
    PixlorFrame left;
    left.frame = 1;
    StartAndVanish(left);
    SetRendererFault("");

    // The master starts again at once (the same id, the same address) with another frame.
    TestMaster again(kMasterA);
    again.Acquire("Shot20040305140709", "Shot");
    PixlorFrame next;
    next.frame = 2;
    FrameFiles files(next);
    files.Send(again);
    ASSERT_EQ(Thrown([&] { again.StartRendering(); }), "");
    ASSERT_EQ(RenderToEnd(again), "");
    again.ReceiveFile(PictureLocator(), "Drovemark_Output.img");
    int32_t width, height;
    const std::vector<uint32_t> pixels = ImagePixels(PicturePath(), width, height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 0xFF000002u);
    // The frame left behind was stopped, the new one rendered once, by the one renderer.
    EXPECT_EQ(RendererEvents(1), (std::vector<std::string>{"take", "abort"}));
    EXPECT_EQ(RendererEvents(2), (std::vector<std::string>{"take", "done"}));
    EXPECT_EQ(CountRenderers(), 1);
    again.Release();
}

TEST_F(SlaveTransaction, ARendererDeafToTheStopIsBusyNotAFailure)
{
    SetRendererFault("hang");
    PixlorFrame left;
    left.frame = 1;
    StartAndVanish(left);

    TestMaster again(kMasterA);
    ASSERT_EQ(Thrown([&] { again.Acquire("Shot20040305140709", "Shot"); }), "");
    PixlorFrame next;
    next.frame = 2;
    FrameFiles files(next);
    ASSERT_EQ(Thrown([&] { files.Send(again); }), "");
    // The busy answer, with the master's own id: try again later.
    int32_t owner = 0;
    const std::string answer = Thrown([&] {
        try {
            again.StartRendering();
        } catch (const RCP_SlaveIsBusyX& busy) {
            owner = busy.GetOwnerId();
            throw;
        }
    });
    EXPECT_EQ(answer, "RCP_SlaveIsBusyX");
    EXPECT_EQ(owner, kMasterA);
    EXPECT_EQ(RendererEvents(2), std::vector<std::string>{});
    // Once the renderer is gone, the next try renders.
    StopRenderers();
    SetRendererFault("");
    ASSERT_EQ(Thrown([&] { again.StartRendering(); }), "");
    EXPECT_EQ(RenderToEnd(again), "");
    EXPECT_EQ(RendererEvents(2), (std::vector<std::string>{"take", "done"}));
    again.Release();
}

TEST_F(SlaveTransaction, OutputsStayInTheJobFolderWhateverTheirFlags)
{
    const std::string plugIns = ProgramFolder() + "ZA Dodurar\\";
    const std::string shaders = ProgramFolder() + "HV Shaders\\";
    const auto plugInsBefore = FolderFiles(plugIns);
    const auto shadersBefore = FolderFiles(shaders);
    ASSERT_EQ(plugInsBefore.size(), 1u);
    ASSERT_EQ(shadersBefore.size(), 1u);

    TestMaster a(kMasterA);
    a.Acquire("Shot20040305140709", "Shot");
    int32_t frame = 10;
    for (int32_t flags : {0x01, 0x05, 0x11, 0x15, 0x21}) {
        // A plain name, and the names of the slave's own plug-in and shader, untyped.
        const OutputEntry outputs[] = {
            {flags, 0x48564449, "Drovemark_Output.img"}, {flags, 0, "blur.dll"}, {flags, 0, "wood.shd"}};
        for (const OutputEntry& output : outputs) {
            PixlorFrame picture;
            picture.frame = ++frame;
            FrameFiles files(picture, output);
            files.Send(a);
            const std::string case_ = std::to_string(flags) + " " + output.name;
            const std::string started = Thrown([&] { a.StartRendering(); });
            if (started.empty()) {
                EXPECT_EQ(RenderToEnd(a), "") << case_;
                // Where the renderer wrote: inside the job folder.
                const std::vector<PixlorLogLine> log = RendererLog();
                ASSERT_FALSE(log.empty()) << case_;
                EXPECT_EQ(log.back().event, "done") << case_;
                EXPECT_EQ(log.back().frame, frame) << case_;
                EXPECT_TRUE(StartsWith(log.back().output, JobFolder("Shot"))) << case_ << ": " << log.back().output;
                EXPECT_TRUE(PathIsFile(log.back().output)) << case_;
            } else {
                // Or refused, and nothing rendered.
                EXPECT_EQ(RendererEvents(frame), std::vector<std::string>{}) << case_;
            }
            EXPECT_EQ(FolderFiles(plugIns), plugInsBefore) << case_;
            EXPECT_EQ(FolderFiles(shaders), shadersBefore) << case_;
        }
    }
    a.Release();
}
