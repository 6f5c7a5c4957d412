/*
 * Builds in memory the moov atom that describes a movie's tracks and samples. QTBuildMovieAtom
 * writes the movie header and calls WriteTrack for each track, both through one AtomWriter, which
 * nests atoms by pairs of Begin and End. Fields are found by position, so adding, dropping or
 * moving one write shifts all that follow in the atom. Sample offsets are copied from the records
 * as they are, so they must be final before the atom is built.
 */
#include "QTRecords.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends big-endian fields to one growing buffer. Each Begin needs its End, in nested order, or
// the sizes come out wrong.
class AtomWriter {
public:
    void Begin(const char (&type)[5])
    {
        // Remembers a position, not a pointer, because the buffer may move as it grows.
        fStarts.push_back(fBytes.size());
        U32(0);
        fBytes.insert(fBytes.end(), type, type + 4);
    }
    void End()
    {
        const size_t start = fStarts.back();
        fStarts.pop_back();
        // Counts from the size field itself and takes in all nested atoms: an empty atom has size
        // 8, and the movie header with its 100 bytes of fields has 108.
        const uint32_t size = uint32_t(fBytes.size() - start);
        for (int i = 0; i < 4; ++i)
            fBytes[start + i] = uint8_t(size >> (24 - 8 * i));
    }
    void U8(uint8_t v) { fBytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(uint8_t(v >> 8));
        U8(uint8_t(v));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v >> 16));
        U16(uint16_t(v));
    }
    void Zeros(size_t n) { fBytes.insert(fBytes.end(), n, 0); }
    void Type(OSType t) { U32(t); }
    // The identity matrix of headers: 1, 0, 0 / 0, 1, 0 / 0, 0, 1 (the last column 2.30).
    void Matrix()
    {
        const uint32_t m[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
        for (uint32_t v : m)
            U32(v);
    }
    // A length-prefixed name in a field of 32 bytes.
    void Name32(const std::string& name)
    {
        // Always fills 32 bytes: "None" is a length byte, 4 characters and 27 zeros. Longer names
        // are cut at 31.
        const size_t n = std::min<size_t>(name.size(), 31);
        U8(uint8_t(n));
        fBytes.insert(fBytes.end(), name.begin(), name.begin() + n);
        Zeros(31 - n);
    }
    // A handler's name as a counted string.
    void CountedName(const char* name)
    {
        // The length goes into one byte, so a name must stay below 256 characters.
        const size_t n = std::strlen(name);
        U8(uint8_t(n));
        fBytes.insert(fBytes.end(), name, name + n);
    }
    std::vector<uint8_t>& Bytes() { return fBytes; }

private:
    std::vector<uint8_t> fBytes;
    std::vector<size_t> fStarts;
};

// Holds a duration within an unsigned 32-bit field; a plain cast would wrap negative or very large
// values.
uint32_t Clamp32(int64_t v)
{
    return uint32_t(std::max<int64_t>(0, std::min<int64_t>(v, UINT32_MAX)));
}

void WriteTrack(AtomWriter& w, const TrackRecord& track, const MovieRecord& movie)
{
    const MediaRecord& media = track.media;
    // Two durations are written: this one in media units for the media header, and track.duration
    // in movie units for the track header and the edit list.
    int64_t mediaDuration = 0;
    for (const QTSample& s : media.samples)
        mediaDuration = std::max<int64_t>(mediaDuration, s.time + s.duration);
    w.Begin("trak");
    w.Begin("tkhd");
    w.U32(0x0000000F);  // enabled, in the movie, in its preview and its poster
    w.U32(0);
    w.U32(0);
    w.U32(track.id);
    w.U32(0);
    w.U32(Clamp32(track.duration));
    w.Zeros(8);
    w.U16(0);  // layer
    w.U16(0);  // alternate group
    w.U16(0);  // volume
    w.U16(0);
    w.Matrix();
    // Whole pixels as 16.16 fixed point: 320 is written as 0x01400000.
    w.U32(uint32_t(track.width) << 16);
    w.U32(uint32_t(track.height) << 16);
    w.End();
    // One edit that plays the whole track from its beginning.
    w.Begin("edts");
    w.Begin("elst");
    w.U32(0);
    w.U32(1);
    w.U32(Clamp32(track.duration));
    w.U32(0);        // from media time 0
    w.U32(0x10000);  // at rate 1
    w.End();
    w.End();
    w.Begin("mdia");
    w.Begin("mdhd");
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(uint32_t(media.timeScale));
    w.U32(Clamp32(mediaDuration));
    w.U16(0);  // language
    w.U16(0);  // quality
    w.End();
    w.Begin("hdlr");
    w.U32(0);
    w.Type(QTFourCC("mhlr"));
    w.Type(media.type);
    w.Zeros(12);
    w.CountedName("VideoHandler");
    w.End();
    w.Begin("minf");
    w.Begin("vmhd");
    w.U32(1);
    w.U16(ditherCopy);
    w.Zeros(6);
    w.End();
    // This second handler describes the data, not the media. It sits inside minf, so ReadTrack,
    // which looks among the children of mdia, does not take it for the media's type.
    w.Begin("hdlr");
    w.U32(0);
    w.Type(QTFourCC("dhlr"));
    w.Type(QTFourCC("alis"));
    w.Zeros(12);
    w.CountedName("DataHandler");
    w.End();
    w.Begin("dinf");
    w.Begin("dref");
    w.U32(0);
    w.U32(1);
    w.Begin("alis");
    w.U32(1);  // the data is in this file
    w.End();
    w.End();
    w.End();
    w.Begin("stbl");
    w.Begin("stsd");
    w.U32(0);
    w.U32(uint32_t(media.descriptions.size()));
    for (const QTDescription& d : media.descriptions) {
        // Begin takes a literal, but the codec is a number known at run time, so blanks are
        // written and then replaced. This must happen before the next write, while the type is
        // still the last four bytes.
        w.Begin("    ");
        std::vector<uint8_t>& bytes = w.Bytes();
        for (int i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = uint8_t(d.codec >> (24 - 8 * i));
        w.Zeros(6);
        w.U16(1);  // data reference 1
        w.U16(uint16_t(d.version));
        w.U16(uint16_t(d.revision));
        w.Type(d.vendor);
        w.U32(d.temporalQuality);
        w.U32(d.spatialQuality);
        w.U16(uint16_t(d.width));
        w.U16(uint16_t(d.height));
        // The horizontal and vertical resolution, 72 dots an inch in 16.16 fixed point.
        w.U32(72 << 16);
        w.U32(72 << 16);
        w.U32(0);
        w.U16(1);
        w.Name32(d.name);
        w.U16(uint16_t(d.depth));
        w.U16(0xFFFF);  // no colour table
        w.End();
    }
    w.End();
    // Durations in runs of equal ones.
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    // The durations 20, 20, 30 become the runs (2, 20) and (1, 30).
    for (const QTSample& s : media.samples) {
        if (!runs.empty() && runs.back().second == s.duration)
            ++runs.back().first;
        else
            runs.push_back({1, s.duration});
    }
    w.Begin("stts");
    w.U32(0);
    w.U32(uint32_t(runs.size()));
    for (const auto& run : runs) {
        w.U32(run.first);
        w.U32(run.second);
    }
    w.End();
    size_t syncs = 0;
    for (const QTSample& s : media.samples)
        syncs += s.sync ? 1 : 0;
    // Leaving the table out means that every sample is a sync sample; a table with no entries
    // would mean that none is.
    if (syncs < media.samples.size()) {
        w.Begin("stss");
        w.U32(0);
        w.U32(uint32_t(syncs));
        for (size_t i = 0; i < media.samples.size(); ++i) {
            if (media.samples[i].sync)
                w.U32(uint32_t(i + 1));
        }
        w.End();
    }
    // One sample a chunk.
    w.Begin("stsc");
    w.U32(0);
    w.U32(media.samples.empty() ? 0 : 1);
    if (!media.samples.empty()) {
        // First chunk 1, one sample in each chunk, description 1. The last entry holds for all
        // remaining chunks, so this one covers them all, and the offset table needs one offset for
        // each sample.
        w.U32(1);
        w.U32(1);
        w.U32(1);
    }
    w.End();
    w.Begin("stsz");
    w.U32(0);
    // A uniform size of 0 announces that a size for each sample follows.
    w.U32(0);
    w.U32(uint32_t(media.samples.size()));
    for (const QTSample& s : media.samples)
        w.U32(s.size);
    w.End();
    // A single offset beyond 32 bits moves the whole track to 64-bit offsets, as a track has one
    // table or the other.
    bool wide = false;
    for (const QTSample& s : media.samples)
        wide = wide || s.offset > UINT32_MAX;
    if (wide) {
        w.Begin("co64");
        w.U32(0);
        w.U32(uint32_t(media.samples.size()));
        for (const QTSample& s : media.samples) {
            w.U32(uint32_t(s.offset >> 32));
            w.U32(uint32_t(s.offset));
        }
    } else {
        w.Begin("stco");
        w.U32(0);
        w.U32(uint32_t(media.samples.size()));
        for (const QTSample& s : media.samples)
            w.U32(uint32_t(s.offset));
    }
    w.End();
    w.End();  // stbl
    w.End();  // minf
    w.End();  // mdia
    w.End();  // trak
    (void)movie;
}

} // namespace

std::vector<uint8_t> QTBuildMovieAtom(const MovieRecord& movie)
{
    AtomWriter w;
    w.Begin("moov");
    w.Begin("mvhd");
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(uint32_t(movie.timeScale));
    w.U32(Clamp32(movie.duration));
    w.U32(0x10000);  // rate 1
    w.U16(0);        // volume
    w.Zeros(10);
    w.Matrix();
    w.Zeros(24);  // preview, poster, selection and current times
    // The next free track id lies above all in use: ids 1 and 3 give 4, and a movie without tracks
    // gives 1.
    uint32_t next = 1;
    for (const auto& track : movie.tracks)
        next = std::max(next, track->id + 1);
    w.U32(next);
    w.End();
    for (const auto& track : movie.tracks)
        WriteTrack(w, *track, movie);
    w.End();
    // Bytes returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.Bytes());
}
