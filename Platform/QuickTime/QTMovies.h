#ifndef QTMOVIES_H
#define QTMOVIES_H

// The movie calls that the movie engine makes, by the names and in the shapes it expects of
// the system's movie services, over our own reader and writer of the published movie
// container. What stands behind them here:
//   - reading: movie files (atoms 'moov', 'trak', 'mdia' with their sample tables; 64-bit
//     sizes and chunk offsets too) whose video is 'rle ' (run-length, depths 24 and 32) or
//     'raw ' (uncompressed, depths 24 and 32); a BMP file (1 to 32 bits, uncompressed) opens
//     as a movie of one frame. Other video is listed but cannot take the graphics mode, so
//     it is never drawn. JPEG and Flash files do not open.
//   - writing: one video track of 'rle ' or 'raw ' samples at depth 24 or 32, its media data
//     first and the movie atom after it.
// Every count, size and offset of a file is checked against what holds it: a file that
// contradicts itself does not open (invalidMovie), and a sample that does not decode leaves
// the picture as it was. Used by one thread at a time.

#include <cstdint>

using OSErr = int16_t;
using OSType = uint32_t;
using Fixed = int32_t;
using TimeValue = int32_t;
using TimeScale = int32_t;
using CodecQ = uint32_t;
using CodecType = uint32_t;

enum : OSErr {
    noErr = 0,
    fnfErr = -43,        // the file is not there
    ioErr = -36,
    memFullErr = -108,
    paramErr = -50,
    invalidMovie = -2010,
    invalidTrack = -2009,
    invalidMedia = -2008,
    badImageDescription = -2001,
    noCodecErr = -8961,
    codecErr = -8960,
    userCanceledErr = -128
};

// Mac-style rectangle, top first.
struct QTRect {
    int16_t top, left, bottom, right;
};

struct RGBColor {
    uint16_t red, green, blue;
};

// A file by its native path.
struct FSSpec {
    char path[1024];
};

struct MovieRecord;
struct TrackRecord;
struct MediaRecord;
struct GWorldRecord;
struct PixMapRecord;
struct ComponentRecord;
struct HandleRecord;

using Movie = MovieRecord*;
using Track = TrackRecord*;
using Media = MediaRecord*;
using MediaHandler = MediaRecord*;
using GWorldPtr = GWorldRecord*;
using PixMapHandle = PixMapRecord*;
using ComponentInstance = ComponentRecord*;
using Handle = HandleRecord*;
using SampleDescriptionHandle = Handle;
using ImageDescriptionHandle = Handle;

// The pixels of an off-screen world: rows of 32-bit pixels whose bytes are alpha, red, green,
// blue; rowBytes carries the pixel-map flag 0x8000 above the byte count.
struct PixMapRecord {
    uint8_t* baseAddr;
    int16_t rowBytes;
    QTRect bounds;
    int16_t pixelSize;
};

// The fixed part of an image (video sample) description as a handle of
// GetMediaSampleDescription holds it.
struct ImageDescription {
    int32_t idSize;
    CodecType cType;
    int16_t version;
    int16_t revisionLevel;
    OSType vendor;
    CodecQ temporalQuality;
    CodecQ spatialQuality;
    int16_t width;
    int16_t height;
    Fixed hRes;
    Fixed vRes;
    int32_t dataSize;
    int16_t frameCount;
    uint8_t name[32];  // length byte first
    int16_t depth;
    int16_t clutID;
};

// The standard compression's three settings records.
struct SCSpatialSettings {
    CodecType codecType;
    int32_t codec;
    int16_t depth;
    CodecQ spatialQuality;
};
struct SCTemporalSettings {
    CodecQ temporalQuality;
    Fixed frameRate;
    int32_t keyFrameRate;
};
struct SCDataRateSettings {
    int32_t dataRate;
    int32_t frameDuration;
    CodecQ minSpatialQuality;
    CodecQ minTemporalQuality;
};

constexpr OSType QTFourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr OSType VideoMediaType = QTFourCC("vide");
constexpr OSType FlashMediaType = QTFourCC("flsh");
constexpr OSType VisualMediaCharacteristic = QTFourCC("eyes");
constexpr OSType StandardCompressionType = QTFourCC("scdi");
constexpr OSType StandardCompressionSubType = QTFourCC("imag");
constexpr OSType scSpatialSettingsType = QTFourCC("sptl");
constexpr OSType scTemporalSettingsType = QTFourCC("tprl");
constexpr OSType scDataRateSettingsType = QTFourCC("drat");
constexpr Fixed fixed1 = 0x10000;
constexpr CodecQ codecLosslessQuality = 0x400;
constexpr CodecQ codecMaxQuality = 0x3FF;
constexpr CodecQ codecNormalQuality = 0x200;
constexpr CodecQ codecMinQuality = 0;

enum : int8_t { fsRdPerm = 1, fsRdWrPerm = 3 };
enum : int16_t { newMovieActive = 1 << 0 };
enum : int16_t {
    nextTimeMediaSample = 1 << 0,
    nextTimeStep = 1 << 4,
    nextTimeEdgeOK = 1 << 14
};
enum : int32_t {
    createMovieFileDeleteCurFile = 1 << 31,
    createMovieFileDontCreateResFile = 1 << 28
};
enum : int16_t { ditherCopy = 64 };
enum : int16_t { mediaSampleNotSync = 1 };
enum : int32_t { scPreferCropping = 1 };
enum : int16_t { smCurrentScript = -2 };

Fixed FixRatio(int16_t numerator, int16_t denominator);

// Files and movies.
OSErr NativePathNameToFSSpec(const char* path, FSSpec* fileSpec, int32_t flags);
OSErr OpenMovieFile(const FSSpec* file, int16_t* refNum, int8_t permission);
OSErr CloseMovieFile(int16_t refNum);
OSErr NewMovieFromFile(Movie* movie, int16_t refNum, int16_t* resId, uint8_t* resName,
                       int16_t flags, bool* dataRefWasChanged);
OSErr CreateMovieFile(const FSSpec* file, OSType creator, int16_t scriptTag, int32_t flags,
                      int16_t* refNum, Movie* movie);
OSErr AddMovieResource(Movie movie, int16_t refNum, int16_t* resId, const uint8_t* resName);
void DisposeMovie(Movie movie);
// The error of the last call that can fail without answering one.
OSErr GetMoviesError();

int32_t GetMovieTrackCount(Movie movie);
Track GetMovieIndTrack(Movie movie, int32_t index);
Media GetTrackMedia(Track track);
void GetMediaHandlerDescription(Media media, OSType* mediaType, uint8_t* creatorName,
                                OSType* creatorManufacturer);
int32_t GetMediaSampleCount(Media media);
void GetMediaSampleDescription(Media media, int32_t index, SampleDescriptionHandle description);
MediaHandler GetMediaHandler(Media media);
OSErr MediaSetGraphicsMode(MediaHandler handler, int32_t mode, const RGBColor* opColor);
void GetMovieNaturalBoundsRect(Movie movie, QTRect* bounds);
TimeValue GetMovieDuration(Movie movie);
TimeScale GetMovieTimeScale(Movie movie);
void GetMovieNextInterestingTime(Movie movie, int16_t flags, int16_t numMediaTypes,
                                 const OSType* whichMediaTypes, TimeValue time, Fixed rate,
                                 TimeValue* interestingTime, TimeValue* interestingDuration);
void SetMovieActive(Movie movie, bool active);
void GoToBeginningOfMovie(Movie movie);
void SetMovieGWorld(Movie movie, GWorldPtr world, void* device);
void SetMovieBox(Movie movie, const QTRect* box);
void SetMovieTimeValue(Movie movie, TimeValue time);
void SetMovieRate(Movie movie, Fixed rate);
// Draws the movie's frame at its time into its world.
void MoviesTask(Movie movie, int32_t maxMilliseconds);

// Tracks and media being written.
Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t volume);
Media NewTrackMedia(Track track, OSType mediaType, TimeScale timeScale, Handle dataRef,
                    OSType dataRefType);
OSErr BeginMediaEdits(Media media);
OSErr EndMediaEdits(Media media);
OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size,
                     TimeValue durationPerSample, SampleDescriptionHandle description,
                     int32_t numberOfSamples, int16_t sampleFlags, TimeValue* sampleTime);
TimeValue GetMediaDuration(Media media);
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed mediaRate);

// Memory.
Handle NewHandle(int32_t size);
void DisposeHandle(Handle handle);
int32_t GetHandleSize(Handle handle);
uint8_t* HandleBytes(Handle handle);
// The description inside a sample description handle (null when it holds none).
ImageDescription* HandleImageDescription(Handle handle);

// Off-screen worlds of 32-bit pixels.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const QTRect* bounds, void* colorTable,
                void* device, int32_t flags);
void DisposeGWorld(GWorldPtr world);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
uint8_t* GetPixBaseAddr(PixMapHandle pixMap);
bool LockPixels(PixMapHandle pixMap);
void UnlockPixels(PixMapHandle pixMap);

// The standard image compression.
ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType);
OSErr CloseComponent(ComponentInstance component);
OSErr SCSetInfo(ComponentInstance component, OSType infoType, const void* info);
OSErr SCGetInfo(ComponentInstance component, OSType infoType, void* info);
OSErr SCDefaultPixMapSettings(ComponentInstance component, PixMapHandle source, bool motion);
OSErr SCSetTestImagePixMap(ComponentInstance component, PixMapHandle testPixMap,
                           const QTRect* testRect, int16_t testFlags);
// The settings dialog: what it answers is scripted (QTLayer_ScriptSettingsDialog).
OSErr SCRequestImageSettings(ComponentInstance component);
OSErr SCRequestSequenceSettings(ComponentInstance component);
OSErr SCCompressSequenceBegin(ComponentInstance component, PixMapHandle source,
                              const QTRect* sourceRect, ImageDescriptionHandle* description);
OSErr SCCompressSequenceFrame(ComponentInstance component, PixMapHandle source,
                              const QTRect* sourceRect, Handle* data, int32_t* dataSize,
                              int16_t* notSyncFlag);
OSErr SCCompressSequenceEnd(ComponentInstance component);

// What the next settings dialogs answer: 0 with the settings given (null keeps a record as
// the dialog found it), 1 for the user's cancel, anything else as a failure. Until a script
// is given, every dialog is cancelled: no user is there to choose.
void QTLayer_ScriptSettingsDialog(OSErr result, const SCSpatialSettings* spatial,
                                  const SCTemporalSettings* temporal,
                                  const SCDataRateSettings* dataRate);

#endif
