#ifndef HANDMADERESOURCES_H
#define HANDMADERESOURCES_H

// Resource files put together byte by byte in the tests, independently of the resource
// compiler, so that the compiler and the reader cannot share one mistake. The layout follows
// the Mac resource fork: a 16-byte header, the data (each resource a 4-byte length and its
// bytes), then the map (28-byte header, type list, reference lists, name list).

#include <cstdint>
#include <string>
#include <vector>

namespace HandMade {

struct Resource {
    uint32_t type;
    int16_t id;
    std::string name;  // unnamed when hasName is false
    bool hasName;
    uint8_t attributes;
    std::string data;
};

inline Resource Named(uint32_t type, int16_t id, const std::string& name, const std::string& data,
                      uint8_t attributes = 0)
{
    return Resource{type, id, name, true, attributes, data};
}

inline Resource Unnamed(uint32_t type, int16_t id, const std::string& data, uint8_t attributes = 0)
{
    return Resource{type, id, "", false, attributes, data};
}

inline void Put8(std::string& s, uint32_t v)
{
    s += char(uint8_t(v));
}

inline void Put16(std::string& s, uint32_t v)
{
    Put8(s, v >> 8);
    Put8(s, v);
}

inline void Put24(std::string& s, uint32_t v)
{
    Put8(s, v >> 16);
    Put16(s, v & 0xFFFF);
}

inline void Put32(std::string& s, uint32_t v)
{
    Put16(s, v >> 16);
    Put16(s, v & 0xFFFF);
}

inline void Set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + size_t(i)] = char(uint8_t(v >> (24 - 8 * i)));
}

inline uint32_t Get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

// Where the pieces of a fork landed, for tests that damage them.
struct ForkLayout {
    uint32_t dataOffset;
    uint32_t mapOffset;
    uint32_t typeListOffset;  // in the map
    uint32_t nameListOffset;  // in the map
    std::vector<uint32_t> refEntries;  // each reference entry's offset in the map
};

// Types are listed in order of first appearance and resources in the given order. The data
// starts right after the 16-byte header.
inline std::string Fork(const std::vector<Resource>& resources, ForkLayout* layout = nullptr)
{
    std::vector<uint32_t> types;
    for (const Resource& r : resources) {
        bool known = false;
        for (uint32_t t : types)
            known = known || t == r.type;
        if (!known)
            types.push_back(r.type);
    }

    std::string data;
    std::vector<uint32_t> offsets;
    for (const Resource& r : resources) {
        offsets.push_back(uint32_t(data.size()));
        Put32(data, uint32_t(r.data.size()));
        data += r.data;
    }

    std::string typeList, refs, names;
    std::vector<uint32_t> refEntries;
    const uint32_t typeListSize = 2 + 8 * uint32_t(types.size());
    Put16(typeList, uint32_t(types.size()) - 1);
    for (uint32_t t : types) {
        uint32_t count = 0;
        const uint32_t firstRef = typeListSize + uint32_t(refs.size());
        for (size_t i = 0; i < resources.size(); ++i) {
            const Resource& r = resources[i];
            if (r.type != t)
                continue;
            refEntries.push_back(28 + firstRef + 12 * count);
            ++count;
            Put16(refs, uint16_t(r.id));
            if (r.hasName) {
                Put16(refs, uint32_t(names.size()));
                Put8(names, uint32_t(r.name.size()));
                names += r.name;
            } else {
                Put16(refs, 0xFFFF);
            }
            Put8(refs, r.attributes);
            Put24(refs, offsets[i]);
            Put32(refs, 0);
        }
        Put32(typeList, t);
        Put16(typeList, count - 1);
        Put16(typeList, firstRef);
    }

    const uint32_t dataOffset = 16;
    const uint32_t mapOffset = dataOffset + uint32_t(data.size());
    const uint32_t nameListOffset = 28 + uint32_t(typeList.size() + refs.size());
    std::string header;
    Put32(header, dataOffset);
    Put32(header, mapOffset);
    Put32(header, uint32_t(data.size()));
    Put32(header, nameListOffset + uint32_t(names.size()));

    std::string map = header + std::string(8, '\0');
    Put16(map, 28);
    Put16(map, nameListOffset);
    map += typeList + refs + names;

    if (layout)
        *layout = ForkLayout{dataOffset, mapOffset, 28, nameListOffset, refEntries};
    return header + data + map;
}

// A MacBinary II file: the 128-byte header, a data fork and a secondary header of the given
// lengths (each padded to a multiple of 128), then the resource fork.
inline std::string MacBinary(const std::string& fork, uint32_t dataForkLength = 0,
                             uint16_t secondaryHeaderLength = 0, uint8_t nameLength = 4)
{
    std::string h(128, '\0');
    h[1] = char(nameLength);
    h.replace(2, 4, "test");
    h.replace(65, 8, "rsrc????");
    Set32(h, 83, dataForkLength);
    Set32(h, 87, uint32_t(fork.size()));
    h[120] = char(secondaryHeaderLength >> 8);
    h[121] = char(secondaryHeaderLength & 0xFF);
    h[122] = char(129);
    h[123] = char(129);
    auto padded = [](uint32_t n) { return (n + 127) / 128 * 128; };
    return h + std::string(padded(secondaryHeaderLength), 'S') +
           std::string(padded(dataForkLength), 'D') + fork;
}

struct Entry {
    uint32_t id;
    std::string content;
};

// An AppleSingle version 2 file with the entries in the given order, their data after the
// descriptors.
inline std::string AppleSingle(const std::vector<Entry>& entries)
{
    std::string s;
    Put32(s, 0x00051600);
    Put32(s, 0x00020000);
    s += std::string(16, '\0');
    Put16(s, uint32_t(entries.size()));
    uint32_t offset = 26 + 12 * uint32_t(entries.size());
    for (const Entry& e : entries) {
        Put32(s, e.id);
        Put32(s, offset);
        Put32(s, uint32_t(e.content.size()));
        offset += uint32_t(e.content.size());
    }
    for (const Entry& e : entries)
        s += e.content;
    return s;
}

}  // namespace HandMade

#endif
