#ifndef VID_RUNLENGTHENCODER_H
#define VID_RUNLENGTHENCODER_H

#include <cstdint>
#include <vector>

namespace Quarrix {
class Strm_Stream;
}

// The writer's half of the image files' run-length code. Runs of equal units become a header
// h below 128 and one unit (h + 1 copies); everything else gathers in a buffer of up to 128
// literal units, written as a header of count + 127 and the units. A run of one unit, or of
// two 1-byte units while literals are pending, costs less as literals and joins them. With
// compression 0 the units go out as they come. Units are written in the memory order of their
// bytes.
class Vid_RunLengthEncoder {
public:
    explicit Vid_RunLengthEncoder(Quarrix::Strm_Stream& stream);

    // Starts a frame: units of 1 or 4 bytes, compression 0 or 1.
    void Reset(int32_t unitSize, int32_t compression);
    void Add(const uint8_t* unit);
    // Closes the run and writes what is pending; the frame's bytes are all on the stream.
    void Finish();
    // Bytes produced for the frame so far.
    uint32_t GetByteCount() const { return fByteCount; }

    Vid_RunLengthEncoder(const Vid_RunLengthEncoder&) = delete;
    Vid_RunLengthEncoder& operator=(const Vid_RunLengthEncoder&) = delete;

private:
    void CloseRun();
    void AddLiteral(const uint8_t* unit);
    void WriteLiterals();
    void Emit(const uint8_t* bytes, uint32_t count);
    void FlushOutput();

    Quarrix::Strm_Stream& fStream;
    int32_t fUnitSize;
    int32_t fCompression;
    uint8_t fLiterals[128 * 4];
    int32_t fLiteralCount;
    uint8_t fRunValue[4];
    uint32_t fRunLength;
    uint32_t fByteCount;
    // Packets gather here and reach the stream in large writes.
    std::vector<uint8_t> fOutput;
};

#endif
