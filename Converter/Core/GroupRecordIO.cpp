/*
 * Moves group records between memory and the big-endian model format, field by field, so struct
 * padding and host byte order do not reach the file. The readers pass each field through
 * ChunkFields, which counts down the chunk size and stops at the first field that does not fit;
 * the writers emit the id, the fixed size and then the fields. Both sides must list the fields in
 * the same order. Matrices go through the 96-bit extended helpers, and runs of words through
 * ReadLongs and WriteLongs.
 */
#include "GroupRecordIO.h"

#include <cmath>
#include <cstring>

#include "ExtendedReal.h"
#include "InputBuffer.h"
#include "OutputBuffer.h"

namespace {

// Copies the bits through memcpy, since reading a float through an integer pointer would break the
// aliasing rules. 1.0f gives 0x3F800000.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Each word is put into host order and then copied in by memcpy, so the target may hold integers
// or floats and needs no particular alignment.
void ReadLongs(void* values, int count)
{
    unsigned char* out = static_cast<unsigned char*>(values);
    for (int i = 0; i < count; ++i) {
        const uint32_t word = ReadUInt32BE();
        std::memcpy(out + 4 * i, &word, sizeof word);
    }
}

void WriteLongs(const void* values, int count)
{
    const unsigned char* in = static_cast<const unsigned char*>(values);
    for (int i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, in + 4 * i, sizeof word);
        WriteLongBE(static_cast<int32_t>(word));
    }
}

// WriteLongBE takes a signed word; the cast keeps all 32 bits, so a colour such as 0xFFFFFFFF is
// written unchanged.
void WriteWord(uint32_t word)
{
    WriteLongBE(static_cast<int32_t>(word));
}

void WriteSingle(float value)
{
    WriteWord(FloatBits(value));
}

// Reads one field of a chunk of which *remaining bytes are left, when the field fits whole.
// Once a field does not fit, no later field is read either.
class ChunkFields {
public:
    explicit ChunkFields(int32_t size) : fRemaining(size) {}

    // Reserves width bytes and says whether the caller may read them. Stopping is permanent: with
    // 30 bytes left, the 32-byte name is refused, and the 4-byte time stamp after it is refused
    // too, although it would fit. Otherwise later fields would be read from the wrong offset. A
    // negative chunk size refuses the first field.
    bool Take(int32_t width)
    {
        if (fStopped || fRemaining < width) {
            fStopped = true;
            return false;
        }
        fRemaining -= width;
        return true;
    }

    void Int32(int32_t* field)
    {
        if (Take(4))
            *field = ReadInt32BE();
    }

    void UInt32(uint32_t* field)
    {
        if (Take(4))
            *field = ReadUInt32BE();
    }

    void UInt16(uint16_t* field)
    {
        if (Take(2))
            *field = ReadUInt16BE();
    }

    void Single(float* field)
    {
        if (Take(4))
            *field = BitsFloat(ReadUInt32BE());
    }

    void Matrix(ModelMatrix* field)
    {
        // Sixteen elements of 12 bytes. A matrix is taken whole or not at all, so it cannot end up
        // half old and half new.
        if (Take(192))
            ReadMatrix96(field);
    }

    // Leaves the input at the end of the chunk, ready for whatever follows. After a refused field,
    // the bytes that were too few for it are skipped here.
    void SkipRest()
    {
        if (fRemaining > 0)
            SkipInput(fRemaining);
    }

private:
    int32_t fRemaining;
    bool fStopped = false;
};

} // namespace

// Fields missing from a short chunk keep their values, so the caller should initialise the record
// first, for instance with InitGroupInformation.
void ReadGroupInformation(GroupInformation* information, int32_t chunkSize)
{
    ChunkFields fields(chunkSize);
    fields.Int32(&information->coordinateCount);
    fields.Int32(&information->polygonCount);
    fields.Int32(&information->thirdCount);
    // The six bounds count as one field of 24 bytes: all are read or none.
    if (fields.Take(24))
        ReadSixLongsBE(information->localBounds);
    fields.UInt32(&information->flags);
    if (fields.Take(32)) {
        ReadBytes(information->name, 32);
        // The length byte comes from the file and can be as high as 255, while the field holds 31
        // characters after it.
        if (information->name[0] > 31)
            information->name[0] = 31;
    }
    fields.UInt32(&information->timeStamp);
    if (fields.Take(2))
        information->groupNumber = ReadInt16BE();
    fields.Matrix(&information->positionMatrix);
    fields.Matrix(&information->normalMatrix);
    fields.Matrix(&information->thirdMatrix);
    fields.Matrix(&information->fourthMatrix);
    fields.Int32(&information->childCount);
    fields.Int32(&information->descendantCount);
    fields.Int32(&information->lastWord);
    fields.SkipRest();
}

void WriteGroupInformation(const GroupInformation* information)
{
    WriteWord(kGroupInformationChunkID);
    // The size counts the body only, without the 8 bytes of id and size: 78 bytes up to the group
    // number, 4 x 192 for the matrices and 12 for the last three words make 858. A change to the
    // fields must change the constant as well.
    WriteLongBE(kGroupInformationChunkSize);
    WriteInt32BE(information->coordinateCount);
    WriteInt32BE(information->polygonCount);
    WriteInt32BE(information->thirdCount);
    WriteSixLongsBE(information->localBounds);
    WriteWord(information->flags);
    WriteRaw(information->name, 32);
    WriteWord(information->timeStamp);
    WriteInt16BE(information->groupNumber);
    WriteMatrix96(&information->positionMatrix);
    WriteMatrix96(&information->normalMatrix);
    WriteMatrix96(&information->thirdMatrix);
    WriteMatrix96(&information->fourthMatrix);
    WriteInt32BE(information->childCount);
    WriteInt32BE(information->descendantCount);
    WriteInt32BE(information->lastWord);
}

// Here each array element is a field of its own, so a short chunk can end inside values5to11 or
// values13to19 and leave the remaining elements as they were.
void ReadGroupAttributes(GroupAttributes* attributes, int32_t chunkSize)
{
    ChunkFields fields(chunkSize);
    fields.UInt16(&attributes->flags);
    fields.UInt32(&attributes->groupColour);
    fields.UInt32(&attributes->colour2);
    fields.UInt32(&attributes->colour3);
    fields.Single(&attributes->value1);
    fields.UInt32(&attributes->levelColour1);
    fields.Single(&attributes->value2);
    fields.UInt32(&attributes->levelColour2);
    fields.UInt32(&attributes->levelColour3);
    fields.Single(&attributes->value3);
    fields.Single(&attributes->value4);
    fields.UInt32(&attributes->levelColour4);
    fields.UInt32(&attributes->colour4);
    for (float& value : attributes->values5to11)
        fields.Single(&value);
    fields.UInt16(&attributes->secondFlags);
    fields.UInt32(&attributes->levelColour5);
    fields.Single(&attributes->value12);
    fields.UInt32(&attributes->levelColour6);
    for (float& value : attributes->values13to19)
        fields.Single(&value);
    fields.SkipRest();
}

void WriteGroupAttributes(const GroupAttributes* attributes)
{
    WriteWord(kGroupAttributesChunkID);
    // Two 16-bit flag words and 29 words of 32 bits: 4 + 116 = 120 bytes.
    WriteLongBE(kGroupAttributesChunkSize);
    WriteUInt16BE(attributes->flags);
    WriteWord(attributes->groupColour);
    WriteWord(attributes->colour2);
    WriteWord(attributes->colour3);
    WriteSingle(attributes->value1);
    WriteWord(attributes->levelColour1);
    WriteSingle(attributes->value2);
    WriteWord(attributes->levelColour2);
    WriteWord(attributes->levelColour3);
    WriteSingle(attributes->value3);
    WriteSingle(attributes->value4);
    WriteWord(attributes->levelColour4);
    WriteWord(attributes->colour4);
    for (float value : attributes->values5to11)
        WriteSingle(value);
    WriteUInt16BE(attributes->secondFlags);
    WriteWord(attributes->levelColour5);
    WriteSingle(attributes->value12);
    WriteWord(attributes->levelColour6);
    for (float value : attributes->values13to19)
        WriteSingle(value);
}

double ReadExtended96()
{
    uint8_t file[kExtended96Size];
    ReadBytes(file, kExtended96Size);
    uint8_t memory[kExtended96Size];
    // Reversing all twelve bytes turns the file layout into the memory layout: the sign and
    // exponent, bytes 0 and 1 of the file, land in bytes 11 and 10.
    for (int i = 0; i < kExtended96Size; ++i)
        memory[i] = file[kExtended96Size - 1 - i];
    const double value = Extended96ToDouble(memory);
    // Keeps infinities out of the matrices, where they would spread through later arithmetic.
    return std::isfinite(value) ? value : 0.0;
}

// Mirrors ReadExtended96: the number is built in memory order and WriteReversed puts its last byte
// first.
void WriteExtended96(double value)
{
    uint8_t memory[kExtended96Size];
    DoubleToExtended96(value, memory);
    WriteReversed(memory, kExtended96Size);
}

// Reads all 192 bytes without a size check; ChunkFields::Matrix makes that check for chunks.
void ReadMatrix96(ModelMatrix* matrix)
{
    for (auto& row : matrix->m) {
        for (double& element : row)
            element = ReadExtended96();
    }
}

void WriteMatrix96(const ModelMatrix* matrix)
{
    for (const auto& row : matrix->m) {
        for (double element : row)
            WriteExtended96(element);
    }
}

// The caller provides room for count x 4 bytes, here 12.
void ReadThreeLongsBE(void* values)
{
    ReadLongs(values, 3);
}

void ReadSixLongsBE(void* values)
{
    ReadLongs(values, 6);
}

void ReadNineLongsBE(void* values)
{
    ReadLongs(values, 9);
}

void WriteThreeLongsBE(const void* values)
{
    WriteLongs(values, 3);
}

void WriteSixLongsBE(const void* values)
{
    WriteLongs(values, 6);
}

void WriteNineLongsBE(const void* values)
{
    WriteLongs(values, 9);
}

void CopyVertexBasis(float target[9], const float source[9])
{
    std::memcpy(target, source, 9 * sizeof(float));
}
