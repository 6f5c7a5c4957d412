/*
 * Cuts the translated text of a long expression into consecutive lambdas that run where they
 * stand. A first pass over the tokens notes, as offsets into the unchanged text, where outermost
 * statements end and which declarations must move to the front. A second pass copies the text
 * between those offsets, adding the lambda brackets and dropping the moved type words. Comments
 * are skipped and strings are single tokens, so a bracket or ';' inside either does not count. If
 * no cut is needed, the second pass is left out.
 */
#include "CppParts.h"

#include <cstring>
#include <vector>

#include "CppTranslation.h"

namespace {

constexpr const char* kOpen = "[&]() __attribute__((noinline)) {";
constexpr const char* kClose = "}();";

// The language's type keywords as the translation spells them (object and data never reach
// the C++).
const char* const kTypeWords[] = {"float", "double", "int", "long", "bool", "vec", "vec4", "string"};

bool nameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }

struct Token {
  size_t start = 0, end = 0;
  // kMark is one character of anything else, so '==' comes as two marks.
  enum Kind { kEnd, kName, kNumber, kString, kMark } kind = kEnd;
};

class Lexer {
 public:
  // Only a reference is kept, so the text must outlive the lexer.
  explicit Lexer(const std::string& text) : text_(text) {}

  // The next token from at on, past blanks, line ends and comments.
  Token At(size_t at) const {
    const size_t n = text_.size();
    for (;;) {
      while (at < n && (text_[at] == ' ' || text_[at] == '\t' || text_[at] == '\r' || text_[at] == '\n' ||
                        text_[at] == '\f' || text_[at] == '\v'))
        ++at;
      if (at + 1 < n && text_[at] == '/' && text_[at + 1] == '/') {
        while (at < n && text_[at] != '\r' && text_[at] != '\n') ++at;
        continue;
      }
      if (at + 1 < n && text_[at] == '/' && text_[at + 1] == '*') {
        size_t close = text_.find("*/", at + 2);
        at = close == std::string::npos ? n : close + 2;
        continue;
      }
      break;
    }
    Token t;
    t.start = at;
    if (at >= n) {
      t.end = n;
      return t;
    }
    char c = text_[at];
    size_t end = at + 1;
    if (nameStart(c)) {
      while (end < n && nameChar(text_[end])) ++end;
      t.kind = Token::kName;
    } else if (c >= '0' && c <= '9') {
      while (end < n && (nameChar(text_[end]) || text_[end] == '.')) ++end;
      t.kind = Token::kNumber;
    } else if (c == '"') {
      while (end < n && text_[end] != '"') ++end;
      // There is no escape: the next quote closes the string, and one without a partner takes the
      // rest of the text.
      if (end < n) ++end;
      t.kind = Token::kString;
    } else {
      t.kind = Token::kMark;
    }
    t.end = end;
    return t;
  }

  bool Is(const Token& t, const char* word) const {
    size_t length = std::strlen(word);
    return t.end - t.start == length && text_.compare(t.start, length, word) == 0;
  }
  bool IsMark(const Token& t, char c) const { return t.kind == Token::kMark && text_[t.start] == c; }

  bool IsTypeWord(const Token& t) const {
    if (t.kind != Token::kName) return false;
    const size_t prefix = std::strlen(kCppNamePrefix);
    if (t.end - t.start <= prefix || text_.compare(t.start, prefix, kCppNamePrefix) != 0) return false;
    for (const char* word : kTypeWords) {
      size_t length = std::strlen(word);
      // The whole length must match, so Rv_vec4 is not taken for Rv_vec.
      if (t.end - t.start == prefix + length && text_.compare(t.start + prefix, length, word) == 0) return true;
    }
    return false;
  }

 private:
  const std::string& text_;
};

// A declaration outside every bracket: [typeStart, nameStart) is its type word, which goes;
// without a value, the name goes too.
struct Declaration {
  size_t typeStart, nameStart, nameEnd;
  bool valued;
};

}  // namespace

std::string CppInParts(const std::string& cpp, size_t statementsPerPart, size_t bytesPerPart) {
  if (statementsPerPart == 0) statementsPerPart = 1;
  Lexer lexer(cpp);
  std::vector<size_t> boundaries;  // where a part ends and the next begins
  std::vector<Declaration> declarations;
  size_t lastEnd = 0, partStart = 0, statements = 0;
  long depth = 0;
  for (Token t = lexer.At(0); t.kind != Token::kEnd; t = lexer.At(t.end)) {
    if (t.kind != Token::kMark) {
      // A declaration within brackets lives and ends in one part, as cuts fall only at depth 0, so
      // it can stay.
      if (depth != 0 || !lexer.IsTypeWord(t)) continue;
      Token name = lexer.At(t.end);
      // A type word before '(' is a call, like the Rv_vec( written for <<.
      if (name.kind != Token::kName) continue;
      Token after = lexer.At(name.end);
      if (!lexer.IsMark(after, '=') && !lexer.IsMark(after, ';')) continue;
      declarations.push_back(Declaration{t.start, name.start, name.end, lexer.IsMark(after, '=')});
      // The scan goes on behind the name, so the ';' of a declaration still reaches the switch and
      // ends a statement.
      t = name;
      continue;
    }
    switch (cpp[t.start]) {
      case '(': case '[': case '{': ++depth; break;
      case ')': case ']': case '}': --depth; break;
      case ';': {
        if (depth != 0) break;
        Token next = lexer.At(t.end);
        // A cut here would put the else in another lambda than its if.
        if (next.kind == Token::kName && lexer.Is(next, "else")) break;
        lastEnd = t.end;
        ++statements;
        // Size is tested only at statement ends, so a part can exceed bytesPerPart by part of its
        // last statement. With 2 statements per part, five short ones are cut behind the second
        // and the fourth.
        if (statements >= statementsPerPart || lastEnd - partStart >= bytesPerPart) {
          boundaries.push_back(lastEnd);
          partStart = lastEnd;
          statements = 0;
        }
        break;
      }
      default: break;
    }
  }
  // The last part ends with the last statement end; one part alone is the text as it was.
  if (!boundaries.empty() && boundaries.back() == lastEnd) boundaries.pop_back();
  if (boundaries.empty()) return cpp;

  std::string out;
  out.reserve(cpp.size() + boundaries.size() * 48 + declarations.size() * 40);
  for (const Declaration& d : declarations) {
    // Rv_float Rv_a = 1; puts Rv_float Rv_a; in front and leaves Rv_a = 1; in place, while a plain
    // Rv_float Rv_a; leaves just its ';'.
    out.append(cpp, d.typeStart, d.nameEnd - d.typeStart);
    out += "; ";
  }
  out += kOpen;
  size_t copied = 0, nextBoundary = 0, nextDeclaration = 0;
  auto copyTo = [&](size_t to) {
    out.append(cpp, copied, to - copied);
    copied = to;
  };
  for (;;) {
    // Cuts and declarations are both in text order, so the nearer one is handled first; when the
    // cuts run out, lastEnd closes the last part.
    size_t boundary = nextBoundary < boundaries.size() ? boundaries[nextBoundary] : lastEnd;
    if (nextDeclaration < declarations.size() && declarations[nextDeclaration].typeStart < boundary) {
      const Declaration& d = declarations[nextDeclaration++];
      copyTo(d.typeStart);
      copied = d.valued ? d.nameStart : d.nameEnd;
      continue;
    }
    copyTo(boundary);
    out += kClose;
    if (nextBoundary == boundaries.size()) break;
    ++nextBoundary;
    out += kOpen;
  }
  // A declaration behind the last part (in a body that no ';' ends) was declared in front too.
  while (nextDeclaration < declarations.size()) {
    const Declaration& d = declarations[nextDeclaration++];
    copyTo(d.typeStart);
    copied = d.valued ? d.nameStart : d.nameEnd;
  }
  // What follows the last outermost ';', such as a final if block, stays outside the lambdas.
  copyTo(cpp.size());
  return out;
}
