/*
 * Builds the bytes of one resource fork in stages: the resources are grouped by type, the data
 * area is laid down, the map is written from both, and the header comes last because it needs the
 * final sizes. The groups give the map its order, and the offsets noted while writing the data
 * tell each reference entry where its bytes begin. Numbers are stored high byte first whatever
 * machine runs this. Data, map and names grow in separate buffers and are joined only at the end.
 */
#include "RCFork.h"

#include "RCError.h"

#include <string>

namespace {

// The first 256 bytes of a fork are the header and space the Mac system and applications
// reserved; resource data traditionally begins after them.
constexpr uint32_t kDataOffset = 256;
constexpr uint32_t kMapHeaderSize = 28;

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void Put24(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

struct TypeGroup {
    uint32_t type;
    std::vector<size_t> members;  // indexes into the resource list
};

}  // namespace

std::vector<uint8_t> RCBuildResourceFork(const std::vector<RCResource>& resources)
{
    std::vector<TypeGroup> groups;
    for (size_t i = 0; i < resources.size(); ++i) {
        // A plain search keeps the types in order of first appearance. The pointer is used only
        // within this pass, since a later push_back on groups may move the elements.
        TypeGroup* group = nullptr;
        for (TypeGroup& g : groups)
            if (g.type == resources[i].type)
                group = &g;
        if (!group) {
            groups.push_back(TypeGroup{resources[i].type, {}});
            group = &groups.back();
        }
        // The map stores the count less one, so a full group of 32768 is written as 0x7FFF.
        if (group->members.size() >= 0x8000)
            throw RCError(resources[i].file, resources[i].line,
                          "too many resources of one type (a map counts at most 32768)");
        group->members.push_back(i);
    }

    // The data area, remembering each resource's offset in it.
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets(resources.size());
    for (size_t i = 0; i < resources.size(); ++i) {
        // Only the start of a resource has to fit in three bytes; the last one may run past that
        // point.
        if (data.size() > 0xFFFFFF)
            throw RCError(resources[i].file, resources[i].line,
                          "this resource starts past 16 MB of resource data (a resource offset "
                          "has three bytes)");
        offsets[i] = uint32_t(data.size());
        Put32(data, uint32_t(resources[i].data.size()));
        data.insert(data.end(), resources[i].data.begin(), resources[i].data.end());
    }

    // The map. Reference lists follow the type list; names follow the reference lists.
    const size_t typeListSize = 2 + 8 * groups.size();
    // Two resources of one type give a type list of 2 + 8 = 10 bytes, so the names begin at 28 +
    // 10 + 24 = 62.
    const size_t nameListOffset = kMapHeaderSize + typeListSize + 12 * resources.size();
    if (nameListOffset > 0xFFFF)
        throw RCError(resources.back().file, resources.back().line,
                      "too many resources for one map (its 16-bit offsets cannot reach the "
                      "names)");

    std::vector<uint8_t> names;
    std::vector<uint8_t> map(kMapHeaderSize, 0);
    // This count is also stored less one, so an empty resource list wraps to 0xFFFF.
    Put16(map, uint32_t(groups.size() - 1) & 0xFFFF);
    // Reference list offsets count from the start of the type list, not of the map. They stay
    // below nameListOffset, so the check above covers them too.
    size_t refListOffset = typeListSize;
    for (const TypeGroup& g : groups) {
        Put32(map, g.type);
        Put16(map, uint32_t(g.members.size() - 1));
        Put16(map, uint32_t(refListOffset));
        refListOffset += 12 * g.members.size();
    }
    // The groups must be walked in the same order as above, or the offsets just written would
    // point at the wrong lists.
    for (const TypeGroup& g : groups) {
        for (size_t i : g.members) {
            const RCResource& r = resources[i];
            Put16(map, uint16_t(r.id));
            if (r.hasName) {
                // 0xFFFF marks a resource without a name, so the last usable name offset is
                // 0xFFFE.
                if (names.size() >= 0xFFFF)
                    throw RCError(r.file, r.line,
                                  "the names of the resources pass 64 KB (a name offset has "
                                  "16 bits)");
                Put16(map, uint32_t(names.size()));
                // The length has one byte; the parser refuses names over 255 bytes.
                names.push_back(uint8_t(r.name.size()));
                names.insert(names.end(), r.name.begin(), r.name.end());
            } else {
                Put16(map, 0xFFFF);
            }
            map.push_back(r.attributes);
            Put24(map, offsets[i]);
            Put32(map, 0);
        }
    }
    map.insert(map.end(), names.begin(), names.end());

    const uint32_t mapOffset = kDataOffset + uint32_t(data.size());
    std::vector<uint8_t> fork(kDataOffset, 0);
    Set32(fork, 0, kDataOffset);
    Set32(fork, 4, mapOffset);
    Set32(fork, 8, uint32_t(data.size()));
    Set32(fork, 12, uint32_t(map.size()));
    // The map begins with a copy of the fork header; then the next-map handle, the file
    // reference and the file attributes stay zero.
    for (size_t i = 0; i < 16; ++i)
        map[i] = fork[i];
    // Both offsets here count from the start of the map.
    map[24] = uint8_t(kMapHeaderSize >> 8);
    map[25] = uint8_t(kMapHeaderSize);
    map[26] = uint8_t(nameListOffset >> 8);
    map[27] = uint8_t(nameListOffset);

    fork.insert(fork.end(), data.begin(), data.end());
    fork.insert(fork.end(), map.begin(), map.end());
    return fork;
}
