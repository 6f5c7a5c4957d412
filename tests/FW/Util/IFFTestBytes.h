#ifndef IFFTESTBYTES_H
#define IFFTESTBYTES_H

// Block bytes written out by hand, for the tests that compare what the block writers made or
// feed the readers what a file could hold.

#include "FWMemoryStream.h"
#include "FWStream.h"

#include <cstdint>
#include <memory>
#include <string>

inline std::string Bytes(FWMemoryStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.GetData()), static_cast<size_t>(s.GetStreamSize()));
}

inline std::string BE32(uint32_t v)
{
    std::string b;
    b += static_cast<char>(v >> 24);
    b += static_cast<char>(v >> 16);
    b += static_cast<char>(v >> 8);
    b += static_cast<char>(v);
    return b;
}

// A block header that claims any size, whatever follows it.
inline std::string BlockHeader(const char* id, uint32_t size)
{
    return std::string(id, 4) + BE32(size);
}

inline std::string Block(const char* id, const std::string& payload)
{
    return BlockHeader(id, static_cast<uint32_t>(payload.size())) + payload;
}

inline std::unique_ptr<FWMemoryStream> ReaderOn(const std::string& bytes, int32_t order = FWStream::kBigEndian)
{
    return std::unique_ptr<FWMemoryStream>(
        new FWMemoryStream(FWStream::kReadOnly, order, bytes.data(), static_cast<int32_t>(bytes.size())));
}

#endif
