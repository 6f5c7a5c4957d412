#ifndef CPPTRANSLATION_H
#define CPPTRANSLATION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The two C++ files of a compiled expression: the prefix header (the digest of the text, the
// scene objects of the source channels and the code that loads their values) and the C++ file
// (the expression text itself, then the code that saves the channels). Every line written ends
// with a single carriage return; the expression text's line ends become CR LF. The compiler
// bundle's "RVprefix.h" and "RVsuffix.h" make the rest valid C++.

// Where the generated text goes.
class CppStream {
 public:
  virtual ~CppStream() = default;
  // False when the bytes could not be written.
  virtual bool Write(const char* bytes, size_t count) = 0;
};

class StringCppStream : public CppStream {
 public:
  bool Write(const char* bytes, size_t count) override {
    text.append(bytes, count);
    return true;
  }
  std::string text;
};

// A source channel as the translation sees it: its variable name as stored (an optional
// one-letter member included) and the host's four-character type of its channel.
struct CppSource {
  std::string variablename;
  uint32_t channelType;
};

// One node of the tree of scene objects the source channels name: a group ('LABL') holds the
// next parts of the names, a leaf is a channel of its type. The root has an empty name.
struct _object {
  std::string name;  // at most 100 characters
  uint32_t type = 0;
  std::vector<_object*> children;

  _object() = default;
  _object(const _object&) = delete;
  _object& operator=(const _object&) = delete;
  ~_object();

  _object* Child(const std::string& part, uint32_t childType);
  void print(CppStream& stream, int depth, bool ok = true) const;
};

void WriteStream(CppStream& stream, const char* text);
void WriteStream(CppStream& stream, char c);
// depth x five blanks.
void WriteStreamTabs(CppStream& stream, int depth);

// The type a leaf of that channel type is declared with ("indexed_vec " and so on), or empty
// when the type's characters could not stand in a C++ name.
std::string CppTypeWord(uint32_t channelType);
// The variable name without a one-letter member: cube.rotation.X names cube.rotation.
std::string CppVariableName(const std::string& variablename);

void CreateCppObjects(const std::vector<CppSource>& sources, CppStream& stream);
void WriteVariablesLoad(CppStream& stream, const std::vector<CppSource>& sources);
void WriteVariablesSave(CppStream& stream, const std::vector<CppSource>& sources);
// Every name of the language's text (its variables, sources, built-ins, constants, system
// variables and type keywords) is spelled with this prefix in the C++, which no name, macro or
// keyword of C++ or of the headers the bundle includes begins with: nothing a user can type
// meets a name of C++. Scene objects' types take the second one.
constexpr const char* kCppNamePrefix = "Rv_";
constexpr const char* kCppTypePrefix = "RvT_";
// A name of the text (parts joined by points, a vector member last perhaps) as the C++ spells
// it: cube.position.X becomes Rv_cube.Rv_position.X.
std::string CppSpelling(const std::string& name);
// A part of the text, [start, end), that the interpreter evaluates apart, with the range of
// its statement, which errors at run time report. Where the interpreter stops there with an
// error that C++ would not give (code not 0), the compiled form stops with that error (code,
// words, range) in its place.
struct CppFault {
  uint32_t start, end;
  uint32_t statementStart, statementEnd;
  int32_t code;
  std::string text;  // the language's own words, without quotes or backslashes
  uint32_t errorStart, errorEnd;
};

// A change of the text that the language's walk asks for: [start, end) replaced by text (an
// insertion where start == end); after: an insertion that closes what the text before it
// opened, written before a part's own closing bracket at that point. In the order of writing.
struct CppEdit {
  uint32_t start, end;
  std::string text;
  bool after;
};

// A variable the expression declares, declared once before the expression (kind 1 a number,
// 2 a vec, 3 a vec4, 4 a text, 5 an object, 6 a data value); flagged: with the flag that says
// whether a declaration ran.
struct CppVariable {
  std::string name;
  int32_t kind;
  bool flagged;
};

// The text with its names spelled for C++ (the language's statement words if, else, while and
// for stay C++'s), strings, numbers and comments as they are, the vector brackets << and >>
// becoming Rv_vec( and ), its line ends CR LF, and the edits made; each part (in the order of
// the text) tells the runtime its statement's range first, or, with a fault, is that fault.
void CopyText(CppStream& stream, const char* text, long length,
              const std::vector<CppFault>& faults = {}, const std::vector<CppEdit>& edits = {});

// The whole prefix header and the whole C++ file; text is the expression as it is stored. A
// long text stands in the C++ file cut into parts (CppParts.h). False when a write failed.
bool WritePrefixHeader(CppStream& stream, const unsigned char digest[16],
                       const std::vector<CppSource>& sources,
                       const std::vector<CppVariable>& variables = {});
bool WriteCppFile(CppStream& stream, const char* text, uint32_t length,
                  const std::vector<CppSource>& sources, const std::vector<CppFault>& faults = {},
                  const std::vector<CppEdit>& edits = {});

#endif
