#ifndef QTRECORDS_H
#define QTRECORDS_H

// What stands behind the handles of QTMovies.h.

#include "QTMovies.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct HandleRecord {
    std::vector<uint8_t> bytes;
};

// A video sample description as the file holds it.
struct QTDescription {
    CodecType codec = 0;
    int16_t version = 0;
    int16_t revision = 0;
    OSType vendor = 0;
    CodecQ temporalQuality = 0;
    CodecQ spatialQuality = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t depth = 0;
    std::string name;
};

struct QTSample {
    uint64_t offset = 0;
    uint32_t size = 0;
    int64_t time = 0;       // media time
    uint32_t duration = 0;  // media time
    uint32_t description = 0;  // 0-based
    bool sync = true;
};

struct MediaRecord {
    TrackRecord* track = nullptr;
    OSType type = 0;
    TimeScale timeScale = 600;
    std::vector<QTDescription> descriptions;
    std::vector<QTSample> samples;
    bool drawable = false;
    bool editing = false;
    // The last sample decoded and its picture (0xAARRGGBB), for the samples that only
    // change what the one before left.
    int64_t decoded = -1;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    std::vector<uint32_t> frame;
};

struct TrackRecord {
    MovieRecord* movie = nullptr;
    uint32_t id = 0;
    bool enabled = true;
    int32_t width = 0;   // pixels
    int32_t height = 0;
    int64_t duration = 0;  // movie time
    bool hasMedia = false;
    MediaRecord media;
};

struct MovieRecord {
    std::string path;  // where the samples' bytes are
    std::FILE* data = nullptr;
    TimeScale timeScale = 600;
    int64_t duration = 0;
    std::vector<std::unique_ptr<TrackRecord>> tracks;
    bool active = false;
    TimeValue time = 0;
    Fixed rate = 0;
    GWorldRecord* world = nullptr;
    QTRect box = {0, 0, 0, 0};
    // A movie being written: the file it goes to, and where its media data atom starts.
    bool writing = false;
    int16_t refNum = 0;
    uint64_t mediaDataStart = 0;
};

struct GWorldRecord {
    std::vector<uint8_t> pixels;
    PixMapRecord pixMap;
};

struct ComponentRecord {
    SCSpatialSettings spatial = {QTFourCC("rle "), 0, 24, codecLosslessQuality};
    SCTemporalSettings temporal = {0, 0, 0};
    SCDataRateSettings dataRate = {0, 0, 0, 0};
    PixMapHandle testImage = nullptr;
    bool compressing = false;
    int32_t width = 0;
    int32_t height = 0;
    Handle output = nullptr;
};

// Files opened by OpenMovieFile or CreateMovieFile, by reference number.
std::FILE* QTFileForRef(int16_t refNum);

// 64-bit positions in a file.
bool QTSeek(std::FILE* file, uint64_t position);
uint64_t QTFileSize(std::FILE* file);

// The movie of a movie file: false when it holds none or contradicts itself.
bool QTReadMovieFile(std::FILE* file, MovieRecord& movie);
// A BMP file as a movie of one frame: false when it is not one this layer reads.
bool QTReadBitmapFile(std::FILE* file, MovieRecord& movie);
// The movie atom of a movie whose samples were written.
std::vector<uint8_t> QTBuildMovieAtom(const MovieRecord& movie);

// The codecs. Decoding draws the sample's bytes into the media's picture and answers false
// for bytes that do not decode (the picture may then be partly drawn).
bool QTCanDecode(const QTDescription& description);
bool QTDecodeSample(const QTDescription& description, const std::vector<uint8_t>& bytes,
                    MediaRecord& media);
bool QTCanEncode(CodecType codec, int16_t depth);
// One frame of 32-bit pixels (bytes alpha, red, green, blue, rowBytes apart) as a sample;
// every sample stands alone.
void QTEncodeFrame(CodecType codec, int16_t depth, const uint8_t* pixels, int32_t rowBytes,
                   int32_t width, int32_t height, std::vector<uint8_t>& sample);
// The name a codec's descriptions carry.
const char* QTCodecName(CodecType codec);

#endif
