#include "SerialStream.h"

namespace {

constexpr int32_t kPackedFormat = 0;

// Views keep the generation of the stream that last numbered them, and a view that was
// never numbered holds 0; skipping 0 when the counter wraps keeps such a view from
// passing for one already numbered by the current stream.
uint16_t gSerialGeneration = 0;

uint16_t NextGeneration()
{
    ++gSerialGeneration;
    if (gSerialGeneration == 0) ++gSerialGeneration;
    return gSerialGeneration;
}

int32_t FileMode(int32_t direction)
{
    return direction == SerialStream::kWriting ? 1 : 0;
}

}  // namespace

SerialStream::SerialStream(const FWFilePath& path, int32_t direction, int32_t format)
    : FWIOStream(path, FileMode(direction), format),
      fDirection(direction),
      fRecordVersion(0),
      fGeneration(NextGeneration())
{
}

SerialStream::SerialStream(const void* data, int32_t size, int32_t direction)
    : FWIOStream(data, size, kPackedFormat),
      fDirection(direction),
      fRecordVersion(0),
      fGeneration(NextGeneration())
{
}

SerialStream::~SerialStream() = default;

void SerialStream::WriteReference(FWView*) {}

FWView* SerialStream::ReadReference() { return nullptr; }

bool SerialStream::IsUnresolved(const void*) { return false; }

FWView* SerialStream::Resolve(const void*) { return nullptr; }

void SerialStream::ObjectHook(FWView*) {}

int32_t SerialStream::ValueHook() { return 0; }

void SerialStream::Register(FWView*) {}

void SerialStream::WriteVersion(const char* className, char version)
{
    WriteChar(version);
    BeginClass(className);
}

char SerialStream::ReadVersion(const char* className)
{
    const char version = ReadChar();
    BeginClass(className);
    return version;
}

void SerialStream::BeginClass(const char*) {}

void SerialStream::EndClass(const char*, const void*, int32_t) {}
