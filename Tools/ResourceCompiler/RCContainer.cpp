#include "RCContainer.h"

#include <algorithm>

namespace {

void Set16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = uint8_t(value >> 8);
    out[at + 1] = uint8_t(value);
}

void Set32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    Set16(out, at, value >> 16);
    Set16(out, at + 2, value & 0xFFFF);
}

std::vector<uint8_t> MacBinary(const std::vector<uint8_t>& fork, const std::string& fileName)
{
    std::vector<uint8_t> out(128, 0);
    const size_t nameLength = fileName.size() < 63 ? fileName.size() : 63;
    out[1] = uint8_t(nameLength);
    for (size_t i = 0; i < nameLength; ++i)
        out[2 + i] = uint8_t(fileName[i]);
    Set32(out, 65, 0x72737263);  // file type 'rsrc'
    Set32(out, 69, 0x3F3F3F3F);  // creator '????': no application claims the file
    Set32(out, 83, 0);           // data fork length
    Set32(out, 87, uint32_t(fork.size()));
    out[122] = 129;  // written by MacBinary II
    out[123] = 129;  // and readable by MacBinary II readers
    Set16(out, 124, RCMacBinaryCRC(out.data(), 124));
    out.insert(out.end(), fork.begin(), fork.end());
    out.resize((out.size() + 127) / 128 * 128, 0);
    return out;
}

std::vector<uint8_t> AppleSingle(const std::vector<uint8_t>& fork, const std::string& fileName)
{
    constexpr size_t kEntries = 2;
    constexpr size_t kHeader = 26 + 12 * kEntries;
    std::vector<uint8_t> out(kHeader + fileName.size() + fork.size(), 0);
    Set32(out, 0, 0x00051600);
    Set32(out, 4, 0x00020000);
    Set16(out, 24, kEntries);
    // Entry 3, the real name, then entry 2, the resource fork.
    Set32(out, 26, 3);
    Set32(out, 30, uint32_t(kHeader));
    Set32(out, 34, uint32_t(fileName.size()));
    Set32(out, 38, 2);
    Set32(out, 42, uint32_t(kHeader + fileName.size()));
    Set32(out, 46, uint32_t(fork.size()));
    std::copy(fileName.begin(), fileName.end(), out.begin() + long(kHeader));
    std::copy(fork.begin(), fork.end(), out.begin() + long(kHeader + fileName.size()));
    return out;
}

}  // namespace

uint16_t RCMacBinaryCRC(const uint8_t* bytes, size_t count)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc = uint16_t(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

std::vector<uint8_t> RCWrapFork(const std::vector<uint8_t>& fork, RCForm form,
                                const std::string& fileName)
{
    return form == RCForm::kMacBinary ? MacBinary(fork, fileName) : AppleSingle(fork, fileName);
}
