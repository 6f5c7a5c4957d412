#ifndef QUARRIX_STRM_ENDIANSTREAM_H
#define QUARRIX_STRM_ENDIANSTREAM_H

#include <cstdint>

namespace Quarrix {

class Strm_Stream;

// Numbers on a stream in big-endian order (native flag 0) or in the machine's own,
// little-endian order (any other flag), for records that a partner writes in its own
// order. The stream is not owned.
class Strm_EndianStream {
public:
    Strm_EndianStream(Strm_Stream& stream, int32_t nativeOrder);

    void PutByte(uint8_t value);
    void PutShort(int16_t value);
    void PutLong(int32_t value);
    void PutFloat(float value);

    uint8_t GetByte();
    int16_t GetShort();
    int32_t GetLong();
    float GetFloat();

    Strm_Stream& GetStream() const { return fStream; }
    bool IsNativeOrder() const { return fNativeOrder != 0; }

private:
    void PutWord(uint32_t value);
    uint32_t GetWord();

    Strm_Stream& fStream;
    int32_t fNativeOrder;
};

} // namespace Quarrix

#endif
