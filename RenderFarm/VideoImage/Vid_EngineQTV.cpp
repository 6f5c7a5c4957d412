/*
 * Reads QuickTime movies frame by frame as 32-bit pixels, writes frames into a new movie, and
 * holds the compression settings used for that writing. Both directions pass through one
 * off-screen world: a reader has QuickTime draw the movie into it and copies rows out, a writer
 * copies rows in and compresses the whole world. Reading needs SelectFrame before the rows;
 * writing needs BeginWrite, WriteRows and EndWrite for each frame, and the movie is finished only
 * when the engine is destroyed. The settings are one shared object made on first request, and
 * compression falls back to defaults derived from the world while it does not exist. The inventory
 * functions at the end tell which files are accepted and create the engines.
 */
#include "Vid_EngineQTV.h"
#include "Vid_CompressorQTV.h"
#include "Vid_Engine_InventoryQTV.h"

#include "Vid_ExceptionX.h"
#include "Vid_FloatPixels.h"

#include "DiskImage.h"
#include "DiskImageCache.h"
#include "FS_Locator.h"
#include "FWDynamicString.h"
#include "FWString.h"
#include "QTMovies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kFlashCodec = Vid_FourCC("flsh");
constexpr uint32_t kPictureType = Vid_FourCC("PICT");
constexpr int32_t kTestPicture = 128;

// Turns a locator into the FSSpec that the movie file calls take. A path that cannot be converted
// throws, so callers need no result check; CanOpen catches that throw and answers false.
void NativePath(const Quarrix::FS_Locator& file, FSSpec& fileSpec)
{
    FWDynamicString path;
    Quarrix::FS_LocatorToPath(file, path, false);
    if (NativePathNameToFSSpec(path.CStr(), &fileSpec, 0) != noErr)
        throw Vid_QuickTimeX();
}

// Reduces the depth of an image description to plain bits per pixel. QuickTime gives grey images
// as 32 plus their bits, so 40 becomes 8 and 34 becomes 2. An unlisted depth gives 0, which never
// wins the maximum taken in OpenForReading.
int32_t DepthClass(int16_t depth)
{
    switch (depth) {
    case 1: return 1;
    case 2: case 34: return 2;
    case 4: case 36: return 4;
    case 8: case 40: return 8;
    case 16: return 16;
    case 24: return 24;
    case 32: return 32;
    default: return 0;
    }
}


// Keeps a spatial quality off two special values: 0 is raised to 1 and lossless is lowered to the
// highest ordinary quality. Other values pass unchanged, so this does not limit a number that is
// out of range.
int32_t ClampQuality(int32_t quality)
{
    if (quality == 0)
        return 1;
    if (quality == int32_t(codecLosslessQuality))
        return int32_t(codecMaxQuality);
    return quality;
}

} // namespace

// Holds the QuickTime objects of one engine and releases them in its destructor. A throw while
// opening is covered too: the engine's constructor has already built this object, so whatever was
// opened up to then is still given back.
struct Vid_EngineQTV::State {
    Movie movie = nullptr;
    int16_t refNum = 0;
    // Set only while refNum names an open file. A reader clears it as soon as the movie is loaded,
    // a writer keeps it until the destructor.
    bool fileOpen = false;
    GWorldPtr world = nullptr;
    uint8_t* base = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    // The next row to read or write in the current frame. It moves on across calls, so a frame can
    // be passed in several pieces; SelectFrame and BeginWrite set it back to 0.
    int32_t row = 0;

    float duration = 0;
    // Bits per pixel as DepthClass gives them. The value 32 is what makes ReadRows pass on the
    // alpha stored in the world.
    int32_t depthClass = 0;
    int32_t frameCount = 0;
    FWRect bounds;
    uint32_t codec = 0;
    int32_t codecVersion = 0;
    std::string codecName;

    ComponentInstance compressor = nullptr;
    Track track = nullptr;
    Media media = nullptr;
    ImageDescriptionHandle description = nullptr;
    // True once StartCompression has succeeded completely. The destructor relies on it to know
    // that there is a sequence to end and a media to put into the track.
    bool compressing = false;
    // Remembers which time scale the media was made with, since the sample duration in EndWrite
    // has to match it.
    bool withSettings = false;
    int32_t depth = 0;
    float time = 0;
    uint8_t palette[256][4] = {};

    ~State()
    {
        // Finishing a movie depends on this order: the sequence and the media edits end first,
        // then the whole media is placed at the start of the track at normal speed, and then the
        // movie resource, which describes that track, goes into the file. The file must still be
        // open for this, so it is closed afterwards.
        if (compressing) {
            SCCompressSequenceEnd(compressor);
            EndMediaEdits(media);
            InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
            AddMovieResource(movie, refNum, nullptr, nullptr);
        }
        if (fileOpen)
            CloseMovieFile(refNum);
        if (compressor)
            CloseComponent(compressor);
        DisposeHandle(description);
        DisposeMovie(movie);
        DisposeGWorld(world);
    }

    void OpenForReading(const Quarrix::FS_Locator& file);
    void CreateForWriting(const Quarrix::FS_Locator& file);
    bool StartCompression();
    // Caches the address and geometry of the world's pixels for the row loops. It has to run again
    // whenever the world is replaced, or the loops would use the old memory and size.
    void TakeWorld()
    {
        PixMapHandle pixMap = GetGWorldPixMap(world);
        base = GetPixBaseAddr(pixMap);
        width = pixMap->bounds.right - pixMap->bounds.left;
        height = pixMap->bounds.bottom - pixMap->bounds.top;
        // The top bit of a pixel map's rowBytes is a flag and not part of the length. A stored
        // 0x8A00 gives 0x0A00, which is 2560 bytes or 640 pixels of four bytes.
        rowBytes = pixMap->rowBytes & 0x7FFF;
    }
};

// Loads the movie and collects what the getters report, in two passes over the tracks. The first
// takes the largest size, depth and frame count, the second the codec of the first video or Flash
// track. It ends with the movie active and rewound, ready for SelectFrame.
void Vid_EngineQTV::State::OpenForReading(const Quarrix::FS_Locator& file)
{
    FSSpec fileSpec;
    NativePath(file, fileSpec);
    if (OpenMovieFile(&fileSpec, &refNum, fsRdPerm) != noErr)
        throw Vid_QuickTimeX();
    fileOpen = true;
    if (NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, nullptr) != noErr ||
        !movie)
        throw Vid_QuickTimeX();

    Handle handle = NewHandle(16);
    int32_t largestWidth = 0, largestHeight = 0;
    bool flashBounds = false;
    const int32_t tracks = GetMovieTrackCount(movie);
    const int32_t trackCount = GetMoviesError() == noErr ? tracks : 0;
    // QuickTime numbers tracks from 1. A track whose media or type cannot be read is skipped, so
    // one bad track does not stop the movie from opening.
    for (int32_t t = 1; t <= trackCount; ++t) {
        Track track = GetMovieIndTrack(movie, t);
        if (GetMoviesError() != noErr)
            continue;
        Media trackMedia = GetTrackMedia(track);
        if (GetMoviesError() != noErr)
            continue;
        OSType mediaType = 0;
        GetMediaHandlerDescription(trackMedia, &mediaType, nullptr, nullptr);
        if (GetMoviesError() != noErr)
            continue;
        if (mediaType == VideoMediaType) {
            frameCount = std::max(frameCount, GetMediaSampleCount(trackMedia));
            GetMediaSampleDescription(trackMedia, 1, handle);
            const RGBColor black = {0, 0, 0};
            // Size and depth count only for a track that accepts dithered copying, while its frame
            // count has been taken already. The size comes from the first sample description
            // alone.
            if (MediaSetGraphicsMode(GetMediaHandler(trackMedia), ditherCopy, &black) == noErr) {
                const ImageDescription* d = HandleImageDescription(handle);
                if (d) {
                    largestWidth = std::max<int32_t>(largestWidth, d->width);
                    largestHeight = std::max<int32_t>(largestHeight, d->height);
                    depthClass = std::max(depthClass, DepthClass(d->depth));
                }
            }
        } else if (mediaType == FlashMediaType) {
            // A Flash track replaces the size with the natural bounds of the movie, whatever the
            // video tracks say.
            QTRect natural;
            GetMovieNaturalBoundsRect(movie, &natural);
            bounds = FWRect(natural.left, natural.top, natural.right, natural.bottom);
            flashBounds = true;
            const TimeScale scale = GetMovieTimeScale(movie);
            // Flash frames are counted as whole seconds of the movie: a duration of 3000 at a time
            // scale of 600 gives 5. The larger count wins if a video track has more.
            if (scale > 0)
                frameCount = std::max<int32_t>(frameCount, GetMovieDuration(movie) / scale);
            depthClass = 24;
        }
    }
    const OSType eyes = VisualMediaCharacteristic;
    TimeValue interesting = 0, interestingDuration = 0;
    // Asks for the first step from time 0, with the edge flag so that a step starting exactly at 0
    // counts. Its length serves as the duration of every frame: 20 units at a scale of 600 give
    // about 0.033 seconds.
    GetMovieNextInterestingTime(movie, nextTimeStep | nextTimeEdgeOK, 1, &eyes, 0, fixed1,
                                &interesting, &interestingDuration);
    const TimeScale scale = GetMovieTimeScale(movie);
    duration = scale > 0 ? float(interestingDuration) / float(scale) : 0.0f;
    DisposeHandle(handle);
    // The limit of 32767 keeps the casts to 16 bits from wrapping to negative sizes.
    if (!flashBounds)
        bounds = FWRect(0, 0, int16_t(std::min(largestWidth, 32767)),
                        int16_t(std::min(largestHeight, 32767)));

    handle = NewHandle(16);
    for (int32_t t = 1; t <= trackCount; ++t) {
        Media trackMedia = GetTrackMedia(GetMovieIndTrack(movie, t));
        if (!trackMedia)
            continue;
        OSType mediaType = 0;
        GetMediaHandlerDescription(trackMedia, &mediaType, nullptr, nullptr);
        if (mediaType == VideoMediaType) {
            GetMediaSampleDescription(trackMedia, 1, handle);
            if (const ImageDescription* d = HandleImageDescription(handle)) {
                codec = d->cType;
                codecVersion = d->version;
                // The codec name is a Pascal string: its first byte is the length and the text
                // follows. The length is cut to 31, the most its field can hold, so a damaged
                // length byte cannot make the copy run on.
                codecName.assign(reinterpret_cast<const char*>(d->name + 1),
                                 std::min<uint8_t>(d->name[0], 31));
            }
            break;
        }
        if (mediaType == FlashMediaType) {
            codec = kFlashCodec;
            codecVersion = 0;
            codecName.clear();
            break;
        }
    }
    DisposeHandle(handle);
    SetMovieActive(movie, true);
    GoToBeginningOfMovie(movie);
    // The loaded movie no longer needs this file reference. Clearing the flag keeps the destructor
    // from closing it a second time.
    CloseMovieFile(refNum);
    fileOpen = false;
}

// Creates the movie file, deleting one of the same name, and with it an empty movie. The track and
// media are not made here, because they need the frame size, which is first known in BeginWrite.
void Vid_EngineQTV::State::CreateForWriting(const Quarrix::FS_Locator& file)
{
    FSSpec fileSpec;
    NativePath(file, fileSpec);
    if (CreateMovieFile(&fileSpec, Vid_FourCC("TVOD"), smCurrentScript,
                        createMovieFileDeleteCurFile | createMovieFileDontCreateResFile, &refNum,
                        &movie) != noErr)
        throw Vid_QuickTimeX();
    fileOpen = true;
}

// Opens the compressor and prepares track, media and sequence for the size of the current world.
// It returns false on failure, and EndWrite then drops that frame and tries again with the next
// one.
bool Vid_EngineQTV::State::StartCompression()
{
    compressor = OpenDefaultComponent(StandardCompressionType, StandardCompressionSubType);
    if (!compressor)
        return false;
    PixMapHandle pixMap = GetGWorldPixMap(world);
    TimeScale timeScale = 600;
    // The shared settings are looked up without creating them. If nobody has asked for them yet,
    // the compressor picks its own defaults from the pixel map.
    Vid_CompressorQTV* settings = Vid_CompressorQTV::ExistingInstance();
    withSettings = settings != nullptr;
    if (settings) {
        SCSpatialSettings spatial;
        SCTemporalSettings temporal;
        SCDataRateSettings dataRate;
        settings->GetSpatial(spatial);
        settings->GetTemporal(temporal);
        settings->GetDataRateSettings(dataRate);
        SCSetInfo(compressor, scSpatialSettingsType, &spatial);
        SCSetInfo(compressor, scTemporalSettingsType, &temporal);
        SCSetInfo(compressor, scDataRateSettingsType, &dataRate);
        // The rate is 16.16 fixed point and the scale is a hundred units per frame: 30 << 16 gives
        // 3000. EndWrite can then give each sample 100 units. A rate of 0, or one too small to
        // reach one unit, falls back to 600.
        timeScale = int32_t(double(settings->GetFrameRate()) / 65536.0 * 100.0);
        if (timeScale == 0)
            timeScale = 600;
    } else {
        SCDefaultPixMapSettings(compressor, pixMap, true);
    }
    track = NewMovieTrack(movie, FixRatio(int16_t(width), 1), FixRatio(int16_t(height), 1), 0);
    media = NewTrackMedia(track, VideoMediaType, timeScale, nullptr, 0);
    // A QuickDraw rectangle lists top, left, bottom, right, so the height comes before the width.
    const QTRect rect = {0, 0, int16_t(height), int16_t(width)};
    if (!track || !media ||
        SCCompressSequenceBegin(compressor, pixMap, &rect, &description) != noErr ||
        BeginMediaEdits(media) != noErr) {
        // Nothing of this try stays: the next frame tries again from the start.
        CloseComponent(compressor);
        compressor = nullptr;
        DisposeHandle(description);
        description = nullptr;
        return false;
    }
    compressing = true;
    return true;
}

// A mode other than kWrite is treated as kRead, so the tests in the other methods have just two
// cases to tell apart.
Vid_EngineQTV::Vid_EngineQTV(const Quarrix::FS_Locator& file, int32_t mode)
    : fMode(mode == kWrite ? kWrite : kRead), fWidthWanted(0), fState(std::make_unique<State>())
{
    if (fMode == kWrite)
        fState->CreateForWriting(file);
    else
        fState->OpenForReading(file);
}

// Defined here, where State is a complete type, as the unique_ptr needs for deleting it.
// Destroying a writer is also what completes its movie file.
Vid_EngineQTV::~Vid_EngineQTV() = default;

// Finds out whether QuickTime can make a movie of the file by really loading it, then releases
// everything again. Failures of any kind, exceptions included, come back as false.
bool Vid_EngineQTV::CanOpen(const Quarrix::FS_Locator& file)
{
    try {
        FSSpec fileSpec;
        NativePath(file, fileSpec);
        int16_t ref = 0;
        if (OpenMovieFile(&fileSpec, &ref, fsRdPerm) != noErr)
            return false;
        Movie movie = nullptr;
        const bool opened =
            NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr) == noErr &&
            movie;
        CloseMovieFile(ref);
        DisposeMovie(movie);
        return opened;
    } catch (...) {
        return false;
    }
}

// A writer has no duration to report and answers 1; the other getters answer 0 for it or leave
// their argument untouched.
float Vid_EngineQTV::GetFrameDuration()
{
    return fMode == kRead ? fState->duration : 1.0f;
}

int32_t Vid_EngineQTV::GetDepth()
{
    return fMode == kRead ? fState->depthClass : 0;
}

int32_t Vid_EngineQTV::GetAlphaDepth()
{
    return fMode == kRead && fState->depthClass == 32 ? 8 : 0;
}

int32_t Vid_EngineQTV::GetFrameCount()
{
    return fMode == kRead ? fState->frameCount : 0;
}

void Vid_EngineQTV::GetBounds(FWRect& bounds)
{
    if (fMode == kRead)
        bounds = fState->bounds;
}

int32_t Vid_EngineQTV::IsDepthImage() { return 0; }

uint32_t Vid_EngineQTV::GetFormatCode()
{
    return fMode == kRead ? fState->codec : 0;
}

int32_t Vid_EngineQTV::GetFormatVersion()
{
    return fMode == kRead ? fState->codecVersion : 0;
}

void Vid_EngineQTV::GetFormatName(FWString& name)
{
    if (fMode == kRead)
        name.Set(fState->codecName.c_str());
}

void Vid_EngineQTV::SetBackgroundColor(const float*) {}
void Vid_EngineQTV::SetBackgroundPixel(const uint8_t*) {}

void Vid_EngineQTV::GetBackgroundColor(float color[4])
{
    std::fill(color, color + 4, 0.0f);
}

void Vid_EngineQTV::GetBackgroundPixel(uint8_t pixel[4])
{
    std::fill(pixel, pixel + 4, uint8_t(0));
}

// Draws the wanted frame into the off-screen world, from which ReadRows then copies. Frames count
// from 1: a number of 1 or less shows time 0, and one past the frame count shows the end of the
// movie.
void Vid_EngineQTV::SelectFrame(int32_t frameNumber, int32_t width)
{
    if (fMode != kRead)
        return;
    State& s = *fState;
    TimeValue time = 0;
    if (frameNumber > s.frameCount) {
        time = GetMovieDuration(s.movie);
    } else if (frameNumber > 1) {
        const OSType eyes = VisualMediaCharacteristic;
        // Walks from sample to sample, since their durations may differ. With samples of 20 units,
        // frame 3 takes two steps, 0 to 20 to 40. A negative time means there is no further
        // sample, and the last one found stays selected.
        for (int32_t i = 1; i < frameNumber; ++i) {
            TimeValue next = 0;
            GetMovieNextInterestingTime(s.movie, nextTimeMediaSample, 1, &eyes, time, fixed1,
                                        &next, nullptr);
            if (next < 0)
                break;
            time = next;
        }
    }
    // The world is made for the first frame and kept for later ones. If it cannot be made, the
    // frame is still selected, ReadRows delivers zero pixels, and the next SelectFrame tries
    // again.
    if (!s.world) {
        const QTRect r = {s.bounds.top, s.bounds.left, s.bounds.bottom, s.bounds.right};
        if (NewGWorld(&s.world, 32, &r, nullptr, nullptr, 0) == noErr && s.world) {
            SetMovieGWorld(s.movie, s.world, nullptr);
            SetMovieBox(s.movie, &r);
        } else {
            s.world = nullptr;
        }
    }
    if (s.world) {
        // The time must be set before MoviesTask, which does the drawing, and the rate of 0 keeps
        // the movie from playing on from there.
        SetMovieTimeValue(s.movie, time);
        SetMovieRate(s.movie, 0);
        MoviesTask(s.movie, 0);
        s.TakeWorld();
    }
    s.row = 0;
    fWidthWanted = width;
}

// Copies the next rows of the frame and returns how many it delivered, which is fewer than asked
// near the bottom and 0 after the last row. A width wanted of 0 or less stores no pixels but still
// advances the rows.
int32_t Vid_EngineQTV::ReadRows(uint32_t* buffer, int32_t rows, int32_t strideBytes)
{
    if (fMode != kRead)
        return 0;
    State& s = *fState;
    const int32_t height = s.world ? s.height : s.bounds.Height();
    if (s.row >= height || rows <= 0)
        return 0;
    rows = std::min(rows, height - s.row);
    uint8_t* out = reinterpret_cast<uint8_t*>(buffer);
    const int32_t wanted = std::max(fWidthWanted, 0);
    for (int32_t r = 0; r < rows; ++r, out += strideBytes, ++s.row) {
        uint32_t* pixels = reinterpret_cast<uint32_t*>(out);
        if (!s.world) {
            std::memset(pixels, 0, size_t(wanted) * 4);
            continue;
        }
        const uint8_t* in = s.base + size_t(s.row) * size_t(s.rowBytes);
        // If more pixels are wanted than the frame is wide, the rest of the caller's row is left
        // as it was.
        const int32_t count = std::min(wanted, s.width);
        for (int32_t x = 0; x < count; ++x) {
            const uint8_t* p = in + 4 * x;
            // The world stores alpha, red, green, blue in byte order. Bytes 80 10 20 30 become
            // 0x80102030 for a 32-bit movie and 0xFF102030 for the others, whose alpha byte is
            // ignored.
            const uint32_t alpha = s.depthClass == 32 ? p[0] : 255;
            pixels[x] = (alpha << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
    }
    return rows;
}

// Uses the caller's float buffer first for the packed pixels and then expands them in place, with
// the same stride for both.
int32_t Vid_EngineQTV::ReadRowsFloat(float* buffer, int32_t rows, int32_t strideBytes)
{
    const int32_t read = ReadRows(reinterpret_cast<uint32_t*>(buffer), rows, strideBytes);
    // This has to be the number of pixels that ReadRows stored in each row, or the expansion would
    // take in parts of the buffer that were never filled.
    const int32_t width = fState->world ? std::min(std::max(fWidthWanted, 0), fState->width)
                                        : std::max(fWidthWanted, 0);
    Vid_ExpandToFloats(buffer, read, strideBytes, width);
    return read;
}

void Vid_EngineQTV::EndFrame() {}
void Vid_EngineQTV::SetColorTableFloat(int32_t, const float*) {}
void Vid_EngineQTV::SetColorTable(int32_t, const uint32_t*) {}
void Vid_EngineQTV::SetColorTableBytes(int32_t, const uint8_t*) {}

// Prepares the world for one frame and notes its depth. A world of the same size is used again;
// another size replaces it.
int32_t Vid_EngineQTV::BeginWrite(int32_t width, int32_t height, int32_t depth, float time)
{
    if (fMode != kWrite)
        return fMode - 1;
    State& s = *fState;
    if (s.world && (s.width != width || s.height != height)) {
        DisposeGWorld(s.world);
        s.world = nullptr;
    }
    if (!s.world) {
        // The limits keep the casts from wrapping, and the test below then refuses such a size
        // instead of writing a cropped frame.
        const QTRect r = {0, 0, int16_t(std::min(height, 32767)), int16_t(std::min(width, 32767))};
        if (width > 32767 || height > 32767 ||
            NewGWorld(&s.world, 32, &r, nullptr, nullptr, 0) != noErr)
            s.world = nullptr;
    }
    // Without an off-screen world the frame's rows go nowhere and it is not written.
    if (s.world)
        s.TakeWorld();
    s.depth = depth;
    s.time = time;
    s.row = 0;
    return 0;
}

// Copies rows into the world from the current row on and drops those past the bottom: at row 470
// of 480, a call with 20 rows stores 10. Nothing is compressed before EndWrite.
int32_t Vid_EngineQTV::WriteRows(const void* data, int32_t rows, int32_t strideBytes)
{
    if (fMode != kWrite)
        return fMode - 1;
    State& s = *fState;
    if (!s.world || rows <= 0)
        return 0;
    rows = std::min(rows, s.height - s.row);
    const uint8_t* in = static_cast<const uint8_t*>(data);
    for (int32_t r = 0; r < rows; ++r, in += strideBytes, ++s.row) {
        uint8_t* out = s.base + size_t(s.row) * size_t(s.rowBytes);
        for (int32_t x = 0; x < s.width; ++x) {
            uint8_t* p = out + 4 * x;
            if (s.depth == 8) {
                const uint8_t* entry = s.palette[in[x]];
                p[0] = 255;
                p[1] = entry[1];
                p[2] = entry[2];
                p[3] = entry[3];
            } else if (s.depth == 24 || s.depth == 32) {
                const uint32_t pixel = reinterpret_cast<const uint32_t*>(in)[x];
                // 24-bit pixels are made opaque whatever their top byte holds; 32-bit pixels keep
                // their alpha.
                p[0] = s.depth == 24 ? 255 : uint8_t(pixel >> 24);
                p[1] = uint8_t(pixel >> 16);
                p[2] = uint8_t(pixel >> 8);
                p[3] = uint8_t(pixel);
            }
        }
    }
    return 0;
}

// Compresses the finished world and appends it to the media as one sample. A frame without a
// world, or one that fails to compress, is left out and the result is still 0.
int32_t Vid_EngineQTV::EndWrite()
{
    if (fMode != kWrite)
        return fMode - 1;
    State& s = *fState;
    if (!s.world)
        return 0;
    // Compression starts with the first finished frame, because it needs the world and its size.
    if (!s.compressing && !s.StartCompression())
        return 0;
    PixMapHandle pixMap = GetGWorldPixMap(s.world);
    LockPixels(pixMap);
    Handle data = nullptr;
    int32_t size = 0;
    int16_t notSync = 0;
    const OSErr compressed = SCCompressSequenceFrame(s.compressor, pixMap, nullptr, &data, &size,
                                                     &notSync);
    UnlockPixels(pixMap);
    // One frame lasts 100 units with the shared settings, whose scale is a hundred times the frame
    // rate, and 20 of 600 units, a thirtieth of a second, without them. The notSync flag marks
    // samples that are not key frames, so that playback knows where it can start.
    if (compressed == noErr)
        AddMediaSample(s.media, data, 0, uint32_t(size), s.withSettings ? 100 : 20,
                       s.description, 1, notSync, nullptr);
    return 0;
}

void Vid_EngineQTV::EnableRawDepth() {}
void Vid_EngineQTV::DisableRawDepth() {}

namespace {

// Holds the pointer to the shared settings, null until Instance is first called. Keeping it apart
// from the object lets ExistingInstance look without creating.
Vid_CompressorQTV*& TheCompressor()
{
    static Vid_CompressorQTV* compressor = nullptr;
    return compressor;
}

} // namespace

Vid_CompressorQTV::Vid_CompressorQTV()
{
    SetDefaults();
}

void Vid_CompressorQTV::SetDefaults()
{
    fKeyFrameRate = 0;
    fDataRate = 0;
    // The frame rate is 16.16 fixed point and the frame duration is in milliseconds. The two
    // describe the same speed, 30 frames per second and about 33 ms, and SetFrameDuration changes
    // them together.
    fFrameRate = 30 << 16;
    fFrameDuration = 33;
    fDepth = 24;
    fCodecType = Vid_FourCC("rle ");
    fSpatialQuality = int32_t(codecLosslessQuality);
    fMinSpatialQuality = 256;
    fTemporalQuality = 0;
    fMinTemporalQuality = 256;
}

// Creates the shared settings on the first call. From then on StartCompression finds them and uses
// them, even if nobody has edited them.
Vid_CompressorQTV& Vid_CompressorQTV::Instance()
{
    Vid_CompressorQTV*& compressor = TheCompressor();
    if (!compressor) {
        static Vid_CompressorQTV instance;
        compressor = &instance;
    }
    return *compressor;
}

Vid_CompressorQTV* Vid_CompressorQTV::ExistingInstance()
{
    return TheCompressor();
}

void Vid_CompressorQTV::GetSpatial(SCSpatialSettings& s) const
{
    s = SCSpatialSettings{fCodecType, 0, int16_t(fDepth), CodecQ(fSpatialQuality)};
}

void Vid_CompressorQTV::GetTemporal(SCTemporalSettings& s) const
{
    s = SCTemporalSettings{CodecQ(fTemporalQuality), fFrameRate, fKeyFrameRate};
}

void Vid_CompressorQTV::GetDataRateSettings(SCDataRateSettings& s) const
{
    s = SCDataRateSettings{fDataRate, fFrameDuration, CodecQ(fMinSpatialQuality),
                           CodecQ(fMinTemporalQuality)};
}

// Stores the quality through ClampQuality, so lossless does not survive a round trip through
// GetSpatial and SetSpatial: it comes back as the highest ordinary quality.
void Vid_CompressorQTV::SetSpatial(const SCSpatialSettings& s)
{
    fCodecType = s.codecType;
    fDepth = s.depth;
    fSpatialQuality = ClampQuality(int32_t(s.spatialQuality));
}

void Vid_CompressorQTV::SetTemporal(const SCTemporalSettings& s)
{
    fTemporalQuality = int32_t(s.temporalQuality);
    fFrameRate = s.frameRate;
    fKeyFrameRate = s.keyFrameRate;
}

void Vid_CompressorQTV::SetDataRateSettings(const SCDataRateSettings& s)
{
    fDataRate = s.dataRate;
    fFrameDuration = s.frameDuration;
    fMinSpatialQuality = int32_t(s.minSpatialQuality);
    fMinTemporalQuality = int32_t(s.minTemporalQuality);
}

// Shows the standard compression dialog, for a still image or a sequence, filled with the current
// settings. The members are changed only after the user has accepted, so cancelling leaves them as
// they were.
bool Vid_CompressorQTV::EditSettings(bool stillImage)
{
    ComponentInstance component = OpenDefaultComponent(StandardCompressionType,
                                                      StandardCompressionSubType);
    if (!component)
        return false;
    GWorldPtr world = nullptr;
    try {
        if (DiskImage* picture = GetDiskImage(kTestPicture, kPictureType)) {
            const QTRect r = {0, 0, int16_t(picture->GetHeight()), int16_t(picture->GetWidth())};
            // Only a 32-bit picture becomes the dialog's test image, since the loop below reads
            // four bytes per pixel. Without one the dialog still opens.
            if (picture->GetDepth() == 32 &&
                NewGWorld(&world, 32, &r, nullptr, nullptr, 0) == noErr) {
                PixMapHandle pixMap = GetGWorldPixMap(world);
                for (int32_t y = 0; y < picture->GetHeight(); ++y) {
                    const uint32_t* in = reinterpret_cast<const uint32_t*>(picture->GetRow(y));
                    uint8_t* out = pixMap->baseAddr + size_t(y) * size_t(pixMap->rowBytes & 0x7FFF);
                    for (int32_t x = 0; x < picture->GetWidth(); ++x) {
                        // Writes the bytes one by one as alpha, red, green, blue, the order the
                        // world expects whatever the byte order of the machine.
                        out[4 * x] = uint8_t(in[x] >> 24);
                        out[4 * x + 1] = uint8_t(in[x] >> 16);
                        out[4 * x + 2] = uint8_t(in[x] >> 8);
                        out[4 * x + 3] = uint8_t(in[x]);
                    }
                }
                SCSetTestImagePixMap(component, pixMap, &r, scPreferCropping);
            }
            ReleaseDiskImage(picture);
        }
        SCSpatialSettings spatial;
        SCTemporalSettings temporal;
        SCDataRateSettings dataRate;
        GetSpatial(spatial);
        GetTemporal(temporal);
        GetDataRateSettings(dataRate);
        SCSetInfo(component, scSpatialSettingsType, &spatial);
        SCSetInfo(component, scTemporalSettingsType, &temporal);
        SCSetInfo(component, scDataRateSettingsType, &dataRate);
        const OSErr answer = stillImage ? SCRequestImageSettings(component)
                                        : SCRequestSequenceSettings(component);
        // The dialog answers 1 when the user cancels, which is kept apart from real errors.
        if (answer == 1)
            throw Vid_QuickTimeCancelX();
        if (answer != noErr)
            throw Vid_QuickTimeX();
        SCGetInfo(component, scSpatialSettingsType, &spatial);
        SCGetInfo(component, scTemporalSettingsType, &temporal);
        SCGetInfo(component, scDataRateSettingsType, &dataRate);
        SetSpatial(spatial);
        SetTemporal(temporal);
        SetDataRateSettings(dataRate);
        // The test image must live until the dialog is done, so its world is disposed of here.
        // World and component are set to null so that the handler below does not release them a
        // second time if closing fails.
        DisposeGWorld(world);
        world = nullptr;
        const OSErr closed = CloseComponent(component);
        component = nullptr;
        if (closed != noErr)
            throw Vid_QuickTimeX();
        return true;
    } catch (const Vid_ExceptionX&) {
        DisposeGWorld(world);
        if (component)
            CloseComponent(component);
        return false;
    }
}

// Derives rate and duration from the seconds per frame: 0.04 gives 25 << 16 and 40 ms. The values
// pass through a compression component and are read back, so what is stored is what the component
// accepted. If one of the four calls fails, the old settings stay; 0 seconds is ignored, as it has
// no rate.
void Vid_CompressorQTV::SetFrameDuration(double seconds)
{
    if (seconds == 0.0)
        return;
    ComponentInstance component = OpenDefaultComponent(StandardCompressionType,
                                                      StandardCompressionSubType);
    if (!component)
        return;
    SCTemporalSettings temporal;
    SCDataRateSettings dataRate;
    GetTemporal(temporal);
    GetDataRateSettings(dataRate);
    temporal.frameRate = Fixed(std::lround(65536.0 / seconds));
    dataRate.frameDuration = int32_t(std::lround(seconds * 1000.0));
    if (SCSetInfo(component, scTemporalSettingsType, &temporal) == noErr &&
        SCSetInfo(component, scDataRateSettingsType, &dataRate) == noErr &&
        SCGetInfo(component, scTemporalSettingsType, &temporal) == noErr &&
        SCGetInfo(component, scDataRateSettingsType, &dataRate) == noErr) {
        SetTemporal(temporal);
        SetDataRateSettings(dataRate);
        fSpatialQuality = ClampQuality(fSpatialQuality);
    }
    CloseComponent(component);
}

uint32_t Vid_Engine_InventoryQTV::GetOutputType()
{
    return Vid_FourCC("MooV");
}

// Asking for the compressor creates the shared settings, and movies whose compression starts later
// use them instead of the defaults.
Vid_Compressor* Vid_Engine_InventoryQTV::GetCompressor()
{
    return &Vid_CompressorQTV::Instance();
}

// Judges by the type code alone, without opening the file. CanRead is the costlier test that loads
// it.
bool Vid_Engine_InventoryQTV::AcceptsType(uint32_t fileType)
{
    return fileType == Vid_FourCC("BMP ") || fileType == Vid_FourCC("JPEG") ||
           fileType == Vid_FourCC("MooV") || fileType == Vid_FourCC("SWFL");
}

bool Vid_Engine_InventoryQTV::CanRead(const Quarrix::FS_Locator& file)
{
    return Vid_EngineQTV::CanOpen(file);
}

// Nothing here keeps the new engine, so the caller owns it. Failures to open or create the file
// leave the constructor as exceptions.
Vid_Engine* Vid_Engine_InventoryQTV::CreateEngine(const Quarrix::FS_Locator& file, int32_t mode)
{
    return new Vid_EngineQTV(file, mode);
}
