/*
 * Reads the structure of a QuickTime file into a MovieRecord without loading sample data.
 * QTReadMovieFile seeks from one top-level atom to the next, loads the first moov payload and
 * parses it in memory: the movie header, then each track through ReadTrack, where ReadSampleTable
 * works out the place, duration and sync flag of the samples. Checks during the parse throw
 * Damaged through Require, which becomes a false answer at the top; movie may then hold some of
 * the tracks. The movie's time scale must be read before the tracks, and the media type before the
 * descriptions.
 */
#include "QTRecords.h"

#include <algorithm>
#include <cstring>

namespace {

// Bounds how much memory the size field of a movie atom can make the reader allocate.
constexpr uint64_t kMaxMovieAtom = 256u * 1024 * 1024;
// More samples than any movie of this farm holds; a count above it is a damaged table.
constexpr uint64_t kMaxSamples = 1u << 24;

uint32_t Big32(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

uint16_t Big16(const uint8_t* b)
{
    return uint16_t((b[0] << 8) | b[1]);
}

uint64_t Big64(const uint8_t* b)
{
    return (uint64_t(Big32(b)) << 32) | Big32(b + 4);
}

// A view that owns nothing: it is good only while the buffer loaded by QTReadMovieFile lives.
struct Span {
    const uint8_t* data;
    uint64_t size;

    // Subtracts rather than adds, so huge values from the file cannot wrap. With size 10, at 8 and
    // count 4 the test is 4 <= 2, which fails.
    bool Has(uint64_t at, uint64_t count) const { return at <= size && count <= size - at; }
};

// The payload starts after the header, be it 8 or 16 bytes, so offsets into it do not depend on
// the header's form.
struct Atom {
    uint32_t type;
    Span payload;
};

// The atoms of a span in order; false when one does not fit (the walk ends there).
template <typename F>
void ForEachAtom(const Span& span, F f)
{
    uint64_t at = 0;
    while (span.Has(at, 8)) {
        uint64_t size = Big32(span.data + at);
        const uint32_t type = Big32(span.data + at + 4);
        uint64_t header = 8;
        // A size of 1 says that the real size follows the type as 64 bits; a size of 0 says that
        // the atom runs to the end of the span.
        if (size == 1) {
            if (!span.Has(at, 16))
                return;
            size = Big64(span.data + at + 8);
            header = 16;
        } else if (size == 0) {
            size = span.size - at;
        }
        // A size below the header would make the payload length wrap, and a size of 0 here would
        // keep the walk in place for ever.
        if (size < header || !span.Has(at, size))
            return;
        f(Atom{type, Span{span.data + at + header, size - header}});
        at += size;
    }
}

// Answers the first match, or null. The pointer leads into the vector, which must outlive it.
const Atom* Find(const std::vector<Atom>& atoms, uint32_t type)
{
    for (const Atom& atom : atoms) {
        if (atom.type == type)
            return &atom;
    }
    return nullptr;
}

// Lists one level only; callers descend by calling it again on a payload.
std::vector<Atom> Children(const Span& span)
{
    std::vector<Atom> atoms;
    ForEachAtom(span, [&](const Atom& atom) { atoms.push_back(atom); });
    return atoms;
}

// Thrown from any depth of the parse and caught in QTReadMovieFile, so the readers between need
// not pass failures up.
struct Damaged {};

void Require(bool condition)
{
    if (!condition)
        throw Damaged();
}

// The version-dependent fields of a header: at (version 0) or at64 (version 1).
void ReadTimes(const Span& p, uint64_t at32, uint64_t at64, int32_t& scale, int64_t& duration)
{
    Require(p.Has(0, 4));
    // Version 1 keeps its dates and duration in 64 bits, which is why the fields sit further on:
    // after 4 + 8 + 8 = 20 bytes, not 4 + 4 + 4 = 12. Its duration is held at INT32_MAX.
    if (p.data[0] == 1) {
        Require(p.Has(at64, 12));
        scale = int32_t(Big32(p.data + at64));
        duration = int64_t(std::min<uint64_t>(Big64(p.data + at64 + 4), INT32_MAX));
    } else {
        Require(p.Has(at32, 8));
        scale = int32_t(Big32(p.data + at32));
        duration = Big32(p.data + at32 + 4);
    }
}

// Each entry has the form of an atom whose type is the codec, so ForEachAtom can walk them.
// Entries beyond the stated count are ignored, and fewer are accepted.
void ReadDescriptions(const Span& p, MediaRecord& media)
{
    Require(p.Has(0, 8));
    const uint32_t count = Big32(p.data + 4);
    Span entries{p.data + 8, p.size - 8};
    uint32_t read = 0;
    ForEachAtom(entries, [&](const Atom& entry) {
        if (read >= count)
            return;
        ++read;
        QTDescription d;
        d.codec = entry.type;
        const Span& e = entry.payload;
        // After the reserved bytes and the data reference index: 70 bytes of video fields.
        if (media.type == VideoMediaType && e.Has(8, 70)) {
            const uint8_t* v = e.data + 8;
            d.version = int16_t(Big16(v));
            d.revision = int16_t(Big16(v + 2));
            d.vendor = Big32(v + 4);
            d.temporalQuality = Big32(v + 8);
            d.spatialQuality = Big32(v + 12);
            d.width = int16_t(Big16(v + 16));
            d.height = int16_t(Big16(v + 18));
            // The name is a length byte and up to 31 characters; the limit keeps a bad length
            // inside the field, before the depth at offset 66.
            const uint8_t length = std::min<uint8_t>(v[34], 31);
            d.name.assign(reinterpret_cast<const char*>(v + 35), length);
            d.depth = int16_t(Big16(v + 66));
        }
        // Added even when the video fields are absent, so that the description numbers used by the
        // samples still match.
        media.descriptions.push_back(d);
    });
}

// Joins the separate tables into one list of samples: sizes, then places by way of the chunks,
// then times and sync flags. The list reaches media only at the end, after all checks.
void ReadSampleTable(const Span& stbl, uint64_t fileSize, MediaRecord& media)
{
    const std::vector<Atom> atoms = Children(stbl);
    if (const Atom* stsd = Find(atoms, QTFourCC("stsd")))
        ReadDescriptions(stsd->payload, media);

    const Atom* stsz = Find(atoms, QTFourCC("stsz"));
    // Without a size table there are no samples to place; the track keeps its descriptions.
    if (!stsz)
        return;
    const Span& sz = stsz->payload;
    Require(sz.Has(0, 12));
    const uint32_t uniform = Big32(sz.data + 4);
    const uint64_t count = Big32(sz.data + 8);
    // With a uniform size no table follows that could bound the count, so this limit alone holds
    // down the allocation below.
    Require(count <= kMaxSamples);
    if (uniform == 0)
        Require(sz.Has(12, count * 4));
    std::vector<QTSample> samples(count);
    for (uint64_t i = 0; i < count; ++i)
        samples[i].size = uniform ? uniform : Big32(sz.data + 12 + 4 * i);

    // Chunk offsets.
    std::vector<uint64_t> chunks;
    if (const Atom* stco = Find(atoms, QTFourCC("stco"))) {
        const Span& c = stco->payload;
        Require(c.Has(0, 8));
        const uint64_t n = Big32(c.data + 4);
        Require(c.Has(8, n * 4));
        for (uint64_t i = 0; i < n; ++i)
            chunks.push_back(Big32(c.data + 8 + 4 * i));
    } else if (const Atom* co64 = Find(atoms, QTFourCC("co64"))) {
        const Span& c = co64->payload;
        Require(c.Has(0, 8));
        const uint64_t n = Big32(c.data + 4);
        Require(c.Has(8, n * 8));
        for (uint64_t i = 0; i < n; ++i)
            chunks.push_back(Big64(c.data + 8 + 8 * i));
    }
    Require(count == 0 || !chunks.empty());

    // Samples to chunks.
    const Atom* stsc = Find(atoms, QTFourCC("stsc"));
    // Chunk tables may be missing only when there are no samples.
    Require(count == 0 || stsc);
    if (count > 0) {
        const Span& s = stsc->payload;
        Require(s.Has(0, 8));
        const uint64_t entries = Big32(s.data + 4);
        Require(entries > 0 && s.Has(8, entries * 12));
        uint64_t sample = 0;
        for (uint64_t e = 0; e < entries && sample < count; ++e) {
            const uint8_t* entry = s.data + 8 + 12 * e;
            const uint64_t first = Big32(entry);
            const uint64_t perChunk = Big32(entry + 4);
            const uint32_t description = Big32(entry + 8);
            // An entry holds from its first chunk up to the first chunk of the next entry, the
            // last one to the end. With 4 chunks, the entries (1, 3 samples) and (3, 2 samples)
            // give chunks 1 and 2 three samples each and chunks 3 and 4 two each, 10 in all.
            const uint64_t next = e + 1 < entries ? Big32(entry + 12) : chunks.size() + 1;
            // Chunks and descriptions are numbered from 1, so a 0 would wrap in the subtractions
            // below. Entries must also rise strictly.
            Require(first >= 1 && next > first && description >= 1);
            for (uint64_t chunk = first; chunk < next && chunk <= chunks.size() && sample < count;
                 ++chunk) {
                // Samples lie one after another in their chunk: at offset 1000 with sizes 10 and
                // 20, they start at 1000 and 1010.
                uint64_t offset = chunks[chunk - 1];
                for (uint64_t k = 0; k < perChunk && sample < count; ++k) {
                    QTSample& q = samples[sample++];
                    q.offset = offset;
                    q.description = description - 1;
                    // Checked against the file's real size, so a stored sample never points past
                    // its end.
                    Require(q.offset <= fileSize && q.size <= fileSize - q.offset);
                    offset += q.size;
                }
            }
        }
        // Every sample must lie somewhere in the file.
        Require(sample == count);
    }

    // Times.
    int64_t time = 0;
    uint64_t timed = 0;
    // Used when there is no time table at all: each sample then lasts one unit.
    uint32_t lastDelta = 1;
    if (const Atom* stts = Find(atoms, QTFourCC("stts"))) {
        const Span& t = stts->payload;
        Require(t.Has(0, 8));
        const uint64_t entries = Big32(t.data + 4);
        Require(t.Has(8, entries * 8));
        for (uint64_t e = 0; e < entries && timed < count; ++e) {
            // An entry is a run: a number of samples and the duration they share. Runs beyond the
            // last sample are cut off.
            const uint64_t n = Big32(t.data + 8 + 8 * e);
            lastDelta = Big32(t.data + 12 + 8 * e);
            for (uint64_t k = 0; k < n && timed < count; ++k) {
                samples[timed].time = time;
                samples[timed].duration = lastDelta;
                time += lastDelta;
                ++timed;
            }
        }
    }
    // Samples the table does not reach repeat the last duration. With 5 samples and one run of 3
    // at 20, the times are 0, 20, 40, 60 and 80.
    for (; timed < count; ++timed) {
        samples[timed].time = time;
        samples[timed].duration = lastDelta;
        time += lastDelta;
    }

    // Sync samples: without the table every sample stands alone.
    if (const Atom* stss = Find(atoms, QTFourCC("stss"))) {
        const Span& s = stss->payload;
        Require(s.Has(0, 8));
        const uint64_t n = Big32(s.data + 4);
        Require(s.Has(8, n * 4));
        // Once the table exists, only the samples it names are sync samples, so the flags are
        // cleared first.
        for (QTSample& q : samples)
            q.sync = false;
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t number = Big32(s.data + 8 + 4 * i);
            // Sample numbers count from 1; one out of range is passed over and does not condemn
            // the file.
            if (number >= 1 && number <= count)
                samples[number - 1].sync = true;
        }
    }
    // An index of 0 passes even when there are no descriptions, so code that uses the index must
    // still check the list.
    for (const QTSample& q : samples)
        Require(q.description < std::max<size_t>(media.descriptions.size(), 1));
    media.samples = std::move(samples);
}

void ReadTrack(const Span& trak, uint64_t fileSize, MovieRecord& movie)
{
    auto track = std::make_unique<TrackRecord>();
    track->movie = &movie;
    const std::vector<Atom> atoms = Children(trak);
    if (const Atom* tkhd = Find(atoms, QTFourCC("tkhd"))) {
        const Span& p = tkhd->payload;
        Require(p.Has(0, 4));
        // The lowest bit of the header's flags marks an enabled track.
        track->enabled = (p.data[3] & 1) != 0;
        const bool v1 = p.data[0] == 1;
        // In version 1 two wider dates move the id by 8 bytes, and the wider duration moves the
        // dimensions by 12 in all.
        const uint64_t idAt = v1 ? 20 : 12;
        const uint64_t sizeAt = v1 ? 88 : 76;
        if (p.Has(idAt, 4))
            track->id = Big32(p.data + idAt);
        if (p.Has(sizeAt, 8)) {
            // The dimensions are 16.16 fixed point; the shift drops the fraction, so 0x01400000
            // becomes 320.
            track->width = int32_t(Big32(p.data + sizeAt)) >> 16;
            track->height = int32_t(Big32(p.data + sizeAt + 4)) >> 16;
        }
    }
    if (const Atom* mdia = Find(atoms, QTFourCC("mdia"))) {
        const std::vector<Atom> media = Children(mdia->payload);
        MediaRecord& m = track->media;
        m.track = track.get();
        if (const Atom* mdhd = Find(media, QTFourCC("mdhd"))) {
            int64_t duration = 0;
            ReadTimes(mdhd->payload, 12, 20, m.timeScale, duration);
            // The scale is a divisor further down.
            Require(m.timeScale > 0);
        }
        if (const Atom* hdlr = Find(media, QTFourCC("hdlr"))) {
            Require(hdlr->payload.Has(8, 4));
            // Must be set before the sample table is read, because ReadDescriptions looks at the
            // type to decide whether video fields follow.
            m.type = Big32(hdlr->payload.data + 8);
        }
        if (const Atom* minf = Find(media, QTFourCC("minf"))) {
            const std::vector<Atom> info = Children(minf->payload);
            if (const Atom* stbl = Find(info, QTFourCC("stbl")))
                ReadSampleTable(stbl->payload, fileSize, m);
        }
        track->hasMedia = true;
        // The length is taken from the end of the last sample, not from the media header, whose
        // duration is read and dropped.
        int64_t mediaDuration = 0;
        for (const QTSample& q : m.samples)
            mediaDuration = std::max<int64_t>(mediaDuration, q.time + q.duration);
        // Converts from media to movie units: 150 units at 30 a second become 3000 at a movie
        // scale of 600. The product is formed in double and held at INT32_MAX.
        track->duration = int64_t(std::min<double>(
            double(mediaDuration) * movie.timeScale / m.timeScale, INT32_MAX));
    }
    movie.tracks.push_back(std::move(track));
}

} // namespace

bool QTSeek(std::FILE* file, uint64_t position)
{
    return _fseeki64(file, int64_t(position), SEEK_SET) == 0;
}

// Leaves the file positioned at its end, so callers must seek before they read. An error and an
// empty file both answer 0.
uint64_t QTFileSize(std::FILE* file)
{
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return 0;
    const int64_t size = _ftelli64(file);
    return size > 0 ? uint64_t(size) : 0;
}

bool QTReadMovieFile(std::FILE* file, MovieRecord& movie)
{
    const uint64_t size = QTFileSize(file);
    // Only the movie atom is read into memory; the walk of the file reads atom headers only.
    uint64_t at = 0;
    std::vector<uint8_t> moov;
    bool found = false;
    // Testing size >= 8 first keeps size - 8 from wrapping. Fewer than 8 bytes left at the end
    // hold no header and end the walk.
    while (!found && size >= 8 && at <= size - 8) {
        uint8_t header[16];
        if (!QTSeek(file, at) || std::fread(header, 1, 8, file) != 8)
            return false;
        uint64_t atomSize = Big32(header);
        const uint32_t type = Big32(header + 4);
        uint64_t headerSize = 8;
        if (atomSize == 1) {
            // The 64-bit size follows the 8 bytes just read, so no seek is needed.
            if (size - at < 16 || std::fread(header + 8, 1, 8, file) != 8)
                return false;
            atomSize = Big64(header + 8);
            headerSize = 16;
        } else if (atomSize == 0) {
            atomSize = size - at;
        }
        // Guarantees that at moves forward and never passes the end of the file.
        if (atomSize < headerSize || atomSize > size - at)
            return false;
        if (type == QTFourCC("moov")) {
            const uint64_t payload = atomSize - headerSize;
            if (payload > kMaxMovieAtom)
                return false;
            moov.resize(size_t(payload));
            // The header reads have left the file exactly at the payload.
            if (payload > 0 && std::fread(moov.data(), 1, size_t(payload), file) != payload)
                return false;
            found = true;
        }
        at += atomSize;
    }
    if (!found)
        return false;
    try {
        const std::vector<Atom> atoms = Children(Span{moov.data(), moov.size()});
        const Atom* mvhd = Find(atoms, QTFourCC("mvhd"));
        Require(mvhd != nullptr);
        // Has to come before the tracks, whose durations are converted with this scale.
        ReadTimes(mvhd->payload, 12, 20, movie.timeScale, movie.duration);
        Require(movie.timeScale > 0);
        for (const Atom& atom : atoms) {
            if (atom.type == QTFourCC("trak"))
                ReadTrack(atom.payload, size, movie);
        }
        // A header that states less than its longest track is corrected upwards.
        for (const auto& track : movie.tracks)
            movie.duration = std::max(movie.duration, track->duration);
        movie.duration = std::min<int64_t>(movie.duration, INT32_MAX);
    } catch (const Damaged&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
