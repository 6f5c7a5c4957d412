/*
 * Implements the movie, media, handle, pixel-world and compression calls of QTMovies.h in plain
 * C++ over the records of QTRecords.h. For playback, a file number becomes a MovieRecord,
 * MediaSetGraphicsMode marks a media as drawable, and MoviesTask finds the sample for the movie's
 * time, decodes it and copies the picture into the world set by SetMovieGWorld. For writing,
 * CreateMovieFile starts the media data, AddMediaSample appends bytes between BeginMediaEdits and
 * EndMediaEdits, InsertMediaIntoTrack sets the durations, and AddMovieResource completes the file.
 * The open-file table, the last error and the dialog script are shared by the whole process and
 * have no locking, so calls must not overlap across threads.
 */
#include "QTMovies.h"

#include "QTRecords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

// Written by some of the calls only. OpenMovieFile and GetMovieDuration, for example, leave it
// alone, so it can still hold the result of an earlier call.
OSErr gError = noErr;

// The path is kept beside the stream because a movie made from this file reopens it by name for
// its samples.
struct OpenFile {
    std::FILE* file = nullptr;
    std::string path;
};

// A function-local static, so the table exists from its first use whatever the order of static
// initialisation.
std::map<int16_t, OpenFile>& Files()
{
    static std::map<int16_t, OpenFile> files;
    return files;
}

// Hands out the lowest free number from 1 up. With 1, 2 and 3 open, closing 2 makes 2 the next
// answer, so a number kept after its close may come to mean another file.
int16_t AddFile(std::FILE* file, const char* path)
{
    int16_t ref = 1;
    while (Files().count(ref))
        ++ref;
    Files()[ref] = OpenFile{file, path};
    return ref;
}

// The prepared answer of the settings dialog. The has... flags tell which settings the script
// replaces; a setting without its flag stays as the component had it.
struct DialogScript {
    bool scripted = false;
    OSErr result = userCanceledErr;
    bool hasSpatial = false, hasTemporal = false, hasDataRate = false;
    SCSpatialSettings spatial{};
    SCTemporalSettings temporal{};
    SCDataRateSettings dataRate{};
};

DialogScript& Script()
{
    static DialogScript script;
    return script;
}

// Samples start in movie time, for the look-up of the frame at a movie time.
int64_t MovieTimeOf(const MediaRecord& media, int64_t mediaTime)
{
    // Computed in double, so the product cannot overflow 64-bit integers, and then cut towards
    // zero. Media time 5 at scale 30 in a movie of scale 600 gives 5 * 600 / 30 = 100. It follows
    // media.track and its movie, so both links must be set.
    return int64_t(double(mediaTime) * media.track->movie->timeScale / media.timeScale);
}

// The sample shown at a movie time: the last one that starts at or before it.
int64_t SampleAt(const MediaRecord& media, int64_t time)
{
    // Needs samples in ascending time order. A time before the first sample still gives index 0, a
    // time past the end gives the last sample, and -1 means there are no samples.
    const auto& s = media.samples;
    if (s.empty())
        return -1;
    size_t low = 0, high = s.size();
    // The answer stays within low up to but not including high. For starts 0, 20, 40, 60 and time
    // 45, mid 2 (40) raises low to 2, mid 3 (60) lowers high to 3, and the answer is 2.
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (MovieTimeOf(media, s[mid].time) <= time)
            low = mid;
        else
            high = mid;
    }
    return int64_t(low);
}

// Reads through a stream of the movie's own, opened at the first sample and kept until
// DisposeMovie. Playback therefore does not depend on the file number, which may be closed once
// the movie is loaded.
bool ReadSample(Movie movie, const QTSample& sample, std::vector<uint8_t>& bytes)
{
    if (!movie->data)
        movie->data = std::fopen(movie->path.c_str(), "rb");
    if (!movie->data)
        return false;
    bytes.resize(sample.size);
    return QTSeek(movie->data, sample.offset) &&
           (sample.size == 0 || std::fread(bytes.data(), 1, sample.size, movie->data) == sample.size);
}

// Decodes up to the sample from the sync sample before it, or on from the last one decoded.
void DecodeUpTo(Movie movie, MediaRecord& media, int64_t index)
{
    if (index < 0 || media.descriptions.empty())
        return;
    // Walks back to the nearest sync sample, or to sample 0 if none is marked, because a later
    // sample may only change the picture before it.
    int64_t start = index;
    while (start > 0 && !media.samples[size_t(start)].sync)
        --start;
    // Goes on from the picture at hand if it lies between that sync sample and the target. With
    // sync samples at 0 and 10 and target 14, decoded 12 leaves 13 and 14 to do, while decoded 5
    // or 20 means decoding 10 to 14. The initial -1 never passes this test.
    if (media.decoded >= start && media.decoded <= index)
        start = media.decoded + 1;
    std::vector<uint8_t> bytes;
    for (int64_t i = start; i <= index; ++i) {
        const QTSample& sample = media.samples[size_t(i)];
        // A description index beyond the list falls back to the last description instead of
        // reading outside the vector.
        const QTDescription& d = media.descriptions[std::min<size_t>(sample.description, media.descriptions.size() - 1)];
        if (!ReadSample(movie, sample, bytes) || !QTDecodeSample(d, bytes, media)) {
            // What did not decode shows as what was there; the next look starts afresh.
            media.decoded = -1;
            return;
        }
        // Recorded after each sample, so that media.decoded names the sample whose picture is
        // complete in media.frame.
        media.decoded = i;
    }
}

// Copies without scaling from the top left corner of the frame to that of the world, cut to the
// smallest of frame, box and world. The box counts by its size here, not by its position. The
// caller must have a decoded frame and a world set.
void DrawFrame(Movie movie, MediaRecord& media)
{
    GWorldRecord* world = movie->world;
    const int32_t width = std::min<int32_t>(media.frameWidth, movie->box.right - movie->box.left);
    const int32_t height = std::min<int32_t>(media.frameHeight, movie->box.bottom - movie->box.top);
    const int32_t worldWidth = world->pixMap.bounds.right - world->pixMap.bounds.left;
    const int32_t worldHeight = world->pixMap.bounds.bottom - world->pixMap.bounds.top;
    // Drops the top bit, which NewGWorld sets as a flag, to leave the row's length in bytes.
    const int32_t rowBytes = world->pixMap.rowBytes & 0x7FFF;
    for (int32_t y = 0; y < std::min(height, worldHeight); ++y) {
        uint8_t* out = world->pixels.data() + size_t(y) * size_t(rowBytes);
        const uint32_t* in = media.frame.data() + size_t(y) * size_t(media.frameWidth);
        for (int32_t x = 0; x < std::min(width, worldWidth); ++x) {
            const uint32_t p = in[x];
            // Writes the bytes one by one as alpha, red, green, blue, so that the order in memory
            // is the same on any processor.
            out[4 * x] = uint8_t(p >> 24);
            out[4 * x + 1] = uint8_t(p >> 16);
            out[4 * x + 2] = uint8_t(p >> 8);
            out[4 * x + 3] = uint8_t(p);
        }
    }
}

} // namespace

// The table keeps ownership: the stream is valid until CloseMovieFile and must not be closed by
// the caller. An unknown number gives null.
std::FILE* QTFileForRef(int16_t refNum)
{
    auto found = Files().find(refNum);
    return found == Files().end() ? nullptr : found->second.file;
}

// Gives a 16.16 fixed-point quotient, cut towards zero: 3 / 2 is 196608 / 2 = 98304, or 0x18000. A
// zero denominator gives the largest value, or the smallest for a negative numerator, instead of
// dividing.
Fixed FixRatio(int16_t numerator, int16_t denominator)
{
    if (denominator == 0)
        return numerator < 0 ? INT32_MIN : INT32_MAX;
    return Fixed((int64_t(numerator) << 16) / denominator);
}

OSErr NativePathNameToFSSpec(const char* path, FSSpec* fileSpec, int32_t)
{
    // A length equal to the array's size is refused too, because the terminating zero needs the
    // last byte.
    if (!path || !fileSpec || std::strlen(path) >= sizeof fileSpec->path)
        return paramErr;
    std::strcpy(fileSpec->path, path);
    return noErr;
}

OSErr OpenMovieFile(const FSSpec* file, int16_t* refNum, int8_t permission)
{
    if (!file || !refNum)
        return paramErr;
    // Both modes need an existing file and neither empties it. Whatever the reason fopen fails,
    // the answer is fnfErr.
    std::FILE* f = std::fopen(file->path, permission == fsRdWrPerm ? "r+b" : "rb");
    if (!f)
        return fnfErr;
    *refNum = AddFile(f, file->path);
    return noErr;
}

OSErr CloseMovieFile(int16_t refNum)
{
    auto found = Files().find(refNum);
    if (found == Files().end())
        return paramErr;
    // The entry goes even when fclose reports an error, since the stream may not be used again
    // after fclose either way.
    const bool failed = std::fclose(found->second.file) != 0;
    Files().erase(found);
    return failed ? ioErr : noErr;
}

// Tries the file as a movie first and as a bitmap second. On success the caller owns the movie and
// ends it with DisposeMovie; on failure *movie is null, unless movie itself was null.
OSErr NewMovieFromFile(Movie* movie, int16_t refNum, int16_t*, uint8_t*, int16_t flags, bool*)
{
    auto found = Files().find(refNum);
    if (!movie || found == Files().end())
        return paramErr;
    *movie = nullptr;
    try {
        auto record = std::make_unique<MovieRecord>();
        record->path = found->second.path;
        if (!QTReadMovieFile(found->second.file, *record)) {
            // Starts from a fresh record, because the failed movie reader may have filled in part
            // of the first one.
            record = std::make_unique<MovieRecord>();
            record->path = found->second.path;
            if (!QTReadBitmapFile(found->second.file, *record))
                return gError = invalidMovie;
        }
        // Without newMovieActive the movie loads but MoviesTask skips it until SetMovieActive
        // turns it on.
        record->active = (flags & newMovieActive) != 0;
        *movie = record.release();
    } catch (const std::bad_alloc&) {
        return gError = memFullErr;
    }
    return gError = noErr;
}

OSErr CreateMovieFile(const FSSpec* file, OSType, int16_t, int32_t flags, int16_t* refNum,
                      Movie* movie)
{
    if (!file || !refNum || !movie)
        return paramErr;
    *movie = nullptr;
    // Without the delete flag an existing file is refused, because the "w+b" below would empty it.
    if (!(flags & createMovieFileDeleteCurFile)) {
        if (std::FILE* existing = std::fopen(file->path, "rb")) {
            std::fclose(existing);
            return paramErr;
        }
    }
    std::FILE* f = std::fopen(file->path, "w+b");
    if (!f)
        return fnfErr;
    // The media data atom, its size written when the movie is.
    const uint8_t header[8] = {0, 0, 0, 8, 'm', 'd', 'a', 't'};
    // Samples follow directly behind these eight bytes. The size of 8 describes an empty atom
    // until AddMovieResource writes the real one.
    if (std::fwrite(header, 1, sizeof header, f) != sizeof header) {
        std::fclose(f);
        return ioErr;
    }
    auto record = std::make_unique<MovieRecord>();
    record->path = file->path;
    // NewMovieTrack accepts a movie only with this flag set, so loaded movies cannot gain tracks
    // through it.
    record->writing = true;
    record->mediaDataStart = 0;
    *refNum = AddFile(f, file->path);
    // AddMediaSample finds its stream through this number, so the file must stay open under it
    // while samples are added.
    record->refNum = *refNum;
    *movie = record.release();
    return noErr;
}

// Completes a written file: fills in the media data size and appends the movie atom. Everything
// from mediaDataStart to the end of the file counts as media data, so all samples must be in place
// before this call.
OSErr AddMovieResource(Movie movie, int16_t refNum, int16_t*, const uint8_t*)
{
    std::FILE* f = QTFileForRef(refNum);
    if (!movie || !f)
        return paramErr;
    const uint64_t end = QTFileSize(f);
    // Includes the eight header bytes, as an atom's size does: 1000 bytes of samples give 1008,
    // written high byte first as 00 00 03 F0. The field has 32 bits, so a larger size is refused
    // before anything is written.
    const uint64_t mediaSize = end - movie->mediaDataStart;
    if (mediaSize > UINT32_MAX)
        return ioErr;
    const uint8_t size[4] = {uint8_t(mediaSize >> 24), uint8_t(mediaSize >> 16),
                             uint8_t(mediaSize >> 8), uint8_t(mediaSize)};
    const std::vector<uint8_t> atom = QTBuildMovieAtom(*movie);
    if (!QTSeek(f, movie->mediaDataStart) || std::fwrite(size, 1, 4, f) != 4 || !QTSeek(f, end) ||
        std::fwrite(atom.data(), 1, atom.size(), f) != atom.size() || std::fflush(f) != 0)
        return ioErr;
    return noErr;
}

// Frees the tracks and media with the movie, so Track and Media pointers from it die here. The
// world is not owned and stays, and a file number from CreateMovieFile still needs its
// CloseMovieFile.
void DisposeMovie(Movie movie)
{
    if (!movie)
        return;
    if (movie->data)
        std::fclose(movie->data);
    delete movie;
}

// Reading the error does not clear it.
OSErr GetMoviesError()
{
    return gError;
}

int32_t GetMovieTrackCount(Movie movie)
{
    gError = movie ? noErr : invalidMovie;
    return movie ? int32_t(movie->tracks.size()) : 0;
}

// Indexes count from 1. The movie keeps ownership of the track.
Track GetMovieIndTrack(Movie movie, int32_t index)
{
    if (!movie || index < 1 || index > int32_t(movie->tracks.size())) {
        gError = invalidTrack;
        return nullptr;
    }
    gError = noErr;
    return movie->tracks[size_t(index - 1)].get();
}

// The media lives inside its track, so the pointer is valid as long as the track is.
Media GetTrackMedia(Track track)
{
    if (!track || !track->hasMedia) {
        gError = invalidMedia;
        return nullptr;
    }
    gError = noErr;
    return &track->media;
}

// Each out-parameter may be null. The creator's name and manufacturer are answered as blank for
// every media.
void GetMediaHandlerDescription(Media media, OSType* mediaType, uint8_t* creatorName,
                                OSType* creatorManufacturer)
{
    gError = media ? noErr : invalidMedia;
    if (mediaType)
        *mediaType = media ? media->type : 0;
    if (creatorName)
        creatorName[0] = 0;
    if (creatorManufacturer)
        *creatorManufacturer = 0;
}

int32_t GetMediaSampleCount(Media media)
{
    gError = media ? noErr : invalidMedia;
    return media ? int32_t(std::min<size_t>(media->samples.size(), INT32_MAX)) : 0;
}

// Indexes count from 1. The handle is resized to exactly one ImageDescription, so pointers taken
// into its bytes earlier may no longer hold. On an error the handle is left unchanged.
void GetMediaSampleDescription(Media media, int32_t index, SampleDescriptionHandle description)
{
    if (!media || !description || index < 1 || index > int32_t(media->descriptions.size())) {
        gError = badImageDescription;
        return;
    }
    const QTDescription& d = media->descriptions[size_t(index - 1)];
    description->bytes.assign(sizeof(ImageDescription), 0);
    ImageDescription* out = HandleImageDescription(description);
    out->idSize = int32_t(sizeof(ImageDescription));
    out->cType = d.codec;
    out->version = d.version;
    out->revisionLevel = d.revision;
    out->vendor = d.vendor;
    out->temporalQuality = d.temporalQuality;
    out->spatialQuality = d.spatialQuality;
    out->width = d.width;
    out->height = d.height;
    // 72 dots per inch in 16.16 fixed point; the file's own resolution is not kept in
    // QTDescription.
    out->hRes = out->vRes = 72 << 16;
    out->frameCount = 1;
    // The name is stored as a length byte followed by at most 31 characters; the zero fill above
    // covers the unused rest.
    const size_t n = std::min<size_t>(d.name.size(), 31);
    out->name[0] = uint8_t(n);
    std::memcpy(out->name + 1, d.name.data(), n);
    out->depth = d.depth;
    out->clutID = -1;
    gError = noErr;
}

// A media serves as its own handler, so no separate object has to be freed.
MediaHandler GetMediaHandler(Media media)
{
    gError = media ? noErr : invalidMedia;
    return media;
}

// Mode and colour are ignored. The call checks that the media is video and that its first
// description can be decoded, then sets the drawable flag that MoviesTask requires, so it has to
// come before drawing.
OSErr MediaSetGraphicsMode(MediaHandler handler, int32_t, const RGBColor*)
{
    if (!handler || handler->type != VideoMediaType || handler->descriptions.empty() ||
        !QTCanDecode(handler->descriptions.front()))
        return noCodecErr;
    handler->drawable = true;
    return noErr;
}

// Takes the greatest width and the greatest height over the enabled tracks, which may come from
// different ones: 640x100 and 320x240 give 640x240. Sides are capped at 32767 to fit the 16-bit
// rectangle. bounds must not be null.
void GetMovieNaturalBoundsRect(Movie movie, QTRect* bounds)
{
    *bounds = QTRect{0, 0, 0, 0};
    if (!movie)
        return;
    for (const auto& track : movie->tracks) {
        if (!track->enabled)
            continue;
        bounds->right = int16_t(std::max<int32_t>(bounds->right, std::min(track->width, 32767)));
        bounds->bottom = int16_t(std::max<int32_t>(bounds->bottom, std::min(track->height, 32767)));
    }
}

TimeValue GetMovieDuration(Movie movie)
{
    return movie ? TimeValue(std::min<int64_t>(movie->duration, INT32_MAX)) : 0;
}

TimeScale GetMovieTimeScale(Movie movie)
{
    return movie ? movie->timeScale : 0;
}

// Searches forward through the video tracks for the nearest sample start; the given media types
// and rate play no part. For starts 0, 20, 40 and time 20, nextTimeEdgeOK gives 20 and its absence
// gives 40. If nothing is found the time is -1 and the duration 0.
void GetMovieNextInterestingTime(Movie movie, int16_t flags, int16_t, const OSType*,
                                 TimeValue time, Fixed, TimeValue* interestingTime,
                                 TimeValue* interestingDuration)
{
    int64_t best = -1;
    int64_t duration = 0;
    if (movie) {
        for (auto& track : movie->tracks) {
            if (!track->hasMedia || track->media.type != VideoMediaType)
                continue;
            const MediaRecord& media = track->media;
            for (const QTSample& sample : media.samples) {
                const int64_t start = MovieTimeOf(media, sample.time);
                const bool taken = (flags & nextTimeEdgeOK) ? start >= time : start > time;
                if (!taken)
                    continue;
                if (best < 0 || start < best) {
                    best = start;
                    // Converts the end and subtracts, so that neighbouring samples meet without
                    // rounding gaps. At media scale 7 and movie scale 600, a sample from 1 to 2
                    // runs from 85 to 171 and lasts 86, where converting its length alone would
                    // give 85.
                    duration = MovieTimeOf(media, sample.time + sample.duration) - start;
                }
                // Samples are in time order, so the first match is the earliest of this track.
                break;
            }
        }
    }
    if (interestingTime)
        *interestingTime = TimeValue(std::min<int64_t>(best, INT32_MAX));
    if (interestingDuration)
        *interestingDuration = TimeValue(std::min<int64_t>(duration, INT32_MAX));
}

void SetMovieActive(Movie movie, bool active)
{
    if (movie)
        movie->active = active;
}

void GoToBeginningOfMovie(Movie movie)
{
    if (movie)
        movie->time = 0;
}

// The world is borrowed: it must outlive its use here or be replaced first. With a null world
// MoviesTask does nothing.
void SetMovieGWorld(Movie movie, GWorldPtr world, void*)
{
    if (movie)
        movie->world = world;
}

void SetMovieBox(Movie movie, const QTRect* box)
{
    if (movie && box)
        movie->box = *box;
}

void SetMovieTimeValue(Movie movie, TimeValue time)
{
    if (movie)
        movie->time = time;
}

// Stores the rate without starting a clock. MoviesTask picks its picture by movie->time, which the
// caller moves with SetMovieTimeValue.
void SetMovieRate(Movie movie, Fixed rate)
{
    if (movie)
        movie->rate = rate;
}

// Draws the picture for the current movie time from every enabled, drawable track, in track order,
// so later tracks cover earlier ones. The frame is copied again at each call even if the sample
// has not changed, which restores a world that was drawn over.
void MoviesTask(Movie movie, int32_t)
{
    if (!movie || !movie->world || !movie->active)
        return;
    for (auto& track : movie->tracks) {
        MediaRecord& media = track->media;
        if (!track->enabled || !track->hasMedia || !media.drawable)
            continue;
        const int64_t index = SampleAt(media, movie->time);
        if (index < 0)
            continue;
        if (media.decoded != index)
            DecodeUpTo(movie, media, index);
        // After a failed decode media.decoded is -1, so nothing is drawn and the world keeps its
        // contents; the next call tries again.
        if (media.decoded == index)
            DrawFrame(movie, media);
    }
}

Track NewMovieTrack(Movie movie, Fixed width, Fixed height, int16_t)
{
    if (!movie || !movie->writing) {
        gError = invalidMovie;
        return nullptr;
    }
    auto track = std::make_unique<TrackRecord>();
    track->movie = movie;
    track->id = uint32_t(movie->tracks.size() + 1);
    // Width and height arrive as 16.16 fixed point; the shift keeps the whole pixels.
    track->width = width >> 16;
    track->height = height >> 16;
    // The vector holds pointers, not tracks, so Track values given out earlier stay valid when it
    // grows.
    movie->tracks.push_back(std::move(track));
    gError = noErr;
    return movie->tracks.back().get();
}

// A track takes one media; a second call fails with invalidMedia. The back link set here is what
// AddMediaSample and the time conversion follow to reach the movie.
Media NewTrackMedia(Track track, OSType mediaType, TimeScale timeScale, Handle, OSType)
{
    if (!track || track->hasMedia || timeScale <= 0) {
        gError = invalidMedia;
        return nullptr;
    }
    track->hasMedia = true;
    track->media.track = track;
    track->media.type = mediaType;
    track->media.timeScale = timeScale;
    gError = noErr;
    return &track->media;
}

// Opens the media for AddMediaSample, which refuses samples while the editing flag is off.
OSErr BeginMediaEdits(Media media)
{
    if (!media)
        return invalidMedia;
    media->editing = true;
    return noErr;
}

OSErr EndMediaEdits(Media media)
{
    if (!media)
        return invalidMedia;
    media->editing = false;
    return noErr;
}

// Appends one sample's bytes to the movie's file and records where they are. Data must cover
// offset plus size, and one call takes exactly one sample.
OSErr AddMediaSample(Media media, Handle data, int32_t offset, uint32_t size,
                     TimeValue durationPerSample, SampleDescriptionHandle description,
                     int32_t numberOfSamples, int16_t sampleFlags, TimeValue* sampleTime)
{
    if (!media || !media->editing || !data || offset < 0 || numberOfSamples != 1 ||
        durationPerSample <= 0 || size_t(offset) + size > data->bytes.size())
        return paramErr;
    MovieRecord* movie = media->track->movie;
    std::FILE* f = QTFileForRef(movie->refNum);
    const ImageDescription* d = HandleImageDescription(description);
    if (!f || !d)
        return paramErr;
    // The first sample's description serves the whole media: later calls must still pass a valid
    // one, but its contents are not looked at.
    if (media->descriptions.empty()) {
        QTDescription q;
        q.codec = d->cType;
        q.version = d->version;
        q.revision = d->revisionLevel;
        q.vendor = d->vendor;
        q.temporalQuality = d->temporalQuality;
        q.spatialQuality = d->spatialQuality;
        q.width = d->width;
        q.height = d->height;
        q.depth = d->depth;
        q.name.assign(reinterpret_cast<const char*>(d->name + 1), std::min<uint8_t>(d->name[0], 31));
        media->descriptions.push_back(q);
    }
    QTSample sample;
    sample.offset = QTFileSize(f);
    sample.size = size;
    sample.duration = uint32_t(durationPerSample);
    sample.sync = (sampleFlags & mediaSampleNotSync) == 0;
    // Samples lie end to end in media time: durations of 20, 20 and 20 start at 0, 20 and 40. This
    // also keeps the ascending order that SampleAt needs.
    sample.time = media->samples.empty()
                      ? 0
                      : media->samples.back().time + media->samples.back().duration;
    if (!QTSeek(f, sample.offset) ||
        (size > 0 && std::fwrite(data->bytes.data() + offset, 1, size, f) != size))
        return ioErr;
    // Added after the write succeeded, so the list never points at bytes that were not written.
    // After a failed write the next sample simply starts at the file's new end.
    media->samples.push_back(sample);
    if (sampleTime)
        *sampleTime = TimeValue(sample.time);
    return noErr;
}

// The end of the last sample, in media time units rather than the movie's.
TimeValue GetMediaDuration(Media media)
{
    if (!media || media->samples.empty())
        return 0;
    const QTSample& last = media->samples.back();
    return TimeValue(std::min<int64_t>(last.time + last.duration, INT32_MAX));
}

// Accepts media only from its start and at the track's start, and records just the length. A
// duration of 90 at media scale 30 becomes 1800 in a movie of scale 600; the movie lasts as long
// as its longest track.
OSErr InsertMediaIntoTrack(Track track, TimeValue trackStart, TimeValue mediaTime,
                           TimeValue mediaDuration, Fixed)
{
    if (!track || !track->hasMedia || trackStart != 0 || mediaTime != 0 || mediaDuration < 0)
        return paramErr;
    MovieRecord* movie = track->movie;
    track->duration = int64_t(double(mediaDuration) * movie->timeScale / track->media.timeScale);
    movie->duration = std::max(movie->duration, track->duration);
    return noErr;
}

// The bytes start as zero. Size 0 gives a valid handle for which HandleBytes answers null, so a
// null there does not prove that the allocation failed.
Handle NewHandle(int32_t size)
{
    if (size < 0)
        return nullptr;
    try {
        Handle handle = new HandleRecord;
        handle->bytes.assign(size_t(size), 0);
        return handle;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DisposeHandle(Handle handle)
{
    delete handle;
}

int32_t GetHandleSize(Handle handle)
{
    return handle ? int32_t(handle->bytes.size()) : 0;
}

// The pointer goes stale when the handle's bytes are resized, as GetMediaSampleDescription and
// SCCompressSequenceFrame may do.
uint8_t* HandleBytes(Handle handle)
{
    return handle && !handle->bytes.empty() ? handle->bytes.data() : nullptr;
}

// A view into the handle's own bytes, not a copy; null when they are too few for the structure.
ImageDescription* HandleImageDescription(Handle handle)
{
    if (!handle || handle->bytes.size() < sizeof(ImageDescription))
        return nullptr;
    return reinterpret_cast<ImageDescription*>(handle->bytes.data());
}

OSErr NewGWorld(GWorldPtr* world, int16_t depth, const QTRect* bounds, void*, void*, int32_t)
{
    if (!world || !bounds)
        return paramErr;
    *world = nullptr;
    // Only the size of bounds is used; the world's own rectangle starts at 0, 0. The widest row
    // allowed is 8191 pixels, 32764 bytes, since 8192 would need 32768.
    const int32_t width = bounds->right - bounds->left;
    const int32_t height = bounds->bottom - bounds->top;
    // A row's byte count must fit the pixel map's 15 bits.
    if (depth != 32 || width <= 0 || height <= 0 || width * 4 > 0x7FFF)
        return paramErr;
    try {
        GWorldPtr record = new GWorldRecord;
        record->pixels.assign(size_t(width) * 4 * size_t(height), 0);
        record->pixMap.baseAddr = record->pixels.data();
        // The top bit is a flag beside the length: width 640 gives 2560, or 0x0A00, stored as
        // 0x8A00. Readers must mask with 0x7FFF.
        record->pixMap.rowBytes = int16_t(0x8000 | (width * 4));
        record->pixMap.bounds = QTRect{0, 0, int16_t(height), int16_t(width)};
        record->pixMap.pixelSize = 32;
        *world = record;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    return noErr;
}

void DisposeGWorld(GWorldPtr world)
{
    delete world;
}

// Points into the world, so it must not be used after DisposeGWorld.
PixMapHandle GetGWorldPixMap(GWorldPtr world)
{
    return world ? &world->pixMap : nullptr;
}

uint8_t* GetPixBaseAddr(PixMapHandle pixMap)
{
    return pixMap ? pixMap->baseAddr : nullptr;
}

// The pixels do not move while the world exists, so locking only checks the handle and unlocking
// has nothing to undo.
bool LockPixels(PixMapHandle pixMap)
{
    return pixMap != nullptr;
}

void UnlockPixels(PixMapHandle)
{
}

ComponentInstance OpenDefaultComponent(OSType componentType, OSType componentSubType)
{
    if (componentType != StandardCompressionType || componentSubType != StandardCompressionSubType)
        return nullptr;
    return new (std::nothrow) ComponentRecord;
}

// Also frees the output handle that SCCompressSequenceFrame gave out, so callers must not dispose
// of that handle themselves.
OSErr CloseComponent(ComponentInstance component)
{
    if (!component)
        return paramErr;
    DisposeHandle(component->output);
    delete component;
    return noErr;
}

// infoType decides which structure info is read as; the caller must pass the matching one, since a
// void pointer cannot be checked. SCGetInfo writes by the same rule.
OSErr SCSetInfo(ComponentInstance component, OSType infoType, const void* info)
{
    if (!component || !info)
        return paramErr;
    if (infoType == scSpatialSettingsType)
        component->spatial = *static_cast<const SCSpatialSettings*>(info);
    else if (infoType == scTemporalSettingsType)
        component->temporal = *static_cast<const SCTemporalSettings*>(info);
    else if (infoType == scDataRateSettingsType)
        component->dataRate = *static_cast<const SCDataRateSettings*>(info);
    else
        return paramErr;
    return noErr;
}

OSErr SCGetInfo(ComponentInstance component, OSType infoType, void* info)
{
    if (!component || !info)
        return paramErr;
    if (infoType == scSpatialSettingsType)
        *static_cast<SCSpatialSettings*>(info) = component->spatial;
    else if (infoType == scTemporalSettingsType)
        *static_cast<SCTemporalSettings*>(info) = component->temporal;
    else if (infoType == scDataRateSettingsType)
        *static_cast<SCDataRateSettings*>(info) = component->dataRate;
    else
        return paramErr;
    return noErr;
}

// The source is checked for null but not examined: the same defaults apply to every picture, and
// they replace all three groups of settings.
OSErr SCDefaultPixMapSettings(ComponentInstance component, PixMapHandle source, bool)
{
    if (!component || !source)
        return paramErr;
    component->spatial = SCSpatialSettings{QTFourCC("rle "), 0, 24, codecNormalQuality};
    component->temporal = SCTemporalSettings{codecNormalQuality, 0, 0};
    component->dataRate = SCDataRateSettings{0, 0, 0, 0};
    return noErr;
}

OSErr SCSetTestImagePixMap(ComponentInstance component, PixMapHandle testPixMap, const QTRect*,
                           int16_t)
{
    if (!component)
        return paramErr;
    // Keeps the pointer without owning it; null clears it.
    component->testImage = testPixMap;
    return noErr;
}

namespace {

// Stands in for the user. With no script it answers 1, and a scripted result other than noErr is
// passed on; in both cases the settings stay untouched. The script is not used up, so later
// requests get the same answer.
OSErr RunDialog(ComponentInstance component)
{
    if (!component)
        return paramErr;
    const DialogScript& script = Script();
    if (!script.scripted || script.result != noErr)
        return script.scripted ? script.result : OSErr(1);
    if (script.hasSpatial)
        component->spatial = script.spatial;
    if (script.hasTemporal)
        component->temporal = script.temporal;
    if (script.hasDataRate)
        component->dataRate = script.dataRate;
    return noErr;
}

} // namespace

OSErr SCRequestImageSettings(ComponentInstance component)
{
    return RunDialog(component);
}

OSErr SCRequestSequenceSettings(ComponentInstance component)
{
    return RunDialog(component);
}

// Copies the settings, so the caller's structures need not outlive the call. A null pointer leaves
// that group of the component's settings alone.
void QTLayer_ScriptSettingsDialog(OSErr result, const SCSpatialSettings* spatial,
                                  const SCTemporalSettings* temporal,
                                  const SCDataRateSettings* dataRate)
{
    DialogScript& script = Script();
    script.scripted = true;
    script.result = result;
    script.hasSpatial = spatial != nullptr;
    script.hasTemporal = temporal != nullptr;
    script.hasDataRate = dataRate != nullptr;
    if (spatial)
        script.spatial = *spatial;
    if (temporal)
        script.temporal = *temporal;
    if (dataRate)
        script.dataRate = *dataRate;
}

// Fixes the frame size for the sequence and answers a new description, which the caller must free
// with DisposeHandle. A null rectangle means the whole source.
OSErr SCCompressSequenceBegin(ComponentInstance component, PixMapHandle source,
                              const QTRect* sourceRect, ImageDescriptionHandle* description)
{
    if (!component || !source || !description)
        return paramErr;
    const QTRect r = sourceRect ? *sourceRect : source->bounds;
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return paramErr;
    // Checked before the handle is made, so this refusal has nothing to free.
    if (!QTCanEncode(component->spatial.codecType, component->spatial.depth))
        return noCodecErr;
    Handle handle = NewHandle(int32_t(sizeof(ImageDescription)));
    if (!handle)
        return memFullErr;
    // NewHandle filled the bytes with zero, so fields not set below, such as version and
    // revisionLevel, are 0.
    ImageDescription* d = HandleImageDescription(handle);
    d->idSize = int32_t(sizeof(ImageDescription));
    d->cType = component->spatial.codecType;
    d->vendor = 0;
    d->temporalQuality = component->temporal.temporalQuality;
    d->spatialQuality = component->spatial.spatialQuality;
    d->width = int16_t(width);
    d->height = int16_t(height);
    d->hRes = d->vRes = 72 << 16;
    d->frameCount = 1;
    const char* name = QTCodecName(d->cType);
    d->name[0] = uint8_t(std::strlen(name));
    std::memcpy(d->name + 1, name, d->name[0]);
    d->depth = component->spatial.depth;
    d->clutID = -1;
    component->compressing = true;
    component->width = width;
    component->height = height;
    *description = handle;
    return noErr;
}

// Encodes one frame into the component's output handle, which every frame reuses. The caller must
// store the bytes, for instance with AddMediaSample, before compressing the next frame.
OSErr SCCompressSequenceFrame(ComponentInstance component, PixMapHandle source,
                              const QTRect*, Handle* data, int32_t* dataSize, int16_t* notSyncFlag)
{
    if (!component || !component->compressing || !source || !data || !dataSize)
        return paramErr;
    const int32_t width = std::min<int32_t>(component->width, source->bounds.right - source->bounds.left);
    const int32_t height = std::min<int32_t>(component->height, source->bounds.bottom - source->bounds.top);
    // The minimum differs from the begun size only when the source is smaller, so smaller sources
    // are refused and larger ones give their top left part.
    if (width != component->width || height != component->height)
        return paramErr;
    try {
        if (!component->output)
            component->output = new HandleRecord;
        QTEncodeFrame(component->spatial.codecType, component->spatial.depth, source->baseAddr,
                      source->rowBytes & 0x7FFF, width, height, component->output->bytes);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
    *data = component->output;
    *dataSize = int32_t(component->output->bytes.size());
    // 0 marks the frame as a sync sample, because the encoder makes each one complete in itself.
    if (notSyncFlag)
        *notSyncFlag = 0;
    return noErr;
}

// Further frames are refused until the next begin. The last output stays readable, as it is freed
// in CloseComponent.
OSErr SCCompressSequenceEnd(ComponentInstance component)
{
    if (!component)
        return paramErr;
    component->compressing = false;
    return noErr;
}
