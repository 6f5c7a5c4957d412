#ifndef GLOBALSERIALSTREAM_H
#define GLOBALSERIALSTREAM_H

#include "SerialStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The serial stream that numbers every view written or referenced and, on reading, turns
// the numbers back into views in a fix-up pass. The record begins with a version byte (1)
// and the count of serial indices in use plus one; a writer patches the count with Finish.
//
// A stored index that is 0, negative or beyond the count, or whose view never registered,
// resolves to null: the caller treats that as no object.
class GlobalSerialStream : public SerialStream {
public:
    // Both write or read the header; a header that cannot be read throws the stream's
    // exception, and so does a count that is negative or larger than the rest of the
    // stream could reference (FWReadFailedException).
    GlobalSerialStream(const FWFilePath& path, int32_t direction, int32_t format);
    GlobalSerialStream(const void* data, int32_t size, int32_t direction);
    GlobalSerialStream(std::nullptr_t, int32_t size, int32_t direction)
        : GlobalSerialStream(static_cast<const void*>(nullptr), size, direction) {}
    GlobalSerialStream(const char*, int32_t, int32_t) = delete;
    ~GlobalSerialStream() override;

    void WriteReference(FWView* view) override;
    FWView* ReadReference() override;
    bool IsUnresolved(const void* value) override;
    FWView* Resolve(const void* value) override;
    void ObjectHook(FWView* view) override;
    int32_t ValueHook() override;
    void Register(FWView* view) override;

    // Writing: patches the count into the header. Call after the last object.
    void Finish();

    // Writing: the next index to hand out. Reading: the number of table entries.
    int32_t GetCount() const { return fCount; }

private:
    void StartStream();

    int32_t fCountPosition;
    int32_t fCount;
    std::vector<FWView*> fTable;
};

#endif
