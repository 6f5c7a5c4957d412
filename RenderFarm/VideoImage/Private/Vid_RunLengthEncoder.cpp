/*
 * Packs a frame's units into run and literal packets and gathers them for large stream writes. Add
 * lengthens the current run or closes it; CloseRun writes a run packet or hands short runs to the
 * literals. Reset must precede each frame and Finish must end it, since a run, literals and output
 * may still be pending.
 */
#include "Vid_RunLengthEncoder.h"

#include "Strm_Stream.h"

#include <cstring>

namespace {

constexpr int32_t kMostLiterals = 128;
constexpr uint32_t kLongestRun = 128;
constexpr size_t kOutputChunk = 64 * 1024;

} // namespace

Vid_RunLengthEncoder::Vid_RunLengthEncoder(Quarrix::Strm_Stream& stream)
    : fStream(stream),
      fUnitSize(1),
      fCompression(1),
      fLiterals{},
      fLiteralCount(0),
      fRunValue{},
      fRunLength(0),
      fByteCount(0)
{
}

void Vid_RunLengthEncoder::Reset(int32_t unitSize, int32_t compression)
{
    fUnitSize = unitSize;
    fCompression = compression;
    fLiteralCount = 0;
    fRunLength = 0;
    fByteCount = 0;
    fOutput.clear();
}

void Vid_RunLengthEncoder::Emit(const uint8_t* bytes, uint32_t count)
{
    fOutput.insert(fOutput.end(), bytes, bytes + count);
    // Counts bytes still waiting in fOutput as well.
    fByteCount += count;
    if (fOutput.size() >= kOutputChunk)
        FlushOutput();
}

void Vid_RunLengthEncoder::FlushOutput()
{
    if (!fOutput.empty())
        fStream.Write(fOutput.data(), static_cast<uint32_t>(fOutput.size()));
    fOutput.clear();
}

void Vid_RunLengthEncoder::Add(const uint8_t* unit)
{
    const size_t size = static_cast<size_t>(fUnitSize);
    if (fCompression == 0) {
        Emit(unit, static_cast<uint32_t>(size));
        return;
    }
    if (fRunLength > 0 && std::memcmp(unit, fRunValue, size) == 0) {
        ++fRunLength;
        return;
    }
    if (fRunLength > 0)
        CloseRun();
    std::memcpy(fRunValue, unit, size);
    fRunLength = 1;
}

void Vid_RunLengthEncoder::AddLiteral(const uint8_t* unit)
{
    std::memcpy(&fLiterals[fLiteralCount * fUnitSize], unit, static_cast<size_t>(fUnitSize));
    if (++fLiteralCount == kMostLiterals)
        WriteLiterals();
}

void Vid_RunLengthEncoder::WriteLiterals()
{
    if (fLiteralCount == 0)
        return;
    // Counts 1 to 128 give headers 128 to 255, clear of the run headers 0 to 127.
    const uint8_t header = static_cast<uint8_t>(fLiteralCount + 127);
    Emit(&header, 1);
    Emit(fLiterals, static_cast<uint32_t>(fLiteralCount * fUnitSize));
    fLiteralCount = 0;
}

void Vid_RunLengthEncoder::CloseRun()
{
    uint32_t length = fRunLength;
    fRunLength = 0;
    if (length == 1 || (length == 2 && fLiteralCount > 0 && fUnitSize == 1)) {
        for (uint32_t i = 0; i < length; ++i)
            AddLiteral(fRunValue);
        return;
    }
    // Pending literals came before this run, so they go out first to keep the units in order.
    WriteLiterals();
    const uint32_t unitBytes = static_cast<uint32_t>(fUnitSize);
    // A run of 300 goes out as 128, 128 and 44, with headers 127, 127 and 43. The loop leaves 1 to
    // 128, so the last header never wraps.
    while (length > kLongestRun) {
        const uint8_t header = 127;
        Emit(&header, 1);
        Emit(fRunValue, unitBytes);
        length -= kLongestRun;
    }
    const uint8_t header = static_cast<uint8_t>(length - 1);
    Emit(&header, 1);
    Emit(fRunValue, unitBytes);
}

void Vid_RunLengthEncoder::Finish()
{
    if (fCompression != 0) {
        // The run closes first because it may add to the literals written next.
        if (fRunLength > 0)
            CloseRun();
        WriteLiterals();
    }
    FlushOutput();
}
