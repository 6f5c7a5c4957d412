#include "CompileWalk.h"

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
};

// What C++ makes of an operand: a value of the compiled types (which compute as the language
// does), or one of its own, from literals alone: a whole number, a real number or a text.
enum Kind { kValue, kWhole, kReal, kText };

struct Operand {
  Kind kind = kValue;
  bool assignable = false;  // a variable, or a component of one
  bool source = false;      // a source channel itself
  bool literal = false;     // one literal token
  bool comparison = false;  // literals compared (C++ answers true or false)
  int32_t power = -1;       // the ^ token of an unbracketed power
  bool effect = false;      // an assignment, ++ or -- (C++ orders them against nothing else)
  bool text = false;        // a text: a string variable, a literal, a text built-in's result
  size_t first = 0;         // its first token
};

// Built-ins whose calls depend on the order they run in: the random numbers share one
// generator, the console prints. The language runs operands from left to right, C++ in an
// order of its choosing.
bool orderDependent(const std::string& name) {
  return name == "random" || name == "rand" || name == "seed" || name == "console";
}

enum NameKind { nUnknown, nVariable, nSource, nConstant, nFunction };

class Walker {
 public:
  Walker(calcDataRec* data, const char* const* sources, int32_t count) : data_(data) {
    text_ = reinterpret_cast<const unsigned char*>(data->buf);
    size_ = data->expression_size;
    for (int32_t i = 0; i < count; ++i) sources_.push_back(sources[i] != nullptr ? sources[i] : "");
  }

  bool Run() {
    if (!CheckSources() || !Lex()) return false;
    at_ = 0;
    while (Peek().type != tEnd)
      if (!Statement(0)) return false;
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
        good = isIdentifier(part, kLongestSourcePart);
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
    if (integral && asInteger > 2147483647.0) return Refuse(i, end);
    if (!integral && text_[i] == '0') {
      // Digits alone after a zero are octal to C++: 089 is no number there.
      bool digitsOnly = true;
      for (uint32_t k = i; k < end; ++k) digitsOnly = digitsOnly && isDigit(text_[k]);
      if (digitsOnly) return Refuse(i, end);
    }
    tokens_.push_back(Token{tNumber, opNone, operator_BEGIN, i, end, integral});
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
    if (name.find_first_of("#$") != std::string::npos) return Refuse(i, j);
    t_operator keyword;
    if (name.find('.') == std::string::npos && isKeyword(name.c_str(), &keyword) &&
        next_char(reinterpret_cast<const char*>(text_), j) != '(') {
      if (keyword == operator_OBJECT || keyword == operator_DATA) return Refuse(i, j);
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
    for (const auto& scope : scopes_) {
      auto it = scope.find(name);
      if (it != scope.end()) return it->second;
    }
    return operator_BEGIN;
  }

  // The user table first, as the tokenizer looks names up.
  NameKind Resolve(const std::string& name) const {
    for (const auto& scope : scopes_)
      if (scope.count(name) != 0) return nVariable;
    if (IsSource(name)) return nSource;
    return KnownToLanguage(name);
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

  bool Statement(int depth) {
    if (depth > kDeepest) return Refuse(Peek());
    const Token& t = Peek();
    if (IsOp(t, opSemicolon)) { Next(); return true; }
    if (IsOp(t, opLBrace)) {
      Next();
      Scope block(this);
      while (!IsOp(Peek(), opRBrace)) {
        if (Peek().type == tEnd) return Refuse(t);
        if (!Statement(depth + 1)) return false;
      }
      Next();
      return true;
    }
    if (IsWord(t, "if")) {
      Next();
      if (!Expect(opLParen) || !Condition(depth) || !Expect(opRParen) || !Body(depth))
        return false;
      if (IsWord(Peek(), "else")) {
        Next();
        return Body(depth);
      }
      return true;
    }
    if (IsWord(t, "while")) {
      Next();
      return Expect(opLParen) && Condition(depth, true) && Expect(opRParen) && Body(depth);
    }
    if (IsWord(t, "for")) {
      Next();
      Scope header(this);
      if (!Expect(opLParen)) return false;
      if (!IsOp(Peek(), opSemicolon) && !DeclarationOrExpression(depth)) return false;
      if (!Expect(opSemicolon)) return false;
      // The language's empty condition is whatever its stack last held.
      if (IsOp(Peek(), opSemicolon)) return Refuse(Peek());
      if (!Condition(depth, true) || !Expect(opSemicolon)) return false;
      if (!IsOp(Peek(), opRParen)) {
        Operand step;
        orderedCalls_ = 0;
        if (!Expression(&step, depth, true)) return false;
      }
      return Expect(opRParen) && Body(depth);
    }
    if (!DeclarationOrExpression(depth)) return false;
    return Expect(opSemicolon);
  }

  // A C++ block scope for as long as it lives: braces, a for statement, and the body of a
  // statement (which C++ scopes even without braces).
  struct Scope {
    explicit Scope(Walker* w) : walker(w) { walker->scopes_.emplace_back(); }
    ~Scope() { walker->scopes_.pop_back(); }
    Walker* walker;
  };

  bool Body(int depth) {
    Scope body(this);
    return Statement(depth + 1);
  }

  bool DeclarationOrExpression(int depth) {
    orderedCalls_ = 0;
    if (Peek().type == tType) return Declaration(depth);
    Operand o;
    return Expression(&o, depth, true);
  }

  bool Declaration(int depth) {
    t_operator type = Next().keyword;
    const Token& name = Peek();
    if (name.type != tName) return Refuse(name);
    std::string n = TextOf(name);
    if (!isIdentifier(n, static_cast<size_t>(kLongestName)) || Resolve(n) != nUnknown ||
        objects_.count(n) != 0)
      return Refuse(name);
    Next();
    if (IsOp(Peek(), opSet)) {
      Next();
      Operand value;
      if (!Assignment(&value, depth, true)) return false;
    }
    // Known from here on: C++ would let the initializer read the variable before it is set.
    scopes_.back()[n] = type;
    return true;
  }

  // loop: the condition of a while or for, which must be a value of the compiled types: they
  // look for the user's interruption there.
  bool Condition(int depth, bool loop = false) {
    size_t first = at_;
    Operand o;
    orderedCalls_ = 0;
    if (!Expression(&o, depth, false)) return false;
    if (o.effect) return Refuse(tokens_[first]);
    if (o.kind == kValue) return true;
    // C++ judges its own numbers by being non-zero, the language by reaching 0.5.
    if (!loop && (o.comparison || (o.literal && o.kind == kWhole))) return true;
    return Refuse(tokens_[first]);
  }

  // ---- expressions ----

  // top: the whole of a statement's expression, where C++ orders an assignment or an
  // increment as the language does.
  bool Expression(Operand* out, int depth, bool top = false) { return Assignment(out, depth, top); }

  static bool AssignmentOp(const Token& t) {
    if (t.type != tOperator) return false;
    switch (t.op) {
      case opSet: case opSetAdd: case opSetSub: case opSetMul: case opSetDiv: case opSetMod:
      case opSetPow: return true;
      default: return false;
    }
  }

  bool Assignment(Operand* out, int depth, bool top) {
    if (depth > kDeepest) return Refuse(Peek());
    if (!Or(out, depth)) return false;
    if (!AssignmentOp(Peek())) return true;
    const Token& op = Next();
    if (!out->assignable || !top) return Refuse(op);
    Operand right;
    // a = b = c: each assignment takes the one to its right, in C++ as in the language.
    if (!Assignment(&right, depth + 1, true)) return false;
    Operand result;
    result.first = out->first;
    result.effect = true;
    *out = result;
    return true;
  }

  // An assignment, ++ or -- in the middle of an expression: C++ leaves open what it is
  // ordered against.
  bool NoEffect(const Operand& o) {
    if (o.effect) return Refuse(tokens_[o.first]);
    return true;
  }

  // Combines two operands by a binary operator, refusing what C++ would compute otherwise.
  bool Combine(const Token& op, Operand* left, const Operand& right, bool comparison) {
    if (!NoEffect(*left) || !NoEffect(right)) return false;
    Operand result;
    result.first = left->first;
    if (left->kind != kValue && right.kind != kValue) {
      bool text = left->kind == kText || right.kind == kText;
      if (comparison) {
        if (text) return Refuse(op);
        result.kind = kWhole;
        result.comparison = true;
      } else {
        bool whole = (left->kind == kWhole) && (right.kind == kWhole);
        // Integer division, remainder, exclusive or and C++'s truth of its own numbers.
        bool differs = op.op == opDiv || op.op == opMod || op.op == opPow || op.op == opAnd ||
                       op.op == opOr;
        if (text || whole || differs) return Refuse(op);
        result.kind = kReal;
      }
    }
    result.text = op.op == opPlus && (left->text || right.text);
    *left = result;
    return true;
  }

  // C++ binds ^ below every operator but && and ||: a power must not be an operand of them.
  bool NoPower(const Operand& o) {
    if (o.power >= 0) return Refuse(tokens_[static_cast<size_t>(o.power)]);
    return true;
  }

  template <typename Lower>
  bool Level(Operand* out, int depth, std::initializer_list<Op> ops, bool comparison,
             bool powersAllowed, Lower lower) {
    if (!(this->*lower)(out, depth)) return false;
    for (;;) {
      const Token& t = Peek();
      bool match = false;
      for (Op o : ops) match = match || IsOp(t, o);
      if (!match) return true;
      Next();
      Operand right;
      if (!(this->*lower)(&right, depth)) return false;
      if (!powersAllowed && (!NoPower(*out) || !NoPower(right))) return false;
      if (!Combine(t, out, right, comparison)) return false;
    }
  }

  bool Or(Operand* out, int depth) {
    return Level(out, depth, {opOr}, false, true, &Walker::And);
  }
  bool And(Operand* out, int depth) {
    return Level(out, depth, {opAnd}, false, true, &Walker::Equality);
  }
  bool Equality(Operand* out, int depth) {
    return Level(out, depth, {opEq, opNe}, true, false, &Walker::Relation);
  }
  bool Relation(Operand* out, int depth) {
    return Level(out, depth, {opLt, opLe, opGt, opGe}, true, false, &Walker::Sum);
  }
  bool Sum(Operand* out, int depth) {
    return Level(out, depth, {opPlus, opMinus}, false, false, &Walker::Product);
  }
  bool Product(Operand* out, int depth) {
    return Level(out, depth, {opMul, opDiv, opMod}, false, false, &Walker::Power);
  }

  bool Power(Operand* out, int depth) {
    if (!Unary(out, depth)) return false;
    if (!IsOp(Peek(), opPow)) return true;
    size_t powAt = at_;
    const Token& op = Next();
    Operand right;
    if (!Unary(&right, depth)) return false;
    // The language raises right to left, C++ would take the left pair first.
    if (IsOp(Peek(), opPow)) return Refuse(Peek());
    if (!Combine(op, out, right, false)) return false;
    out->power = static_cast<int32_t>(powAt);
    return true;
  }

  bool Unary(Operand* out, int depth) {
    if (depth > kDeepest) return Refuse(Peek());
    const Token& t = Peek();
    if (IsOp(t, opMinus) || IsOp(t, opPlus)) {
      size_t first = at_;
      Next();
      if (!Unary(out, depth + 1) || !NoEffect(*out)) return false;
      out->assignable = out->source = out->literal = out->comparison = false;
      out->first = first;
      return true;
    }
    if (IsOp(t, opNot)) {
      size_t first = at_;
      Next();
      if (!Unary(out, depth + 1) || !NoEffect(*out)) return false;
      if (out->kind != kValue) return Refuse(t);
      *out = Operand();
      out->first = first;
      return true;
    }
    if (IsOp(t, opInc) || IsOp(t, opDec)) {
      size_t first = at_;
      Next();
      if (!Unary(out, depth + 1)) return false;
      if (!out->assignable) return Refuse(t);
      *out = Operand();
      out->first = first;
      out->effect = true;
      return true;
    }
    return Postfix(out, depth);
  }

  bool Member(Operand* out, const Token& member) {
    if (out->kind != kValue) return Refuse(member);
    bool assignable = out->assignable;
    size_t first = out->first;
    *out = Operand();
    out->assignable = assignable;
    out->first = first;
    return true;
  }

  bool Postfix(Operand* out, int depth) {
    if (!Primary(out, depth)) return false;
    for (;;) {
      const Token& t = Peek();
      if (t.type == tMember) {
        Next();
        if (!NoEffect(*out) || !Member(out, t)) return false;
      } else if (IsOp(t, opLBracket)) {
        // Only a source channel is read at another frame; the language indexes nothing else.
        if (!out->source) return Refuse(t);
        Next();
        Operand index;
        if (!Expression(&index, depth + 1) || !NoEffect(index)) return false;
        if (index.kind == kText) return Refuse(t);
        if (!Expect(opRBracket)) return false;
        size_t first = out->first;
        *out = Operand();
        out->first = first;
      } else if (IsOp(t, opInc) || IsOp(t, opDec)) {
        Next();
        if (!out->assignable) return Refuse(t);
        size_t first = out->first;
        *out = Operand();
        out->first = first;
        out->effect = true;
      } else {
        return true;
      }
    }
  }

  bool Call(const Token& name, Operand* out, int depth) {
    std::string n = TextOf(name);
    ExprBuiltinForm form = Resolve(n) == nFunction ? builtinForm(n.c_str()) : builtin_NONE;
    if (form == builtin_NONE || form == builtin_STATEMENT || form == builtin_INTERPRETED)
      return Refuse(name);
    if (orderDependent(n) && ++orderedCalls_ > 1) return Refuse(name);
    Next();  // (
    bool first = true;
    if (!IsOp(Peek(), opRParen)) {
      for (;;) {
        Operand argument;
        if (!Assignment(&argument, depth + 1, false) || !NoEffect(argument)) return false;
        // string(a text) copies it in C++; the language writes the number the text holds.
        if (first && argument.text && form == builtin_TYPE && n == "string") return Refuse(name);
        first = false;
        if (!IsOp(Peek(), opComma)) break;
        Next();
      }
    }
    if (!Expect(opRParen)) return false;
    *out = Operand();
    out->text = form == builtin_TEXT || (form == builtin_TYPE && n == "string");
    return true;
  }

  bool Name(const Token& t, Operand* out) {
    std::string n = TextOf(t);
    NameKind kind = Resolve(n);
    bool member = false;
    if (kind == nUnknown) {
      // x.Y is x with its member Y, when x.Y is no name itself.
      size_t dot = n.rfind('.');
      if (dot != std::string::npos && dot + 2 == n.size()) {
        std::string shorter = n.substr(0, dot);
        NameKind k = Resolve(shorter);
        if ((k == nVariable || k == nSource) && MemberLetter(static_cast<unsigned char>(n[dot + 1]))) {
          kind = k;
          member = true;
        }
      }
    }
    *out = Operand();
    switch (kind) {
      case nVariable:
        out->assignable = true;
        out->text = !member && DeclaredAs(n) == operator_STRING;
        break;
      case nSource: out->assignable = true; out->source = !member; break;
      case nConstant: break;
      default: return Refuse(t);  // a built-in without "(", or no name the text may use
    }
    if (member) {
      out->source = false;
      out->assignable = true;
    }
    return true;
  }

  bool Primary(Operand* out, int depth) {
    size_t first = at_;
    const Token& t = Peek();
    switch (t.type) {
      case tNumber:
        Next();
        *out = Operand();
        out->kind = t.integral ? kWhole : kReal;
        out->literal = true;
        break;
      case tString:
        Next();
        *out = Operand();
        out->kind = kText;
        out->literal = true;
        out->text = true;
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
          out->power = -1;
          out->literal = false;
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
  std::set<std::string> objects_;
  // The variables declared so far, by the C++ block they live in, with their type keywords.
  std::vector<std::map<std::string, t_operator>> scopes_{1};
  std::vector<Token> tokens_;
  size_t at_ = 0;
  int orderedCalls_ = 0;  // calls of order-dependent built-ins in the expression so far
};

}  // namespace

bool walkForCompiler(calcDataRec* data, const char* const* sources, int32_t sourceCount) {
  if (data->buf == nullptr) return true;
  Walker walker(data, sources, sourceCount);
  return walker.Run();
}
