#include "GlobalSerialStream.h"

#include "FWStreamExceptions.h"
#include "FWView.h"

#include <cstdint>

namespace {

constexpr char kStreamVersion = 1;

uintptr_t ValueOf(const void* value)
{
    return reinterpret_cast<uintptr_t>(value);
}

}  // namespace

GlobalSerialStream::GlobalSerialStream(const FWFilePath& path, int32_t direction, int32_t format)
    : SerialStream(path, direction, format), fCountPosition(0), fCount(1)
{
    StartStream();
}

GlobalSerialStream::GlobalSerialStream(const void* data, int32_t size, int32_t direction)
    : SerialStream(data, size, direction), fCountPosition(0), fCount(1)
{
    StartStream();
}

GlobalSerialStream::~GlobalSerialStream() = default;

void GlobalSerialStream::StartStream()
{
    if (GetDirection() == kWriting) {
        WriteChar(kStreamVersion);
        fCountPosition = BeginSizedBlock();
    } else if (GetDirection() == kReading) {
        ReadChar();
        const int32_t count = ReadLong();
        // The count sizes an allocation, so a corrupt one must not ask for more entries
        // than the rest of the record could ever name: every index in use is stored in it
        // at least once, and each takes more than a byte.
        const int32_t rest = GetSize() - GetPosition();
        if (count < 0 || count - 1 > rest) throw FWReadFailedException();
        fCount = count;
        fTable.assign(static_cast<size_t>(count), nullptr);
    }
}

void GlobalSerialStream::WriteReference(FWView* view)
{
    Register(view);
    WriteLong(view ? view->GetSerialIndex() : 0);
}

FWView* GlobalSerialStream::ReadReference()
{
    const int32_t index = ReadLong();
    // A negative index names no object; turning it into an odd value could wrap around
    // on a 32-bit machine and name a real table entry.
    if (index <= 0) return nullptr;
    return reinterpret_cast<FWView*>(uintptr_t(uint32_t(index)) * 2 + 1);
}

bool GlobalSerialStream::IsUnresolved(const void* value)
{
    return (ValueOf(value) & 1) != 0;
}

FWView* GlobalSerialStream::Resolve(const void* value)
{
    if (!IsUnresolved(value)) return nullptr;
    const uintptr_t index = ValueOf(value) >> 1;
    if (index == 0 || index >= fTable.size()) return nullptr;
    return fTable[index];
}

void GlobalSerialStream::ObjectHook(FWView*) {}

int32_t GlobalSerialStream::ValueHook() { return 0; }

void GlobalSerialStream::Register(FWView* view)
{
    if (!view) return;
    if (GetDirection() == kReading) {
        const int32_t index = view->GetSerialIndex();
        if (index > 0 && static_cast<size_t>(index) < fTable.size()) fTable[index] = view;
    } else if (GetDirection() == kWriting) {
        if (view->GetSerialStamp() == GetGeneration()) return;
        view->SetSerialIndex(fCount++);
        view->SetSerialStamp(GetGeneration());
    }
}

void GlobalSerialStream::Finish()
{
    if (GetDirection() == kWriting) PatchLong(fCountPosition, fCount);
}
