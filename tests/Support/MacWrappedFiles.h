#ifndef MACWRAPPEDFILES_H
#define MACWRAPPEDFILES_H

// Files as they come from a Mac, put together byte by byte: MacBinary II (a 128-byte header
// with the type, creator and fork lengths and its CRC; each part padded to 128 bytes) and
// AppleSingle version 2 (descriptors, then each entry's bytes).

#include <cstdint>
#include <string>
#include <vector>

namespace MacWrapped {

inline void Set16(std::string& s, size_t at, uint32_t v)
{
    s[at] = char((v >> 8) & 0xFF);
    s[at + 1] = char(v & 0xFF);
}

inline void Set32(std::string& s, size_t at, uint32_t v)
{
    Set16(s, at, v >> 16);
    Set16(s, at + 2, v & 0xFFFF);
}

inline uint32_t Code(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

inline std::string Padded(std::string s)
{
    s.resize((s.size() + 127) / 128 * 128, '\0');
    return s;
}

// The header's CRC: CCITT polynomial 0x1021 from 0, over bytes 0..123.
inline uint16_t HeaderCRC(const std::string& h)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < 124; ++i) {
        crc = uint16_t(crc ^ (uint8_t(h[i]) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

struct MacBinaryParts {
    std::string data;
    uint32_t type = 0;
    uint32_t creator = 0;
    std::string resources;
    std::string secondaryHeader;
    bool rightCRC = true;
};

inline std::string MacBinary(const MacBinaryParts& p)
{
    std::string h(128, '\0');
    h[1] = 5;
    h.replace(2, 5, "model");
    Set32(h, 65, p.type);
    Set32(h, 69, p.creator);
    Set32(h, 83, uint32_t(p.data.size()));
    Set32(h, 87, uint32_t(p.resources.size()));
    Set16(h, 120, uint32_t(p.secondaryHeader.size()));
    h[122] = char(129);
    h[123] = char(129);
    Set16(h, 124, uint32_t(HeaderCRC(h) ^ (p.rightCRC ? 0 : 1)));
    return h + Padded(p.secondaryHeader) + Padded(p.data) + Padded(p.resources);
}

struct Entry {
    uint32_t id;
    std::string content;
};

constexpr uint32_t kDataFork = 1;
constexpr uint32_t kResourceFork = 2;
constexpr uint32_t kRealName = 3;
constexpr uint32_t kFinderInfo = 9;

// Finder information: type, creator, then eight bytes of flags and position.
inline std::string FinderInfo(uint32_t type, uint32_t creator)
{
    std::string s(16, '\0');
    Set32(s, 0, type);
    Set32(s, 4, creator);
    return s;
}

inline std::string AppleSingle(const std::vector<Entry>& entries)
{
    std::string s(26 + 12 * entries.size(), '\0');
    Set32(s, 0, 0x00051600);
    Set32(s, 4, 0x00020000);
    Set16(s, 24, uint32_t(entries.size()));
    uint32_t offset = uint32_t(s.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        Set32(s, 26 + 12 * i, entries[i].id);
        Set32(s, 30 + 12 * i, offset);
        Set32(s, 34 + 12 * i, uint32_t(entries[i].content.size()));
        offset += uint32_t(entries[i].content.size());
    }
    for (const Entry& e : entries)
        s += e.content;
    return s;
}

}  // namespace MacWrapped

#endif
