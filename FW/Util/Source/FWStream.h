#ifndef FWSTREAM_H
#define FWSTREAM_H

#include <cstdint>

// The framework's abstract byte stream. Concrete streams supply Read, Write and the three
// position operations; the typed readers and writers here convert between the machine's
// byte order and the order the stream carries.
class FWStream {
public:
    enum Mode : int32_t { kReadOnly = 0, kWriteOnly = 1, kReadWrite = 2 };
    enum ByteOrder : int32_t { kBigEndian = 0, kLittleEndian = 1, kNative = 2 };

    FWStream(int32_t mode, int32_t byteOrder) : fMode(mode), fByteOrder(byteOrder) {}
    virtual ~FWStream() = default;

    virtual void Read(void* buffer, int32_t count) = 0;
    virtual void Write(const void* buffer, int32_t count) = 0;
    virtual int32_t GetPosition() = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual int32_t GetStreamSize() = 0;

    virtual void WriteBoolean(bool value);
    virtual void WriteChar(char value);
    virtual void WriteUChar(unsigned char value);
    virtual void WriteSChar(signed char value);
    virtual void WriteShort(int16_t value);
    virtual void WriteUShort(uint16_t value);
    virtual void WriteLong(int32_t value);
    virtual void WriteULong(uint32_t value);
    virtual void WriteFloat(float value);
    virtual void WriteDouble(double value);
    virtual void WriteLongDouble(long double value);   // stored as an IEEE double

    virtual bool ReadBoolean();
    virtual char ReadChar();
    virtual unsigned char ReadUChar();
    virtual signed char ReadSChar();
    virtual int16_t ReadShort();
    virtual uint16_t ReadUShort();
    virtual int32_t ReadLong();
    virtual uint32_t ReadULong();
    virtual float ReadFloat();
    virtual double ReadDouble();
    virtual long double ReadLongDouble();

    int32_t GetMode() const { return fMode; }
    int32_t GetByteOrder() const { return fByteOrder; }

    void CheckReadAccess() const;
    void CheckWriteAccess() const;

private:
    int32_t fMode;
    int32_t fByteOrder;
};

// Byte order helpers.
int32_t FWNativeByteOrder();
bool FWNeedsSwap(int32_t byteOrder);
void FWSwapBytes(void* buffer, int32_t count);

// Position helpers on any stream.
void FWStreamSkip(FWStream& stream, int32_t count);
int32_t FWStreamBeginPlaceholder(FWStream& stream);
int32_t FWStreamBeginShortPlaceholder(FWStream& stream);
int32_t FWStreamBeginCharPlaceholder(FWStream& stream);
void FWStreamPatchLong(FWStream& stream, int32_t position, int32_t value);
void FWStreamPatchShort(FWStream& stream, int32_t position, int16_t value);
void FWStreamPatchChar(FWStream& stream, int32_t position, char value);
void FWStreamAlign(FWStream& stream, int32_t n);
int32_t FWStreamCopy(FWStream& source, FWStream& destination);

// Remembers a stream's position; when armed, puts the stream back there on destruction.
class FWStreamPositionSaver {
public:
    explicit FWStreamPositionSaver(FWStream& stream);
    ~FWStreamPositionSaver();
    void Arm() { fArmed = true; }

private:
    FWStreamPositionSaver(const FWStreamPositionSaver&) = delete;
    FWStreamPositionSaver& operator=(const FWStreamPositionSaver&) = delete;
    FWStream& fStream;
    int32_t fPosition;
    bool fArmed;
};

#endif
