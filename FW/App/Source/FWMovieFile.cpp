/*
 * Reads a movie's picture geometry, media types and sample depths by walking nested atoms. Open
 * resets the object and hands the first movie atom to ReadMovie, which collects the movie matrix
 * and one Track per track atom; ReadTrack and ReadMedia fill that Track, whose has-flags tell what
 * was found. Each level walks only within its parent's byte range, and fields are reached by fixed
 * offsets after a size check. The getters work on the collected values alone, so they need no
 * stream once Open has returned.
 */
#include "FWMovieFile.h"

#include "FWException.h"
#include "FWFileStream.h"
#include "FWResourceFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kMovieAtom = FWResMakeType("moov");
constexpr uint32_t kMovieHeader = FWResMakeType("mvhd");
constexpr uint32_t kTrackAtom = FWResMakeType("trak");
constexpr uint32_t kTrackHeader = FWResMakeType("tkhd");
constexpr uint32_t kMediaAtom = FWResMakeType("mdia");
constexpr uint32_t kHandler = FWResMakeType("hdlr");
constexpr uint32_t kMediaInfo = FWResMakeType("minf");
constexpr uint32_t kSampleTable = FWResMakeType("stbl");
constexpr uint32_t kSampleDescriptions = FWResMakeType("stsd");

// Where the fields lie in the payloads (after a version byte and three flag bytes; the
// version-1 headers hold 64-bit times and durations).
constexpr int64_t kMovieMatrixAt[2] = {36, 48};
constexpr int64_t kTrackMatrixAt[2] = {40, 52};
constexpr int64_t kMatrixBytes = 36;
constexpr int64_t kTrackSizeBytes = 8;
constexpr int64_t kHandlerSubtypeAt = 8;
// In a video sample description, counted from the start of its entry (size and format
// first): the depth after the compressor's 32-byte name.
constexpr int64_t kVideoDepthAt = 82;

// 16.16 fixed point; the cast to signed comes first so that negatives survive: 0x00018000 gives
// 1.5 and 0xFFFF8000 gives -0.5.
double Fixed16(uint32_t value)
{
    return static_cast<int32_t>(value) / 65536.0;
}

// Clamps to -32768..32767 before rounding, so an outsized edge such as 40000 becomes 32767 instead
// of wrapping in the cast.
int16_t ToEdge(double value)
{
    const double limit = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(std::lround(std::max(-limit - 1, std::min(value, limit))));
}

void GoTo(FWStream& stream, int64_t position)
{
    // Atoms are checked against the file's size, which a stream position holds.
    stream.SetPosition(static_cast<int32_t>(position));
}

} // namespace

struct FWMovieFile::Atom {
    uint32_t type = 0;
    int64_t start = 0;  // the payload's first byte
    int64_t end = 0;    // one past the atom's last byte

    int64_t Size() const { return end - start; }

    // The header of the atom at `at`, which must end by `limit`: false when none fits.
    bool Read(FWStream& stream, int64_t at, int64_t limit)
    {
        if (limit - at < 8)
            return false;
        GoTo(stream, at);
        uint64_t size = stream.ReadULong();
        type = stream.ReadULong();
        int64_t header = 8;
        if (size == 1) {
            if (limit - at < 16)
                return false;
            const uint64_t high = stream.ReadULong();
            size = high << 32 | stream.ReadULong();
            header = 16;
            // A high word with its top bit set would turn negative as an int64_t.
            if (high > 0x7FFFFFFF)
                return false;
        } else if (size == 0) {
            size = static_cast<uint64_t>(limit - at);
        }
        // A size below its own header is refused, which also keeps a walk moving: an accepted atom
        // ends at least 8 bytes past its start. With 100 bytes left, sizes 4 and 101 fail and 100
        // passes.
        if (size < static_cast<uint64_t>(header) || size > static_cast<uint64_t>(limit - at))
            return false;
        start = at + header;
        end = at + static_cast<int64_t>(size);
        return true;
    }
};

namespace {

// Calls f for each atom inside [start, end), in order, until one does not fit.
template <typename Atom, typename F>
void ForEachAtom(FWStream& stream, int64_t start, int64_t end, F f)
{
    Atom atom;
    // Read seeks by itself, so f may leave the stream anywhere. The walk also stops when fewer
    // than 8 bytes remain.
    for (int64_t at = start; atom.Read(stream, at, end); at = atom.end)
        f(atom);
}

} // namespace

FWMovieFile::FWMovieFile() = default;

bool FWMovieFile::Open(const FWFilePath& path)
{
    fMovieMatrix = Matrix();
    fTracks.clear();
    try {
        FWFileStream stream(FWStream::kReadOnly, FWStream::kBigEndian, path);
        bool found = false;
        ForEachAtom<Atom>(stream, 0, stream.GetStreamSize(), [&](const Atom& atom) {
            if (!found && atom.type == kMovieAtom) {
                found = true;
                ReadMovie(stream, atom);
            }
        });
        return found;
    } catch (const FWException&) {
        // An exception may strike halfway, after some tracks were stored; dropping them keeps a
        // false answer from coming with partial data.
        fMovieMatrix = Matrix();
        fTracks.clear();
        return false;
    }
}

namespace {

template <typename Matrix>
void ReadMatrix(FWStream& stream, Matrix& m)
{
    // a, b, u, c, d, v, x, y, w: the third column (u, v, w) only matters for perspective,
    // which no movie uses for its picture.
    m.a = Fixed16(stream.ReadULong());
    m.b = Fixed16(stream.ReadULong());
    stream.ReadULong();
    m.c = Fixed16(stream.ReadULong());
    m.d = Fixed16(stream.ReadULong());
    stream.ReadULong();
    m.tx = Fixed16(stream.ReadULong());
    m.ty = Fixed16(stream.ReadULong());
    stream.ReadULong();
}

// The version byte of a header: 0 or 1; anything else is a header this reader does not
// know (-1).
int32_t HeaderVersion(FWStream& stream, int64_t at)
{
    GoTo(stream, at);
    const uint8_t version = stream.ReadUChar();
    return version <= 1 ? version : -1;
}

} // namespace

void FWMovieFile::ReadMovie(FWStream& stream, const Atom& movie)
{
    ForEachAtom<Atom>(stream, movie.start, movie.end, [&](const Atom& atom) {
        if (atom.type == kMovieHeader && atom.Size() >= 1) {
            const int32_t version = HeaderVersion(stream, atom.start);
            // Version 0 needs 36 + 36 = 72 payload bytes, version 1 needs 48 + 36 = 84; a shorter
            // header leaves the matrix as it was.
            if (version >= 0 && atom.Size() >= kMovieMatrixAt[version] + kMatrixBytes) {
                GoTo(stream, atom.start + kMovieMatrixAt[version]);
                ReadMatrix(stream, fMovieMatrix);
            }
        } else if (atom.type == kTrackAtom) {
            Track track;
            ReadTrack(stream, atom, track);
            // Stored even when no header was usable, so track numbers follow the order of the
            // track atoms in the file.
            fTracks.push_back(track);
        }
    });
}

void FWMovieFile::ReadTrack(FWStream& stream, const Atom& trackAtom, Track& track)
{
    ForEachAtom<Atom>(stream, trackAtom.start, trackAtom.end, [&](const Atom& atom) {
        if (atom.type == kTrackHeader && !track.hasHeader && atom.Size() >= 4) {
            const int32_t version = HeaderVersion(stream, atom.start);
            const uint32_t flags = static_cast<uint32_t>(stream.ReadUChar()) << 16 |
                                   static_cast<uint32_t>(stream.ReadUShort());
            // Version 0 needs 40 + 36 + 8 = 84 bytes, version 1 needs 96. The return leaves only
            // the lambda: hasHeader stays false and a later track header can still be used.
            if (version < 0 ||
                atom.Size() < kTrackMatrixAt[version] + kMatrixBytes + kTrackSizeBytes)
                return;
            track.hasHeader = true;
            track.enabled = (flags & 1) != 0;
            GoTo(stream, atom.start + kTrackMatrixAt[version]);
            ReadMatrix(stream, track.matrix);
            track.width = Fixed16(stream.ReadULong());
            track.height = Fixed16(stream.ReadULong());
        } else if (atom.type == kMediaAtom) {
            ReadMedia(stream, atom, track);
        }
    });
}

void FWMovieFile::ReadMedia(FWStream& stream, const Atom& media, Track& track)
{
    ForEachAtom<Atom>(stream, media.start, media.end, [&](const Atom& atom) {
        if (atom.type == kHandler && !track.hasMediaType &&
            atom.Size() >= kHandlerSubtypeAt + 4) {
            GoTo(stream, atom.start + kHandlerSubtypeAt);
            track.mediaType = stream.ReadULong();
            track.hasMediaType = true;
        } else if (atom.type == kMediaInfo) {
            ForEachAtom<Atom>(stream, atom.start, atom.end, [&](const Atom& info) {
                if (info.type != kSampleTable)
                    return;
                ForEachAtom<Atom>(stream, info.start, info.end, [&](const Atom& table) {
                    if (table.type != kSampleDescriptions || track.hasDepth || table.Size() < 8)
                        return;
                    // The payload starts with version and flags (4 bytes), then the entry count (4
                    // bytes), so the first entry begins at byte 8.
                    GoTo(stream, table.start + 4);
                    if (stream.ReadULong() == 0)
                        return;
                    // The first entry is an atom of its own: its size bounds what is read.
                    Atom entry;
                    if (!entry.Read(stream, table.start + 8, table.end))
                        return;
                    // entry.start lies past the entry's header, whereas kVideoDepthAt counts from
                    // the header's first byte.
                    const int64_t entryStart = table.start + 8;
                    // The entry needs 84 bytes, as the depth fills bytes 82 and 83. The media type
                    // is not consulted here, so callers that want video depths must check it
                    // themselves.
                    if (entry.end - entryStart < kVideoDepthAt + 2)
                        return;
                    GoTo(stream, entryStart + kVideoDepthAt);
                    track.depth = stream.ReadShort();
                    track.hasDepth = true;
                });
            });
        }
    });
}

FWRect FWMovieFile::GetBox() const
{
    // Keeps the initial zeros out of the union; otherwise a picture away from the origin would
    // have its box stretched to reach it.
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const Track& track : fTracks) {
        if (!track.hasHeader || !track.enabled || track.width <= 0 || track.height <= 0)
            continue;
        // All four corners are mapped because a matrix may turn or flip the picture: with a
        // quarter turn (a 0, b 1, c -1, d 0) 320 by 240 spans x -240..0 and y 0..320.
        const double corners[4][2] = {
            {0, 0}, {track.width, 0}, {0, track.height}, {track.width, track.height}};
        for (const auto& corner : corners) {
            const Matrix& t = track.matrix;
            const Matrix& m = fMovieMatrix;
            const double x = t.a * corner[0] + t.c * corner[1] + t.tx;
            const double y = t.b * corner[0] + t.d * corner[1] + t.ty;
            // The track's matrix applies first, then the movie's: a 320 by 240 track moved by (10,
            // 20) in a movie scaled by 2 gives the edges 20, 40, 660, 520.
            const double mx = m.a * x + m.c * y + m.tx;
            const double my = m.b * x + m.d * y + m.ty;
            if (!any) {
                left = right = mx;
                top = bottom = my;
                any = true;
            } else {
                left = std::min(left, mx);
                right = std::max(right, mx);
                top = std::min(top, my);
                bottom = std::max(bottom, my);
            }
        }
    }
    if (!any)
        return FWRect();
    return FWRect(ToEdge(left), ToEdge(top), ToEdge(right), ToEdge(bottom));
}

bool FWMovieFile::GetMediaType(int32_t track, uint32_t& type) const
{
    // Tracks count from 1 while fTracks counts from 0; the range test must come first because it
    // guards the index. On false, type is left untouched.
    if (track < 1 || track > CountTracks() || !fTracks[track - 1].hasMediaType)
        return false;
    type = fTracks[track - 1].mediaType;
    return true;
}

bool FWMovieFile::GetFirstSampleDepth(int32_t track, int16_t& depth) const
{
    if (track < 1 || track > CountTracks() || !fTracks[track - 1].hasDepth)
        return false;
    depth = fTracks[track - 1].depth;
    return true;
}
