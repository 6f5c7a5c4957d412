/*
 * Fixes the byte layout of the job descriptor. Expected records are put together by hand from
 * small big-endian helpers and compared with what the writer gives, so a mistake made alike in
 * writer and reader cannot cancel itself out. The reader is then given records of older versions,
 * damaged ones and shortened ones, and starts from marker values that show which variables it
 * leaves alone. The last tests go through descriptor files in job folders.
 */
#include "JfTestSupport.h"

#include "FS_Exception.h"
#include "HexBytes.h"
#include "Jf_FormatErrorX.h"
#include "Jf_JobDescriptor.h"
#include "Strm_MemoryStream.h"
#include "TestFiles.h"

#include <cstring>

namespace {

// In big-endian order this number is the same four bytes as the text HVDI, which is why the
// expected records can spell the type as characters.
const uint32_t kImage = 0x48564449; // 'HVDI'
const uint32_t kMovie = 0x4D6F6F56; // 'MooV'

// Highest byte first: 7 becomes 00 00 00 07. The shift has to be signed, because the loop ends
// when it reaches -8.
std::string BE32(uint32_t v)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
    return s;
}

std::string BE16(uint32_t v)
{
    // The braces build a string of exactly two characters, so zero bytes are kept. Bits above the
    // lower 16 are lost.
    return std::string{char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// A 16-bit length and then the characters, with no zero at the end: "C:" becomes 00 02 43 3A. Text
// longer than 65535 would get a wrong length.
std::string Counted(const std::string& text)
{
    return BE16(static_cast<uint32_t>(text.size())) + text;
}

// A record's head up to its has-output byte, as the given version lays it out.
std::string Head(uint32_t version, const std::string& name = "Shot", bool withRate = true)
{
    // 41C00000 is 24.0 as a big-endian float. Versions 0 and 1 have no rate and pass false. For
    // "Shot" with a rate the head is 8 + 4 + 6 + 4 + 4 = 26 bytes long.
    return "DROVTEMP" + BE32(version) + Counted(name) + BE32(7) +
           (withRate ? FromHex("41C00000") : std::string());
}

// The values differ from one another (997, 1997 and so on), so two swapped or shifted settings
// would show. The -1 checks that a negative number survives the trip through unsigned bytes.
Jf_MovieSettings SomeSettings()
{
    Jf_MovieSettings settings;
    for (int i = 0; i < Jf_MovieSettings::kCount; ++i)
        settings.values[i] = 1000 * (i + 1) - 3;
    settings.values[Jf_MovieSettings::kCodecType] = 0x6A706567; // 'jpeg'
    settings.values[Jf_MovieSettings::kMinTemporalQuality] = -1;
    return settings;
}

Quarrix::FS_Locator ThreeComponents(uint32_t type)
{
    Quarrix::FS_Locator path;
    path.AppendComponent("C:");
    path.AppendComponent("Movies");
    path.AppendComponent("Shot");
    path.SetFileType(type);
    return path;
}

std::string Write(const char* name, int32_t jobValue, float rate, const Quarrix::FS_Locator* out,
                  uint32_t type, const Jf_MovieSettings* settings, bool subFrame)
{
    Quarrix::Strm_MemoryStream stream;
    Jf_WriteJobDescriptor(stream, name, static_cast<int32_t>(std::strlen(name)), jobValue, rate,
                          out, type, settings, subFrame);
    // The size is passed along because the record contains zero bytes, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), stream.GetSize());
}

// Everything the reader gives, with the caller's values where it gives nothing.
struct ReadBack {
    // Each starting value differs from what the test records hold, so an unchanged one means that
    // the reader did not write it.
    std::string name = "untouched";
    int32_t jobValue = -9;
    float frameRate = -9.0f;
    bool hasOutput = false;
    Quarrix::FS_Locator output;
    Jf_MovieSettings settings;
    // Starts as true, so that a false afterwards must have come from the reader.
    bool subFrame = true;
    uint32_t consumed = 0;

    ReadBack()
    {
        output.AppendComponent("caller's");
        output.SetFileType(0x3F3F3F3F);
        for (int32_t& value : settings.values)
            value = 5;
    }
};

// Takes the bytes by value because the stream needs a pointer to writable memory. An empty record
// is passed as a null pointer with size 0. If the reader throws, the exception goes on to the
// caller and no ReadBack is returned.
ReadBack Read(std::string bytes)
{
    ReadBack r;
    Quarrix::Strm_MemoryStream stream(bytes.empty() ? nullptr : &bytes[0],
                                      static_cast<uint32_t>(bytes.size()));
    Jf_ReadJobDescriptor(stream, r.name, r.jobValue, r.frameRate, r.hasOutput, r.output,
                         r.settings, r.subFrame);
    r.consumed = stream.GetPosition();
    return r;
}

std::string Components(const Quarrix::FS_Locator& locator)
{
    return ComponentsOf(locator);
}

} // namespace

TEST(Jf_JobDescriptor, VersionFourMovieRoundTripsByteExactly)
{
    const Jf_MovieSettings settings = SomeSettings();
    const Quarrix::FS_Locator path = ThreeComponents(kMovie);
    const std::string bytes = Write("Shot", 7, 24.0f, &path, kMovie, &settings, true);

    std::string expected = Head(4) + "\x01" + "MooV";
    for (int32_t value : settings.values)
        expected += BE32(static_cast<uint32_t>(value));
    // The component count, the components and the sub-frame flag close the record. With the
    // 26-byte head, 1 output byte, 4 for the type, 40 for ten settings, 4 for the count, 18 for
    // the components and 1 for the flag, it is 94 bytes long.
    expected += BE32(3) + Counted("C:") + Counted("Movies") + Counted("Shot") + "\x01";
    EXPECT_EQ(bytes, expected);

    const ReadBack r = Read(bytes);
    EXPECT_EQ(r.name, "Shot");
    EXPECT_EQ(r.jobValue, 7);
    // 24 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(r.frameRate, 24.0f);
    EXPECT_TRUE(r.hasOutput);
    EXPECT_EQ(r.output.GetFileType(), kMovie);
    EXPECT_EQ(Components(r.output), "[C:][Movies][Shot]");
    for (int i = 0; i < Jf_MovieSettings::kCount; ++i)
        EXPECT_EQ(r.settings.values[i], settings.values[i]) << i;
    EXPECT_TRUE(r.subFrame);
    EXPECT_EQ(r.consumed, bytes.size());
}

TEST(Jf_JobDescriptor, ImagesCarryNoSettingsAndAJobWithoutOutputEndsEarly)
{
    const Quarrix::FS_Locator path = ThreeComponents(kImage);
    const Jf_MovieSettings settings = SomeSettings();
    // Settings offered for images are not written: the reader would not expect them.
    EXPECT_EQ(Write("Shot", 7, 24.0f, &path, kImage, &settings, false),
              Head(4) + "\x01" + "HVDI" + BE32(3) + Counted("C:") + Counted("Movies") +
                  Counted("Shot") + std::string(1, '\0'));

    const std::string none = Write("Shot", 7, 24.0f, nullptr, kMovie, nullptr, true);
    // std::string(1, '\0') is needed for the single zero byte, because the literal "\0" would be
    // taken as an empty C string and add nothing.
    EXPECT_EQ(none, Head(4) + std::string(1, '\0'));
    // The extra bytes show that the reader stops by itself after the output byte: it has used 27
    // bytes, the head and that one.
    const ReadBack r = Read(none + "trailing bytes");
    EXPECT_FALSE(r.hasOutput);
    EXPECT_EQ(r.name, "Shot");
    EXPECT_EQ(r.frameRate, 24.0f);
    EXPECT_EQ(r.consumed, none.size());
    // What the caller put there stays.
    EXPECT_EQ(Components(r.output), "[caller's]");
    EXPECT_EQ(r.settings.values[0], 5);
    // The writer was given true as well, but a record without output has no place for the flag.
    // This true is the caller's own value.
    EXPECT_TRUE(r.subFrame);
}

TEST(Jf_JobDescriptor, OlderVersionsReadWithTheirDefaults)
{
    {
        // Version 1: no frame rate, no output type, no sub-frame flag.
        const ReadBack r = Read(Head(1, "Shot", false) + "\x01" + BE32(2) + Counted("C:") +
                                Counted("Out"));
        EXPECT_EQ(r.frameRate, 1.0f);
        EXPECT_EQ(r.output.GetFileType(), kImage);
        EXPECT_EQ(Components(r.output), "[C:][Out]");
        EXPECT_EQ(r.settings.values[0], 5);
        // Where there is an output but the version has no flag, the reader sets false. That
        // differs from a job without output, which leaves the variable alone.
        EXPECT_FALSE(r.subFrame);
    }
    {
        // Version 0 reads like version 1.
        const ReadBack r = Read(Head(0, "A", false) + std::string(1, '\0'));
        EXPECT_EQ(r.name, "A");
        EXPECT_EQ(r.frameRate, 1.0f);
        EXPECT_FALSE(r.hasOutput);
    }
    {
        // Version 3 with images: the component count follows the type directly.
        const std::string bytes = Head(3) + "\x01" + "HVDI" + BE32(1) + Counted("C:");
        const ReadBack r = Read(bytes);
        EXPECT_EQ(r.frameRate, 24.0f);
        EXPECT_EQ(r.output.GetFileType(), kImage);
        EXPECT_EQ(Components(r.output), "[C:]");
        EXPECT_FALSE(r.subFrame);
        EXPECT_EQ(r.consumed, bytes.size());
    }
    {
        // Version 3 with a movie reads its settings; any other type is taken as it is.
        std::string movie = Head(3) + "\x01" + "MooV";
        // Ten settings stand between the type and the component count. The value 9 in the last
        // place shows that none was skipped.
        for (int i = 0; i < 10; ++i)
            movie += BE32(static_cast<uint32_t>(i));
        movie += BE32(0);
        const ReadBack r = Read(movie);
        EXPECT_EQ(r.settings.values[9], 9);
        // A count of 0 still clears the locator: the component the caller had put there is gone.
        EXPECT_EQ(r.output.GetComponentCount(), 0u);
        // The component count follows this type directly. If the reader expected settings here,
        // the record would be too short and the call would throw.
        EXPECT_EQ(Read(Head(3) + "\x01" + "PICT" + BE32(0)).output.GetFileType(), 0x50494354u);
    }
}

TEST(Jf_JobDescriptor, BadRecordsAreFormatErrors)
{
    // A complete ending for a version 4 record: output present, image type, no components, flag 0.
    // Rows that use it are wrong in their head alone.
    const std::string tail = std::string("\x01") + "HVDI" + BE32(0) + std::string(1, '\0');
    // An empty component takes two zero bytes, so this record sits exactly on the limit and is
    // otherwise complete. It must be read, while its twin with 1001 components must be refused for
    // the count alone.
    std::string thousand = Head(4) + "\x01" + "HVDI" + BE32(1000);
    for (int i = 0; i < 1000; ++i)
        thousand += BE16(0);
    thousand += std::string(1, '\0');
    std::string thousandOne = Head(4) + "\x01" + "HVDI" + BE32(1001);
    for (int i = 0; i < 1001; ++i)
        thousandOne += BE16(0);
    thousandOne += std::string(1, '\0');

    // The rows down to the two on the magic are complete records with one fault each, so a failure
    // points to the rule named in the row.
    const struct {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"version 5", Head(5) + tail},
        {"version -1", Head(0xFFFFFFFF) + tail},
        {"empty name", "DROVTEMP" + BE32(4) + BE16(0) + BE32(7) + FromHex("41C00000") + tail},
        {"1001 components", thousandOne},
        {"magic's last character", "DROVTEMQ" + Head(4).substr(8) + tail},
        {"magic's first byte 0", std::string(1, '\0') + Head(4).substr(1) + tail},
        // Lengths that claim more than the record holds.
        {"name longer than the record", "DROVTEMP" + BE32(4) + BE16(0xFFFF) + "Sho"},
        {"component longer than the record", Head(4) + "\x01" + "HVDI" + BE32(1) + BE16(0xFFFF) + "C:"},
        {"component count beyond the record", Head(4) + "\x01" + "HVDI" + BE32(1000) + BE16(0)},
        {"nothing at all", std::string()},
    };
    for (const auto& c : bad)
        EXPECT_THROW(Read(c.bytes), Jf_FormatErrorX) << c.what;

    const ReadBack r = Read(thousand);
    EXPECT_EQ(r.output.GetComponentCount(), 1000u);
}

TEST(Jf_JobDescriptor, EveryCutShortRecordIsAFormatError)
{
    const Jf_MovieSettings settings = SomeSettings();
    const Quarrix::FS_Locator path = ThreeComponents(kMovie);
    const std::string bytes = Write("Shot", 7, 24.0f, &path, kMovie, &settings, true);
    // The movie record has every part a version 4 record can have, so each cut from 0 to 93 bytes
    // falls into or before some needed field. The last round lacks nothing but the sub-frame flag.
    // The full length is left out because it reads correctly.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(Read(bytes.substr(0, length)), Jf_FormatErrorX) << length;
}

TEST(Jf_JobDescriptor, WriterRefusesRecordsThatCannotBeReadBack)
{
    Quarrix::FS_Locator many;
    for (int i = 0; i < 1001; ++i)
        many.AppendComponent("x");
    Quarrix::FS_Locator longComponent;
    // 70000 does not fit the 16-bit length; cut to 16 bits it would become 4464, and the reader
    // would lose its place.
    longComponent.AppendComponent(std::string(70000, 'c').c_str());
    const Quarrix::FS_Locator path = ThreeComponents(kMovie);
    const std::string longName(70000, 'n');

    Quarrix::Strm_MemoryStream stream;
    EXPECT_THROW(Jf_WriteJobDescriptor(stream, "", 0, 7, 24.0f, nullptr, kImage, nullptr, false),
                 Jf_FormatErrorX);
    EXPECT_THROW(Jf_WriteJobDescriptor(stream, longName.c_str(), 70000, 7, 24.0f, nullptr, kImage,
                                       nullptr, false),
                 Jf_FormatErrorX);
    EXPECT_THROW(Jf_WriteJobDescriptor(stream, "Shot", 4, 7, 24.0f, &many, kImage, nullptr, false),
                 Jf_FormatErrorX);
    EXPECT_THROW(Jf_WriteJobDescriptor(stream, "Shot", 4, 7, 24.0f, &longComponent, kImage,
                                       nullptr, false),
                 Jf_FormatErrorX);
    // A movie needs its settings, since the reader expects them after this type. With images a
    // null pointer is fine.
    EXPECT_THROW(Jf_WriteJobDescriptor(stream, "Shot", 4, 7, 24.0f, &path, kMovie, nullptr, false),
                 Jf_FormatErrorX);
    // The same stream went through all five calls and is still empty, so the writer checks its
    // input before it puts out the first byte.
    EXPECT_EQ(stream.GetSize(), 0u);
}

using JfJobFiles = JfTest;

TEST_F(JfJobFiles, ImageJobWritesTheTempFolderAndRefusesASecondDescriptor)
{
    const Quarrix::FS_Locator path = ThreeComponents(kImage);
    Jf_WriteImageJob("Shot", 4, 7, 25.0f, path, true);
    EXPECT_TRUE(PathIsFolder(JobsPath("Temp_Shot\\Control Files")));
    const std::string descriptor = JobsPath("Temp_Shot\\Drovemark_temp.dvt");
    const std::string written = ReadWholeFile(descriptor);
    EXPECT_EQ(written, Write("Shot", 7, 25.0f, &path, kImage, nullptr, true));

    // The values differ from those of the first call, so the comparison below would show even a
    // partial overwrite.
    EXPECT_THROW(Jf_WriteImageJob("Shot", 4, 8, 30.0f, path, false), Quarrix::FS_Exception);
    EXPECT_EQ(ReadWholeFile(descriptor), written);
}

TEST_F(JfJobFiles, ReadJobGivesTheOutputOrAFileBesideTheJobFolders)
{
    // Made without a descriptor because the test writes its own below.
    MakeJob("Movie20040305140709", false);
    MakeJob("Plain20040305140709", false);
    const Jf_MovieSettings settings = SomeSettings();
    const Quarrix::FS_Locator path = ThreeComponents(kMovie);
    WriteWholeFile(JobsPath("Movie20040305140709\\Drovemark_temp.dvt"),
                   Write("Movie", 1, 30.0f, &path, kMovie, &settings, true));
    WriteWholeFile(JobsPath("Plain20040305140709\\Drovemark_temp.dvt"),
                   Write("Plain", 1, 12.5f, nullptr, 0, nullptr, false));

    Quarrix::FS_Locator output;
    float rate = 0;
    Jf_MovieSettings got;
    bool subFrame = false;
    // The length covers name and stamp: 5 letters and 14 digits make 19.
    Jf_ReadJob("Movie20040305140709", 19, output, rate, got, subFrame);
    EXPECT_EQ(Components(output), "[C:][Movies][Shot]");
    EXPECT_EQ(output.GetFileType(), kMovie);
    EXPECT_EQ(rate, 30.0f);
    EXPECT_EQ(got.values[0], settings.values[0]);
    EXPECT_TRUE(subFrame);

    // Marks the settings before reading a job that has no output. The mark must survive, and
    // subFrame must keep the true of the first job although this one was written with false.
    got.values[0] = 42;
    Jf_ReadJob("Plain20040305140709", 19, output, rate, got, subFrame);
    EXPECT_EQ(rate, 12.5f);
    // Without an output of its own, the job gets a path in the jobs folder, named without the
    // stamp and with file type 0.
    EXPECT_EQ(PathOf(output), JobsPath("Plain"));
    EXPECT_EQ(output.GetFileType(), 0u);
    EXPECT_EQ(got.values[0], 42);
    EXPECT_TRUE(subFrame);

    EXPECT_THROW(Jf_ReadJob("Gone20040305140709", 18, output, rate, got, subFrame),
                 Quarrix::FS_FileNotFoundX);
    // Leaves the magic and nothing after it. The file is found now, so the failure is a format
    // error and not a missing file.
    WriteWholeFile(JobsPath("Plain20040305140709\\Drovemark_temp.dvt"), "DROVTEMP");
    EXPECT_THROW(Jf_ReadJob("Plain20040305140709", 19, output, rate, got, subFrame),
                 Jf_FormatErrorX);
}
