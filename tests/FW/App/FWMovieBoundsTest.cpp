// Movie files written here atom by atom: their bounds and the depth of their video tracks,
// and damaged files that must never break the reader.

#include "FWFilePath.h"
#include "FWMovieBounds.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

void Put8(std::string& s, uint32_t v) { s += char(uint8_t(v)); }
void Put16(std::string& s, uint32_t v) { Put8(s, v >> 8); Put8(s, v); }
void Put32(std::string& s, uint32_t v) { Put16(s, v >> 16); Put16(s, v & 0xFFFF); }
void Put64(std::string& s, uint64_t v) { Put32(s, uint32_t(v >> 32)); Put32(s, uint32_t(v)); }

uint32_t Fixed(double v) { return uint32_t(int32_t(v * 65536.0)); }

std::string AtomOf(const char* type, const std::string& payload)
{
    std::string s;
    Put32(s, uint32_t(8 + payload.size()));
    s += std::string(type, 4);
    return s + payload;
}

// The same with a 64-bit size.
std::string LongAtomOf(const char* type, const std::string& payload)
{
    std::string s;
    Put32(s, 1);
    s += std::string(type, 4);
    Put64(s, 16 + payload.size());
    return s + payload;
}

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
};

std::string MatrixBytes(const Matrix& m)
{
    std::string s;
    Put32(s, Fixed(m.a)); Put32(s, Fixed(m.b)); Put32(s, 0);
    Put32(s, Fixed(m.c)); Put32(s, Fixed(m.d)); Put32(s, 0);
    Put32(s, Fixed(m.x)); Put32(s, Fixed(m.y)); Put32(s, 0x40000000);
    return s;
}

std::string MovieHeader(const Matrix& m, int version = 0)
{
    std::string s;
    Put8(s, uint32_t(version)); s += std::string(3, '\0');
    if (version == 1) {
        Put64(s, 1); Put64(s, 2); Put32(s, 600); Put64(s, 6000);
    } else {
        Put32(s, 1); Put32(s, 2); Put32(s, 600); Put32(s, 6000);
    }
    Put32(s, 0x00010000); Put16(s, 0x0100); s += std::string(10, '\0');
    s += MatrixBytes(m);
    s += std::string(24, '\0');  // preview, poster, selection and current times
    Put32(s, 3);                 // next track id
    return AtomOf("mvhd", s);
}

struct TrackSpec {
    const char* media = "vide";
    double width = 320, height = 240;
    Matrix matrix;
    bool enabled = true;
    int version = 0;
    // The depth of the first sample description; -1 for a table without descriptions.
    int depth = 24;
    bool shortDescription = false;  // a sound-sized description, without a depth
};

std::string TrackHeader(const TrackSpec& t)
{
    std::string s;
    Put8(s, uint32_t(t.version));
    Put8(s, 0); Put16(s, t.enabled ? 0x000F : 0x000E);
    if (t.version == 1) {
        Put64(s, 1); Put64(s, 2); Put32(s, 1); Put32(s, 0); Put64(s, 6000);
    } else {
        Put32(s, 1); Put32(s, 2); Put32(s, 1); Put32(s, 0); Put32(s, 6000);
    }
    s += std::string(8, '\0');
    Put16(s, 0); Put16(s, 0); Put16(s, 0); Put16(s, 0);
    s += MatrixBytes(t.matrix);
    Put32(s, Fixed(t.width)); Put32(s, Fixed(t.height));
    return AtomOf("tkhd", s);
}

std::string Handler(const char* componentType, const char* subtype)
{
    std::string s(4, '\0');
    s += std::string(componentType, 4);
    s += std::string(subtype, 4);
    s += "appl";
    Put32(s, 0); Put32(s, 0);
    Put8(s, 4); s += "Name";
    return AtomOf("hdlr", s);
}

std::string SampleDescriptions(const TrackSpec& t)
{
    std::string s(4, '\0');
    if (t.depth < 0) {
        Put32(s, 0);
        return AtomOf("stsd", s);
    }
    Put32(s, 1);
    std::string entry = "raw ";
    entry += std::string(6, '\0');
    Put16(entry, 1);
    if (t.shortDescription) {
        entry += std::string(20, '\0');
    } else {
        Put16(entry, 0); Put16(entry, 0); entry += "appl";
        Put32(entry, 0); Put32(entry, 512);
        Put16(entry, uint32_t(t.width)); Put16(entry, uint32_t(t.height));
        Put32(entry, 0x00480000); Put32(entry, 0x00480000); Put32(entry, 0); Put16(entry, 1);
        entry += std::string(32, '\0');
        Put16(entry, uint32_t(uint16_t(int16_t(t.depth))));
        Put16(entry, 0xFFFF);
    }
    std::string sized;
    Put32(sized, uint32_t(4 + entry.size()));
    return AtomOf("stsd", s + sized + entry);
}

std::string Track(const TrackSpec& t)
{
    const std::string table = AtomOf("stbl", SampleDescriptions(t) + AtomOf("stts", std::string(8, '\0')));
    // The media information's own handler (a data handler) must not be taken for the
    // media's.
    const std::string info = AtomOf("minf", Handler("dhlr", "alis") + table);
    const std::string media =
        AtomOf("mdia", AtomOf("mdhd", std::string(24, '\0')) + Handler("mhlr", t.media) + info);
    return AtomOf("trak", TrackHeader(t) + media);
}

std::string Movie(const std::vector<TrackSpec>& tracks, const Matrix& movieMatrix = Matrix(),
                  int headerVersion = 0)
{
    std::string payload = MovieHeader(movieMatrix, headerVersion);
    for (const TrackSpec& t : tracks)
        payload += Track(t);
    return AtomOf("moov", payload);
}

// A file as movie programs write it: a type atom, the media data (some of it before the
// movie atom), the movie atom.
std::string MovieFile(const std::string& movie)
{
    std::string type = "qt  ";
    Put32(type, 0x20050300);
    type += "qt  ";
    return AtomOf("ftyp", type) + AtomOf("wide", "") + AtomOf("mdat", std::string(100, 'x')) + movie;
}

TrackSpec Video(int depth, double width = 320, double height = 240)
{
    TrackSpec t;
    t.depth = depth;
    t.width = width;
    t.height = height;
    return t;
}

class FWMovieBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        fDir = std::string("scratch/") + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(fDir);
        std::filesystem::create_directories(fDir);
    }

    std::string Write(const std::string& content)
    {
        const std::string path = fDir + "/movie.mov";
        WriteWholeFile(path, content);
        return path;
    }

    // Bounds and depth of a file, starting from the given depth and from bounds that no
    // movie gives.
    void Measure(const std::string& content, int32_t startDepth = 0)
    {
        const std::string path = Write(content);
        fBounds = kUntouched;
        fDepth = startDepth;
        FWMovieBoundsAndDepth(FWFilePath(path.c_str()), fBounds, fDepth);
        FWRect alone = kUntouched;
        FWMovieBounds(FWFilePath(path.c_str()), alone);
        EXPECT_EQ(alone, fBounds);
    }

    const FWRect kUntouched{-7, -7, -3, -3};
    std::string fDir;
    FWRect fBounds;
    int32_t fDepth = 0;
};

TEST_F(FWMovieBoundsTest, OneVideoTrack)
{
    Measure(MovieFile(Movie({Video(24)})));
    EXPECT_EQ(fBounds, FWRect(0, 0, 320, 240));
    EXPECT_EQ(fDepth, 24);
    // The caller's depth is only ever raised.
    Measure(MovieFile(Movie({Video(24)})), 32);
    EXPECT_EQ(fDepth, 32);
}

TEST_F(FWMovieBoundsTest, SampleDepthsAndTheBitsTheyGive)
{
    const struct {
        int depth;
        int32_t bits;  // -1: passed over
    } cases[] = {
        {1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}, {24, 24}, {32, 32},
        {34, 2}, {36, 4}, {40, 8},  // grey
        {0, -1}, {3, -1}, {12, -1}, {33, -1}, {64, -1}, {-24, -1},
    };
    for (const auto& c : cases) {
        Measure(MovieFile(Movie({Video(c.depth)})), -100);
        EXPECT_EQ(fDepth, c.bits < 0 ? -100 : c.bits) << c.depth;
        EXPECT_EQ(fBounds, FWRect(0, 0, 320, 240)) << c.depth;
    }
}

TEST_F(FWMovieBoundsTest, TheDeepestVideoTrackWinsAndOtherMediaDoNotCount)
{
    TrackSpec sound;
    sound.media = "soun";
    sound.width = 0;
    sound.height = 0;
    sound.depth = 32;
    TrackSpec noDescriptions = Video(-1);
    TrackSpec shortDescription = Video(32);
    shortDescription.shortDescription = true;
    Measure(MovieFile(Movie({Video(40), sound, noDescriptions, shortDescription, Video(16),
                             Video(12)})));
    EXPECT_EQ(fDepth, 16);
    EXPECT_EQ(fBounds, FWRect(0, 0, 320, 240));
}

TEST_F(FWMovieBoundsTest, TheBoxIsTheUnionOfTheEnabledTracksThroughTheirMatrices)
{
    TrackSpec moved = Video(8, 64, 48);
    moved.matrix.x = 300;
    moved.matrix.y = 200.5;
    TrackSpec disabled = Video(32, 1000, 1000);
    disabled.enabled = false;
    Measure(MovieFile(Movie({Video(16), moved, disabled})));
    EXPECT_EQ(fBounds, FWRect(0, 0, 364, 249));  // 248.5 rounds up
    EXPECT_EQ(fDepth, 32);  // a disabled track's pixels still count

    // The movie's matrix applies on top: a scale by 2 and a shift.
    Matrix movie;
    movie.a = 2;
    movie.d = 0.5;
    movie.x = -10;
    movie.y = 5;
    Measure(MovieFile(Movie({Video(16, 100, 80)}, movie)));
    EXPECT_EQ(fBounds, FWRect(-10, 5, 190, 45));

    // A track turned by 90 degrees (a = d = 0, b = 1, c = -1) and moved back into view.
    TrackSpec turned = Video(16, 100, 80);
    turned.matrix.a = 0;
    turned.matrix.b = 1;
    turned.matrix.c = -1;
    turned.matrix.d = 0;
    turned.matrix.x = 80;
    Measure(MovieFile(Movie({turned})));
    EXPECT_EQ(fBounds, FWRect(0, 0, 80, 100));
}

TEST_F(FWMovieBoundsTest, MoviesWithoutPicturesHaveAnEmptyBox)
{
    TrackSpec sound;
    sound.media = "soun";
    sound.width = 0;
    sound.height = 0;
    Measure(MovieFile(Movie({sound})), 5);
    EXPECT_EQ(fBounds, FWRect());
    EXPECT_EQ(fDepth, 5);
    Measure(MovieFile(Movie({})), 5);
    EXPECT_EQ(fBounds, FWRect());
}

TEST_F(FWMovieBoundsTest, VersionOneHeadersAndLongAtoms)
{
    TrackSpec t = Video(32, 640, 480);
    t.version = 1;
    Matrix movie;
    movie.x = 7;
    // A 64-bit atom size for the movie; media data that runs to the end of the file.
    const std::string moov = Movie({t}, movie, 1);
    const std::string file = LongAtomOf("moov", moov.substr(8)) + [] {
        std::string s;
        Put32(s, 0);
        return s + "mdat" + std::string(50, 'y');
    }();
    Measure(file);
    EXPECT_EQ(fBounds, FWRect(7, 0, 647, 480));
    EXPECT_EQ(fDepth, 32);
}

TEST_F(FWMovieBoundsTest, FilesThatAreNotMoviesChangeNothing)
{
    const std::string notMovies[] = {
        "",
        "not a movie at all",
        MovieFile("").substr(0, 40),               // atoms, but no movie among them
        AtomOf("moov", "").substr(0, 6),            // too short for an atom
        std::string("\x00\x00\x10\x00moov", 8),     // a movie atom longer than the file
    };
    for (const std::string& content : notMovies) {
        Measure(content, 3);
        EXPECT_EQ(fBounds, kUntouched) << content.size();
        EXPECT_EQ(fDepth, 3);
    }
    FWRect bounds = kUntouched;
    int32_t depth = 3;
    FWMovieBoundsAndDepth(FWFilePath((fDir + "/none.mov").c_str()), bounds, depth);
    EXPECT_EQ(bounds, kUntouched);
    EXPECT_EQ(depth, 3);
}

TEST_F(FWMovieBoundsTest, DamagedMoviesNeverBreakTheReader)
{
    TrackSpec moved = Video(8, 64, 48);
    moved.matrix.x = 30;
    const std::string movie = Movie({Video(16), moved});
    const std::string whole = MovieFile(movie);
    const size_t movieAt = whole.size() - movie.size();
    // Cuts through the movie atom, and flips of every header byte of it and of a spread of
    // the bytes after.
    std::vector<std::string> variants;
    for (size_t n = movieAt; n < whole.size(); n += 9)
        variants.push_back(whole.substr(0, n));
    for (size_t at = movieAt; at < whole.size(); at += at < movieAt + 120 ? 1 : 5) {
        std::string flipped = whole;
        flipped[at] = char(uint8_t(flipped[at]) ^ 0xFF);
        variants.push_back(flipped);
    }
    ASSERT_LT(variants.size(), 400u);
    for (const std::string& v : variants) {
        const std::string path = Write(v);
        fBounds = kUntouched;
        fDepth = 0;
        FWMovieBoundsAndDepth(FWFilePath(path.c_str()), fBounds, fDepth);
        // Whatever came back is a box of the two tracks at most, and a depth they name.
        if (fBounds != kUntouched) {
            EXPECT_LE(fBounds.left, fBounds.right);
            EXPECT_LE(fBounds.top, fBounds.bottom);
        }
        EXPECT_GE(fDepth, 0);
        EXPECT_LE(fDepth, 32);
    }
}

} // namespace
