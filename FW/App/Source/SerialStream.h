#ifndef SERIALSTREAM_H
#define SERIALSTREAM_H

#include "FWIOStream.h"

#include <cstddef>
#include <cstdint>

class FWView;

// The typed stream through which a tree of views is written as one record and read back.
// Each class level of a stored object starts with a one-byte class version; references
// between the objects of a record are serial indices. This class stores no references
// (every reference operation answers null, 0 or false); GlobalSerialStream does.
//
// While a record is read, a reference waits in the referring object's pointer field as
// the odd value 2 * index + 1 until the fix-up pass resolves it: real objects are at least
// 2-aligned, so the two can never be confused.
class SerialStream : public FWIOStream {
public:
    enum Direction : int32_t { kWriting = 0, kReading = 1 };

    SerialStream(const FWFilePath& path, int32_t direction, int32_t format);
    // A stream on a copy of size bytes, in the packed big-endian format 0.
    SerialStream(const void* data, int32_t size, int32_t direction);
    SerialStream(std::nullptr_t, int32_t size, int32_t direction)
        : SerialStream(static_cast<const void*>(nullptr), size, direction) {}
    // A text would otherwise silently pick the memory form: name a file with FWFilePath,
    // bytes with a const void*.
    SerialStream(const char*, int32_t, int32_t) = delete;
    ~SerialStream() override;

    virtual void WriteReference(FWView* view);
    virtual FWView* ReadReference();
    virtual bool IsUnresolved(const void* value);
    virtual FWView* Resolve(const void* value);
    // Reserved for a stream that wants to hear of each object or to answer a number of
    // its own; neither stream here does.
    virtual void ObjectHook(FWView* view);
    virtual int32_t ValueHook();
    // Writing: gives the view its index for this stream. Reading: makes the view the
    // target of references to its index.
    virtual void Register(FWView* view);

    void WriteVersion(const char* className, char version);
    char ReadVersion(const char* className);
    // Class names and sizes are not stored in this binary form.
    void BeginClass(const char* className);
    void EndClass(const char* className, const void* object, int32_t size);

    int32_t GetDirection() const { return fDirection; }
    // The serial generation this stream was given: every stream construction in the
    // process takes the next value of one 16-bit counter.
    uint16_t GetGeneration() const { return fGeneration; }
    void SetRecordVersion(int32_t version) { fRecordVersion = version; }
    int32_t GetRecordVersion() const { return fRecordVersion; }

private:
    int32_t fDirection;
    int32_t fRecordVersion;
    uint16_t fGeneration;
};

#endif
