/*
 * Evaluates one expression through calc on records built by hand, and gathers all that can be
 * observed into a DriverResult. RunExpression readies the tables, host and input, fills one
 * ChannelRec per source, calls calc and then copies the outcome out. During calc the callbacks
 * write error reports and requested frames straight into the result, which they reach through a
 * RunState passed as the plug-in data pointer. The test host, the input, the symbol tables and the
 * interpreter's globals outlive a call, so each run has to set them up again before calc.
 */
#include "ExprDriver.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "BuiltinTable.h"
#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "ExprGlobals.h"
#include "ExprTestHost.h"
#include "ExprTestInput.h"
#include "ExpressionErrorRec.h"
#include "Interpreter.h"
#include "PString.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

// Its address travels through the interpreter as a PluginDataRec pointer, and the callbacks cast
// it back. The pointers refer to locals of RunExpression, so it is usable only while that call
// lasts.
struct RunState {
  const DriverRun* run = nullptr;
  DriverResult* result = nullptr;
  std::vector<ChannelRec>* records = nullptr;
};

ExprTestHost gHost;
ExprTestInput gInput;
bool gTablesReady = false;

// Reads a length-prefixed string: the first byte is the length, the characters follow. The bytes
// 3, p, o, s give "pos", and no terminating zero is needed.
std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

void RecordError(PluginDataRec* theData, ExpressionErrorRec* rec) {
  // Reports are appended in the order they arrive, which is what makes lastError() the latest one.
  reinterpret_cast<RunState*>(theData)->result->errors.push_back(ToDriverError(*rec));
}

// name[frame]: the source's value at that frame.
void IndexedVariable(PluginDataRec* theData, value* v, int32_t frame) {
  RunState* state = reinterpret_cast<RunState*>(theData);
  // The frame is noted before the checks below, so a request shows up in the result even if no
  // value can be supplied.
  state->result->indexedFrames.push_back(frame);
  if (v->var == nullptr || v->var->channelRec == nullptr) return;
  // RunExpression fills records in the order of run->sources, so the record's position is also the
  // index of its source. A negative difference turns into a huge size_t, and one comparison
  // rejects both directions.
  size_t index = static_cast<size_t>(v->var->channelRec - state->records->data());
  if (index >= state->run->sources.size()) return;
  const DriverSource& source = state->run->sources[index];
  double c[4];
  // A source p with value 4 and slope 1 gives 4 + 2 * 1 = 6 for p[2].
  for (int i = 0; i < 4; ++i) c[i] = source.value[i] + frame * source.slope;
  switch (source.type) {
    case 1: v->setFloat(c[0]); break;
    case 2: v->setVector(DCoordinate{c[0], c[1], c[2]}); break;
    case 3: v->setVector4(DCoordinate4{c[0], c[1], c[2], c[3]}); break;
    default: break;
  }
}

// coord(): the object is at (1, 2, 3) + frame.
void AbsPosition(absPositionRec* rec) {
  RunState* state = reinterpret_cast<RunState*>(rec->theData);
  state->result->positionFrames.push_back(rec->frame);
  rec->position = DCoordinate{1.0 + rec->frame, 2.0 + rec->frame, 3.0 + rec->frame};
}

uint32_t channelTypeOf(int32_t type) {
  switch (type) {
    case 1: return ExprFourCC("REAL");
    case 2: return ExprFourCC("CORD");
    default: return ExprFourCC("ARGB");
  }
}

// The components and the text are copied whatever the tag is, so check tag before relying on one
// of them. Only shown is chosen by the tag.
DriverVariable Describe(const std::string& name, const value& v) {
  DriverVariable d;
  d.name = name;
  d.shown = FormatValue(v);
  d.tag = v.tag;
  d.x = v.floatval.x;
  d.y = v.floatval.y;
  d.z = v.floatval.z;
  d.a = v.floatval_a;
  d.text = Text(v.string);
  return d;
}

}  // namespace

DriverError ToDriverError(const ExpressionErrorRec& rec) {
  DriverError e;
  e.code = rec.ID;
  e.text = rec.explanationString;
  e.start = rec.textStartOfs;
  e.end = rec.textEndOfs;
  e.line = rec.textLineNum;
  e.before = Text(rec.textExpressionBefore);
  e.middle = Text(rec.textExpressionMiddle);
  e.after = Text(rec.textExpressionAfter);
  return e;
}

// The pointer leads into variables and holds as long as the result lives and that vector is not
// altered. Null means that the run did not set the name.
const DriverVariable* DriverResult::variable(const std::string& name) const {
  for (const DriverVariable& v : variables)
    if (v.name == name) return &v;
  return nullptr;
}

std::string FormatNumber(double d) {
  char buffer[64];
  // Without a precision std::to_chars picks the shorter of plain and exponent notation,
  // independent of the locale: 12 gives "12", but 100000 gives "1e+05". Tests that compare shown
  // as text must expect that form.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  if (ec != std::errc()) return "?";
  return std::string(buffer, end);
}

std::string FormatValue(const value& v) {
  // A value with a member set prints as a single number whatever its tag, so this has to come
  // before the switch.
  if (v.member != 0) return FormatNumber(v.getFloat());
  switch (v.tag) {
    case value_NONE: return "void";
    case value_FLOAT: return FormatNumber(v.floatval.x);
    case value_VECTOR:
      return "(" + FormatNumber(v.floatval.x) + ", " + FormatNumber(v.floatval.y) + ", " +
             FormatNumber(v.floatval.z) + ")";
    case value_VECTOR4:
      return "(" + FormatNumber(v.floatval.x) + ", " + FormatNumber(v.floatval.y) + ", " +
             FormatNumber(v.floatval.z) + ", " + FormatNumber(v.floatval_a) + ")";
    case value_STRING: return "\"" + Text(v.string) + "\"";
    case value_DATA: return "data(" + std::to_string(v.memSize) + ")";
    case value_ARRAY: return "array[" + std::to_string(v.arrayvalue.size()) + "]";
    case value_OBJECT: return "object \"" + Text(v.string) + "\"";
  }
  return "?";
}

void PrepareDriverTables() {
  // The user table, too, is set up only this once; later runs empty it with freeUserVars instead.
  if (gTablesReady) return;
  initSystemVars();
  initUserVars();
  gTablesReady = true;
}

DriverResult RunExpression(const DriverRun& run) {
  PrepareDriverTables();
  if (!run.keepVariables) freeUserVars();

  DriverResult result;
  std::vector<ChannelRec> records(run.sources.size());
  RunState state{&run, &result, &records};

  // Clear leaves the host's channel names and own name alone, so both are assigned anew for every
  // run.
  gHost.Clear();
  gHost.hostChannels = run.hostChannels;
  gHost.myName = run.myName;
  ExprSetHost(&gHost);
  // Restarts the deadline and the query count, so a run that expired earlier does not cut this one
  // short.
  gInput.Arm(run.timeLimitSeconds, run.tokenLimit);
  ExprSetInput(&gInput);
  if (run.tokensBetweenLooks > 0) gExprTokensBetweenLooks = run.tokensBetweenLooks;
  global_IsPixlor = false;  // the key state is what bounds a test run
  global_setup_phase = run.setupPhase;

  for (size_t i = 0; i < run.sources.size(); ++i) {
    ChannelRec& rec = records[i];
    // The changed flag and calcsymbol are read back after calc, so they must start out as zero.
    std::memset(&rec, 0, sizeof rec);
    const DriverSource& source = run.sources[i];
    CToPString(source.variableName.c_str(), rec.variablename);
    // "cube.position" gives "cube". Without a dot find returns npos, and the whole name is the
    // object.
    std::string object = source.variableName.substr(0, source.variableName.find('.'));
    CToPString(object.substr(0, 63).c_str(), rec.objectname);
    rec.chanID.channelnum = source.channelnum;
    rec.chanID.object = &records[i];  // any handle that is not null
    std::memcpy(rec.value, source.value, sizeof rec.value);
    rec.type = source.type;
    rec.channelType = static_cast<int32_t>(channelTypeOf(source.type));
  }

  // The text as the plug-in keeps it: its own buffer with a terminating zero.
  std::vector<char> text(run.text.begin(), run.text.end());
  text.push_back(0);

  CalculatorDataRec calcData;
  std::memset(&calcData, 0, sizeof calcData);
  calcData.validID1 = kCalculatorValidID1;
  calcData.validID2 = kCalculatorValidID2;
  calcData.theData = reinterpret_cast<PluginDataRec*>(&state);
  calcData.countSource = static_cast<int32_t>(records.size());
  // An empty vector may still return a pointer from data(), so no sources is passed as an explicit
  // null.
  calcData.sourcesPtr = records.empty() ? nullptr : records.data();
  calcData.expression = text.data();
  // The size leaves out the terminating zero: for "x=1" it is 3, while the buffer holds 4 bytes.
  calcData.expression_size = static_cast<uint32_t>(run.text.size());
  calcData.frame = run.frame;
  calcData.fps = run.fps;
  // Frame 12 at 24 fps is 0.5 seconds. An fps of 0 gives time 0 instead of a division by zero, and
  // startTime is not added.
  calcData.time = run.fps != 0 ? run.frame / run.fps : 0;
  calcData.childGroups = run.childGroups;
  calcData.IndexedVariableCallback = &IndexedVariable;
  calcData.ErrorCallback = &RecordError;
  calcData.AbsPositionCallback = &AbsPosition;
  calcData.synchedToFrame = -2;
  calcData.IsPixlor = run.pixlor ? 1 : 0;
  calcData.strictSyntax = run.strict ? 1 : 0;
  calcData.startTime = run.startTime;
  calcData.totalFrames = run.totalFrames;

  std::unique_ptr<calcDataRec> data(new calcDataRec);
  data->CalcData = &calcData;
  data->expression_size = calcData.expression_size;
  result.ok = calc(data.get());
  // The flag is global, so it is taken back at once and does not reach code that runs after this
  // call.
  global_setup_phase = false;
  result.result = Describe("", data->result);

  // Walks every chain of the user hash table and keeps only the symbols marked changed. This also
  // happens after a failed run, so variables set before the error are reported.
  for (symbol* bucket : symbol::hash_tableUser)
    for (symbol* s = bucket; s != nullptr; s = s->next)
      if (s->changed) result.variables.push_back(Describe(s->name, s->val));
  // The walk follows hash order; sorting by name makes the output independent of it.
  std::sort(result.variables.begin(), result.variables.end(),
            [](const DriverVariable& a, const DriverVariable& b) { return a.name < b.name; });

  for (size_t i = 0; i < records.size(); ++i) {
    // Starts from the source as given, so name, type, channel and slope are kept and only the four
    // values come from the record.
    DriverSource after = run.sources[i];
    std::memcpy(after.value, records[i].value, sizeof after.value);
    result.sources.push_back(after);
    result.sourcesChanged.push_back(records[i].changed);
    // The records die with this call; the symbols must not point at them.
    if (records[i].calcsymbol != nullptr) records[i].calcsymbol->channelRec = nullptr;
  }
  // The host's logs are copied because the next run clears them.
  result.linked = gHost.addedChannels;
  result.tempChannels = gHost.tempChannels;
  result.console = gHost.debugOutput;
  result.debugMessages = gHost.debugMessages;
  result.beeps = gHost.beeps;
  for (const ExprTestHost::KeyWrite& w : gHost.keyWrites)
    result.keyWrites.push_back(DriverResult::KeyWrite{
        w.channelReference, w.dataType, {w.values[0], w.values[1], w.values[2], w.values[3]}});
  return result;
}

// A failed run prints only its last error and none of the variables it had set. Console lines,
// links and beeps follow in either case.
std::string FormatResult(const DriverResult& result) {
  std::string out;
  if (result.ok) {
    out += "ok\n";
    for (const DriverVariable& v : result.variables) out += v.name + " = " + v.shown + "\n";
  } else if (const DriverError* e = result.lastError()) {
    out += "error " + std::to_string(e->code) + " \"" + e->text + "\" at " +
           std::to_string(e->start) + ".." + std::to_string(e->end) + " (line " +
           std::to_string(e->line) + ")\n";
  } else {
    out += "failed without an error\n";
  }
  for (const std::string& line : result.console) out += "console: " + line + "\n";
  for (const std::string& name : result.linked) out += "linked: " + name + "\n";
  if (result.beeps > 0) out += "beeps: " + std::to_string(result.beeps) + "\n";
  return out;
}
