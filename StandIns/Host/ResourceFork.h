#ifndef RESOURCEFORK_H
#define RESOURCEFORK_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A resource file as the build's resource compiler writes it: a resource fork in a MacBinary
// II file. The stand-in host opens the plug-in's resource files with it.
class ResourceFork {
 public:
  // Reads the file; false with a sentence when it is not such a file or is damaged.
  bool Load(const std::string& path, std::string* error);
  bool Parse(const std::vector<uint8_t>& file, std::string* error);
  const std::vector<uint8_t>* Find(uint32_t type, int16_t id) const;
  size_t Count() const { return resources_.size(); }

 private:
  std::map<std::pair<uint32_t, int16_t>, std::vector<uint8_t>> resources_;
};

#endif
