#include "CompileWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BuiltinTable.h"
#include "ExprError.h"
#include "Interpreter.h"
#include "TokenRules.h"
#include "Tokenizer.h"
#include "calcDataRec.h"
#include "symbol.h"

const char* const kNotCompilableText = "cannot be compiled: ";

namespace {

bool isIdentifier(const std::string& part, size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  if (!(isLetter(static_cast<unsigned char>(part[0])) || part[0] == '_')) return false;
  for (char c : part) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!(isLetter(u) || isDigit(u) || u == '_')) return false;
  }
  return true;
}

// A name of the language as the tokenizer reads one: an identifier that may hold '#' anywhere,
// even first (cube#, the source of every object named cube).
bool isLanguageName(const std::string& part, size_t longest) {
  std::string plain = part;
  for (char& c : plain)
    if (c == '#') c = '_';
  return isIdentifier(plain, longest);
}

constexpr size_t kLongestSourcePart = 99;  // the translator's object names hold 100
constexpr size_t kLongestString = 255;     // the language keeps no more of a literal
constexpr int kDeepest = 200;              // nesting of brackets and statements

enum TokenType { tNumber, tString, tName, tType, tOperator, tMember, tEnd };

// The operators as both readings agree on them (the lexer refuses where they do not).
enum Op {
  opNone, opSemicolon, opComma, opLParen, opRParen, opLBracket, opRBracket, opLBrace,
  opRBrace, opSet, opSetAdd, opSetSub, opSetMul, opSetDiv, opSetMod, opSetPow, opEq, opNe,
  opLt, opLe, opGt, opGe, opAnd, opOr, opPlus, opMinus, opMul, opDiv, opMod, opPow, opNot,
  opInc, opDec
};

struct Token {
  TokenType type;
  Op op;
  t_operator keyword;  // tType
  uint32_t start, end;
  bool integral;       // tNumber: the integer reading won
  bool memberSuffix = false;  // tName: a variable or source with ".X" behind it
  double number = 0;          // tNumber: its value
};

// The language's values as far as the walk can tell them apart. An object is an object or,
// once the run assigned it one, a text; a data value is the empty block of a declaration.
enum VType { vAny, vNumber, vVector, vVector4, vText, vObject, vData };

bool ObjectOrData(VType t) { return t == vObject || t == vData; }
// What the language joins and compares as a text where it is one.
bool TextLike(VType t) { return t == vText || t == vObject; }

// What C++ makes of an operand: a value of the compiled types (which compute as the language
// does; number literals are written as the language's numbers), or a text literal, which C++
// keeps as its own pointer.
enum Kind { kValue, kText };

struct Operand {
  Kind kind = kValue;
  bool assignable = false;  // a variable, or a component of one
  bool source = false;      // a source channel itself
  bool literal = false;     // one literal token
  bool effect = false;      // an assignment, ++ or -- (C++ orders them against nothing else)
  bool text = false;        // a text: a string variable, a literal, a text built-in's result
  size_t first = 0;         // its first token
  VType type = vAny;
  bool component = false;   // a member selected, not enclosed in brackets since
  // A number that is still a member of a vector to the interpreter: the member itself, in
  // brackets, under a unary operator or as the left operand of an operator giving a number
  // (the language writes the result into that member and keeps the vector around it).
  bool memberOfVector = false;
  VType baseType = vAny;    // component: the value the member is selected of
  uint32_t start = 0, end = 0;          // the range the interpreter gives the value
  uint32_t baseStart = 0, baseEnd = 0;  // component: that of the value before the member
  std::string sourceBase;   // a source channel or a member of one: the channel's name
};

// An error the interpreter stops with where C++ would give none: found by the token that
// triggers it, so that the first in the order of the run is the one reported.
struct FaultCandidate {
  size_t trigger;
  int32_t code;
  const char* text;
  uint32_t start, end;
};

// What the interpreter evaluates with stacks of their own: a statement's expression or
// declaration, a condition, a part of a for statement. [first, last) are its tokens; an
// error replaces the tokens from replaceFirst on.
struct Unit {
  size_t first, last, replaceFirst;
  std::vector<FaultCandidate> candidates;
  // An assignment, ++ or -- inside it, or more than one call that depends on the order of
  // the calls: its operators and calls take their operands in the language's order.
  bool sequenced = false;
  // Its parts that can stop the frame with an error: with two of them, which one comes first
  // is the language's order too.
  int stoppers = 0;
};

// Which reading of a unit an edit belongs to: every one, the plain one (C++'s own operators
// on the compiled types) or the sequenced one (operands and arguments taken from left to
// right, C++'s braced lists being the only order it guarantees).
enum EditMode { eAlways, ePlain, eSequenced };

// What the text of a declaration or of a checked use becomes is known at the end of the walk.
enum EditUse { useText, useDeclaration, useDeclarationWithValue };

struct Edit {
  CompileEdit edit;
  EditMode mode;
  size_t unit;
  uint32_t spanStart, spanEnd;  // what an insertion opens or closes
  size_t serial;
  EditUse use = useText;
  size_t variable = 0;
  uint32_t nameStart = 0, nameEnd = 0;  // a declaration: its name, which an error 59 reports
  bool free = false;  // part of no unit's text: kept where a fault replaces the unit
};

// A declared variable: where its declarations stand, by the bodies of if, else, while and for
// around them (the path of body numbers from the outside in).
struct Variable {
  std::string name;
  t_operator keyword;
  bool flagged = false;
  std::vector<std::vector<int>> paths;
};

// The words the interpreter's evaluator gives a typed built-in called with another count.
const char* const kWantedArguments[5] = {
    nullptr, "function should take one argument", "function should take two arguments",
    "function should take three arguments", "function should take four arguments"};

// The interpreter's priorities of an operator on its stack (left) and coming in (right).
struct Priority {
  int left, right;
};
Priority binaryPriority(int op);

// Built-ins whose calls depend on the order they run in: the random numbers share one
// generator, the console prints. The language runs operands from left to right, C++ in an
// order of its choosing.
bool orderDependent(const std::string& name) {
  return name == "random" || name == "rand" || name == "seed" || name == "console";
}

enum NameKind { nUnknown, nVariable, nSource, nConstant, nFunction };

// The member functions of the bundle's _RVpair and _RVupdate that apply an operator.
const char* OperatorMethod(Op op) {
  switch (op) {
    case opPlus: return "_RVadd"; case opMinus: return "_RVsub"; case opMul: return "_RVmul";
    case opDiv: return "_RVdiv"; case opMod: return "_RVmod"; case opPow: return "_RVpow";
    case opEq: return "_RVeq"; case opNe: return "_RVne"; case opLt: return "_RVlt";
    case opLe: return "_RVle"; case opGt: return "_RVgt"; case opGe: return "_RVge";
    case opAnd: return "_RVand"; case opOr: return "_RVor";
    case opSetAdd: return "_RVsetAdd"; case opSetSub: return "_RVsetSub";
    case opSetMul: return "_RVsetMul"; case opSetDiv: return "_RVsetDiv";
    case opSetMod: return "_RVsetMod"; case opSetPow: return "_RVsetPow";
    default: return "_RVnone";
  }
}

// The exact value the tokenizer gives a number literal, as a C++ literal of the bundle's
// number type.
std::string NumberLiteral(double value) {
  if (std::isinf(value)) return "_RVnumber(__builtin_inf())";
  char text[64];
  std::snprintf(text, sizeof text, "_RVnumber(%a)", value);
  return text;
}

class Walker {
 public:
  Walker(calcDataRec* data, const char* const* sources, int32_t count, const int32_t* kinds)
      : data_(data) {
    text_ = reinterpret_cast<const unsigned char*>(data->buf);
    size_ = data->expression_size;
    for (int32_t i = 0; i < count; ++i) {
      sources_.push_back(sources[i] != nullptr ? sources[i] : "");
      int32_t k = kinds != nullptr ? kinds[i] : 0;
      sourceTypes_.push_back(k == 1 ? vNumber : k == 2 ? vVector : k == 3 ? vVector4 : vAny);
    }
    haveKinds_ = kinds != nullptr;
  }

  bool Run(CompileForm* form) {
    if (!CheckSources() || !Lex()) return false;
    at_ = 0;
    while (Peek().type != tEnd)
      if (!Statement(0)) return false;
    if (form != nullptr) Output(form);
    return true;
  }

 private:
  // ---- reporting ----

  std::string Shown(uint32_t start, uint32_t end) const {
    std::string s;
    for (uint32_t i = start; i < end && i < size_ && s.size() < 100; ++i) {
      unsigned char c = text_[i];
      if (c >= 0x20 && c < 0x7F) {
        s += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        s += hex;
      }
    }
    return s;
  }

  bool RefuseText(uint32_t start, uint32_t end, const std::string& shown) {
    std::string message = std::string(kNotCompilableText) + shown;
    error(data_, static_cast<int32_t>(start), static_cast<int32_t>(end), message.c_str(),
          kNotCompilableError);
    return false;
  }
  bool Refuse(uint32_t start, uint32_t end) { return RefuseText(start, end, Shown(start, end)); }
  bool Refuse(const Token& t) {
    if (t.type == tEnd) {
      // A text that stops inside a statement: the last token is where it should go on.
      if (tokens_.size() > 1) return Refuse(tokens_[tokens_.size() - 2]);
      return RefuseText(t.start, t.end, "end of text");
    }
    return Refuse(t.start, t.end);
  }

  // ---- sources ----

  bool CheckSources() {
    for (const std::string& name : sources_) {
      size_t from = 0;
      bool good = !name.empty();
      bool firstPart = true;
      while (good) {
        size_t dot = name.find('.', from);
        std::string part = name.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        good = isLanguageName(part, kLongestSourcePart);
        // The object becomes a variable beside the language's own names.
        if (good && firstPart) good = KnownToLanguage(part) == nUnknown;
        firstPart = false;
        if (dot == std::string::npos) break;
        from = dot + 1;
      }
      if (!good) return RefuseText(0, 0, name);
      objects_.insert(name.substr(0, name.find('.')));
    }
    return true;
  }

  // ---- tokens ----

  unsigned char At(uint32_t i) const { return i < size_ ? text_[i] : 0; }

  bool Lex() {
    uint32_t i = 0;
    while (i < size_) {
      unsigned char c = text_[i];
      if (c == 0) return Refuse(i, i + 1);
      if (isBlank(c)) { ++i; continue; }
      unsigned char n = At(i + 1);
      if (c == '/' && n == '/') {
        uint32_t j = i + 2;
        for (; j < size_ && text_[j] != '\n' && text_[j] != '\r'; ++j)
          if (!CommentByte(j)) return false;
        i = j;
        continue;
      }
      if (c == '/' && n == '*') {
        uint32_t j = i + 2;
        for (; j < size_ && !(text_[j] == '*' && At(j + 1) == '/'); ++j)
          if (!CommentByte(j)) return false;
        if (j >= size_) return Refuse(i, i + 2);
        i = j + 2;
        continue;
      }
      if (c == '"') {
        if (!LexString(&i)) return false;
        continue;
      }
      if (isDigit(c)) {
        if (!LexNumber(&i)) return false;
        continue;
      }
      if (c == '.') {
        if (!LexMember(&i)) return false;
        continue;
      }
      if (isNameChar(c)) {
        if (!LexName(&i)) return false;
        continue;
      }
      if (!LexOperator(&i)) return false;
    }
    tokens_.push_back(Token{tEnd, opNone, operator_BEGIN, size_, size_, false});
    return true;
  }

  bool CommentByte(uint32_t j) {
    // A backslash at a line end would carry a C++ comment into the next line.
    if (text_[j] == 0 || text_[j] == '\\') return Refuse(j, j + 1);
    return true;
  }

  bool LexString(uint32_t* at) {
    uint32_t i = *at, j = i + 1;
    for (; j < size_ && text_[j] != '"'; ++j) {
      unsigned char c = text_[j];
      if (c == 0 || c == '\\' || c == '\r' || c == '\n') return Refuse(j, j + 1);
      // The translation turns these into vector brackets wherever they stand.
      if ((c == '<' && At(j + 1) == '<') || (c == '>' && At(j + 1) == '>')) return Refuse(j, j + 2);
    }
    if (j >= size_) return Refuse(i, size_);
    if (j - i - 1 > kLongestString) return Refuse(i, j + 1);
    if (i > 0 && isNameChar(text_[i - 1])) return Refuse(i - 1, i + 1);
    if (isNameChar(At(j + 1))) return Refuse(j, j + 2);
    // C++ joins neighbouring literals into one.
    if (!tokens_.empty() && tokens_.back().type == tString) return Refuse(i, j + 1);
    tokens_.push_back(Token{tString, opNone, operator_BEGIN, i, j + 1, false});
    *at = j + 1;
    return true;
  }

  bool LexNumber(uint32_t* at) {
    uint32_t i = *at;
    double asInteger = 0;
    size_t intLength = readInteger(text_ + i, &asInteger);
    size_t mantissa = 0;
    size_t doubleLength = doubleExtent(text_ + i, &mantissa);
    bool integral = intLength >= doubleLength;
    uint32_t end = i + static_cast<uint32_t>(integral ? intLength : doubleLength);
    if (end > size_) end = size_;
    if (isNameChar(At(end))) return Refuse(i, end + 1);
    tokens_.push_back(Token{tNumber, opNone, operator_BEGIN, i, end, integral});
    tokens_.back().number = integral ? asInteger : convertDouble(text_ + i, doubleLength, mantissa);
    *at = end;
    return true;
  }

  static bool MemberLetter(unsigned char c) { return std::strchr("XYZARGBHSV", c) != nullptr && c != 0; }

  bool LexMember(uint32_t* at) {
    uint32_t i = *at;
    unsigned char letter = At(i + 1);
    if (!MemberLetter(letter) || isNameChar(At(i + 2))) return Refuse(i, i + 2 <= size_ ? i + 2 : size_);
    tokens_.push_back(Token{tMember, opNone, operator_BEGIN, i, i + 2, false});
    *at = i + 2;
    return true;
  }

  bool LexName(uint32_t* at) {
    uint32_t i = *at, j = i;
    // The tokenizer collects one character past the longest name before it refuses it.
    while (j < size_ && isNameChar(text_[j]) && j - i <= static_cast<uint32_t>(kLongestName + 1)) ++j;
    if (j - i > static_cast<uint32_t>(kLongestName)) return Refuse(i, j);
    std::string name(reinterpret_cast<const char*>(text_ + i), j - i);
    if (name.find('$') != std::string::npos) return Refuse(i, j);
    t_operator keyword;
    if (name.find('.') == std::string::npos && isKeyword(name.c_str(), &keyword) &&
        next_char(reinterpret_cast<const char*>(text_), j) != '(') {
      tokens_.push_back(Token{tType, opNone, keyword, i, j, false});
    } else {
      tokens_.push_back(Token{tName, opNone, operator_BEGIN, i, j, false});
    }
    *at = j;
    return true;
  }

  bool LexOperator(uint32_t* at) {
    uint32_t i = *at;
    unsigned char c = text_[i], n = At(i + 1);
    Op op = opNone;
    uint32_t length = 1;
    auto two = [&](Op o) { op = o; length = 2; };
    switch (c) {
      case '=': if (n == '=') two(opEq); else op = opSet; break;
      case '+':
        if (n == '=') two(opSetAdd);
        else if (n == '+') two(opInc);
        else op = opPlus;
        break;
      case '-':
        if (n == '=') two(opSetSub);
        else if (n == '-') two(opDec);
        else if (n == '>') return Refuse(i, i + 2);  // C++'s member access
        else op = opMinus;
        break;
      case '*': if (n == '=') two(opSetMul); else op = opMul; break;
      case '%':
        if (n == '=') two(opSetMod);
        else if (n == '>') return Refuse(i, i + 2);  // C++'s spelling of }
        else op = opMod;
        break;
      case '^': if (n == '=') two(opSetPow); else op = opPow; break;
      case '/': if (n == '=') two(opSetDiv); else op = opDiv; break;
      case '<':
        if (n == '<' || n == '%') return Refuse(i, i + 2);  // a vector bracket, C++'s {
        if (n == '=') two(opLe); else op = opLt;
        break;
      case '>':
        if (n == '>') return Refuse(i, i + 2);
        if (n == '=') two(opGe); else op = opGt;
        break;
      case '!': if (n == '=') two(opNe); else op = opNot; break;
      case '&': if (n == '&') two(opAnd); else return Refuse(i, i + 1); break;
      case '|': if (n == '|') two(opOr); else return Refuse(i, i + 1); break;
      case ';': op = opSemicolon; break;
      case ',': op = opComma; break;
      case '(': op = opLParen; break;
      case ')': op = opRParen; break;
      case '[': op = opLBracket; break;
      case ']': op = opRBracket; break;
      case '{': op = opLBrace; break;
      case '}': op = opRBrace; break;
      default: return Refuse(i, i + 1);  // what the tokenizer calls a bad character
    }
    tokens_.push_back(Token{tOperator, op, operator_BEGIN, i, i + length, false});
    *at = i + length;
    return true;
  }

  // ---- names ----

  std::string TextOf(const Token& t) const {
    return std::string(reinterpret_cast<const char*>(text_ + t.start), t.end - t.start);
  }

  bool IsSource(const std::string& name) const {
    for (const std::string& s : sources_)
      if (s == name) return true;
    return false;
  }

  // The language's own names, as the system table and the system variables have them.
  NameKind KnownToLanguage(const std::string& name) const {
    if (isSystemVariable(name.c_str())) return nVariable;
    if (const symbol* s = symbol::findSystem(name.c_str())) {
      if (s->tag != symbol_VARIABLE) return nFunction;
      return nConstant;
    }
    return nUnknown;
  }

  t_operator DeclaredAs(const std::string& name) const {
    auto it = declared_.find(name);
    return it != declared_.end() ? variables_[it->second].keyword : operator_BEGIN;
  }

  // The user table first, as the tokenizer looks names up, and what an alias made a name
  // stand for.
  NameKind Resolve(const std::string& name) const { return ResolveOwn(Real(name)); }
  NameKind ResolveOwn(const std::string& name) const {
    if (declared_.count(name) != 0) return nVariable;
    if (IsSource(name)) return nSource;
    return KnownToLanguage(name);
  }
  // The name whose variable a name stands for: itself, or what an alias made it stand for (the
  // interpreter follows one alias, as its table does).
  std::string Real(const std::string& name) const {
    auto it = realOf_.find(name);
    return it != realOf_.end() ? it->second : name;
  }

  // ---- edits ----

  Edit& AddEdit(uint32_t start, uint32_t end, std::string text, bool after, EditMode mode,
                uint32_t spanStart, uint32_t spanEnd) {
    edits_.push_back(Edit{CompileEdit{start, end, std::move(text), after}, mode, unit_, spanStart,
                          spanEnd, edits_.size()});
    return edits_.back();
  }
  void Wrap(uint32_t from, uint32_t to, const std::string& open, const std::string& close, EditMode mode) {
    AddEdit(from, from, open, false, mode, from, to);
    AddEdit(to, to, close, true, mode, from, to);
  }
  void Replace(const Token& t, const std::string& text, EditMode mode) {
    AddEdit(t.start, t.end, text, false, mode, t.start, t.end);
  }
  // The sequenced reading of l op r, [from, to) of the text: a braced pair takes l, then r.
  void SequencedOperator(const Token& op, uint32_t from, uint32_t to) {
    Wrap(from, to, "_RVpair{", std::string("}.") + OperatorMethod(op.op) + "()", eSequenced);
    Replace(op, ",", eSequenced);
  }
  // An operator that can stop the frame: a pair in either reading, which also tells the
  // runtime the ranges the interpreter gives its operands (l and r), for the error.
  void RangedOperator(const Token& op, uint32_t from, uint32_t to, const Operand& l, const Operand& r) {
    char ranges[80];
    std::snprintf(ranges, sizeof ranges, "(%u, %u, %u, %u)", unsigned(l.start), unsigned(l.end),
                  unsigned(r.start), unsigned(r.end));
    Wrap(from, to, "_RVpair{", std::string("}.") + OperatorMethod(op.op) + ranges, eAlways);
    Replace(op, ",", eAlways);
    Stopper();
  }
  void Stopper() {
    if (++units_[unit_].stoppers > 1) units_[unit_].sequenced = true;
  }
  static bool CanStop(Op op, VType result) {
    return op == opDiv || op == opMod || op == opSetDiv || op == opSetMod ||
           ((op == opPlus || op == opSetAdd) && TextLike(result));
  }
  // An operand that assigns: the operators around it must take their operands in order.
  bool Sequence(const Operand& o) {
    if (o.effect) units_[unit_].sequenced = true;
    return true;
  }
  uint32_t EndOfLast() const { return at_ > 0 ? tokens_[at_ - 1].end : 0; }

  // Whether one of the variable's declarations has surely run where the walk is now: one that
  // stands in no body the walk is not inside of.
  bool SurelyDeclared(const Variable& v) const {
    for (const std::vector<int>& path : v.paths)
      if (path.size() <= bodies_.size() && std::equal(path.begin(), path.end(), bodies_.begin()))
        return true;
    return false;
  }

  // ---- statements ----

  const Token& Peek(size_t ahead = 0) const {
    size_t i = at_ + ahead;
    return tokens_[i < tokens_.size() ? i : tokens_.size() - 1];
  }
  const Token& Next() {
    const Token& t = Peek();
    if (at_ < tokens_.size() - 1) ++at_;
    return t;
  }
  bool IsOp(const Token& t, Op op) const { return t.type == tOperator && t.op == op; }
  bool IsWord(const Token& t, const char* word) const {
    return t.type == tName && t.end - t.start == std::strlen(word) &&
           std::memcmp(text_ + t.start, word, t.end - t.start) == 0;
  }
  bool Expect(Op op) {
    if (!IsOp(Peek(), op)) return Refuse(Peek());
    Next();
    return true;
  }

  // ---- the value an empty for condition reads ----

  // An edit outside the units' texts, written whatever they become.
  void FreeEdit(uint32_t start, uint32_t end, const std::string& text, bool after, uint32_t spanStart) {
    Edit& e = AddEdit(start, end, text, after, eAlways, spanStart, end);
    e.free = true;
  }
  // The interpreter runs a for statement, its parts and the statements of its body on a stack
  // of its own, whose bottom value an empty condition takes: that of the last expression it
  // evaluated there (the initial part's, then the body's last statement's or the step's), 0
  // where that was a statement of if, while or for (the keyword's value), and 0 before
  // anything ran. The compiled form keeps that value, as a number, in the loop's own
  // variable (lastOf_ inside its body). [from, to) of the text: a unit whose value it keeps.
  void KeepValue(uint32_t from, uint32_t to) {
    // Written before anything else at from (a fault's wrapper too), after at to: the kept
    // value is the whole unit's.
    FreeEdit(from, from, lastOf_ + " = _RVfloatOf((", true, 0);
    FreeEdit(to, to, "))", true, from);
  }
  // Whether the for statement whose "(" was just read has an empty condition.
  bool EmptyConditionAhead() const {
    int depth = 0;
    for (size_t i = at_; i < tokens_.size() && tokens_[i].type != tEnd; ++i) {
      const Token& t = tokens_[i];
      if (IsOp(t, opLParen) || IsOp(t, opLBracket)) ++depth;
      else if ((IsOp(t, opRParen) || IsOp(t, opRBracket)) && --depth < 0) return false;
      else if (depth == 0 && IsOp(t, opSemicolon))
        return i + 1 < tokens_.size() && IsOp(tokens_[i + 1], opSemicolon);
    }
    return false;
  }

  bool Statement(int depth) {
    if (depth > kDeepest) return Refuse(Peek());
    const Token& t = Peek();
    if (IsOp(t, opSemicolon)) { Next(); return true; }
    // A statement of if, while or for leaves the keyword's value on the stack it stands in.
    if (!lastOf_.empty() && (IsWord(t, "if") || IsWord(t, "while") || IsWord(t, "for")))
      FreeEdit(t.start, t.end, "if (_RVzero(" + lastOf_ + ")) {} else " + TextOf(t), false, t.start);
    if (IsWord(t, "setup") && IsOp(Peek(1), opLParen) && Resolve("setup") == nFunction) return Setup(depth);
    if (IsWord(t, "alias") && IsOp(Peek(1), opLParen) && Resolve("alias") == nFunction) return Alias();
    if (IsOp(t, opLBrace)) {
      Next();
      while (!IsOp(Peek(), opRBrace)) {
        if (Peek().type == tEnd) return Refuse(t);
        if (!Statement(depth + 1)) return false;
      }
      Next();
      return true;
    }
    if (IsWord(t, "if")) {
      Next();
      if (!Expect(opLParen) || !UnitCondition(depth, false) || !Expect(opRParen) || !Body(depth, ""))
        return false;
      if (IsWord(Peek(), "else")) {
        Next();
        return Body(depth, "");
      }
      return true;
    }
    if (IsWord(t, "while")) {
      Next();
      return Expect(opLParen) && UnitCondition(depth, true) && Expect(opRParen) && LoopBody(depth, "");
    }
    if (IsWord(t, "for")) return For(depth);
    uint32_t from = Peek().start;
    if (!UnitStatement(depth, !lastOf_.empty())) return false;
    if (!lastOf_.empty()) KeepValue(from, EndOfLast());
    return Expect(opSemicolon);
  }

  // setup ( ) s: s runs in frame 0 only, every write to a source channel going to the host at
  // once while it runs; then nothing more of the stack it stands in runs in that frame. The
  // interpreter ends that stack's text there: the rest of the frame's, or inside a loop's body
  // the rest of that turn (the loop goes on).
  bool Setup(int depth) {
    const Token& keyword = Next();
    Next();
    if (!IsOp(Peek(), opRParen)) return Refuse(Peek());
    const Token& close = Next();
    std::string header = lastOf_.empty() ? std::string() : "if (_RVzero(" + lastOf_ + ")) {} else ";
    // In braces of its own, so that an else behind it stays the text's.
    header += "{ if (_RVsetupFrame()) { { _RVsetupPhase _RVphase" + std::to_string(++setupCount_) + "; ";
    FreeEdit(keyword.start, close.end, header, false, keyword.start);
    const uint32_t from = Peek().start;
    ++setups_;
    bool ok = Body(depth, "");
    --setups_;
    if (!ok) return false;
    FreeEdit(EndOfLast(), EndOfLast(), loops_ > 0 ? " } continue; } }" : " } throw _RVfinished(); } }", true, from);
    return true;
  }

  // alias ( name , variable ): from the call on the name stands for the variable (a variable
  // of the text, a system variable or a source), every later use and declaration of it. Taken
  // where the call runs whenever the text does (outside the bodies of if, else, while, for and
  // setup), where the walk knows from the text which names mean what; it writes nothing.
  bool Alias() {
    const Token& keyword = Next();
    if (!bodies_.empty()) return Refuse(keyword);
    Next();
    const Token& first = Next();
    if (first.type != tName || !IsOp(Peek(), opComma)) return Refuse(first);
    Next();
    const Token& second = Next();
    if (second.type != tName || !IsOp(Peek(), opRParen)) return Refuse(second);
    const Token& close = Next();
    // The interpreter changes the variable the first name stands for now; a name it does not
    // know yet becomes one. Constants and built-ins would change for every later frame, a
    // source is no variable to it.
    const std::string own = TextOf(first);
    const std::string from = Real(own);
    NameKind fromKind = ResolveOwn(from);
    if (fromKind == nUnknown ? !isLanguageName(own, static_cast<size_t>(kLongestName)) : fromKind != nVariable)
      return Refuse(first);
    const std::string to = Real(TextOf(second));
    NameKind toKind = ResolveOwn(to);
    if (toKind != nVariable && toKind != nSource) return Refuse(second);
    // A variable whose declaration may not have run: the interpreter stops at its name.
    auto declared = declared_.find(to);
    if (declared != declared_.end() && !SurelyDeclared(variables_[declared->second])) return Refuse(second);
    if (from != to) realOf_[from] = to;
    FreeEdit(keyword.start, close.end, "", false, keyword.start);
    return Expect(opSemicolon);
  }

  bool For(int depth) {
    Next();
    const Token& open = Peek();
    if (!Expect(opLParen)) return false;
    // for (a; ; b) s: the condition is the value kept in the loop's variable, declared in
    // its initial part.
    const bool empty = EmptyConditionAhead();
    const std::string last = empty ? "_RVlast" + std::to_string(++lastCount_) : std::string();
    if (!IsOp(Peek(), opSemicolon)) {
      uint32_t from = Peek().start;
      if (!UnitStatement(depth, empty)) return false;
      if (empty) {
        FreeEdit(open.start, open.end, "(_RVnumber " + last + " = _RVfloatOf((", false, open.start);
        FreeEdit(EndOfLast(), EndOfLast(), "))", true, from);
      }
    } else if (empty) {
      FreeEdit(open.start, open.end, "(_RVnumber " + last + " = 0", false, open.start);
    }
    if (!Expect(opSemicolon)) return false;
    if (empty) {
      const Token& semicolon = Next();
      bool step = !IsOp(Peek(), opRParen);
      FreeEdit(semicolon.start, semicolon.end, last + ";" + (step ? " " + last + " = _RVfloatOf((" : ""), false,
               semicolon.start);
    } else if (!UnitCondition(depth, true) || !Expect(opSemicolon)) {
      return false;
    }
    if (!IsOp(Peek(), opRParen)) {
      Operand step;
      orderedCalls_ = 0;
      BeginUnit();
      if (!Expression(&step, depth, !empty)) return false;
      EndUnit();
      if (empty) FreeEdit(EndOfLast(), EndOfLast(), "))", true, tokens_[units_[unit_].first].start);
    }
    return Expect(opRParen) && LoopBody(depth, last);
  }
  bool LoopBody(int depth, const std::string& last) {
    ++loops_;
    bool ok = Body(depth, last);
    --loops_;
    return ok;
  }

  // ---- units and their errors ----

  void BeginUnit() {
    units_.push_back(Unit{at_, at_, at_, {}});
    unit_ = units_.size() - 1;
  }
  void EndUnit() { units_[unit_].last = at_; }
  bool UnitStatement(int depth, bool used = false) {
    BeginUnit();
    if (!DeclarationOrExpression(depth, used)) return false;
    EndUnit();
    return true;
  }
  bool UnitCondition(int depth, bool loop) {
    BeginUnit();
    if (!Condition(depth, loop)) return false;
    EndUnit();
    return true;
  }
  void Candidate(size_t trigger, int32_t code, const char* text, uint32_t start, uint32_t end) {
    units_[unit_].candidates.push_back(FaultCandidate{trigger, code, text, start, end});
  }

  // The interpreter's operator stack over a unit's tokens, as its evaluator fills and empties
  // it: where a push finds it full, the run stops with error 53.
  void SimulateStack(Unit* unit) const {
    constexpr int kFunc = -1, kParen = -2, kIndex = -3;
    struct Entry {
      int left, kind;
    };
    std::vector<Entry> stack{{2, 0}};
    bool operand = true;
    auto reduce = [&](int right) {
      while (stack.back().kind >= 0 && stack.back().left >= right) stack.pop_back();
    };
    for (size_t i = unit->first; i < unit->last; ++i) {
      const Token& t = tokens_[i];
      auto push = [&](int left, int kind) {
        if (stack.size() >= size_t(kOperatorStackSize)) {
          unit->candidates.push_back(FaultCandidate{i, 53, "operator stack overflow", t.end - 1, t.end});
          return false;
        }
        stack.push_back(Entry{left, kind});
        return true;
      };
      bool ok = true;
      switch (t.type) {
        case tNumber: case tString: operand = false; break;
        case tType: ok = push(98, 0); break;
        case tName:
          if (i + 1 < unit->last && IsOp(tokens_[i + 1], opLParen)) {
            ok = push(5, kFunc);
          } else {
            operand = false;
            if (t.memberSuffix) ok = push(98, 0);
          }
          break;
        case tMember: operand = false; ok = push(98, 0); break;
        case tOperator:
          switch (t.op) {
            case opLParen: ok = push(4, kParen); operand = true; break;
            case opLBracket: ok = push(4, kIndex); operand = true; break;
            case opRParen: case opRBracket: {
              int open = t.op == opRParen ? kParen : kIndex;
              while (stack.size() > 1 && stack.back().kind != open) stack.pop_back();
              if (stack.size() > 1) stack.pop_back();
              if (open == kParen && stack.back().kind == kFunc) stack.pop_back();
              operand = false;
              break;
            }
            case opInc: case opDec:
              ok = push(98, 0);
              break;
            case opMinus: case opPlus: case opNot:
              if (operand) {
                ok = push(98, 0);
                break;
              }
              [[fallthrough]];
            default: {
              Priority p = binaryPriority(t.op);
              reduce(p.right);
              ok = push(p.left, 0);
              operand = true;
              break;
            }
          }
          break;
        default: break;
      }
      if (!ok) return;
    }
  }

  void Output(CompileForm* form) {
    std::vector<bool> replacedFrom(units_.size(), false);
    std::vector<uint32_t> replaceStart(units_.size(), 0);
    for (size_t k = 0; k < units_.size(); ++k) {
      Unit& unit = units_[k];
      if (unit.last <= unit.replaceFirst) continue;
      SimulateStack(&unit);
      const FaultCandidate* first = nullptr;
      for (const FaultCandidate& c : unit.candidates)
        if (first == nullptr || c.trigger < first->trigger) first = &c;
      CompileUnit u{tokens_[unit.replaceFirst].start, tokens_[unit.last - 1].end,
                    tokens_[unit.first].start, tokens_[unit.last - 1].end, 0, nullptr, 0, 0};
      if (first != nullptr) {
        u.code = first->code;
        u.text = first->text;
        u.errorStart = first->start;
        u.errorEnd = first->end;
        replacedFrom[k] = true;
        replaceStart[k] = u.start;
      }
      form->units.push_back(u);
    }
    std::vector<Edit*> kept;
    for (Edit& e : edits_) {
      if (!e.free) {
        const Unit& unit = units_[e.unit];
        if (e.mode == ePlain && unit.sequenced) continue;
        if (e.mode == eSequenced && !unit.sequenced) continue;
        // What a fault replaces is not written at all.
        if (replacedFrom[e.unit] && e.edit.start >= replaceStart[e.unit]) continue;
      }
      if (e.use != useText) {
        const Variable& v = variables_[e.variable];
        std::string name = CompiledPart(kCompiledNamePrefix, v.name);
        e.edit.text = "_RVdecl(" + name + (v.flagged ? ", " + CompiledPart("_RVd_", v.name) : std::string());
        // An object the run made a text is declared again with the interpreter's error.
        if (TypeOfKeyword(v.keyword) == vObject)
          e.edit.text += ", " + std::to_string(e.nameStart) + ", " + std::to_string(e.nameEnd);
        e.edit.text += ")";
        if (e.use == useDeclarationWithValue) e.edit.text += ", " + name;
      }
      kept.push_back(&e);
    }
    // At one point of the text: what closes (innermost first), then what opens (outermost
    // first), then what replaces the token there.
    auto group = [](const Edit* e) { return e->edit.after ? 0 : e->edit.start == e->edit.end ? 1 : 2; };
    std::stable_sort(kept.begin(), kept.end(), [&](const Edit* a, const Edit* b) {
      if (a->edit.start != b->edit.start) return a->edit.start < b->edit.start;
      if (group(a) != group(b)) return group(a) < group(b);
      if (group(a) == 0) {
        if (a->spanStart != b->spanStart) return a->spanStart > b->spanStart;
        return a->serial < b->serial;
      }
      if (a->spanEnd != b->spanEnd) return a->spanEnd > b->spanEnd;
      return a->serial > b->serial;
    });
    for (const Edit* e : kept) form->edits.push_back(e->edit);
    for (const Variable& v : variables_) {
      VType t = TypeOfKeyword(v.keyword);
      int32_t kind = t == vVector ? 2 : t == vVector4 ? 3 : t == vText ? 4 : t == vObject ? 5 : t == vData ? 6 : 1;
      form->variables.push_back(CompileVariable{v.name, kind, v.flagged});
    }
  }

  // The body of an if, else, while or for: what it declares may not have run behind it.
  // last: the variable of the value an empty for condition reads, for the body of such a for.
  bool Body(int depth, const std::string& last) {
    bodies_.push_back(++bodyCount_);
    std::string outer = lastOf_;
    lastOf_ = last;
    bool ok = Statement(depth + 1);
    lastOf_ = outer;
    bodies_.pop_back();
    return ok;
  }

  // used: the value of the statement is read (by an empty for condition).
  bool DeclarationOrExpression(int depth, bool used) {
    orderedCalls_ = 0;
    if (Peek().type == tType) return Declaration(depth);
    Operand o;
    return Expression(&o, depth, !used);
  }

  bool Declaration(int depth) {
    // Without a value a declaration is nothing the interpreter can stop in.
    units_[unit_].replaceFirst = SIZE_MAX;
    const Token& keyword = Next();
    t_operator type = keyword.keyword;
    const Token& name = Peek();
    if (name.type != tName) return Refuse(name);
    std::string n = Real(TextOf(name));
    if (!isLanguageName(n, static_cast<size_t>(kLongestName)) || objects_.count(n) != 0) return Refuse(name);
    size_t index;
    auto known = declared_.find(n);
    if (known != declared_.end()) {
      // Declared again it starts anew; with another type the interpreter stops (error 59).
      index = known->second;
      if (TypeOfKeyword(variables_[index].keyword) != TypeOfKeyword(type)) return Refuse(name);
    } else {
      if (Resolve(n) != nUnknown) return Refuse(name);
      index = variables_.size();
      variables_.push_back(Variable{n, type, false, {}});
      declared_[n] = index;
    }
    variables_[index].paths.push_back(bodies_);
    Next();
    // The declaration sets the variable to nothing before its value is computed, which may
    // read it: "reset, then assign" as two expressions in that order.
    Edit& declaration = AddEdit(keyword.start, name.end, std::string(), false, eAlways, keyword.start, name.end);
    declaration.use = IsOp(Peek(), opSet) ? useDeclarationWithValue : useDeclaration;
    declaration.variable = index;
    declaration.nameStart = name.start;
    declaration.nameEnd = name.end;
    if (IsOp(Peek(), opSet)) {
      const Token& set = Next();
      units_[unit_].replaceFirst = at_;
      Operand value;
      uint32_t from = Peek().start;
      if (!Assignment(&value, depth, false)) return false;
      if (!Stores(TypeOfKeyword(type), value.type)) return Refuse(set);
      TextOfObject(TypeOfKeyword(type), value.type, from, name.start);
    }
    return true;
  }

  // loop: the condition of a while or for; the compiled numbers look for the user's
  // interruption whenever they are judged.
  bool Condition(int depth, bool loop = false) {
    (void)loop;
    size_t first = at_;
    Operand o;
    orderedCalls_ = 0;
    if (!Expression(&o, depth, false)) return false;
    // Only a number is true or false to the compiled types; an object or a data value holds
    // none, which the language reads as false.
    if (o.type != vNumber && o.type != vAny && !ObjectOrData(o.type)) return Refuse(tokens_[first]);
    return true;
  }

  // ---- expressions ----

  // top: the whole of a statement's expression, whose value nothing uses.
  bool Expression(Operand* out, int depth, bool top = false) { return Assignment(out, depth, top); }

  static bool AssignmentOp(const Token& t) {
    if (t.type != tOperator) return false;
    switch (t.op) {
      case opSet: case opSetAdd: case opSetSub: case opSetMul: case opSetDiv: case opSetMod:
      case opSetPow: return true;
      default: return false;
    }
  }

  static VType TypeOfKeyword(t_operator keyword) {
    switch (keyword) {
      case operator_VEC: return vVector;
      case operator_VEC4: return vVector4;
      case operator_STRING: return vText;
      case operator_OBJECT: return vObject;
      case operator_DATA: return vData;
      default: return vNumber;
    }
  }

  // Whether C++ stores a value of type right where one of type left is kept, as the language
  // does without an error: the same types (a text literal or text for a text).
  static bool SameTypes(VType left, VType right) {
    return left == vAny || right == vAny || left == right;
  }
  // An assignment the interpreter may make: of the same types, a text to an object, and an
  // object to a text, which holds one when the run made it a text (else error 57 there).
  static bool Stores(VType left, VType right) {
    return SameTypes(left, right) || (left == vObject && right == vText) || (left == vText && right == vObject);
  }
  // A text variable given an object, [from, here) of the text: the object is taken as its text
  // or stops the frame with the interpreter's error over both sides (from start on).
  void TextOfObject(VType left, VType right, uint32_t from, uint32_t start) {
    if (left != vText || right != vObject) return;
    Stopper();
    Wrap(from, EndOfLast(), "_RVtextOf(", ", " + std::to_string(start) + ", " + std::to_string(EndOfLast()) + ")",
         eAlways);
  }

  bool Assignment(Operand* out, int depth, bool top) {
    if (depth > kDeepest) return Refuse(Peek());
    uint32_t from = Peek().start;
    if (!Or(out, depth)) return false;
    if (!AssignmentOp(Peek())) return true;
    uint32_t targetEnd = EndOfLast();
    const Token& op = Next();
    if (!out->assignable) return Refuse(op);
    // The language's value of an assignment to a member is the whole vector: where it is
    // used, v.X = r is written v._RVsetX(r), which answers the vector.
    bool whole = !top && op.op == opSet && out->component;
    if (whole) WholeVectorAssignment(op);
    Operand right;
    uint32_t rightFrom = Peek().start;
    // a = b = c: each assignment takes the one to its right, in C++ as in the language.
    if (!Assignment(&right, depth + 1, false)) return false;
    if (whole) AddEdit(EndOfLast(), EndOfLast(), ")", true, eAlways, from, EndOfLast());
    VType left = out->type;
    if (op.op != opSet) Sequence(right);
    if (op.op == opSet) {
      if (!Stores(left, right.type)) return Refuse(op);
      TextOfObject(left, right.type, rightFrom, out->start);
      // An object given an object: one the run made a text takes none.
      if (left == vObject && right.type == vObject) {
        Stopper();
        char to[64];
        std::snprintf(to, sizeof to, "}._RVto(%u, %u)", unsigned(out->start), unsigned(right.end));
        Wrap(from, EndOfLast(), "_RVobjectSet{", to, eAlways);
        Replace(op, ",", eAlways);
      }
    } else {
      if (left != vAny && right.type != vAny) {
        // The compound assignments C++ has for the compiled types: a number with numbers, a
        // vector adding or taking vectors or numbers, scaled or divided by numbers, a text
        // adding texts.
        bool fits = false;
        switch (op.op) {
          case opSetAdd: case opSetSub:
            fits = left == right.type || ((left == vVector || left == vVector4) && right.type == vNumber);
            if (left == vText) fits = op.op == opSetAdd && right.type == vText;
            // A text or an object (the language's operator decides) adding one of these.
            if (TextLike(left) && (TextLike(right.type) || right.type == vData) && (left == vObject || right.type != vText))
              fits = op.op == opSetAdd;
            if (left == vData) fits = false;
            break;
          case opSetMul: case opSetDiv:
            fits = left != vText && !ObjectOrData(left) && right.type == vNumber;
            break;
          default: fits = left == vNumber && right.type == vNumber; break;
        }
        if (!fits) return Refuse(op);
      }
      // The language takes the variable's value before it computes the right side; C++ would
      // take it after. Where the operator can stop the frame, the runtime learns the ranges of
      // the operands too.
      uint32_t to = EndOfLast();
      bool ranged = CanStop(op.op, left);
      if (ranged) Stopper();
      EditMode mode = ranged ? eAlways : eSequenced;
      char ranges[80] = "()";
      if (ranged)
        std::snprintf(ranges, sizeof ranges, "(%u, %u, %u, %u)", unsigned(out->start), unsigned(out->end),
                      unsigned(right.start), unsigned(right.end));
      AddEdit(from, from, "_RVupdate{_RVkeep(", false, mode, from, to);
      AddEdit(targetEnd, targetEnd, ")", true, mode, from, targetEnd);
      Replace(op, ",", mode);
      AddEdit(to, to, std::string("}.") + OperatorMethod(op.op) + ranges, true, mode, from, to);
    }
    WriteAtOnce(*out, from);
    Operand result;
    result.first = out->first;
    result.effect = true;
    result.type = whole ? out->baseType : left;
    result.start = out->start;
    result.end = right.end;
    *out = result;
    return true;
  }

  // A write to a source channel while a setup statement runs goes to the host at once: the
  // write, [from, here) of the text, also hands the channel's value to the runtime, which
  // sends it while the setup phase lasts. A write to a source of every object of a name (with
  // '#') marks it changed whatever value it leaves, as the interpreter's write does: the frame
  // then writes each object of the name.
  void WriteAtOnce(const Operand& target, uint32_t from) {
    if (target.sourceBase.find('#') != std::string::npos)
      Wrap(from, EndOfLast(), "_RVwrote(", ", " + Spelled(target.sourceBase) + ")", eAlways);
    if (setups_ == 0 || target.sourceBase.empty()) return;
    Wrap(from, EndOfLast(), "_RVsentNow(", ", " + Spelled(target.sourceBase) + ")", eAlways);
  }

  // The C++ spelling of a variable's or source's name, as the translation writes names: every
  // part with the prefix, but a last part that is one member letter.
  static std::string Spelled(const std::string& name) {
    std::string out;
    size_t from = 0;
    for (;;) {
      size_t dot = name.find('.', from);
      std::string part = name.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      bool member = from > 0 && dot == std::string::npos && part.size() == 1 && MemberLetter(uint8_t(part[0]));
      out += member ? part : CompiledPart(kCompiledNamePrefix, part);
      if (dot == std::string::npos) return out;
      out += '.';
      from = dot + 1;
    }
  }

  // target = : the member selected last becomes the call of the vector's setter, the
  // operator goes; the caller closes the call behind the value.
  void WholeVectorAssignment(const Token& op) {
    const Token& last = tokens_[at_ - 2];
    unsigned char letter = text_[last.end - 1];
    const char* member = std::strchr("XRH", letter) ? "X" : std::strchr("YGS", letter) ? "Y"
                         : std::strchr("ZBV", letter)  ? "Z" : "A";
    std::string setter = std::string("._RVset") + member + "(";
    if (last.type == tMember) {
      Replace(last, setter, eAlways);
    } else {
      // The name with its member in one token: its base spelled here, or as the check of its
      // declaration wrote it.
      std::string name = TextOf(last);
      std::string base = Spelled(name.substr(0, name.size() - 2));
      Edit* checked = nullptr;
      for (Edit& e : edits_)
        if (e.edit.start == last.start && e.edit.end == last.end && e.mode == eAlways) checked = &e;
      if (checked != nullptr) {
        checked->edit.text.resize(checked->edit.text.size() - 2);
        checked->edit.text += setter;
      } else {
        Replace(last, base + setter, eAlways);
      }
    }
    Replace(op, "", eAlways);
  }

  // Combines two operands by a binary operator, refusing what the compiled types have no
  // meaning for.
  bool Combine(const Token& op, Operand* left, const Operand& right, bool comparison) {
    Sequence(*left);
    Sequence(right);
    Operand result;
    result.first = left->first;
    bool memberOfVector = left->memberOfVector;
    // Two text literals would be C++'s pointers: the left one becomes the language's text
    // literal, which the runtime joins and compares as the interpreter does.
    if (left->kind == kText && right.kind == kText) Wrap(left->start, left->end, "_RVliteral(", ")", eAlways);
    (void)comparison;
    result.text = op.op == opPlus && (left->text || right.text);
    if (!BinaryType(op, *left, right, &result.type)) return Refuse(op);
    // A text literal joined to an object or a data value is the literal still (or the
    // language's error): the strict form refuses to join it again.
    if (JoinsLiteral(op, *left, right)) result.kind = kText;
    result.memberOfVector = memberOfVector && result.type == vNumber;
    result.start = left->start;
    result.end = right.end;
    *left = result;
    return true;
  }

  // The type of l op r where the compiled types have that operator, as the language computes
  // it; false where they have none (the interpreter stops there with an error of its own).
  static bool BinaryType(const Token& op, const Operand& l, const Operand& r, VType* type) {
    VType a = l.type, b = r.type;
    bool vector = a == vVector || a == vVector4;
    *type = vNumber;
    if (a == vAny || b == vAny) {
      *type = vAny;
      return true;
    }
    // An object or a data value meets the language's operators: a text joined to anything of
    // these (a data value leaves it as it is), an object the language joins or compares where
    // it is a text and stops at where it is none; the rest stops in every run.
    if (ObjectOrData(a) || ObjectOrData(b)) {
      switch (op.op) {
        case opPlus: *type = vText; return TextLike(a) && (TextLike(b) || b == vData);
        case opEq: case opNe: return TextLike(a) && TextLike(b);
        default: return false;
      }
    }
    // A literal text is C++'s own pointer: only the compiled texts take it.
    bool literalText = (l.kind == kText && b != vText) || (r.kind == kText && a != vText);
    switch (op.op) {
      case opPlus:
        if (a == vText || b == vText) {
          *type = vText;
          return !literalText;
        }
        [[fallthrough]];
      case opMinus:
        if (a == vNumber && b == vNumber) return true;
        *type = a;
        return vector && (b == a || b == vNumber);
      case opMul:
        if (a == vNumber && b == vNumber) return true;
        if (vector && b == a) return true;  // the dot product
        if (vector && b == vNumber) { *type = a; return true; }
        if (a == vNumber && (b == vVector || b == vVector4)) { *type = b; return true; }
        return false;
      case opDiv:
        *type = a;
        return (a == vNumber || vector) && b == vNumber;
      case opEq: case opNe:
        if (a == vText || b == vText) return a == b;
        if (a == vVector4 || b == vVector4) return a == b;
        return true;
      case opLt: case opLe: case opGt: case opGe:
        if (a == vText || b == vText) return false;
        if (a == vVector4 || b == vVector4) return a == b;
        return true;
      default:  // % ^ && ||
        return a == vNumber && b == vNumber;
    }
  }

  static bool JoinsLiteral(const Token& op, const Operand& l, const Operand& r) {
    return op.op == opPlus && l.kind == kText && ObjectOrData(r.type);
  }
  // The literal joined, [from, to) of the text: the language computes the sum, for its error,
  // and the literal is its value.
  void JoinedLiteral(const Token& op, uint32_t from, uint32_t to, const Operand& l, const Operand& r) {
    char ranges[80];
    std::snprintf(ranges, sizeof ranges, ", %u, %u, %u, %u)", unsigned(l.start), unsigned(l.end),
                  unsigned(r.start), unsigned(r.end));
    Wrap(from, to, "_RVjoinedLiteral(", ranges, eAlways);
    Replace(op, ",", eAlways);
    Stopper();
  }

  template <typename Lower>
  bool Level(Operand* out, int depth, std::initializer_list<Op> ops, bool comparison, Lower lower) {
    uint32_t from = Peek().start;
    if (!(this->*lower)(out, depth)) return false;
    for (;;) {
      const Token& t = Peek();
      bool match = false;
      for (Op o : ops) match = match || IsOp(t, o);
      if (!match) return true;
      Next();
      Operand right;
      if (!(this->*lower)(&right, depth)) return false;
      Operand left = *out;
      if (!Combine(t, out, right, comparison)) return false;
      if (JoinsLiteral(t, left, right))
        JoinedLiteral(t, from, EndOfLast(), left, right);
      else if (CanStop(t.op, out->type) || ObjectOrData(left.type) || ObjectOrData(right.type))
        RangedOperator(t, from, EndOfLast(), left, right);
      else SequencedOperator(t, from, EndOfLast());
    }
  }

  bool Or(Operand* out, int depth) {
    return Level(out, depth, {opOr}, false, &Walker::And);
  }
  bool And(Operand* out, int depth) {
    return Level(out, depth, {opAnd}, false, &Walker::Equality);
  }
  bool Equality(Operand* out, int depth) {
    return Level(out, depth, {opEq, opNe}, true, &Walker::Relation);
  }
  bool Relation(Operand* out, int depth) {
    return Level(out, depth, {opLt, opLe, opGt, opGe}, true, &Walker::Sum);
  }
  bool Sum(Operand* out, int depth) {
    return Level(out, depth, {opPlus, opMinus}, false, &Walker::Product);
  }
  bool Product(Operand* out, int depth) {
    return Level(out, depth, {opMul, opDiv, opMod}, false, &Walker::Power);
  }

  // The language raises right to left and above every other binary operator; C++'s ^ binds
  // below them, so each power is bracketed.
  bool Power(Operand* out, int depth) {
    if (depth > kDeepest) return Refuse(Peek());
    uint32_t from = Peek().start;
    if (!Unary(out, depth)) return false;
    if (!IsOp(Peek(), opPow)) return true;
    const Token& op = Next();
    Operand right;
    if (!Power(&right, depth + 1)) return false;
    if (!Combine(op, out, right, false)) return false;
    uint32_t to = EndOfLast();
    Wrap(from, to, "(", ")", ePlain);
    SequencedOperator(op, from, to);
    return true;
  }

  // ++ or -- on a value that is no number: the interpreter's error 58, where it reduces the
  // operator (at the token behind it).
  void IncrementOf(VType type, uint32_t start, uint32_t end, size_t trigger) {
    // A value of a source whose channel type the walk was not told can be anything.
    if (type == vNumber || type == vAny) return;
    Candidate(trigger, 58, "++ only defined for doubles", start, end);
  }

  bool Unary(Operand* out, int depth) {
    if (depth > kDeepest) return Refuse(Peek());
    const Token& t = Peek();
    if (IsOp(t, opMinus) || IsOp(t, opPlus)) {
      size_t first = at_;
      Next();
      if (!Unary(out, depth + 1) || !Sequence(*out)) return false;
      if (out->type == vText || ObjectOrData(out->type)) return Refuse(t);
      out->assignable = out->source = out->literal = out->effect = false;
      out->component = false;
      out->first = first;
      out->start = t.start;
      return true;
    }
    if (IsOp(t, opNot)) {
      size_t first = at_;
      Next();
      if (!Unary(out, depth + 1) || !Sequence(*out)) return false;
      if (out->kind != kValue || (out->type != vNumber && out->type != vAny)) return Refuse(t);
      uint32_t end = out->end;
      bool memberOfVector = out->memberOfVector;
      *out = Operand();
      out->memberOfVector = memberOfVector;
      out->first = first;
      out->type = vNumber;
      out->start = t.start;
      out->end = end;
      return true;
    }
    if (IsOp(t, opInc) || IsOp(t, opDec)) {
      size_t first = at_;
      Next();
      if (!Unary(out, depth + 1)) return false;
      if (!out->assignable) return Refuse(t);
      // The member is selected before the increment: ++v.X counts up a number.
      IncrementOf(out->type, out->start, out->end, at_);
      WriteAtOnce(*out, t.start);
      uint32_t end = out->end;
      *out = Operand();
      out->first = first;
      out->effect = true;
      out->type = vNumber;
      out->start = t.start;
      out->end = end;
      return true;
    }
    return Postfix(out, depth);
  }

  bool Member(Operand* out, const Token& member) {
    if (out->kind != kValue) return Refuse(member);
    if (out->type != vVector && out->type != vVector4 && out->type != vAny) return Refuse(member);
    // A is the fourth number of a vec4 only.
    if (text_[member.start + 1] == 'A' && out->type != vVector4 && out->type != vAny)
      return Refuse(member);
    bool assignable = out->assignable;
    size_t first = out->first;
    Operand base = *out;
    *out = Operand();
    out->assignable = assignable;
    out->first = first;
    out->type = vNumber;
    out->component = true;
    out->memberOfVector = true;
    out->baseType = base.type;
    out->start = base.start;
    out->end = member.end;
    out->baseStart = base.start;
    out->baseEnd = base.end;
    out->sourceBase = base.sourceBase;
    return true;
  }

  bool Postfix(Operand* out, int depth) {
    if (!Primary(out, depth)) return false;
    for (;;) {
      const Token& t = Peek();
      if (t.type == tMember) {
        Next();
        if (!Sequence(*out) || !Member(out, t)) return false;
      } else if (IsOp(t, opLBracket)) {
        // Only a source channel is read at another frame; the language indexes nothing else.
        if (!out->source) return Refuse(t);
        Next();
        Operand index;
        if (!Expression(&index, depth + 1) || !Sequence(index)) return false;
        // A text, an object or a data value holds no number: its 0 is a frame before the first.
        if (index.kind == kText || index.type == vText || ObjectOrData(index.type)) return Refuse(t);
        if (!Expect(opRBracket)) return false;
        // The index's range, which an error of the index reports.
        char range[64];
        std::snprintf(range, sizeof range, "._RVrange(%u, %u)", unsigned(index.start), unsigned(index.end));
        AddEdit(t.start, t.start, range, false, eAlways, t.start, t.start);
        Stopper();
        size_t first = out->first;
        VType type = out->type;
        uint32_t start = out->start;
        *out = Operand();
        out->first = first;
        out->type = type;
        out->start = start;
        out->end = tokens_[at_ - 1].end;
      } else if (IsOp(t, opInc) || IsOp(t, opDec)) {
        Next();
        if (!out->assignable) return Refuse(t);
        // v.X++: the interpreter increments v before it selects the member.
        if (out->component) IncrementOf(out->baseType, out->baseStart, out->baseEnd, at_);
        else IncrementOf(out->type, out->start, out->end, at_);
        WriteAtOnce(*out, tokens_[out->first].start);
        size_t first = out->first;
        uint32_t start = out->start;
        *out = Operand();
        out->first = first;
        out->effect = true;
        out->type = vNumber;
        out->start = start;
        out->end = t.end;
      } else {
        return true;
      }
    }
  }

  // The number of arguments a typed built-in takes, and whether they are vectors.
  static int32_t TypedArguments(const symbol* s, bool* vectors) {
    *vectors = false;
    switch (s->tag) {
      case symbol_FFUNC1: return 1;
      case symbol_FFUNC2: return 2;
      case symbol_FFUNC3: case symbol_VFFUNC3: return 3;
      case symbol_V4FFUNC4: return 4;
      case symbol_VVFUNC1: case symbol_FVFUNC1: *vectors = true; return 1;
      case symbol_VVFUNC2: case symbol_FVFUNC2: *vectors = true; return 2;
      case symbol_FVFUNC3: *vectors = true; return 3;
      default: return 0;
    }
  }

  static VType TypedResult(const symbol* s) {
    switch (s->tag) {
      case symbol_VVFUNC1: case symbol_VVFUNC2: case symbol_VFFUNC3: return vVector;
      case symbol_V4FFUNC4: return vVector4;
      default: return vNumber;
    }
  }

  bool Call(const Token& name, Operand* out, int depth) {
    std::string n = TextOf(name);
    ExprBuiltinForm form = Resolve(n) == nFunction ? builtinForm(n.c_str()) : builtin_NONE;
    if (form == builtin_NONE || form == builtin_STATEMENT || form == builtin_INTERPRETED)
      return Refuse(name);
    // Calls that share the random numbers or the console follow the language's order.
    if (orderDependent(n) && ++orderedCalls_ > 1) units_[unit_].sequenced = true;
    const symbol* sym = symbol::findSystem(n.c_str());
    bool vectors = false;
    bool typed = form == builtin_TYPED || (form == builtin_TYPE && n != "string");
    int32_t wanted = typed && sym != nullptr ? TypedArguments(sym, &vectors) : 0;
    const Token& open = Next();
    std::vector<Operand> arguments;
    if (!IsOp(Peek(), opRParen)) {
      for (;;) {
        Operand argument;
        uint32_t from = Peek().start;
        if (!Assignment(&argument, depth + 1, false) || !Sequence(argument)) return false;
        // A braced list takes its entries in order, but std::tuple copies what they name only
        // when all are taken: each is copied as it is reached.
        Wrap(from, EndOfLast(), "_RVcopy(", ")", eSequenced);
        // A selected member hands the interpreter's typed built-ins the whole vector.
        if (typed && vectors && argument.memberOfVector) return Refuse(name);
        arguments.push_back(argument);
        if (!IsOp(Peek(), opComma)) break;
        Next();
      }
    }
    const Token& close = Peek();
    if (!Expect(opRParen)) return false;
    // f() passes one void argument, which reads as 0.
    int32_t count = arguments.empty() ? 1 : int32_t(arguments.size());
    if (typed && count != wanted && wanted >= 1 && wanted <= 4)
      Candidate(at_ - 1, 19, kWantedArguments[wanted], name.start, name.end);
    // string() is the language's number text of whatever it is given.
    bool text = form == builtin_TYPE && n == "string";
    std::string callee = text ? std::string("_RVstringOf") : kCompiledNamePrefix + n;
    // A generic built-in can stop the frame over its name or an argument: the call tells the
    // runtime their ranges as the interpreter gives them (f() has one void argument at ")").
    if (!typed) {
      Stopper();
      std::string ranges = "._RVranged({" + std::to_string(name.start) + ", " + std::to_string(name.end);
      for (const Operand& a : arguments) ranges += ", " + std::to_string(a.start) + ", " + std::to_string(a.end);
      if (arguments.empty()) ranges += ", " + std::to_string(close.start) + ", " + std::to_string(close.start);
      callee += ranges + "})";
    }
    if (text || !typed) Replace(name, callee, ePlain);
    // Arguments in the language's order: a braced list takes them from left to right.
    if (form == builtin_TYPE && !text)
      Replace(name, "std::make_from_tuple<" + callee + ">(std::tuple{", eSequenced);
    else
      Replace(name, "std::apply(" + callee + ", std::tuple{", eSequenced);
    Replace(open, "", eSequenced);
    Replace(close, "})", eSequenced);
    VType first = arguments.empty() ? vNumber : arguments[0].type;
    *out = Operand();
    out->text = form == builtin_TEXT || (form == builtin_TYPE && n == "string");
    switch (form) {
      case builtin_TYPED: out->type = sym != nullptr ? TypedResult(sym) : vAny; break;
      case builtin_TYPE:
        out->type = n == "vec" ? vVector : n == "vec4" ? vVector4 : vText;
        break;
      case builtin_NUMBER: out->type = vNumber; break;
      case builtin_VEC: out->type = vVector; break;
      case builtin_VEC4: out->type = vVector4; break;
      case builtin_TEXT: out->type = vText; break;
      default:  // the type of the first argument: a vector's, else a number
        out->type = first == vVector || first == vVector4 || first == vAny ? first : vNumber;
        break;
    }
    out->start = name.start;
    // The interpreter's value of a call keeps the range of the function's name.
    out->end = name.end;
    return true;
  }

  bool Name(const Token& t, Operand* out) {
    std::string n = TextOf(t);
    NameKind kind = Resolve(n);
    bool member = false;
    std::string base = n;
    if (kind == nUnknown) {
      // x.Y is x with its member Y, when x.Y is no name itself.
      size_t dot = n.rfind('.');
      if (dot != std::string::npos && dot + 2 == n.size()) {
        std::string shorter = n.substr(0, dot);
        NameKind k = Resolve(shorter);
        if ((k == nVariable || k == nSource) && MemberLetter(static_cast<unsigned char>(n[dot + 1]))) {
          kind = k;
          member = true;
          base = shorter;
        }
      }
    }
    // A name an alias made stand for another is written as that one.
    const std::string own = base;
    base = Real(base);
    *out = Operand();
    bool respelled = false;
    switch (kind) {
      case nVariable:
        out->assignable = true;
        out->type = TypeOfVariable(base);
        out->text = !member && out->type == vText;
        respelled = CheckDeclared(t, base, member);
        break;
      case nSource:
        out->assignable = true;
        out->source = !member;
        out->sourceBase = base;
        out->type = SourceType(base);
        // A channel the language reads no value of has no value in C++ either.
        if (out->type == vAny && haveKinds_) return Refuse(t);
        break;
      case nConstant: out->type = vNumber; break;
      default: return Refuse(t);  // a built-in without "(", or no name the text may use
    }
    if (!respelled && base != own) Replace(t, Spelled(base) + TextOf(t).substr(own.size()), eAlways);
    out->start = t.start;
    out->end = t.end;
    if (member) {
      tokens_[size_t(&t - tokens_.data())].memberSuffix = true;
      Operand whole = *out;
      whole.end = t.start + uint32_t(own.size());
      Token letter = t;
      letter.start = t.end - 2;
      if (!Member(&whole, letter)) return false;
      whole.source = false;
      whole.assignable = true;
      *out = whole;
    }
    return true;
  }

  // A variable whose declarations may not have run here: the interpreter stops at this name
  // when none did (error 61 over the name), and so does the compiled form, in the language's
  // order of evaluation.
  // True when it wrote the name.
  bool CheckDeclared(const Token& t, const std::string& base, bool member) {
    auto it = declared_.find(base);
    if (it == declared_.end()) return false;
    Variable& v = variables_[it->second];
    if (SurelyDeclared(v)) return false;
    v.flagged = true;
    units_[unit_].sequenced = true;
    char range[64];
    const std::string written = TextOf(t);
    size_t length = member ? written.rfind('.') : written.size();
    std::snprintf(range, sizeof range, "%u, %u", unsigned(t.start), unsigned(t.start + length));
    std::string text = "(_RVdefined(" + CompiledPart("_RVd_", base) + ", " + range +
                       ", \"variable is not defined: " + base + "\"), " + CompiledPart(kCompiledNamePrefix, base) + ")";
    if (member) text += written.substr(length);
    Replace(t, text, eAlways);
    return true;
  }

  VType TypeOfVariable(const std::string& name) const {
    if (isSystemVariable(name.c_str())) return vNumber;
    return TypeOfKeyword(DeclaredAs(name));
  }

  VType SourceType(const std::string& name) const {
    for (size_t i = 0; i < sources_.size(); ++i)
      if (sources_[i] == name) return sourceTypes_[i];
    return vAny;
  }

  bool Primary(Operand* out, int depth) {
    size_t first = at_;
    const Token& t = Peek();
    switch (t.type) {
      case tNumber:
        Next();
        *out = Operand();
        Replace(t, NumberLiteral(t.number), eAlways);
        out->literal = true;
        out->type = vNumber;
        out->start = t.start;
        out->end = t.end;
        break;
      case tString:
        Next();
        *out = Operand();
        out->kind = kText;
        out->literal = true;
        out->text = true;
        out->type = vText;
        out->start = t.start;
        out->end = t.end;
        break;
      case tName:
        Next();
        if (IsOp(Peek(), opLParen)) {
          if (!Call(t, out, depth)) return false;
          break;
        }
        if (!Name(t, out)) return false;
        break;
      case tOperator:
        if (t.op == opLParen) {
          Next();
          if (!Expression(out, depth + 1)) return false;
          if (!Expect(opRParen)) return false;
          out->literal = false;
          // The brackets end what a member selected: (v.X)++ counts up the number.
          out->component = false;
          break;
        }
        return Refuse(t);
      default:
        return Refuse(t);
    }
    out->first = first;
    return true;
  }

  calcDataRec* data_;
  const unsigned char* text_;
  uint32_t size_;
  std::vector<std::string> sources_;
  std::vector<VType> sourceTypes_;
  bool haveKinds_ = false;
  std::set<std::string> objects_;
  std::map<std::string, std::string> realOf_;  // names an alias made stand for another
  // The variables declared so far, and the bodies the walk is in now.
  std::vector<Variable> variables_;
  std::map<std::string, size_t> declared_;
  std::vector<int> bodies_;
  int bodyCount_ = 0;
  std::vector<Edit> edits_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
  int orderedCalls_ = 0;  // calls of order-dependent built-ins in the expression so far
  // The variable of the value the innermost for with an empty condition reads, where the walk
  // is in that for's body (and in no if, while or for inside it); else empty.
  std::string lastOf_;
  int lastCount_ = 0;
  int setups_ = 0, setupCount_ = 0;  // setup bodies the walk is in, and met
  int loops_ = 0;                    // loop bodies the walk is in
  std::vector<Unit> units_;
  size_t unit_ = 0;
};

Priority binaryPriority(int op) {
  switch (op) {
    case opPow: return {90, 95};
    case opMul: case opDiv: case opMod: return {80, 80};
    case opPlus: case opMinus: return {70, 70};
    case opLt: case opLe: case opGt: case opGe: return {50, 50};
    case opEq: case opNe: return {40, 40};
    case opAnd: return {37, 37};
    case opOr: return {33, 33};
    case opComma: return {10, 15};
    default: return {20, 25};  // the assignments
  }
}

}  // namespace

bool walkForCompiler(calcDataRec* data, const char* const* sources, int32_t sourceCount,
                     CompileForm* form, const int32_t* sourceKinds) {
  if (data->buf == nullptr) return true;
  Walker walker(data, sources, sourceCount, sourceKinds);
  return walker.Run(form);
}
