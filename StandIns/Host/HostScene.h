#ifndef HOSTSCENE_H
#define HOSTSCENE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Matrix4.h"

// The stand-in host's scene: objects with a type, a name, a parent and channels; each channel
// has a number (the host id is ten times it), a data type, a name, an enclosing group and a
// value per frame. Read from a text file of its own (see StandIns/README.md).

typedef std::vector<unsigned char> RawValue;  // 256 bytes, the host's raw form

struct HostChannel {
  int32_t number = 0;
  uint32_t type = 0;
  std::string name;
  int32_t group = 0;   // the number of the enclosing 'LABL' channel; 0 at the top
  int32_t flags = 1;   // bit 0: animatable
  int32_t uniqueID = 0;  // custom channels
  RawValue base;       // the value of every frame without one of its own
  std::map<int32_t, RawValue> frames;  // 0-based frame -> value

  const RawValue& At(int32_t frame) const;
};

// The expression instance a 'PLUG' object carries.
struct HostPlugin {
  std::string expression;
  std::map<std::string, std::string> options;
  struct Source {
    std::string variable, object;
    int32_t channel = 0;
  };
  std::vector<Source> sources;
};

struct HostObject {
  uint32_t type = 0;
  std::string name;
  int32_t parent = -1;  // index, or -1 at the top
  int32_t flags = 2;    // bit 1: animatable channels
  std::vector<HostChannel> channels;
  bool isPlugin = false;
  HostPlugin plugin;

  HostChannel* Channel(int32_t number);
  const HostChannel* Channel(int32_t number) const;
};

struct HostScene {
  int32_t frames = 10;
  double fps = 25;
  double startTime = 0;
  std::vector<HostObject> objects;

  // Reads a scene file; on a fault answers false with "FILE:LINE: what is wrong".
  bool Load(const std::string& path, std::string* error);
  bool Parse(const std::string& text, const std::string& name, std::string* error);

  int32_t Find(const std::string& name) const;
  // The object's world transform at a frame: rotation (channels 112-114, degrees) and
  // position (channel 101, and 103-105) in its own frame, then its parent's.
  Matrix4 WorldTransform(int32_t object, int32_t frame) const;
};

// The longest object name the plug-in can find: its saved data keeps 63 characters of one.
constexpr size_t kLongestObjectName = 63;

uint32_t FourCCOf(const std::string& text);
// Text of a scene or of the plug-in as the host prints it: printable ASCII as it stands, every
// other byte as \xNN, and at most limit bytes of it (then "...").
std::string Printable(const std::string& text, size_t limit = 255);
// Checks an option of a plugin object: its name and the form of its value; the fault in the
// host's words when it has none of the forms.
bool CheckPluginOption(const std::string& name, const std::string& value, std::string* fault);
std::string FourCCText(uint32_t code);
// A raw value of that type from numbers as the language sees them (colours 0-255).
bool MakeRawValue(uint32_t type, const std::vector<double>& numbers, const std::string& text,
                  RawValue* out);
// The bytes a raw value of that type has.
size_t RawSize(uint32_t type);
// "1.5", "(1, 2, 3)", "(255, 128, 0)", "\"text\"".
std::string FormatRawValue(uint32_t type, const RawValue& raw);

#endif
