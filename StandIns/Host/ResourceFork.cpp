/*
 * Reads the resources of a Macintosh resource fork wrapped in a MacBinary file and keeps a copy of
 * each under its type and id. Load reads the bytes, and Parse walks from the file header to the
 * fork header, the type list, the reference lists and the data, checking each offset before
 * reading there. Find then looks a resource up.
 */
#include "ResourceFork.h"

#include <fstream>
#include <iterator>

namespace {

// Numbers in both formats are big-endian. These readers do not check the range; Parse does so
// before calling them.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint32_t be24(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 16) | (uint32_t(b[at + 1]) << 8) | b[at + 2];
}
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return uint16_t((b[at] << 8) | b[at + 1]); }

}  // namespace

bool ResourceFork::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": the resource file cannot be opened";
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!Parse(bytes, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool ResourceFork::Parse(const std::vector<uint8_t>& file, std::string* error) {
  resources_.clear();
  auto bad = [error](const char* why) {
    *error = why;
    return false;
  };
  if (file.size() < 128) return bad("too short for a MacBinary file");
  uint64_t dataLength = be32(file, 83), forkLength = be32(file, 87);
  // The data fork is padded to a multiple of 128: a length of 300 takes 384 bytes, so the resource
  // fork starts at 512. Sums in 64 bits cannot wrap.
  uint64_t forkStart = 128 + (dataLength + 127) / 128 * 128;
  if (forkStart + forkLength > file.size() || forkLength < 16) return bad("the resource fork is cut off");
  std::vector<uint8_t> fork(file.begin() + long(forkStart), file.begin() + long(forkStart + forkLength));
  uint64_t dataOffset = be32(fork, 0), mapOffset = be32(fork, 4), dataSize = be32(fork, 8),
           mapSize = be32(fork, 12);
  if (dataOffset + dataSize > fork.size() || mapOffset + mapSize > fork.size() || mapSize < 30)
    return bad("the resource fork's header does not fit it");
  uint64_t typeList = mapOffset + be16(fork, size_t(mapOffset + 24));
  if (typeList + 2 > fork.size()) return bad("the type list is outside the fork");
  // Counts are stored less one, so 0xFFFF stands for an empty list.
  int types = be16(fork, size_t(typeList)) + 1;
  if (be16(fork, size_t(typeList)) == 0xFFFF) types = 0;
  for (int t = 0; t < types; ++t) {
    uint64_t entry = typeList + 2 + 8 * uint64_t(t);
    if (entry + 8 > fork.size()) return bad("a type entry is outside the fork");
    uint32_t type = be32(fork, size_t(entry));
    int count = be16(fork, size_t(entry + 4)) + 1;
    uint64_t refs = typeList + be16(fork, size_t(entry + 6));
    for (int r = 0; r < count; ++r) {
      uint64_t ref = refs + 12 * uint64_t(r);
      if (ref + 12 > fork.size()) return bad("a resource reference is outside the fork");
      int16_t id = int16_t(be16(fork, size_t(ref)));
      uint64_t at = dataOffset + be24(fork, size_t(ref + 5));
      if (at + 4 > fork.size()) return bad("a resource's data is outside the fork");
      uint64_t length = be32(fork, size_t(at));
      if (at + 4 + length > fork.size()) return bad("a resource's data is cut off");
      // A repeated type and id replaces the earlier copy.
      resources_[{type, id}] =
          std::vector<uint8_t>(fork.begin() + long(at + 4), fork.begin() + long(at + 4 + length));
    }
  }
  return true;
}

// The pointer leads into resources_, which the next Parse clears; null means there is no such
// resource.
const std::vector<uint8_t>* ResourceFork::Find(uint32_t type, int16_t id) const {
  auto it = resources_.find({type, id});
  return it != resources_.end() ? &it->second : nullptr;
}
