/*
 * Turns expression text into operator tokens and pushes operands onto the evaluation's value stack
 * on the way. scan is the entry: with a matching prepared text armed it tries replay for a
 * remembered token, else scanRecorded runs scanPlain with gRecording set, so that the operand
 * scanners can note what they pushed. With no such text scanPlain runs alone. It handles blanks,
 * comments and operators itself and hands numbers, strings, members and names to scanners that
 * take the token's start from pos_before_scan. scanname, gRecording and gPrepared are shared by
 * all evaluations, so one scan must finish before another starts.
 */
#include "Tokenizer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "ExprError.h"
#include "ExprHost.h"
#include "PString.h"
#include "StringUtils.h"
#include "TokenRules.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

// The name being assembled. Alias substitution may append up to 255 characters for each of at
// most two segments before the length test, so it is bounded by room for that; nothing is
// ever written past it.
constexpr size_t kScanNameSize = (kLongestName + 2) + 2 * 256 + 8;
char scanname[kScanNameSize];

using Pushed = PreparedPush;

// The scan being recorded (null: none); the scanners say what they pushed.
PreparedToken* gRecording = nullptr;

// The cast keeps bytes above 127 positive for the character tests. There is no bounds check:
// callers rely on the terminating NUL to stop them.
inline unsigned char at(const calcDataRec* data, uint32_t offset) {
  return static_cast<unsigned char>(data->buf[offset]);
}

[[gnu::noinline]] value* stackOverflow(calcDataRec* data, uint32_t start, uint32_t end) {
  error(data, static_cast<int32_t>(start), static_cast<int32_t>(end), "value stack overflow", 50);
  return nullptr;
}

// The next stack value, reset to a plain operand; null (error 50 reported) when the stack is
// full. Inlined: replayed tokens push through it.
inline value* pushValue(calcDataRec* data, uint32_t start, uint32_t end) {
  // pushSlot does not check for room, so this test has to come first.
  if (data->v_sp >= kValueStackSize) return stackOverflow(data, start, end);
  value* v = data->pushSlot();
  // The slot may still hold an earlier operand. A stale var would tie a plain number to a symbol,
  // and scanName reads the top value's var to detect "alias".
  v->var = nullptr;
  v->member = 0;
  v->rawstring = false;
  v->pos = static_cast<int32_t>(start);
  v->posEnd = static_cast<int32_t>(end);
  return v;
}

t_operator scanNumber(calcDataRec* data) {
  uint32_t start = data->pos_before_scan;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(data->buf) + start;
  double asInteger = 0.0, asDouble = 0.0;
  // Both readings are tried from the same start and the longer one wins, the integer on a tie.
  // "2.5" reads as 1 against 3 characters and becomes 2.5; "010" takes 3 either way, so the octal
  // reading gives 8.
  size_t intLength = readInteger(s, &asInteger);
  size_t mantissaEnd = 0;
  size_t doubleLength = doubleExtent(s, &mantissaEnd);
  if (doubleLength > intLength) asDouble = convertDouble(s, doubleLength, mantissaEnd);
  if (intLength == 0 && doubleLength == 0) {
    error(data, static_cast<int32_t>(start), static_cast<int32_t>(start + 1), "bad numeric constant", 4);
    return operator_ERROR;
  }
  bool integerWins = intLength >= doubleLength;
  uint32_t end = start + static_cast<uint32_t>(integerWins ? intLength : doubleLength);
  value* v = pushValue(data, start, end);
  if (v == nullptr) return operator_ERROR;
  v->setFloat(integerWins ? asInteger : asDouble);
  // The position moves only after the push succeeded; until then it stands just behind the first
  // digit.
  data->pos = end;
  if (gRecording != nullptr) {
    gRecording->pushed = Pushed::number;
    gRecording->number = integerWins ? asInteger : asDouble;
  }
  return operator_OPERAND;
}

t_operator scanString(calcDataRec* data) {
  uint32_t start = data->pos_before_scan;
  // Length-prefixed: text[0] counts the characters that follow, so a literal holds at most 255.
  unsigned char text[256];
  text[0] = 0;
  while (data->pos < data->expression_size && at(data, data->pos) != 0 && at(data, data->pos) != '"') {
    // Characters past the 255th are dropped, but the position still advances, so the scan resumes
    // behind the closing quote and not inside the literal.
    if (text[0] < 255) text[++text[0]] = at(data, data->pos);
    ++data->pos;
  }
  // A literal without a closing quote ends at the end of the text and is accepted without an
  // error.
  if (data->pos < data->expression_size && at(data, data->pos) == '"') ++data->pos;
  value* v = pushValue(data, start, data->pos);
  if (v == nullptr) return operator_ERROR;
  v->setText(text);
  v->rawstring = true;
  if (gRecording != nullptr) {
    gRecording->pushed = Pushed::text;
    // The length byte is stored too, because replay passes these bytes straight to setText.
    gRecording->text.assign(reinterpret_cast<const char*>(text), size_t(text[0]) + 1);
  }
  return operator_OPERAND;
}

t_operator scanMember(calcDataRec* data) {
  uint32_t start = data->pos_before_scan;
  unsigned char next = at(data, data->pos);
  // A member is a single letter. A second name character means a longer name that has lost its
  // object, as in ").Xy", and gets the linking error instead. Testing next first avoids reading
  // past the terminating NUL.
  if (next != 0 && isNameChar(at(data, data->pos + 1))) {
    error(data, static_cast<int32_t>(start), static_cast<int32_t>(start + 2), "variable not linked", 34);
    return operator_ERROR;
  }
  if (next != 0) ++data->pos;
  switch (next) {
    case 'X': return operator_MEMBERX;
    case 'Y': return operator_MEMBERY;
    case 'Z': return operator_MEMBERZ;
    case 'A': return operator_MEMBERA;
    case 'R': return operator_MEMBERR;
    case 'G': return operator_MEMBERG;
    case 'B': return operator_MEMBERB;
    case 'H': return operator_MEMBERH;
    case 'S': return operator_MEMBERS;
    case 'V': return operator_MEMBERV;
    default:
      error(data, static_cast<int32_t>(start), static_cast<int32_t>(data->pos), "unknown member", 60);
      return operator_ERROR;
  }
}

// Replaces the segment scanname[segStart, length) when it names a user variable holding a
// text ("$" included). The first segment becomes a valid object name, later ones valid
// channel names.
void substituteAlias(size_t segStart, size_t* length, bool firstSegment) {
  // Only a segment that begins with '$' is a candidate; a '$' further inside stays as written.
  if (segStart >= *length || scanname[segStart] != '$') return;
  scanname[*length] = 0;
  symbol* s = symbol::findUser(scanname + segStart);
  if (s == nullptr) return;
  s = s->real_symbol;
  if (s == nullptr || !s->val.isString()) return;
  unsigned char text[256];
  PStrCpy(text, s->val.string);
  if (firstSegment) CorrectPStringObject(text);
  else CorrectPStringVariable(text);
  // The text overwrites the segment from its start, so the room is counted from segStart, less one
  // byte for the NUL. Longer text is cut to fit.
  size_t room = kScanNameSize - 1 - segStart;
  size_t n = text[0] < room ? text[0] : room;
  std::memcpy(scanname + segStart, text + 1, n);
  *length = segStart + n;
  scanname[*length] = 0;
}

// Asks the plug-in frame to link the dotted name as a source channel of the instance: a host
// channel of that name, or else a custom vector channel of the instance's own object.
void linkChannel(calcDataRec* data, const char* name) {
  CalculatorDataRec* calc = data->CalcData;
  PluginDataRec* theData = calc != nullptr ? calc->theData : nullptr;
  ExprHost* host = ExprGetHost();
  unsigned char pname[256];
  CToPString(name, pname);

  // Cleared as a whole so that fields not set below are zero when the record goes to the host.
  ChannelRec rec;
  std::memset(&rec, 0, sizeof rec);
  if (host->FindChannelByName(theData, pname, &rec)) {
    // The channel is registered under the name as the expression wrote it, which is what a later
    // scan looks up.
    PStrCpy(rec.variablename, pname);
    rec.changed = 0;
    rec.type = 0;
    rec.flags1 = rec.flags2 = 0;
    rec.calcsymbol = nullptr;
    host->wxAddChannel(theData, rec);
    return;
  }
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return;
  unsigned char objectPart[256];
  size_t objectLength = static_cast<size_t>(dot - name);
  if (objectLength > 255) objectLength = 255;
  objectPart[0] = static_cast<unsigned char>(objectLength);
  std::memcpy(objectPart + 1, name, objectLength);
  // Custom channels are created just for the instance's own object; a dotted name with another
  // object is left unlinked.
  if (!host->IsMyName(theData, objectPart)) return;

  unsigned char channelName[256];
  CToPString(dot + 1, channelName);
  // A marker value that tells two failures apart: when addTempChannel answers false but has filled
  // in a number, that channel is still linked; with the marker untouched, nothing is.
  const int32_t kUnset = INT32_MIN;
  int32_t channelnum = kUnset;
  int32_t id = host->GetUniqueTempID(theData);
  bool created = host->addTempChannel(theData, 2, id, channelName, &channelnum);
  if (!created && channelnum == kUnset) return;  // the host refused the channel
  std::memset(&rec, 0, sizeof rec);
  PStrCpy(rec.variablename, pname);
  const unsigned char* myName = host->MyName(theData);
  // At most 63 characters of the object name are copied, and the length byte is set to match.
  size_t myLength = myName[0] < 63 ? myName[0] : 63;
  rec.objectname[0] = static_cast<unsigned char>(myLength);
  std::memcpy(rec.objectname + 1, myName + 1, myLength);
  rec.chanID.channelnum = channelnum;
  host->wxAddChannel(theData, rec);
}

bool strictSyntax(const calcDataRec* data) {
  return data->CalcData != nullptr && data->CalcData->strictSyntax != 0;
}

// Collects the characters into scanname, replacing $ segments as each dot closes them, then tries
// in turn a type keyword, a known symbol, the name without a one-letter member, and last a new
// user variable. Success pushes the symbol's value, except for a keyword, which pushes nothing.
t_operator scanName(calcDataRec* data) {
  uint32_t start = data->pos_before_scan;
  data->pos = start;  // the first character is part of the name
  size_t length = 0;
  size_t segStart = 0;
  bool firstSegment = true;
  bool hasDot = false;
  bool substituted = false;  // the name read a text variable ($name): not to be remembered
  // The limit is one above the longest name plus one, so an overlong name is seen to be too long
  // without reading it to its end.
  while (length <= static_cast<size_t>(kLongestName + 1) && isNameChar(at(data, data->pos))) {
    unsigned char c = at(data, data->pos++);
    if (c == '$') substituted = true;
    if (c == '.') {
      substituteAlias(segStart, &length, firstSegment);
      firstSegment = false;
      hasDot = true;
      // The dot is appended after the substitution, since that may have changed the length, and
      // the next segment starts behind it.
      if (length < kScanNameSize - 1) scanname[length++] = '.';
      segStart = length;
    } else if (length < kScanNameSize - 1) {
      scanname[length++] = static_cast<char>(c);
    }
  }
  // The last segment has no dot after it to trigger the substitution. Without any dot the name is
  // left alone: "$name" by itself means the variable, not its text.
  if (hasDot) substituteAlias(segStart, &length, false);
  scanname[length] = 0;
  uint32_t end = data->pos;

  if (length > static_cast<size_t>(kLongestName)) {
    error(data, static_cast<int32_t>(start), static_cast<int32_t>(end),
          "variablename longer than 127 chars", 35);
    return operator_ERROR;
  }
  // The first character cannot be part of a name. The position steps over it, so that a further
  // scan would not meet it again.
  if (length == 0) {
    data->pos = start + 1;
    char message[32] = "bad character: ";
    size_t n = std::strlen(message);
    message[n] = static_cast<char>(at(data, start));
    message[n + 1] = 0;
    error(data, static_cast<int32_t>(start), static_cast<int32_t>(start), message, 51);
    return operator_ERROR;
  }

  t_operator keyword;
  // A keyword followed by '(' is not taken as a type here: "float (" goes on to the symbol lookup
  // as a name.
  if (!hasDot && isKeyword(scanname, &keyword) && next_char(data->buf, data->pos) != '(')
    return keyword;

  symbol* s = symbol::find(scanname);
  const bool foundAsWritten = s != nullptr;
  if (s == nullptr && hasDot) {
    // An unknown dotted name may end in a member letter. For "a.pos.X" the lookup is repeated with
    // "a.pos" and the position goes back two characters, so the next scan reads ".X" through
    // scanMember.
    char* lastDot = std::strrchr(scanname, '.');
    if (lastDot != nullptr && std::strlen(lastDot + 1) == 1) {
      *lastDot = 0;
      data->pos -= 2;
      end = data->pos;
      s = symbol::find(scanname);
    }
  }
  if (s == nullptr) {
    // Tested again on the shortened name: "foo.X" has become "foo" and can still turn into a
    // variable, while "a.pos" keeps a dot and can only be linked.
    if (std::strchr(scanname, '.') != nullptr) {
      char message[256];
      std::snprintf(message, sizeof message, "variable is not linked: %.127s", scanname);
      error(data, static_cast<int32_t>(start), static_cast<int32_t>(end), message, 34);
      // Linking does not rescue this scan, which still fails.
      linkChannel(data, scanname);
      return operator_ERROR;
    }
    // Under strict syntax an unknown name is accepted in two places: right after the alias
    // function, or when a type operator is on top of the operator stack, as in a declaration.
    if (strictSyntax(data)) {
      bool afterAlias = false;
      if (data->v_sp > 0) {
        const symbol* top = data->v_stack[data->v_sp - 1].var;
        afterAlias = top != nullptr && top->tag == symbol_FUNCTION && std::strcmp(top->name, "alias") == 0;
      }
      // Relies on the type operators lying together between operator_FLOAT and operator_VOID in
      // t_operator.
      bool afterType = data->o_sp > 0 && data->o_stack[data->o_sp - 1] >= operator_FLOAT &&
                       data->o_stack[data->o_sp - 1] <= operator_VOID;
      if (!afterAlias && !afterType) {
        char message[256];
        std::snprintf(message, sizeof message, "variable is not defined: %.127s", scanname);
        error(data, static_cast<int32_t>(start), static_cast<int32_t>(end), message, 61);
        return operator_ERROR;
      }
    }
    s = symbol::addUser(symbol_VARIABLE, scanname);
  }

  value* v = pushValue(data, start, end);
  if (v == nullptr) return operator_ERROR;
  // After the assign the stack value is marked as not owning its data, and var links it back to
  // the symbol it came from.
  v->assign(s->val);
  v->ownsData = false;
  v->rawstring = false;
  v->var = s;
  // A shortened or newly created name leaves the record at "nothing", which keeps scanRecorded
  // from remembering it. A new variable is found as written in the next evaluation and can be
  // remembered then. Names with a '$' stay out because the text they read may change.
  if (gRecording != nullptr && foundAsWritten && !substituted) {
    gRecording->pushed = Pushed::name;
    gRecording->text = scanname;
    gRecording->hash = string_hash_function(scanname);
    gRecording->sym = s;
    gRecording->epoch = symbol::epoch;
  }
  switch (s->tag) {
    case symbol_VARIABLE:
    case symbol_INDEXEDVARIABLE:
    case symbol_STRUCT: return operator_OPERAND;
    default: return operator_FUNC;
  }
}

}  // namespace

// NUL does not count as blank, so the skipping ends at the terminator.
char next_char(const char* text, uint32_t offset) {
  while (isBlank(static_cast<unsigned char>(text[offset]))) ++offset;
  return text[offset];
}

namespace {

// operand settles what the characters alone cannot: in "a - -b" the first '-' is operator_SUB and
// the second operator_MINUS. Two-character operators are tried first, so "a--b" gives a postfix
// decrement followed by b.
[[gnu::noinline]] t_operator scanPlain(calcDataRec* data, bool operand) {
  if (data->pos >= data->expression_size) {
    data->pos_before_scan = data->pos;
    return operator_END;
  }
  for (;;) {
    while (isBlank(at(data, data->pos))) ++data->pos;
    data->pos_before_scan = data->pos;
    unsigned char c = at(data, data->pos);
    if (c == 0) return operator_END;
    ++data->pos;
    // Looking one character ahead stays inside the text: c was not NUL, so at worst this reads the
    // terminator.
    unsigned char n = at(data, data->pos);
    switch (c) {
      case '=':
        if (n == '=') { ++data->pos; return operator_EQ; }
        return operator_SET;
      case '+':
        if (n == '=') { ++data->pos; return operator_SETADD; }
        if (n == '+') { ++data->pos; return operand ? operator_PREINC : operator_POSTINC; }
        return operand ? operator_PLUS : operator_ADD;
      case '-':
        if (n == '=') { ++data->pos; return operator_SETSUB; }
        if (n == '-') { ++data->pos; return operand ? operator_PREDEC : operator_POSTDEC; }
        return operand ? operator_MINUS : operator_SUB;
      case '*':
        if (n == '=') { ++data->pos; return operator_SETMUL; }
        return operator_MUL;
      case '%':
        if (n == '=') { ++data->pos; return operator_SETMOD; }
        return operator_MOD;
      case '^':
        if (n == '=') { ++data->pos; return operator_SETPOW; }
        return operator_POW;
      case '/':
        if (n == '/') {
          while (at(data, data->pos) != 0 && at(data, data->pos) != '\n' && at(data, data->pos) != '\r')
            ++data->pos;
          // Goes round the loop again to skip blanks and set pos_before_scan anew, so the next
          // token does not start at the comment.
          continue;
        }
        if (n == '*') {
          ++data->pos;
          for (;;) {
            unsigned char k = at(data, data->pos);
            // An unclosed comment runs to the end of the text, and the next round returns
            // operator_END.
            if (k == 0) break;
            ++data->pos;
            if (k == '*' && at(data, data->pos) == '/') { ++data->pos; break; }
          }
          continue;
        }
        if (n == '=') { ++data->pos; return operator_SETDIV; }
        return operator_DIV;
      case '<':
        if (n == '=') { ++data->pos; return operator_LE; }
        return operator_LT;
      case '>':
        if (n == '=') { ++data->pos; return operator_GE; }
        return operator_GT;
      case '!':
        if (n == '=') { ++data->pos; return operator_NE; }
        return operator_NOT;
      case '&':
        if (n == '&') { ++data->pos; return operator_logicAND; }
        error(data, static_cast<int32_t>(data->pos_before_scan), static_cast<int32_t>(data->pos),
              "use && instead of & for logical AND", 40);
        return operator_ERROR;
      case '|':
        if (n == '|') { ++data->pos; return operator_logicOR; }
        error(data, static_cast<int32_t>(data->pos_before_scan), static_cast<int32_t>(data->pos),
              "use || instead of | for logical OR", 41);
        return operator_ERROR;
      case ';': return operator_NEXTEXP;
      case ',': return operator_COMMA;
      case '(': return operator_LPAR;
      case ')': return operator_RPAR;
      case '[': return operator_IDXLPAR;
      case ']': return operator_IDXRPAR;
      case '{': return operator_LDEEPAR;
      case '}': return operator_RDEEPAR;
      case '"': return scanString(data);
      // A point never starts a number: ".5" ends as an unknown member.
      case '.': return scanMember(data);
      default:
        // Digits are name characters too, so this test has to precede scanName; "2x" gives the
        // number 2 and then the name x.
        if (isDigit(c)) return scanNumber(data);
        return scanName(data);
    }
  }
}

// The prepared text: its tokens by the place and the operand flag they were scanned with.
// Kept while the text is unchanged, and used only while an evaluation of it runs.
struct PreparedText {
  // A copy of the characters, so that a later text can be compared even if the buffer it came from
  // has changed or gone.
  std::string copy;
  const char* buf = nullptr;
  uint32_t size = 0;
  bool armed = false;
  uint32_t identity = 0;
  // slot[1] is for scans that expect an operand, slot[0] for the others, since one '-' can be two
  // different tokens. Entries are indexes into tokens, or -1 where nothing is remembered.
  std::vector<int32_t> slot[2];
  std::vector<PreparedToken> tokens;

  void reset(const char* text, uint32_t length) {
    copy.assign(text, length);
    buf = text;
    size = length;
    for (auto& s : slot) s.assign(size_t(length) + 1, -1);
    tokens.clear();
    // 0 stands for "no prepared text", so the counter skips it when it wraps.
    if (++identity == 0) identity = 1;
  }
};

PreparedText gPrepared;
bool gPreparedScanning = true;
int32_t gLastPrepared = -1;  // the token the last scan replayed or remembered

// Replays a remembered token: false when it cannot be replayed as the scan would go now
// (the value stack full, its name no longer found), and the caller scans plainly.
bool replay(calcDataRec* data, PreparedToken& t, t_operator* token) {
  // Operators, keywords and the end of the text leave the stack alone: the position and the token
  // are enough.
  if (t.pushed == Pushed::nothing) {
    data->pos_before_scan = t.start;
    data->pos = t.end;
    *token = t.token;
    return true;
  }
  // This and the failed lookup below return before data is touched, so the plain scan starts from
  // the same state and reports the error itself.
  if (data->v_sp >= kValueStackSize) return false;
  symbol* s = nullptr;
  if (t.pushed == Pushed::name) {
    // The stored symbol pointer counts only for the epoch it was found in. After a change the name
    // is looked up by its stored hash and the record refreshed.
    if (t.epoch != symbol::epoch) {
      s = symbol::findHashed(t.text.c_str(), t.hash);
      if (s == nullptr) return false;
      t.sym = s;
      t.epoch = symbol::epoch;
    }
    s = t.sym;
  }
  data->pos_before_scan = t.start;
  data->pos = t.end;
  value* v = pushValue(data, t.start, t.end);
  switch (t.pushed) {
    case Pushed::number: v->setFloat(t.number); break;
    case Pushed::text:
      v->setText(reinterpret_cast<const unsigned char*>(t.text.data()));
      v->rawstring = true;
      break;
    default:
      v->assign(s->val);
      v->ownsData = false;
      v->rawstring = false;
      v->var = s;
      // The token is worked out from the symbol's present tag, because a renewed lookup may have
      // found a symbol of another kind.
      switch (s->tag) {
        case symbol_VARIABLE:
        case symbol_INDEXEDVARIABLE:
        case symbol_STRUCT: *token = operator_OPERAND; return true;
        default: *token = operator_FUNC; return true;
      }
  }
  *token = t.token;
  return true;
}

}  // namespace

ArmedText gArmedText;

void BeginPreparedText(const char* text, uint32_t size) {
  if (!gPreparedScanning || text == nullptr) return;
  // The tokens belong to the characters, wherever they are kept now.
  if (gPrepared.size != size || std::memcmp(gPrepared.copy.data(), text, size) != 0)
    gPrepared.reset(text, size);
  // Equal characters may arrive in a different buffer; the tokens stay, but scan compares
  // addresses, so the new one is taken over.
  gPrepared.buf = text;
  gPrepared.armed = true;
  gArmedText.buf = text;
  gArmedText.size = size;
  gArmedText.identity = gPrepared.identity;
}

// Disarms without dropping the tokens, so the next evaluation of the same text can replay them.
void EndPreparedText() {
  gPrepared.armed = false;
  gArmedText = ArmedText();
}

void SetPreparedScanning(bool on) {
  gPreparedScanning = on;
  gPrepared.armed = false;
  gArmedText = ArmedText();
  // Drops the tokens and moves the identity on, whether switching on or off.
  gPrepared.reset("", 0);
  gPrepared.buf = nullptr;
}

namespace {

// A token not replayed: scanned plainly, and remembered in its slot when it may be replayed.
// Kept apart so that a replay does not pay for the recording's frame.
[[gnu::noinline]] t_operator scanRecorded(calcDataRec* data, bool operand, int32_t& slot) {
  PreparedText& p = gPrepared;
  PreparedToken recorded;
  gRecording = &recorded;
  t_operator token = scanPlain(data, operand);
  gRecording = nullptr;
  // Errors are scanned anew each time (they report, and may link channels); so are names
  // that were not found as written.
  bool remember = token != operator_ERROR &&
                  (recorded.pushed != Pushed::nothing ||
                   (token != operator_OPERAND && token != operator_FUNC));
  // The slot is already filled when a replay was refused; its record is then kept.
  if (remember && slot < 0) {
    recorded.token = token;
    recorded.start = data->pos_before_scan;
    recorded.end = data->pos;
    // slot refers into PreparedText::slot, not into tokens, so the push_back cannot invalidate it.
    slot = int32_t(p.tokens.size());
    p.tokens.push_back(std::move(recorded));
    gLastPrepared = slot;
  }
  return token;
}

}  // namespace

t_operator scan(calcDataRec* data, bool operand) {
  PreparedText& p = gPrepared;
  gLastPrepared = -1;
  // A scan of another text, or one at the end, takes the plain path; this also keeps the slot
  // index below in range.
  if (!p.armed || data->buf != p.buf || data->expression_size != p.size || data->pos >= p.size)
    return scanPlain(data, operand);
  // The key is where the scan begins, before blanks are skipped: in "a + b" the '+' is remembered
  // at 1, though it stands at 2.
  int32_t& slot = p.slot[operand ? 1 : 0][data->pos];
  t_operator token;
  if (slot >= 0 && replay(data, p.tokens[size_t(slot)], &token)) {
    gLastPrepared = slot;
    return token;
  }
  return scanRecorded(data, operand, slot);
}

// The pointer goes into a vector that grows, so use it before the next scan or BeginPreparedText.
const PreparedToken* LastScanPrepared() {
  return gLastPrepared >= 0 ? &gPrepared.tokens[size_t(gLastPrepared)] : nullptr;
}

