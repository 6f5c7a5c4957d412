/*
 * Turns the translation settings into a fixed byte layout and back, and passes that layout through
 * a stream as one block. A writer and a reader each keep a cursor that moves on by the size of
 * each value, so a field's place follows solely from the calls before it. The encoding and
 * decoding routines therefore have to name the same fields in the same order with the same widths.
 * The stream routines work through a local buffer, which keeps stream access apart from the
 * conversion.
 */
#include "SettingsPayload.h"

#include "FWStream.h"
#include "TranslationState.h"

#include <cstring>

namespace {

// Carries no length: the buffer must have room for everything the calls append. Wider values are
// split by shifts down to U8, so the result depends neither on the host's byte order nor on
// alignment; 0x1234 goes out as 0x12, 0x34.
class PayloadWriter {
public:
    explicit PayloadWriter(uint8_t* bytes) : fBytes(bytes) {}

    void U8(uint8_t value) { fBytes[fAt++] = value; }
    void S8(int8_t value) { U8(uint8_t(value)); }
    void U16(uint16_t value)
    {
        U8(uint8_t(value >> 8));
        U8(uint8_t(value));
    }
    void U32(uint32_t value)
    {
        U16(uint16_t(value >> 16));
        U16(uint16_t(value));
    }
    void I16(int16_t value) { U16(uint16_t(value)); }
    void I32(int32_t value) { U32(uint32_t(value)); }
    // Copies the bit pattern, so the value comes back bit for bit, negative zero included. 1.0 is
    // 0x3FF0000000000000 and goes out as 3F F0 and six zero bytes.
    void F64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(uint32_t(bits >> 32));
        U32(uint32_t(bits));
    }
    int32_t Written() const { return fAt; }

private:
    uint8_t* fBytes;
    int32_t fAt = 0;
};

// Mirrors PayloadWriter width for width and, like it, relies on the caller for the buffer's
// length.
class PayloadReader {
public:
    explicit PayloadReader(const uint8_t* bytes) : fBytes(bytes) {}

    uint8_t U8() { return fBytes[fAt++]; }
    uint8_t Flag() { return U8() != 0 ? 1 : 0; }
    int8_t S8() { return int8_t(U8()); }
    uint16_t U16()
    {
        // The high part is fetched in a statement of its own because C++ does not fix the order in
        // which the operands of | are evaluated; two reads in one expression could swap the bytes.
        // U32 and F64 do the same.
        const uint16_t high = U8();
        return uint16_t(high << 8 | U8());
    }
    uint32_t U32()
    {
        const uint32_t high = U16();
        return high << 16 | U16();
    }
    // The cast restores the sign: -2 is stored as FF FE, read as 0xFFFE and becomes -2 again.
    int16_t I16() { return int16_t(U16()); }
    int32_t I32() { return int32_t(U32()); }
    double F64()
    {
        const uint64_t high = U32();
        const uint64_t bits = high << 32 | U32();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    int32_t Read() const { return fAt; }

private:
    const uint8_t* fBytes;
    int32_t fAt = 0;
};

}  // namespace

// Adding, removing or resizing a field here needs the same change in DecodeSettingsPayload and in
// kSettingsPayloadSize, and moves every later field, so payloads stored earlier no longer decode
// correctly.
void EncodeSettingsPayload(const TranslationState& s, uint8_t payload[kSettingsPayloadSize])
{
    PayloadWriter w(payload);
    w.F64(s.weldTolerance);
    w.F64(s.weldScale);
    w.F64(s.smoothingAngle);
    w.F64(s.coplanarAngle);
    w.F64(s.collinearAngle);
    w.U8(s.singleGroup);
    w.U8(s.shareCoordinates);
    w.U8(s.exactMatching);
    w.U8(s.fixCones);
    w.U8(s.skipNormals);
    w.U8(s.orientPolygons);
    w.U8(s.smoothing);
    w.U8(s.mergeCoplanar);
    w.U8(s.mergeSameColourOnly);
    w.U8(s.mergeSkipAngleTest);
    w.U8(s.removeDegenerate);
    w.U8(s.removeDuplicates);
    w.U8(s.largePolygonNormals);
    w.I32(s.cyberColumnStep);
    w.I32(s.cyberRowStep);
    w.U8(s.cyberTriangles);
    w.U8(s.cyberAverage);
    w.U8(s.cyberGridFlag);
    w.F64(s.cyberOffset);
    w.F64(s.cyberScale);
    w.U8(s.dxfSwapYZ);
    w.I16(s.dxfGrouping);
    w.I16(s.dxfPolylineMode);
    w.I32(s.curveSegments);
    w.U8(s.overrideSubdivision);
    w.U8(s.subdivisionMethod);
    w.I32(s.subdivisionU);
    w.I32(s.subdivisionV);
    w.F64(s.subdivisionTolerance);
    w.I32(s.maxPolygonSize);
    w.U8(s.exportNoProgress);
    w.U8(s.exportSpareOption);
    w.U8(s.exportBreakLarge);
    w.U8(s.exportFaces);
    w.U8(s.exportLines);
    w.U8(s.exportPoints);
    w.U8(s.exportEdges);
    w.U8(s.exportVertices);
    w.U8(s.dxfTransformGroups);
    w.I16(s.dxfFaceMode);
    w.I16(s.dxfPlatform);
    w.I16(s.dxfPrecision);
    // No count is stored. The other fields take 135 bytes, which leaves 15 for the keys.
    for (int8_t key : s.keyBindings.keys)
        w.S8(key);
    w.U8(s.keyBindings.useBuiltInKeys);
    w.I32(s.keyBindings.extraKeyMask);
    w.I32(s.memorySize);
}

void DecodeSettingsPayload(const uint8_t payload[kSettingsPayloadSize], TranslationState& s)
{
    PayloadReader r(payload);
    s.weldTolerance = r.F64();
    s.weldScale = r.F64();
    s.smoothingAngle = r.F64();
    s.coplanarAngle = r.F64();
    s.collinearAngle = r.F64();
    s.singleGroup = r.Flag();
    s.shareCoordinates = r.Flag();
    s.exactMatching = r.Flag();
    s.fixCones = r.Flag();
    s.skipNormals = r.Flag();
    s.orientPolygons = r.Flag();
    s.smoothing = r.Flag();
    s.mergeCoplanar = r.Flag();
    s.mergeSameColourOnly = r.Flag();
    s.mergeSkipAngleTest = r.Flag();
    s.removeDegenerate = r.Flag();
    s.removeDuplicates = r.Flag();
    s.largePolygonNormals = r.Flag();
    s.cyberColumnStep = r.I32();
    s.cyberRowStep = r.I32();
    s.cyberTriangles = r.Flag();
    s.cyberAverage = r.Flag();
    s.cyberGridFlag = r.Flag();
    s.cyberOffset = r.F64();
    s.cyberScale = r.F64();
    s.dxfSwapYZ = r.Flag();
    s.dxfGrouping = r.I16();
    s.dxfPolylineMode = r.I16();
    s.curveSegments = r.I32();
    s.overrideSubdivision = r.Flag();
    // Read as a flag, so any nonzero byte comes back as 1.
    s.subdivisionMethod = r.Flag();
    s.subdivisionU = r.I32();
    s.subdivisionV = r.I32();
    s.subdivisionTolerance = r.F64();
    s.maxPolygonSize = r.I32();
    s.exportNoProgress = r.Flag();
    s.exportSpareOption = r.Flag();
    s.exportBreakLarge = r.Flag();
    s.exportFaces = r.Flag();
    s.exportLines = r.Flag();
    s.exportPoints = r.Flag();
    s.exportEdges = r.Flag();
    s.exportVertices = r.Flag();
    s.dxfTransformGroups = r.Flag();
    s.dxfFaceMode = r.I16();
    s.dxfPlatform = r.I16();
    s.dxfPrecision = r.I16();
    for (int8_t& key : s.keyBindings.keys)
        key = r.S8();
    s.keyBindings.useBuiltInKeys = r.Flag();
    s.keyBindings.extraKeyMask = r.I32();
    s.memorySize = r.I32();
    // Applied on decoding only: the encoder stores the size as it stands, so a smaller one comes
    // back changed.
    if (s.memorySize < kMinimumMemorySize)
        s.memorySize = kMinimumMemorySize;
}

void WriteSettingsPayload(FWStream& stream, const TranslationState& state)
{
    uint8_t payload[kSettingsPayloadSize];
    EncodeSettingsPayload(state, payload);
    stream.Write(payload, kSettingsPayloadSize);
}

void ReadSettingsPayload(FWStream& stream, TranslationState& state)
{
    // Filled completely before the decoder touches the state, since decoding assigns field by
    // field and could not be undone halfway.
    uint8_t payload[kSettingsPayloadSize];
    stream.Read(payload, kSettingsPayloadSize);
    DecodeSettingsPayload(payload, state);
}
