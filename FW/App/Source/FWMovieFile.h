#ifndef FWMOVIEFILE_H
#define FWMOVIEFILE_H

#include "FWRect.h"

#include <cstdint>
#include <vector>

class FWFilePath;
class FWStream;

// The little of a movie file that its bounds and depth need, read from its atoms (a 32-bit
// size that counts the whole atom, a four-character type, then the payload; a size of 1
// means a 64-bit size follows, 0 means "to the end of what holds it"). Only the movie atom
// is read; the media data is never touched. An atom that claims more bytes than hold it
// ends the walk of that level, so damaged files give what they hold up to the damage.
class FWMovieFile {
public:
    FWMovieFile();

    // False when the file does not open or holds no movie atom; the stream's exceptions
    // never escape.
    bool Open(const FWFilePath& path);

    // The union of the enabled tracks' rectangles, each through its track's matrix and the
    // movie's; empty when no enabled track has a picture.
    FWRect GetBox() const;
    int32_t CountTracks() const { return static_cast<int32_t>(fTracks.size()); }
    // Of track 1..CountTracks: the media handler's type ('vide' for video); false when the
    // track has no media handler.
    bool GetMediaType(int32_t track, uint32_t& type) const;
    // Of track 1..CountTracks: the depth its first sample description gives (a video
    // description's depth field); false when there is none.
    bool GetFirstSampleDepth(int32_t track, int16_t& depth) const;

private:
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    struct Track {
        bool hasHeader = false;
        bool enabled = false;
        Matrix matrix;
        double width = 0;
        double height = 0;
        bool hasMediaType = false;
        uint32_t mediaType = 0;
        bool hasDepth = false;
        int16_t depth = 0;
    };
    struct Atom;

    void ReadMovie(FWStream& stream, const Atom& movie);
    void ReadTrack(FWStream& stream, const Atom& trackAtom, Track& track);
    void ReadMedia(FWStream& stream, const Atom& media, Track& track);

    Matrix fMovieMatrix;
    std::vector<Track> fTracks;
};

#endif
