/*
 * Keeps colours by index with a flag for each slot, so a lookup can tell a colour that was given
 * from one that never was. Reading sends entries through Set, directly or by way of Append, and
 * Set drops an index out of range while the stream still moves past that entry.
 */
#include "DiskImageColorTable.h"

#include "FWStream.h"

int32_t DiskImageColorTable::CapacityForDepth(int32_t depth)
{
    switch (depth) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

DiskImageColorTable::DiskImageColorTable(int32_t capacity)
    : fGiven(), fCapacity(capacity < 0 ? 0 : capacity > kMaxEntries ? kMaxEntries : capacity),
      fAppended(0)
{
}

void DiskImageColorTable::Set(int32_t index, const FWColor& color)
{
    if (index < 0 || index >= fCapacity)
        return;
    fEntries[index] = color;
    fGiven[index] = true;
}

bool DiskImageColorTable::Get(int32_t index, FWColor& color) const
{
    if (index < 0 || index >= fCapacity || !fGiven[index])
        return false;
    color = fEntries[index];
    return true;
}

void DiskImageColorTable::Read(FWStream& stream, bool byValue)
{
    stream.ReadLong();
    stream.ReadShort();
    // The stored number is one less than the count and is signed: 255 gives 256 entries, -1 gives
    // none.
    ReadEntries(stream, stream.ReadShort() + 1, byValue);
}

void DiskImageColorTable::ReadEntries(FWStream& stream, int32_t count, bool byValue)
{
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t value = stream.ReadUShort();
        const uint8_t r = static_cast<uint8_t>(stream.ReadUShort() >> 8);
        const uint8_t g = static_cast<uint8_t>(stream.ReadUShort() >> 8);
        const uint8_t b = static_cast<uint8_t>(stream.ReadUShort() >> 8);
        const FWColor color(255, r, g, b);
        if (byValue)
            Set(value, color);
        else
            Append(color);
    }
}
