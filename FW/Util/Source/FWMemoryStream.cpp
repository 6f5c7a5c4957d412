#include "FWMemoryStream.h"

#include "FWStreamExceptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kDefaultGrowth = 1024;
constexpr uint64_t kMaxSize = std::numeric_limits<int32_t>::max();

} // namespace

FWMemoryStream::FWMemoryStream(int32_t mode, int32_t byteOrder)
    : FWMemoryStream(mode, byteOrder, nullptr, 0)
{
}

FWMemoryStream::FWMemoryStream(int32_t mode, int32_t byteOrder, const void* bytes,
                               int32_t count)
    : FWStream(mode, byteOrder),
      fData(nullptr),
      fSize(0),
      fCapacity(0),
      fGrowth(kDefaultGrowth),
      fPosition(0)
{
    const uint32_t size = count > 0 ? static_cast<uint32_t>(count) : 0;
    const uint64_t capacity = RoundUp(size);
    if (capacity > kMaxSize)
        throw FWWriteFailedException();
    fData = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
    if (!fData)
        throw FWWriteFailedException();
    // Without bytes to copy the content is zeros, never whatever the heap held.
    if (bytes)
        std::memcpy(fData, bytes, size);
    else
        std::memset(fData, 0, size);
    fSize = size;
    fCapacity = static_cast<int32_t>(capacity);
}

FWMemoryStream::~FWMemoryStream()
{
    std::free(fData);
}

uint64_t FWMemoryStream::RoundUp(uint64_t n) const
{
    const uint64_t step = static_cast<uint64_t>(fGrowth);
    if (n == 0)
        return step;
    return (n + step - 1) / step * step;
}

void FWMemoryStream::Read(void* buffer, int32_t count)
{
    CheckReadAccess();
    // Compared as a remainder, so that no huge count can wrap the sum around.
    if (count < 0 || static_cast<uint32_t>(count) > fSize - fPosition)
        throw FWReadFailedException();
    if (count == 0)
        return;
    std::memcpy(buffer, fData + fPosition, static_cast<size_t>(count));
    fPosition += static_cast<uint32_t>(count);
}

void FWMemoryStream::Write(const void* buffer, int32_t count)
{
    CheckWriteAccess();
    if (count < 0)
        throw FWWriteFailedException();
    if (count == 0)
        return;
    const uint64_t end = static_cast<uint64_t>(fPosition) + static_cast<uint64_t>(count);
    if (end > fSize) {
        if (end > kMaxSize || !SetSize(static_cast<uint32_t>(end)))
            throw FWWriteFailedException();
    }
    std::memcpy(fData + fPosition, buffer, static_cast<size_t>(count));
    fPosition += static_cast<uint32_t>(count);
}

int32_t FWMemoryStream::GetPosition()
{
    return static_cast<int32_t>(fPosition);
}

void FWMemoryStream::SetPosition(int32_t position)
{
    if (position < 0 || static_cast<uint32_t>(position) > fSize)
        throw FWSetPositionFailedException();
    fPosition = static_cast<uint32_t>(position);
}

int32_t FWMemoryStream::GetStreamSize()
{
    return static_cast<int32_t>(fSize);
}

bool FWMemoryStream::SetSize(uint32_t size)
{
    if (size > kMaxSize)
        return false;
    const uint64_t capacity = RoundUp(size);
    if (capacity > kMaxSize)
        return false;
    if (capacity != static_cast<uint64_t>(fCapacity)) {
        unsigned char* data =
            static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
        if (!data)
            return false;
        std::memcpy(data, fData, std::min(size, fSize));
        std::free(fData);
        fData = data;
        fCapacity = static_cast<int32_t>(capacity);
    }
    // Bytes that a growth exposes read as zeros, not as what the heap or an earlier,
    // longer content left there.
    if (size > fSize)
        std::memset(fData + fSize, 0, size - fSize);
    fSize = size;
    // Every read and write measures from the position, which must stay within the data.
    fPosition = std::min(fPosition, fSize);
    return true;
}

void FWMemoryStream::SetGrowth(int32_t step)
{
    if (step <= 0)
        return;
    const int32_t oldGrowth = fGrowth;
    fGrowth = step;
    // The buffer must always be a whole number of steps; keep the old step if it is not.
    if (!SetSize(fSize))
        fGrowth = oldGrowth;
}
