/*
 * Turns an expression and its source channels into two C++ texts that belong together. The dotted
 * channel names grow a tree of nodes that is printed as nested structs, and the same source list
 * gives the load lines before the expression and the save lines after it. The expression is copied
 * token by token, with names respelled and faults and edits woven in, and then cut into parts. The
 * header text opens a try block that the C++ file closes, so the two must change together. Both
 * writers share one failure flag, which each resets first.
 */
#include "CppTranslation.h"

#include "CompileWalk.h"
#include "CppParts.h"

#include <cstdio>
#include <cstring>

namespace {

// The first character lands in the top byte: LABL gives 0x4C41424C.
constexpr uint32_t FourCC(const char (&c)[5]) {
  return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
         (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}

constexpr uint32_t kGroup = FourCC("LABL");
constexpr size_t kLongestNodeName = 100;

// A failed write is remembered, so that a whole file is judged once at its end.
bool gWriteFailed = false;

// A failure stops nothing: later pieces are still tried, and the flag stays set until a file
// writer resets it.
void write(CppStream& stream, const char* bytes, size_t count) {
  if (!stream.Write(bytes, count)) gWriteFailed = true;
}

// Both star lines are 90 characters wide, counting the slash and, in the last one, the leading
// blank.
void writeBanner(CppStream& stream, const char* words) {
  WriteStream(stream, "/");
  WriteStream(stream, std::string(89, '*').c_str());
  WriteStream(stream, "\r *\r");
  WriteStream(stream, words);
  WriteStream(stream, "\r *\r ");
  WriteStream(stream, std::string(88, '*').c_str());
  WriteStream(stream, "/\r");
}

// The index is the source's place in the list, so loading, saving and whatever fills sourceValues
// must agree on one order. A first source cube.position.X is loaded by
// Rv_cube.Rv_position.load_value(&(ravlexion_data->sourceValues[0]));
void writeSourceLines(CppStream& stream, const std::vector<CppSource>& sources, const char* call) {
  for (size_t i = 0; i < sources.size(); ++i) {
    char line[400];
    std::snprintf(line, sizeof line, "%s.%s(&(ravlexion_data->sourceValues[%li]));\r",
                  CppSpelling(CppVariableName(sources[i].variablename)).c_str(), call, long(i));
    WriteStream(stream, line);
  }
}

}  // namespace

// Each node owns its children, so the root takes the whole tree with it.
_object::~_object() {
  for (_object* child : children) delete child;
}

// An existing child is returned whatever childType says: cube.position.X and cube.position.Y share
// one leaf, typed by the first. The parent keeps ownership.
_object* _object::Child(const std::string& part, uint32_t childType) {
  for (_object* child : children)
    if (child->name == part) return child;
  _object* child = new _object;
  child->name = part.substr(0, kLongestNodeName);
  child->type = childType;
  children.push_back(child);
  return child;
}

void _object::print(CppStream& stream, int depth, bool) const {
  // A group becomes a struct type and one variable of it. A cube with a CORD leaf position gives
  // RvT_cube, holding indexed_vec Rv_position, and then RvT_cube Rv_cube;
  if (type == kGroup) {
    WriteStreamTabs(stream, depth);
    const std::string typeName = CompiledPart(kCppTypePrefix, name);
    WriteStream(stream, ("typedef struct " + typeName + "\r").c_str());
    WriteStreamTabs(stream, depth);
    WriteStream(stream, "{\r");
    for (const _object* child : children) child->print(stream, depth + 1);
    WriteStreamTabs(stream, depth);
    WriteStream(stream, ("} " + typeName + ";\r").c_str());
    WriteStreamTabs(stream, depth);
    WriteStream(stream, (typeName + " " + CompiledPart(kCppNamePrefix, name) + ";\r\r").c_str());
    return;
  }
  WriteStreamTabs(stream, depth);
  WriteStream(stream, (CppTypeWord(type) + CompiledPart(kCppNamePrefix, name) + ";\r").c_str());
}

void WriteStream(CppStream& stream, const char* text) { write(stream, text, std::strlen(text)); }
void WriteStream(CppStream& stream, char c) { write(stream, &c, 1); }
void WriteStreamTabs(CppStream& stream, int depth) {
  for (int i = 0; i < depth; ++i) WriteStream(stream, "     ");
}

std::string CppTypeWord(uint32_t type) {
  switch (type) {
    case FourCC("REAL"): case FourCC("UREL"): case FourCC("SINT"): case FourCC("UINT"):
    case FourCC("BOOL"): return "indexed_double ";
    case FourCC("CORD"): case FourCC("CRGB"): case FourCC("CHSV"): return "indexed_vec ";
    case FourCC("ARGB"): case FourCC("AHSV"): return "indexed_vec4 ";
    default: break;
  }
  // An unlisted type is spelled from its own bytes, top byte first as FourCC packs them: TEXT
  // would give indexed_TEXT.
  std::string word = "indexed_";
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((type >> shift) & 0xFF);
    bool good = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!good) return std::string();
    word += c;
  }
  // The blank at the end lets print append the name directly.
  return word + " ";
}

std::string CppVariableName(const std::string& variablename) {
  size_t n = variablename.size();
  // Only the place of the point is tested, not which letter follows it.
  if (n >= 2 && variablename[n - 2] == '.') return variablename.substr(0, n - 2);
  return variablename;
}

void CreateCppObjects(const std::vector<CppSource>& sources, CppStream& stream) {
  WriteStream(stream, "\r/*\r * Sceneobjects defined here\r */\r\r");
  _object root;
  root.type = kGroup;
  for (const CppSource& source : sources) {
    std::string name = CppVariableName(source.variablename);
    _object* node = &root;
    size_t from = 0;
    for (;;) {
      size_t dot = name.find('.', from);
      if (dot == std::string::npos) {
        node->Child(name.substr(from), source.channelType);
        break;
      }
      // Groups are shared by name, so cube.position and cube.rotation end up in one struct.
      node = node->Child(name.substr(from, dot - from), kGroup);
      from = dot + 1;
    }
  }
  // The root only holds the top names together and gets no struct of its own.
  for (const _object* child : root.children) child->print(stream, 0);
}

void WriteVariablesLoad(CppStream& stream, const std::vector<CppSource>& sources) {
  WriteStream(stream, "\r/*\r * Loading Channelvalues\r */\r\r");
  writeSourceLines(stream, sources, "load_value");
}

void WriteVariablesSave(CppStream& stream, const std::vector<CppSource>& sources) {
  WriteStream(stream, "\r\r/*\r * Saving Channelvalues\r */\r\r");
  writeSourceLines(stream, sources, "save_value");
}

std::string CppSpelling(const std::string& name) {
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t dot = name.find('.', from);
    std::string part = name.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    // A last part of one member letter is the vector's member, which C++ names as it is.
    bool member = from > 0 && dot == std::string::npos && part.size() == 1 &&
                  std::strchr("XYZARGBHSV", part[0]) != nullptr;
    // A name that is just X has from at 0, so it counts as a variable and becomes Rv_X.
    out += member ? part : CompiledPart(kCppNamePrefix, part);
    if (dot == std::string::npos) return out;
    out += '.';
    from = dot + 1;
  }
}

namespace {

// A name of the language may begin with '#' too.
bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#'; }
// The point counts as a name character, so CopyText reads cube.position.X as one run and leaves
// the splitting to CppSpelling.
bool nameChar(char c) {
  return nameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '$';
}

// The language's own statement words, which C++ reads as its own.
bool statementWord(const std::string& name) {
  // CppInParts relies on else staying without a prefix.
  return name == "if" || name == "else" || name == "while" || name == "for";
}

}  // namespace

// At each offset i, what is due is settled in a fixed order: closing edits, closing brackets,
// faults and opening brackets, other edits, then one token of text. Every step restarts the loop,
// so several things due at one offset nest properly. Faults must be sorted by start, and parts
// must nest and end within length, because only the innermost end is watched.
void CopyText(CppStream& stream, const char* text, long length, const std::vector<CppFault>& faults,
              const std::vector<CppEdit>& edits) {
  size_t next = 0, edit = 0;
  long i = 0;
  // The parts whose closing bracket is still to come, innermost last.
  std::vector<uint32_t> closes;
  // A line end of the text, of any of the three kinds, is written CR LF.
  auto lineEnd = [&](long* at) {
    char c = text[*at];
    if (c != '\r' && c != '\n') return false;
    // CR LF is one line end, but LF LF is two.
    if (*at + 1 < length && (text[*at + 1] == '\r' || text[*at + 1] == '\n') && text[*at + 1] != c) ++*at;
    ++*at;
    WriteStream(stream, "\r\n");
    return true;
  };
  // Brackets and edits can still be due when i has reached length, so the loop outlasts the text.
  while (i < length || !closes.empty() || edit < edits.size()) {
    // What closes here of the edits lies inside the part that closes here too.
    if (edit < edits.size() && edits[edit].after && edits[edit].start <= uint32_t(i)) {
      WriteStream(stream, edits[edit++].text.c_str());
      continue;
    }
    // Not a test for equality, since i moves by whole tokens and can land behind an offset.
    if (!closes.empty() && closes.back() <= uint32_t(i)) {
      WriteStream(stream, ")");
      closes.pop_back();
      continue;
    }
    if (i >= length) {
      if (edit < edits.size()) WriteStream(stream, edits[edit++].text.c_str());
      continue;
    }
    while (next < faults.size() && faults[next].start < uint32_t(i)) ++next;
    if (next < faults.size() && faults[next].start == uint32_t(i)) {
      const CppFault& f = faults[next++];
      char call[200];
      // For a part [4, 9) of a statement [0, 12), "(_RVat(0, 12), " is written before offset 4 and
      // ")" at offset 9; the comma makes the part's own value the result. i stays put, so an inner
      // part starting here opens next.
      if (f.code == 0) {
        std::snprintf(call, sizeof call, "(_RVat(%u, %u), ", unsigned(f.statementStart),
                      unsigned(f.statementEnd));
        WriteStream(stream, call);
        closes.push_back(f.end);
        continue;
      }
      std::snprintf(call, sizeof call, "_RVfail(%d, \"%s\", %u, %u)", int(f.code), f.text.c_str(),
                    unsigned(f.errorStart), unsigned(f.errorEnd));
      WriteStream(stream, call);
      // The part's own text is left out; at least one character is passed, so the walk moves on
      // even for an empty range.
      i = long(f.end) > i ? long(f.end) : i + 1;
      continue;
    }
    if (edit < edits.size() && !edits[edit].after && edits[edit].start <= uint32_t(i)) {
      const CppEdit& e = edits[edit++];
      WriteStream(stream, e.text.c_str());
      // An insertion leaves i where it is and the text there is still copied; a replacement jumps
      // over its range.
      if (long(e.end) > i) i = long(e.end);
      continue;
    }
    char c = text[i];
    long from = i;
    if (lineEnd(&i)) continue;
    if (c == '/' && i + 1 < length && (text[i + 1] == '/' || text[i + 1] == '*')) {
      bool line = text[i + 1] == '/';
      i += 2;
      write(stream, text + from, 2);
      for (;;) {
        if (i >= length) break;
        // The line end is left to the main loop, which writes it as CR LF.
        if (line && (text[i] == '\r' || text[i] == '\n')) break;
        if (!line && text[i] == '*' && i + 1 < length && text[i + 1] == '/') {
          write(stream, "*/", 2);
          i += 2;
          break;
        }
        if (!lineEnd(&i)) write(stream, text + i++, 1);
      }
    } else if (c == '"') {
      ++i;
      while (i < length && text[i] != '"') ++i;
      if (i < length) ++i;
      write(stream, text + from, size_t(i - from));
    } else if (c >= '0' && c <= '9') {
      // A number with its exponent's letter: copied as it stands.
      while (i < length && nameChar(text[i])) ++i;
      // 1e-3 goes out in three steps, 1e, - and 3, which add up to the same text.
      write(stream, text + from, size_t(i - from));
    } else if (nameStart(c)) {
      while (i < length && nameChar(text[i])) ++i;
      std::string name(text + from, size_t(i - from));
      std::string spelled = statementWord(name) ? name : CppSpelling(name);
      write(stream, spelled.data(), spelled.size());
    } else if ((c == '<' || c == '>') && i + 1 < length && text[i + 1] == c) {
      // <<1, 2, 3>> becomes Rv_vec(1, 2, 3); a single < or > is copied by the last branch.
      WriteStream(stream, c == '<' ? "Rv_vec(" : ")");
      i += 2;
    } else if (c == '.') {
      // A member after a bracket (".X") is C++'s member.
      ++i;
      while (i < length && nameChar(text[i])) ++i;
      // A number such as .5 takes this way too and stays as typed.
      write(stream, text + from, size_t(i - from));
    } else {
      write(stream, text + from, 1);
      ++i;
    }
  }
}

// Scene objects and variables are declared before the try is opened, since names declared inside
// it would be gone for the save lines behind the catch.
bool WritePrefixHeader(CppStream& stream, const unsigned char digest[16],
                       const std::vector<CppSource>& sources, const std::vector<CppVariable>& variables) {
  gWriteFailed = false;
  WriteStream(stream, "/*\r *          Ravlex generated C/C++ Code\r */\r\r");
  WriteStream(stream, "unsigned char ravlexion_md5[17]={");
  for (int i = 0; i < 16; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%d,", int(digest[i]));
    WriteStream(stream, number);
  }
  WriteStream(stream, "0};\r");
  WriteStream(stream, "extern \"C\" unsigned char ravlexion_md5[17];\r#include \"RVprefix.h\"\r\r");
  CreateCppObjects(sources, stream);
  WriteVariablesLoad(stream, sources);
  WriteStream(stream, "\r");
  if (!variables.empty()) {
    // The language knows a variable from its declaration on, in or out of braces.
    WriteStream(stream, "/*\r * Variables of the expression\r */\r\r");
    // Entry 0 serves any kind outside 1 to 6, which is then declared as _RVnumber.
    static const char* const kTypes[] = {"_RVnumber", "_RVnumber", "vec", "vec4", "string", "_RVobject", "_RVdata"};
    for (const CppVariable& v : variables) {
      const char* type = kTypes[v.kind >= 1 && v.kind <= 6 ? v.kind : 0];
      WriteStream(stream, (std::string(type) + " " + CompiledPart(kCppNamePrefix, v.name) + ";\r").c_str());
      if (v.flagged) WriteStream(stream, ("bool " + CompiledPart("_RVd_", v.name) + " = false;\r").c_str());
    }
    WriteStream(stream, "\r");
  }
  // A setup that ends its frame early ends the text here; the channels are saved after it.
  WriteStream(stream, "try {\r");
  writeBanner(stream, " *          expression starts here");
  return !gWriteFailed;
}

bool WriteCppFile(CppStream& stream, const char* text, uint32_t length,
                  const std::vector<CppSource>& sources, const std::vector<CppFault>& faults,
                  const std::vector<CppEdit>& edits) {
  gWriteFailed = false;
  // The copy goes to memory first because CppInParts needs the whole text to find its cuts.
  StringCppStream copy;
  CopyText(copy, text, long(length), faults, edits);
  const std::string parts = CppInParts(copy.text);
  write(stream, parts.data(), parts.size());
  // This closes the try from WritePrefixHeader. A _RVfinished thrown inside a part's lambda
  // arrives here too, and the save lines then run; an exception of an unrelated type would pass
  // them by.
  WriteStream(stream, "\r} catch (const _RVfinished&) {\r}\r");
  writeBanner(stream, " *          expression ends here");
  WriteVariablesSave(stream, sources);
  WriteStream(stream, "\r#include \"RVsuffix.h\"\r");
  return !gWriteFailed;
}
