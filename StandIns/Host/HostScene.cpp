/*
 * Turns the text of a scene into objects, channels, keyed values and plug-in settings, and answers
 * questions about them: a channel's value at a frame, an object's index by name, its world matrix.
 * Load hands the file's text to Parse, which cuts it into words line by line and keeps a current
 * object and a current channel that later lines fill. Values travel as 256-byte raw buffers:
 * MakeRawValue packs numbers or text into them by type, and FormatRawValue turns them back into
 * text. The buffers carry no type, so the same type code must be passed to both.
 */
#include "HostScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "PluginMatrix.h"

namespace {

RawValue zero() { return RawValue(256, 0); }

// The index counts doubles, not bytes. Copying with memcpy avoids reading a byte buffer through a
// double pointer, and keeps the machine's own byte order.
void putDouble(RawValue& raw, int i, double d) { std::memcpy(&raw[8 * i], &d, 8); }
double getDouble(const RawValue& raw, int i) {
  double d;
  std::memcpy(&d, &raw[8 * i], 8);
  return d;
}
void putU16(RawValue& raw, int i, uint16_t v) { std::memcpy(&raw[2 * i], &v, 2); }
uint16_t getU16(const RawValue& raw, int i) {
  uint16_t v;
  std::memcpy(&v, &raw[2 * i], 2);
  return v;
}

// Values that would round to nothing print as plain 0, so -3e-7 gives "0" rather than "-3e-07".
std::string shortNumber(double d) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", std::fabs(d) < 5e-7 ? 0.0 : d);
  return text;
}

// Maps 0-255 to the full 16-bit range. Rounding comes before the factor 257, so both bytes are
// equal: 128 becomes 32896 (0x8080) and 255 becomes 65535. Shifting right by 8 then gives the
// number back exactly.
uint16_t colour(double d) {
  if (d < 0) d = 0;
  if (d > 255) d = 255;
  return uint16_t(std::lround(d) * 257);
}

// Splits a line into words; a double-quoted word keeps its blanks.
bool words(const std::string& line, std::vector<std::string>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // A # starts a comment only where a word would begin; inside a word, as in a#b, it is kept.
    if (line[i] == '#') break;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *error = "a quoted text has no closing quote";
        return false;
      }
      // The quotes stay on the word, so that Parse can tell a text from a number; unquote removes
      // them later. Even an empty text is therefore a word of two characters.
      out->push_back(line.substr(i, end - i + 1));
      i = end + 1;
      continue;
    }
    size_t end = line.find_first_of(" \t", i);
    if (end == std::string::npos) end = line.size();
    out->push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

// The whole word must be used up, so "12x" fails, and so does "1e999", which overflows to
// infinity.
bool number(const std::string& word, double* d) {
  char* end = nullptr;
  *d = std::strtod(word.c_str(), &end);
  return !word.empty() && end != nullptr && *end == 0 && std::isfinite(*d);
}

// Accepts any spelling of a whole number, so "2.0" and "1e3" pass while "2.5" fails. The range is
// tested before the cast, because converting a double outside int32_t is undefined. On failure *v
// is left alone.
bool integer(const std::string& word, int32_t* v) {
  double d;
  if (!number(word, &d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return false;
  *v = int32_t(d);
  return true;
}

// Looking at the front alone is enough for words from words(), which refuses a quoted text without
// its closing quote.
std::string unquote(const std::string& w) {
  return w.size() >= 2 && w.front() == '"' ? w.substr(1, w.size() - 2) : w;
}

// The count of numbers a scene line must give for the type. A type not named here counts as 1.
size_t componentsOf(uint32_t type) {
  std::string t = FourCCText(type);
  if (t == "CORD" || t == "CRGB" || t == "CHSV") return 3;
  if (t == "ARGB" || t == "AHSV") return 4;
  if (t == "MTX4") return 16;
  if (t == "LABL" || t == "PSTR") return 0;
  return 1;
}

// The types a channel line may use. A new one also needs its case in componentsOf, MakeRawValue,
// FormatRawValue and RawSize; otherwise it takes one number and its buffer stays zero.
const char* const kTypes[] = {"REAL", "UREL", "SINT", "UINT", "BOOL", "CORD", "CRGB",
                              "CHSV", "ARGB", "AHSV", "MTX4", "PSTR", "LABL"};

bool knownType(const std::string& t) {
  for (const char* k : kTypes)
    if (t == k) return true;
  return false;
}

// Words of the file in a message.
std::string quoted(const std::string& w) { return "\"" + Printable(unquote(w), 40) + "\""; }

struct OptionForm {
  const char* name;
  int32_t low, high;  // whole numbers from low to high; a flag is 0 or 1 (or on, off)
  bool flag;
};

const OptionForm kOptions[] = {
    {"startFrame", 0, 65535, false},      {"endFrame", 0, 65535, false},
    {"nthFrame", 1, 65535, false},        {"updateMode", 0, 1, false},
    {"expressionStatus", 0, 2, false},    {"setKeyframes", 0, 1, true},
    {"strictSyntax", 0, 1, true},         {"renderInPixlor", 0, 1, true},
    {"useVirtualChannels", 0, 1, true},   {"compileExpression", 0, 1, true},
    {"updateAllFrames", 0, 1, true},
};

}  // namespace

// The limit counts bytes of the input, not of the result, where an escaped byte takes four
// characters. The backslash is escaped too, as \x5C, so an escape in the output cannot be confused
// with one typed in the text.
std::string Printable(const std::string& text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == limit) return out + "...";
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c));
      out += hex;
    }
  }
  return out;
}

// The first entry with the name decides, and *fault is written only when the answer is false. The
// value is checked but not converted: Parse stores "on" as "on", not as 1.
bool CheckPluginOption(const std::string& name, const std::string& value, std::string* fault) {
  for (const OptionForm& o : kOptions) {
    if (name != o.name) continue;
    if (o.flag && (value == "on" || value == "off")) return true;
    int32_t v;
    if (integer(value, &v) && v >= o.low && v <= o.high) return true;
    *fault = "option " + name + (o.flag ? " is 0 or 1 (or off or on)"
                                        : " takes a whole number from " + std::to_string(o.low) + " to " +
                                              std::to_string(o.high)) +
             ", not " + quoted(value);
    return false;
  }
  // The list is built from kOptions, so the message follows the table when an option is added.
  std::string known;
  for (const OptionForm& o : kOptions) known += std::string(known.empty() ? "" : ", ") + o.name;
  *fault = "unknown option " + quoted(name) + " (the options are " + known + ")";
  return false;
}

// The first character goes into the highest byte whatever the machine's byte order: "REAL" gives
// 0x5245414C. The casts to uint8_t keep characters above 0x7F from spreading their sign into the
// other bytes. Any length but four gives 0.
uint32_t FourCCOf(const std::string& t) {
  if (t.size() != 4) return 0;
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
         (uint32_t(uint8_t(t[2])) << 8) | uint8_t(t[3]);
}

std::string FourCCText(uint32_t code) {
  std::string t(4, ' ');
  for (int i = 0; i < 4; ++i) t[i] = char((code >> (24 - 8 * i)) & 0xFF);
  return t;
}

// The buffer is zeroed first, so bytes beyond the value are 0, and a false answer leaves it all
// zero. False means that the count of numbers does not fit the type; a LABL takes none and stays
// zero.
bool MakeRawValue(uint32_t type, const std::vector<double>& n, const std::string& text,
                  RawValue* out) {
  *out = zero();
  std::string t = FourCCText(type);
  if (t == "PSTR") {
    // A length byte comes first, then the characters; a longer text is cut at 255 so that both fit
    // the 256 bytes.
    size_t len = text.size() > 255 ? 255 : text.size();
    (*out)[0] = uint8_t(len);
    std::memcpy(&(*out)[1], text.data(), len);
    return true;
  }
  if (n.size() != componentsOf(type)) return false;
  if (t == "REAL" || t == "UREL" || t == "CORD" || t == "MTX4") {
    for (size_t i = 0; i < n.size(); ++i) putDouble(*out, int(i), n[i]);
  } else if (t == "SINT" || t == "UINT") {
    int32_t v = int32_t(n[0]);
    std::memcpy(out->data(), &v, 4);
  } else if (t == "BOOL") {
    (*out)[0] = n[0] >= 0.5 ? 1 : 0;
  } else if (t == "CRGB" || t == "CHSV") {
    for (int i = 0; i < 3; ++i) putU16(*out, i, colour(n[i]));
  } else if (t == "ARGB" || t == "AHSV") {
    // Alpha is the last number in the text but the first in the buffer: (255, 128, 0, 64) is
    // stored as 16448, 65535, 32896, 0. FormatRawValue puts it back at the end.
    putU16(*out, 0, colour(n[3]));
    for (int i = 0; i < 3; ++i) putU16(*out, i + 1, colour(n[i]));
  }
  return true;
}

std::string FormatRawValue(uint32_t type, const RawValue& raw) {
  std::string t = FourCCText(type);
  // The reads below rely on a full buffer; even a PSTR of length 255 ends within 256 bytes.
  if (raw.size() < 256) return "?";
  if (t == "REAL" || t == "UREL") return shortNumber(getDouble(raw, 0));
  if (t == "SINT" || t == "UINT") {
    int32_t v;
    std::memcpy(&v, raw.data(), 4);
    return std::to_string(v);
  }
  if (t == "BOOL") return raw[0] == 1 ? "1" : "0";
  if (t == "CORD")
    return "(" + shortNumber(getDouble(raw, 0)) + ", " + shortNumber(getDouble(raw, 1)) + ", " +
           shortNumber(getDouble(raw, 2)) + ")";
  if (t == "CRGB" || t == "CHSV")
    return "(" + std::to_string(getU16(raw, 0) >> 8) + ", " + std::to_string(getU16(raw, 1) >> 8) +
           ", " + std::to_string(getU16(raw, 2) >> 8) + ")";
  if (t == "ARGB" || t == "AHSV")
    return "(" + std::to_string(getU16(raw, 1) >> 8) + ", " + std::to_string(getU16(raw, 2) >> 8) +
           ", " + std::to_string(getU16(raw, 3) >> 8) + ", " + std::to_string(getU16(raw, 0) >> 8) +
           ")";
  if (t == "PSTR") return "\"" + Printable(std::string(reinterpret_cast<const char*>(&raw[1]), raw[0])) + "\"";
  // Types without a text form, such as MTX4 and LABL, show just their code, as in "(MTX4)".
  return "(" + t + ")";
}

// How much of the 256-byte buffer the value really uses: a CORD is three doubles, an MTX4 sixteen.
// LABL and unknown types give 0.
size_t RawSize(uint32_t type) {
  std::string t = FourCCText(type);
  if (t == "REAL" || t == "UREL") return 8;
  if (t == "SINT" || t == "UINT") return 4;
  if (t == "BOOL") return 1;
  if (t == "CORD") return 24;
  if (t == "CRGB" || t == "CHSV") return 6;
  if (t == "ARGB" || t == "AHSV") return 8;
  if (t == "MTX4") return 128;
  if (t == "PSTR") return 256;
  return 0;
}

// A keyed value holds until the next key. With keys at 0 and 10, frame 7 gives the value of 0 and
// frame 12 that of 10; a frame before the first key gives base. The reference points into the
// channel, so it lasts only as long as that value does.
const RawValue& HostChannel::At(int32_t frame) const {
  auto it = frames.upper_bound(frame);
  if (it == frames.begin()) return base;
  return std::prev(it)->second;
}

HostChannel* HostObject::Channel(int32_t number) {
  for (HostChannel& c : channels)
    if (c.number == number) return &c;
  return nullptr;
}

const HostChannel* HostObject::Channel(int32_t number) const {
  return const_cast<HostObject*>(this)->Channel(number);
}

// Names need not be unique; the first object with the name wins.
int32_t HostScene::Find(const std::string& name) const {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].name == name) return int32_t(i);
  return -1;
}

Matrix4 HostScene::WorldTransform(int32_t index, int32_t frame) const {
  Matrix4 m;
  InitMatrix4(&m);
  if (index < 0 || size_t(index) >= objects.size()) return m;
  const HostObject& o = objects[index];
  // A missing channel, or one that is not REAL, counts as 0, so an object need not have any of the
  // transform channels.
  auto scalar = [&](int32_t n) {
    const HostChannel* c = o.Channel(n);
    return c != nullptr && FourCCText(c->type) == "REAL" ? getDouble(c->At(frame), 0) : 0.0;
  };
  const double toRadians = M_PI / 180.0;
  double rx = scalar(112) * toRadians, ry = scalar(113) * toRadians, rz = scalar(114) * toRadians;
  // The order Z, X, Y is part of the result, since rotations do not commute.
  ZRotateMatrix4(&m, std::sin(rz), std::cos(rz));
  XRotateMatrix4(&m, std::sin(rx), std::cos(rx));
  YRotateMatrix4(&m, std::sin(ry), std::cos(ry));
  // The two sources of position add up: channel 101 at (1, 2, 3) with channel 103 at 10 gives (11,
  // 2, 3). The sum goes in after the rotation calls, so those do not turn it.
  double t[3] = {scalar(103), scalar(104), scalar(105)};
  if (const HostChannel* p = o.Channel(101)) {
    if (FourCCText(p->type) == "CORD")
      for (int i = 0; i < 3; ++i) t[i] += getDouble(p->At(frame), i);
  }
  m.m.m30 += t[0];
  m.m.m31 += t[1];
  m.m.m32 += t[2];
  // Parents are walked up a bounded number of steps: a file cannot make a loop of them, but
  // objects created later may name any parent.
  if (o.parent >= 0 && o.parent != index) {
    Matrix4 parent = WorldTransform(o.parent, frame);
    // The product is written into m while it is being formed, so the factors are read from a copy.
    // The local matrix stands on the left, which applies it before the parent's.
    Matrix4 local = m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = 0; k < 4; ++k) s += local.matrix[r][k] * parent.matrix[k][c];
        m.matrix[r][c] = s;
      }
  }
  return m;
}

bool HostScene::Load(const std::string& path, std::string* error) {
  // Binary mode hands line ends over unchanged; Parse removes the carriage returns itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": the scene file cannot be opened";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

// Reads on top of what the scene already holds: objects are appended, and a fault returns at once
// with the earlier lines' results still in place.
bool HostScene::Parse(const std::string& text, const std::string& name, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  // Both point into vectors that grow, so each is set anew right after the push_back that may have
  // moved its element.
  HostObject* object = nullptr;
  HostChannel* channel = nullptr;
  auto fault = [&](const std::string& what) {
    *error = name + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> w;
    std::string why;
    if (!words(line, &w, &why)) return fault(why);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "frames" || key == "fps" || key == "start") {
      double d;
      if (w.size() != 2 || !number(w[1], &d)) return fault(key + " takes one number");
      if (key == "frames") {
        if (d < 1 || d > 100000 || d != std::floor(d))
          return fault("frames is a whole number from 1 to 100000");
        frames = int32_t(d);
      } else if (key == "fps") {
        if (d <= 0) return fault("fps must be above 0");
        fps = d;
      } else {
        startTime = d;
      }
    } else if (key == "object" || key == "plugin") {
      // object NAME TYPE [parent NAME]; plugin NAME [parent NAME]
      size_t at = key == "object" ? 3 : 2;
      // Without a parent the line has exactly at words, with one exactly two more; the word at
      // index at is read only in the second case.
      if (w.size() != at && !(w.size() == at + 2 && w[at] == "parent"))
        return fault(key == "object" ? "object takes a name, a type and optionally parent NAME"
                                     : "plugin takes a name and optionally parent NAME");
      HostObject o;
      o.name = unquote(w[1]);
      if (o.name.empty() || o.name.size() > kLongestObjectName)
        return fault("an object's name has 1 to 63 characters (the plug-in finds no longer one): " +
                     quoted(w[1]));
      if (key == "object") {
        if (w[2].size() != 4) return fault("an object type has four characters: " + quoted(w[2]));
        o.type = FourCCOf(w[2]);
      } else {
        o.type = FourCCOf("PLUG");
        o.isPlugin = true;
      }
      if (w.size() == at + 2) {
        // The search runs before the new object is added, so a parent must stand earlier in the
        // file and an object cannot name itself.
        o.parent = Find(unquote(w[at + 1]));
        if (o.parent < 0) return fault("no object " + quoted(w[at + 1]) + " to be the parent");
      }
      objects.push_back(o);
      object = &objects.back();
      // Without this, a key line after a new object would still go to the previous object's
      // channel.
      channel = nullptr;
    } else if (key == "channel") {
      // channel NUMBER TYPE NAME [group NUMBER] [fixed] [= VALUES]
      if (object == nullptr) return fault("a channel needs an object before it");
      if (w.size() < 4) return fault("channel takes a number, a type and a name");
      HostChannel c;
      // Numbers start at 1 because group 0 means the top level. Ten times the largest, the host
      // id, still fits 32 bits.
      if (!integer(w[1], &c.number) || c.number < 1 || c.number > 10000000)
        return fault("a channel number is a whole number from 1 to 10000000");
      if (!knownType(w[2])) return fault("unknown channel type " + quoted(w[2]));
      c.type = FourCCOf(w[2]);
      c.name = unquote(w[3]);
      if (c.name.size() > 255) return fault("a channel's name has at most 255 characters");
      // Channel() answers with the first match, so a second channel of the same number could not
      // be reached.
      if (object->Channel(c.number) != nullptr)
        return fault("the object has a channel " + std::to_string(c.number) + " already");
      size_t i = 4;
      std::vector<double> values;
      std::string textValue;
      bool hasValue = false;
      for (; i < w.size(); ++i) {
        if (w[i] == "group" && i + 1 < w.size()) {
          if (!integer(w[++i], &c.group) || object->Channel(c.group) == nullptr ||
              FourCCText(object->Channel(c.group)->type) != "LABL")
            return fault("group names the number of a LABL channel of the object");
        } else if (w[i] == "fixed") {
          c.flags = 0;
        } else if (w[i] == "=") {
          // The equals sign takes the rest of the line, so group and fixed must come before it.
          hasValue = true;
          for (++i; i < w.size(); ++i) {
            double d;
            if (w[i].front() == '"') textValue = unquote(w[i]);
            else if (number(w[i], &d)) values.push_back(d);
            else return fault(quoted(w[i]) + " is not a number");
          }
        } else {
          return fault("unexpected " + quoted(w[i]) + " in a channel line");
        }
      }
      // A channel without an equals sign starts from zeros, whatever its type.
      c.base = zero();
      if (hasValue && !MakeRawValue(c.type, values, textValue, &c.base))
        return fault("a " + w[2] + " channel takes " + std::to_string(componentsOf(c.type)) +
                     " numbers");
      object->channels.push_back(c);
      channel = &object->channels.back();
    } else if (key == "key") {
      // key FRAME = VALUES, for the channel above
      if (channel == nullptr) return fault("a key needs a channel before it");
      int32_t frame;
      if (w.size() < 3 || !integer(w[1], &frame) || frame < 0 || w[2] != "=")
        return fault("key takes a frame from 0, then = and the values");
      std::vector<double> values;
      std::string textValue;
      for (size_t i = 3; i < w.size(); ++i) {
        double d;
        if (w[i].front() == '"') textValue = unquote(w[i]);
        else if (number(w[i], &d)) values.push_back(d);
        else return fault(quoted(w[i]) + " is not a number");
      }
      RawValue raw;
      if (!MakeRawValue(channel->type, values, textValue, &raw))
        return fault("a " + FourCCText(channel->type) + " channel takes " +
                     std::to_string(componentsOf(channel->type)) + " numbers");
      // A second key for the same frame replaces the first, and keys may come in any order because
      // the map sorts them.
      channel->frames[frame] = raw;
    } else if (key == "option" || key == "source" || key == "expression") {
      if (object == nullptr || !object->isPlugin) return fault(key + " belongs to a plugin");
      HostPlugin& p = object->plugin;
      if (key == "option") {
        if (w.size() != 3) return fault("option takes a name and a value");
        std::string why;
        if (!CheckPluginOption(w[1], w[2], &why)) return fault(why);
        p.options[w[1]] = w[2];
      } else if (key == "source") {
        HostPlugin::Source s;
        if (w.size() != 4 || !integer(w[3], &s.channel))
          return fault("source takes a variable name, an object name and a channel number");
        s.variable = unquote(w[1]);
        s.object = unquote(w[2]);
        if (s.object.empty() || s.object.size() > kLongestObjectName)
          return fault("a source's object name has 1 to 63 characters (the plug-in finds no longer one): " +
                       quoted(w[2]));
        if (s.variable.empty() || s.variable.size() > 127)
          return fault("a source's variable name has 1 to 127 characters: " + quoted(w[1]));
        // The object named is not looked up here, so a source may refer to one that comes later.
        p.sources.push_back(s);
      } else {
        // The lines up to "end" are the expression.
        if (w.size() != 1) return fault("expression stands alone; its text follows on the next lines");
        bool ended = false;
        // These lines skip words(), so blanks, # and quotes reach the expression as typed. Only a
        // line that is exactly "end" closes it. Each line gets a carriage return, so "a" and "b"
        // become "a\rb\r"; a second expression block is appended to the first.
        while (std::getline(in, line)) {
          ++lineNo;
          if (!line.empty() && line.back() == '\r') line.pop_back();
          if (line == "end") {
            ended = true;
            break;
          }
          p.expression += line + "\r";
        }
        if (!ended) return fault("the expression has no \"end\" line");
      }
    } else {
      return fault("unknown keyword " + quoted(key));
    }
  }
  return true;
}
