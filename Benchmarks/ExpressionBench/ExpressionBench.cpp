// Measures the expression interpreter and the same expression compiled by the compiler bundle
// against Lua 5.4 and plain C++ on one per-frame computation: vector maths, noise, a loop and
// conditionals, 35 statements in the strict form compiled texts take, for 100,000 frames.
// Prints the four times, the build's time, their ratios and a checksum of each, which must
// agree. A second round replaces the noise by sine and unit vectors: the interpreter calls its
// noise natively while Lua computes it in Lua, so the first round says more about noise than
// about interpreting.
//
// Then three small workloads (three scalar statements, a 100-pass loop, a loop with if and %)
// evaluated again and again beside the same arithmetic in Lua; the interpreter runs every
// workload without and with the display's keys (when DISPLAY names one). The last lines give
// the worse interpreter/Lua ratio of each workload.
//
//   ExpressionBench [frames] [lua interpreter] [plain]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <time.h>

#include <vector>

#include "BuildFolder.h"
#include "BuiltinTable.h"
#include "CalculatorDataRec.h"
#include "ChannelRec.h"
#include "CompilerInterface.h"
#include "CppTranslation.h"
#include "ExpressionErrorRec.h"
#include "ExprInput.h"
#include "ExpressionLibrary.h"
#include "Evaluator.h"
#include "Interpreter.h"
#include "KeyState.h"
#include "MD5.h"
#include "NativePaths.h"
#include "NoiseFunctions.h"
#include "PString.h"
#include "StringUtils.h"
#include "TextTranslation.h"
#include "calcDataRec.h"
#include "symbol.h"

namespace {

using Clock = std::chrono::steady_clock;

// The language's lines end with carriage returns. The result goes to a source channel, as an
// expression's results do.
const char* const kExpression =
    "float t = frame / fps;\r"
    "vec p = vec(sin(t * 40), cos(t * 25), t * 0.1);\r"
    "vec q = vec(1.5, -0.5, 2);\r"
    "vec c = cross(p, q);\r"
    "float l = length(c);\r"
    "vec u = unit(c);\r"
    "float n1 = noise(t * 3);\r"
    "float n2 = noise(t * 7 + 11);\r"
    "vec d = dnoise(p * 0.5);\r"
    "float s = 0;\r"
    "for (float i = 0; i < 8; i++) {\r"
    "  s = s + sin(i * 15 + frame) * n1;\r"
    "}\r"
    "vec w;\r"
    "if (s > 0) {\r"
    "  w = u * s;\r"
    "} else {\r"
    "  w = u * (0 - s);\r"
    "}\r"
    "float a = angle(p, q);\r"
    "float k = smoothstep(0, 180, a);\r"
    "float m = clamp(0, 1, k + n2);\r"
    "vec r = w + p * m;\r"
    "float h = r.X * 0.5 + r.Y * 0.25 - r.Z;\r"
    "if (h > 1) {\r"
    "  h = 1;\r"
    "}\r"
    "if (h < -1) {\r"
    "  h = -1;\r"
    "}\r"
    "float g = distance(p, d);\r"
    "float e = sqrt(g * g + l);\r"
    "float f = max(h, n1, n2);\r"
    "float z = min(e, 10);\r"
    "vec o = vec(h, f, z) + d;\r"
    "bench.out = length(o) + a * 0.001 + s;\r";

constexpr uint32_t kREAL = 0x5245414C;

// The same computation as a Lua program; it times its own loop and prints the seconds and
// the checksum.
const char* const kLuaProgram = R"LUA(
local sin, cos, sqrt, asin, floor = math.sin, math.cos, math.sqrt, math.asin, math.floor
local pi = math.pi

local function dsin(x) return sin(x * pi / 180) end
local function dcos(x) return cos(x * pi / 180) end
local function vec(x, y, z) return {x, y, z} end
local function add(a, b) return {a[1] + b[1], a[2] + b[2], a[3] + b[3]} end
local function scale(a, s) return {a[1] * s, a[2] * s, a[3] * s} end
local function dot(a, b) return a[1] * b[1] + a[2] * b[2] + a[3] * b[3] end
local function len(a) return sqrt(dot(a, a)) end
local function cross(a, b)
  return {a[2] * b[3] - a[3] * b[2], a[3] * b[1] - a[1] * b[3], a[1] * b[2] - a[2] * b[1]}
end
local function unit(a)
  local l = len(a)
  if l == 0 then return {0, 0, 0} end
  return scale(a, 1 / l)
end
local function distance(a, b) return len({a[1] - b[1], a[2] - b[2], a[3] - b[3]}) end
local function clampunit(x)
  if x > 1 then return 1 elseif x < -1 then return -1 end
  return x
end
local function angle(a, b)
  return (pi / 2 - asin(clampunit(dot(a, b) / (len(a) * len(b))))) * 180 / pi
end
local function smoothstep(s, e, x)
  if s < e then
    if x <= s then return 0 end
    if x >= e then return 1 end
  elseif s > e then
    if x >= s then return 0 end
    if x <= e then return 1 end
  else
    return 0
  end
  local d, span = s - x, s - e
  return d * d * (s - 3 * e + 2 * x) / (span * span * span)
end
local function clamp(mn, mx, v)
  if v > mx then return mx elseif v < mn then return mn end
  return v
end

-- Lattice noise in wrapping 32-bit arithmetic.
local function N(n)
  n = n & 0xFFFFFFFF
  local m = ((n << 13) ~ n) & 0xFFFFFFFF
  local h = (m * ((m * m * 15731 + 789221) & 0xFFFFFFFF) + 1376312589) & 0x7FFFFFFF
  return 1.0 - h / 1073741824.0
end
local function smoothed(x) return N(x - 1) / 4 + N(x) / 2 + N(x + 1) / 4 end
local function interpolate(a, b, x)
  local f = (1 - cos(x * 3.14159265)) * 0.5
  return a * (1 - f) + b * f
end
local noise, dnoise
function noise(x)
  local total, frequency, amplitude = 0, 0.5, 1
  for _ = 1, 9 do
    frequency = frequency * 2
    amplitude = amplitude * 0.5
    local v = x * frequency
    local i = floor(v)
    total = total + amplitude * interpolate(smoothed(i), smoothed(i + 1), v - i)
  end
  return total
end
function dnoise(a) return {noise(a[1]), noise(a[2]), noise(a[3])} end

-- Without noise, sine and unit stand in for noise and dnoise.
if arg[2] ~= "noise" then noise, dnoise = dsin, unit end

local frames, fps = tonumber(arg[1]), 25
local checksum = 0
local started = os.clock()
for frame = 0, frames - 1 do
  local t = frame / fps
  local p = vec(dsin(t * 40), dcos(t * 25), t * 0.1)
  local q = vec(1.5, -0.5, 2)
  local c = cross(p, q)
  local l = len(c)
  local u = unit(c)
  local n1 = noise(t * 3)
  local n2 = noise(t * 7 + 11)
  local d = dnoise(scale(p, 0.5))
  local s = 0
  for i = 0, 7 do
    s = s + dsin(i * 15 + frame) * n1
  end
  local w
  if s > 0 then w = scale(u, s) else w = scale(u, 0 - s) end
  local a = angle(p, q)
  local k = smoothstep(0, 180, a)
  local m = clamp(0, 1, k + n2)
  local r = add(w, scale(p, m))
  local h = r[1] * 0.5 + r[2] * 0.25 - r[3]
  if h > 1 then h = 1 end
  if h < -1 then h = -1 end
  local g = distance(p, d)
  local e = sqrt(g * g + l)
  local f = math.max(h, n1, n2)
  local z = math.min(e, 10)
  local o = add(vec(h, f, z), d)
  checksum = checksum + len(o) + a * 0.001 + s
end
print(string.format("%.6f %.17g", os.clock() - started, checksum))
)LUA";

// ---- plain C++ ----

double Dsin(double x) { return std::sin(x * 3.141592653589793 / 180); }
double Dcos(double x) { return std::cos(x * 3.141592653589793 / 180); }
double Len(const DCoordinate& a) { return std::sqrt(a * a); }
DCoordinate CrossOf(const DCoordinate& a, const DCoordinate& b) {
  return DCoordinate{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
DCoordinate UnitOf(const DCoordinate& a) {
  const double l = Len(a);
  return l == 0 ? DCoordinate{0, 0, 0} : a * (1 / l);
}
double AngleOf(const DCoordinate& a, const DCoordinate& b) {
  double c = (a * b) / (Len(a) * Len(b));
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return (3.141592653589793 / 2 - std::asin(c)) * 180 / 3.141592653589793;
}
double SmoothStep(double s, double e, double x) {
  if (s < e) {
    if (x <= s) return 0;
    if (x >= e) return 1;
  } else if (s > e) {
    if (x >= s) return 0;
    if (x <= e) return 1;
  } else {
    return 0;
  }
  const double d = s - x, span = s - e;
  return d * d * (s - 3 * e + 2 * x) / (span * span * span);
}
double ClampOf(double mn, double mx, double v) { return v > mx ? mx : (v < mn ? mn : v); }

struct NoiseChoice {
  double (*noise)(double);
  DCoordinate (*dnoise)(DCoordinate);
};

DCoordinate UnitByValue(DCoordinate a) { return UnitOf(a); }

const NoiseChoice kWithNoise = {PerlinNoise_1D, PerlinNoiseVector};
const NoiseChoice kWithoutNoise = {Dsin, UnitByValue};

double PlainFrame(int32_t frame, double fps, const NoiseChoice& n) {
  const double t = frame / fps;
  const DCoordinate p{Dsin(t * 40), Dcos(t * 25), t * 0.1};
  const DCoordinate q{1.5, -0.5, 2};
  const DCoordinate c = CrossOf(p, q);
  const double l = Len(c);
  const DCoordinate u = UnitOf(c);
  const double n1 = n.noise(t * 3);
  const double n2 = n.noise(t * 7 + 11);
  const DCoordinate d = n.dnoise(p * 0.5);
  double s = 0;
  for (int i = 0; i < 8; ++i) s = s + Dsin(i * 15 + frame) * n1;
  const DCoordinate w = s > 0 ? u * s : u * (0 - s);
  const double a = AngleOf(p, q);
  const double k = SmoothStep(0, 180, a);
  const double m = ClampOf(0, 1, k + n2);
  const DCoordinate r = w + p * m;
  double h = r.x * 0.5 + r.y * 0.25 - r.z;
  if (h > 1) h = 1;
  if (h < -1) h = -1;
  const DCoordinate pd = p - d;
  const double g = Len(pd);
  const double e = std::sqrt(g * g + l);
  const double f = std::fmax(std::fmax(h, n1), n2);
  const double z = std::fmin(e, 10);
  const DCoordinate o = DCoordinate{h, f, z} + d;
  return Len(o) + a * 0.001 + s;
}

// ---- interpreter ----

bool gFailed = false;

void ReportError(PluginDataRec*, ExpressionErrorRec* rec) {
  std::fprintf(stderr, "expression error %d \"%s\" at %u..%u\n", rec->ID, rec->explanationString,
               rec->textStartOfs, rec->textEndOfs);
  gFailed = true;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The processor time of this process, as Lua's os.clock counts its own: the interpreter is
// timed as its peer is, whatever else the machine runs meanwhile.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The compiled and the plain C++ columns take a fraction of a second: the median of a few
// rounds keeps the machine's other work out of their ratio.
constexpr int kShortRuns = 9;

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Measure {
  double seconds = 0;
  double checksum = 0;
  bool ok = false;
};

// Without noise, sin and unit stand in for noise and dnoise.
std::string ExpressionText(bool withNoise) {
  std::string text = kExpression;
  if (withNoise) return text;
  for (const auto& swap : {std::make_pair(std::string("dnoise("), std::string("unit(")),
                           std::make_pair(std::string("noise("), std::string("sin("))}) {
    for (size_t at = text.find(swap.first); at != std::string::npos;
         at = text.find(swap.first, at + swap.second.size()))
      text.replace(at, swap.first.size(), swap.second);
  }
  return text;
}

// The source channel the expression writes its result to, as the plug-in frame hands it over.
struct Output {
  ChannelRec rec;
  Output() {
    std::memset(&rec, 0, sizeof rec);
    CToPString("bench.out", rec.variablename);
    CToPString("bench", rec.objectname);
    rec.chanID.channelnum = 200;
    rec.type = 1;
    rec.channelType = int32_t(kREAL);
  }
  // Before each frame, as the frame loop reads the channel anew.
  void Reset() {
    rec.value[0] = 0;
    rec.changed = 0;
  }
};

// The evaluation context of one frame, as the plug-in frame fills it.
void PrepareContext(CalculatorDataRec* calcData, std::string* text, Output* out, int32_t frames,
                    double fps) {
  std::memset(calcData, 0, sizeof(CalculatorDataRec));
  calcData->validID1 = kCalculatorValidID1;
  calcData->validID2 = kCalculatorValidID2;
  calcData->countSource = 1;
  calcData->sourcesPtr = &out->rec;
  calcData->expression = &(*text)[0];
  calcData->expression_size = static_cast<uint32_t>(text->size());
  calcData->fps = fps;
  calcData->totalFrames = frames;
  calcData->strictSyntax = 1;
  calcData->ErrorCallback = ReportError;
}

Measure RunInterpreter(int32_t frames, double fps, bool withNoise, ExprInput* input) {
  Measure m;
  initSystemVars();
  initUserVars();
  ExprSetInput(input);
  std::string text = ExpressionText(withNoise);
  Output out;
  std::unique_ptr<CalculatorDataRec> calcData(new CalculatorDataRec);
  PrepareContext(calcData.get(), &text, &out, frames, fps);

  const double started = CpuSeconds();
  for (int32_t frame = 0; frame < frames && !gFailed; ++frame) {
    // Every frame starts without the previous frame's variables, as in the plug-in.
    freeUserVars();
    out.Reset();
    calcData->frame = frame;
    calcData->time = frame / fps;
    std::unique_ptr<calcDataRec> data(new calcDataRec);
    data->CalcData = calcData.get();
    data->expression_size = calcData->expression_size;
    if (!calc(data.get())) gFailed = true;
    m.checksum += out.rec.value[0];
  }
  m.seconds = CpuSeconds() - started;
  m.ok = !gFailed;
  ExprSetInput(nullptr);
  freeUserVars();
  freeSystemVars();
  return m;
}

// ---- compiled ----

std::string BuildFolderPath() {
  std::error_code ignored;
  std::filesystem::path here = std::filesystem::canonical("/proc/self/exe", ignored).parent_path();
  return (here / "ExpressionBench builds").string() + "/";
}

// Writes the expression's C++ files as the plug-in's Compile does (the language's walk, which
// marks each statement's range and the interpreter's errors, then the translation), has the
// compiler bundle build them and loads the library; seconds gets the build's time.
bool BuildCompiled(const std::string& text, const std::string& folder, std::string* builtName,
                   ExpressionLibrary* library, double* seconds) {
  std::string error, name;
  if (!OpenBuildFolder(folder, &error) || !ReserveBuildName(folder, &name, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  *builtName = name;
  const std::vector<CppSource> sources = {{"bench.out", kREAL}};
  std::string walkedText = text;
  CalculatorDataRec calcData{};
  calcData.validID1 = kCalculatorValidID1;
  calcData.validID2 = kCalculatorValidID2;
  calcData.expression = &walkedText[0];
  calcData.expression_size = static_cast<uint32_t>(walkedText.size());
  calcData.frame = -1;
  calcData.strictSyntax = 1;
  calcData.ErrorCallback = ReportError;
  WalkedText translation;
  initSystemVars();
  const bool walked = WalkText(&calcData, sources, &translation);
  freeSystemVars();
  if (!walked) {
    std::fprintf(stderr, "the walk refuses the text\n");
    return false;
  }
  unsigned char digest[16];
  md5(text.data(), text.size(), digest);
  std::string prefix, cpp;
  if (!WriteCppFiles(text.data(), uint32_t(text.size()), digest, sources, translation, &prefix, &cpp) ||
      !WriteBuildFile(folder + name + "_prefix.h", prefix, &error) ||
      !WriteBuildFile(folder + name + ".cpp", cpp, &error)) {
    std::fprintf(stderr, "cannot write the C++ files: %s\n", error.c_str());
    return false;
  }
  const std::string home = std::filesystem::path(RAVLEX_BUNDLE_DIR).parent_path().parent_path().string() + "/";
  void* compiler = dlopen(CompilerLibraryPath(home).c_str(), RTLD_NOW | RTLD_LOCAL);
  CallCompilerProc call = compiler != nullptr ? reinterpret_cast<CallCompilerProc>(dlsym(compiler, "callCompiler")) : nullptr;
  if (call == nullptr) {
    std::fprintf(stderr, "no compiler bundle in %s\n", home.c_str());
    return false;
  }
  std::string bundle = BundleFolderPath(home), script = BuildScriptPath(bundle);
  std::string paths[4] = {script, folder, name, bundle};
  char* arguments[5] = {&paths[0][0], &paths[1][0], &paths[2][0], &paths[3][0], nullptr};
  const Clock::time_point started = Clock::now();
  int32_t built = call(kCompilerBuildMode, arguments, script.c_str(), 120);
  *seconds = Seconds(Clock::now() - started);
  dlclose(compiler);
  if (built != 0) {
    std::fprintf(stderr, "the build failed: see %scompiler_output.txt\n", (BuildOutputFolder(folder, name) + "/").c_str());
    return false;
  }
  if (OpenExpressionLibrary(ExpressionLibraryPath(folder, name), library, &error) != libraryLoaded ||
      std::memcmp(library->md5, digest, 16) != 0) {
    std::fprintf(stderr, "cannot load the build: %s\n", error.c_str());
    return false;
  }
  return true;
}

// One run of the plain C++ over all frames: its seconds of processor time and checksum.
double PlainRun(int32_t frames, double fps, const NoiseChoice& choice, double* checksum) {
  double sum = 0;
  const double started = CpuSeconds();
  for (int32_t frame = 0; frame < frames; ++frame) sum += PlainFrame(frame, fps, choice);
  const double seconds = CpuSeconds() - started;
  *checksum = sum;
  return seconds;
}

// The compiled expression and the plain C++, timed in turn, round by round (each counts the
// processor time of its run, as the interpreter's columns do), so that both meet the machine in
// the same state; each column is the median of its rounds.
bool RunCompiledAndPlain(int32_t frames, double fps, bool withNoise, double* buildSeconds, Measure* compiled,
                         Measure* plain) {
  std::string text = ExpressionText(withNoise);
  ExpressionLibrary library;
  const std::string folder = BuildFolderPath();
  std::string name;
  if (!BuildCompiled(text, folder, &name, &library, buildSeconds)) {
    if (!name.empty()) RemoveBuild(folder, name);
    return false;
  }
  Output out;
  std::unique_ptr<CalculatorDataRec> calcData(new CalculatorDataRec);
  PrepareContext(calcData.get(), &text, &out, frames, fps);
  const NoiseChoice& choice = withNoise ? kWithNoise : kWithoutNoise;

  std::vector<double> compiledTimes, plainTimes;
  for (int run = 0; run < kShortRuns && !gFailed; ++run) {
    double checksum = 0;
    const double started = CpuSeconds();
    for (int32_t frame = 0; frame < frames && !gFailed; ++frame) {
      out.Reset();
      calcData->frame = frame;
      calcData->time = frame / fps;
      // As the plug-in's CallDLL calls it (this expression reaches none of the frame's
      // callbacks).
      calcData->forkOff = 0;
      calcData->result = -1;
      library.entry(calcData.get());
      if (calcData->result != 0) gFailed = true;
      checksum += out.rec.value[0];
    }
    compiledTimes.push_back(CpuSeconds() - started);
    compiled->checksum = checksum;
    plainTimes.push_back(PlainRun(frames, fps, choice, &plain->checksum));
  }
  compiled->seconds = Median(compiledTimes);
  compiled->ok = !gFailed;
  plain->seconds = Median(plainTimes);
  plain->ok = true;
  CloseExpressionLibrary(&library);
  RemoveBuild(folder, name);
  return compiled->ok;
}

// Runs a Lua program that times its own loop and prints its seconds and checksum.
Measure RunLua(const std::string& program, const std::string& arguments,
               const std::string& interpreter, double* processSeconds) {
  Measure m;
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / "ExpressionBench.lua";
  {
    std::ofstream out(script, std::ios::binary);
    out << program;
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", script.string().c_str());
      return m;
    }
  }
  const std::string command = interpreter + " '" + script.string() + "' " + arguments;
  const Clock::time_point started = Clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    std::fprintf(stderr, "cannot start %s\n", interpreter.c_str());
    return m;
  }
  char line[256] = {0};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  const int status = pclose(pipe);
  *processSeconds = Seconds(Clock::now() - started);
  std::filesystem::remove(script);
  if (!read || status != 0 || std::sscanf(line, "%lf %lf", &m.seconds, &m.checksum) != 2) {
    std::fprintf(stderr, "%s did not run the program (status %d)\n", interpreter.c_str(), status);
    return m;
  }
  m.ok = true;
  return m;
}

Measure RunLua(int32_t frames, bool withNoise, const std::string& interpreter,
               double* processSeconds) {
  return RunLua(kLuaProgram, std::to_string(frames) + (withNoise ? " noise" : " plain"), interpreter,
                processSeconds);
}

bool Agree(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1, std::fabs(b)); }

// ---- small workloads, interpreter against Lua ----

// The same arithmetic as the language's text and as a Lua loop body (locals, as a Lua user
// writes them). The interpreter evaluates its unchanged text again and again, as the plug-in
// does frame after frame, with the variables kept; the Lua program runs its body as often
// and times its own loop.
struct Workload {
  const char* name;
  const char* text;
  const char* luaBody;  // runs with locals a, b, c, s declared; the checksum is checksum()
  const char* luaChecksum;
  const char* checksumVariable;
  int32_t runs;
};

constexpr int kWorkloadRounds = 3;

const Workload kWorkloads[] = {
    {"scalar", "a = a * 0.5 + 1; b = a * a - 3; c = b / (a + 2);",
     "a = a * 0.5 + 1; b = a * a - 3; c = b / (a + 2)", "c", "c", 500000},
    {"loop", "s = 0; for (i = 0; i < 100; i++) s = s + i * 0.5;",
     "s = 0; for i = 0, 99 do s = s + i * 0.5 end", "s", "s", 10000},
    {"if-mod", "s = 0; for (i = 0; i < 100; i++) { if (i % 3 == 0) s = s + i; else s = s - 1; }",
     "s = 0; for i = 0, 99 do if i % 3 == 0 then s = s + i else s = s - 1 end end", "s", "s", 5000},
};

std::string WorkloadLuaProgram(const Workload& w) {
  return std::string("local runs = tonumber(arg[1])\n"
                     "local a, b, c, s = 0, 0, 0, 0\n"
                     "local started = os.clock()\n"
                     "for _ = 1, runs do ") +
         w.luaBody +
         " end\n"
         "print(string.format(\"%.6f %.17g\", os.clock() - started, " +
         w.luaChecksum + "))\n";
}

// The workload's text evaluated runs times in one evaluation state, with the given key
// input (the display's, or none).
Measure RunWorkload(const Workload& w, ExprInput* input) {
  Measure m;
  initSystemVars();
  initUserVars();
  ExprSetInput(input);
  std::string text = w.text;
  Output out;
  std::unique_ptr<CalculatorDataRec> calcData(new CalculatorDataRec);
  PrepareContext(calcData.get(), &text, &out, 1, 25);
  calcData->strictSyntax = 0;
  for (const char* name : {"a", "b", "c", "s"}) symbol::addUser(symbol_VARIABLE, name)->GetValue()->setFloat(0);
  std::unique_ptr<calcDataRec> data(new calcDataRec);
  data->CalcData = calcData.get();
  data->expression_size = calcData->expression_size;
  gFailed = false;
  const double started = CpuSeconds();
  for (int32_t run = 0; run < w.runs && !gFailed; ++run)
    if (!evaluate(data.get(), calcData->expression, false)) gFailed = true;
  m.seconds = CpuSeconds() - started;
  symbol* result = symbol::findUser(w.checksumVariable);
  m.checksum = result != nullptr ? result->val.getFloat() : 0;
  m.ok = !gFailed;
  ExprSetInput(nullptr);
  freeUserVars();
  freeSystemVars();
  return m;
}

// Interpreter against Lua on each workload, without and with the display's keys (the
// display of DISPLAY; without one that column is left out). Answers false when a run failed
// or the two disagree.
bool RunWorkloads(const std::string& lua, std::vector<std::pair<std::string, double>>* worst) {
  const bool display = std::getenv("DISPLAY") != nullptr;
  bool ok = true;
  for (const Workload& w : kWorkloads) {
    // The best of a few rounds, taken in turn: the machine's other work comes and goes.
    Measure lua54, bare, keys;
    for (int round = 0; round < kWorkloadRounds; ++round) {
      double luaProcess = 0;
      const Measure l = RunLua(WorkloadLuaProgram(w), std::to_string(w.runs), lua, &luaProcess);
      const Measure b = RunWorkload(w, nullptr);
      const Measure k = display ? RunWorkload(w, GetKeyStateInput()) : Measure();
      if (!l.ok || !b.ok || (display && !k.ok)) return false;
      if (round == 0 || l.seconds < lua54.seconds) lua54 = l;
      if (round == 0 || b.seconds < bare.seconds) bare = b;
      if (display && (round == 0 || k.seconds < keys.seconds)) keys = k;
    }
    std::printf("%d runs of the %s workload: %s\n", w.runs, w.name, w.text);
    std::printf("  interpreter              %8.3f s  %9.1f ns/run  checksum %.12g\n", bare.seconds,
                bare.seconds / w.runs * 1e9, bare.checksum);
    if (display)
      std::printf("  interpreter, display     %8.3f s  %9.1f ns/run  checksum %.12g\n", keys.seconds,
                  keys.seconds / w.runs * 1e9, keys.checksum);
    else
      std::printf("  interpreter, display     (no DISPLAY: not measured)\n");
    std::printf("  Lua 5.4                  %8.3f s  %9.1f ns/run  checksum %.12g\n", lua54.seconds,
                lua54.seconds / w.runs * 1e9, lua54.checksum);
    double ratio = bare.seconds / lua54.seconds;
    std::printf("  interpreter / Lua        %8.2f x\n", ratio);
    if (display) {
      std::printf("  interpreter, display / Lua %6.2f x\n", keys.seconds / lua54.seconds);
      ratio = std::max(ratio, keys.seconds / lua54.seconds);
    }
    worst->emplace_back(w.name, ratio);
    if (!Agree(bare.checksum, lua54.checksum) || (display && !Agree(keys.checksum, lua54.checksum))) {
      std::printf("  the checksums differ: the programs do not compute the same\n");
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t frames = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string lua = argc > 2 ? argv[2] : "lua5.4";
  // "plain": the interpreter reads its text at every evaluation, as before it was prepared.
  const bool plainPath = argc > 3 && std::strcmp(argv[3], "plain") == 0;
  if (plainPath) SetPreparedEvaluation(false);
  const double fps = 25;
  if (frames < 1) {
    std::fprintf(stderr, "usage: ExpressionBench [frames] [lua interpreter] [plain]\n");
    return 2;
  }

  bool agree = true;
  std::vector<std::pair<std::string, double>> compiledRatios;
  // The display's keys as the plug-in reads them, when there is a display (DISPLAY).
  ExprInput* const displayKeys = std::getenv("DISPLAY") != nullptr ? GetKeyStateInput() : nullptr;
  std::vector<std::pair<std::string, double>> worst;
  for (bool withNoise : {true, false}) {
    gFailed = false;
    const Measure interpreted = RunInterpreter(frames, fps, withNoise, nullptr);
    if (!interpreted.ok) return 1;
    gFailed = false;
    const Measure withDisplay =
        displayKeys != nullptr ? RunInterpreter(frames, fps, withNoise, displayKeys) : Measure();
    if (displayKeys != nullptr && !withDisplay.ok) return 1;
    double buildSeconds = 0;
    Measure compiled, plain;
    if (!RunCompiledAndPlain(frames, fps, withNoise, &buildSeconds, &compiled, &plain)) return 1;
    double luaProcess = 0;
    const Measure lua54 = RunLua(frames, withNoise, lua, &luaProcess);
    if (!lua54.ok) return 1;

    std::printf("%d frames of a 35-statement expression, %s\n", frames,
                withNoise ? "with noise" : "without noise (sin and unit stand in for it)");
    std::printf("  interpreter  %9.3f s  %8.2f us/frame  checksum %.12g\n", interpreted.seconds,
                interpreted.seconds / frames * 1e6, interpreted.checksum);
    if (displayKeys != nullptr)
      std::printf("  interpreter, display %5.3f s  %8.2f us/frame  checksum %.12g\n", withDisplay.seconds,
                  withDisplay.seconds / frames * 1e6, withDisplay.checksum);
    else
      std::printf("  interpreter, display  (no DISPLAY: not measured)\n");
    std::printf("  compiled     %9.3f s  %8.2f us/frame  checksum %.12g  (build %.2f s)\n",
                compiled.seconds, compiled.seconds / frames * 1e6, compiled.checksum, buildSeconds);
    std::printf("  Lua 5.4      %9.3f s  %8.2f us/frame  checksum %.12g  (process %.3f s)\n",
                lua54.seconds, lua54.seconds / frames * 1e6, lua54.checksum, luaProcess);
    std::printf("  plain C++    %9.3f s  %8.2f us/frame  checksum %.12g\n", plain.seconds,
                plain.seconds / frames * 1e6, plain.checksum);
    std::printf("  interpreter / Lua  %7.2f x   (goal: within 10 x)\n", interpreted.seconds / lua54.seconds);
    double ratio = interpreted.seconds / lua54.seconds;
    if (displayKeys != nullptr) {
      std::printf("  interpreter, display / Lua %5.2f x\n", withDisplay.seconds / lua54.seconds);
      ratio = std::max(ratio, withDisplay.seconds / lua54.seconds);
    }
    worst.emplace_back(withNoise ? "frame-noise" : "frame", ratio);
    std::printf("  compiled / C++     %7.2f x   (goal: within 1.1 x)\n",
                compiled.seconds / plain.seconds);
    compiledRatios.emplace_back(withNoise ? "with-noise" : "without-noise", compiled.seconds / plain.seconds);
    std::printf("  interpreter / C++  %7.2f x\n", interpreted.seconds / plain.seconds);
    std::printf("  Lua / C++          %7.2f x\n", lua54.seconds / plain.seconds);
    if (!Agree(interpreted.checksum, plain.checksum) || !Agree(compiled.checksum, plain.checksum) ||
        (displayKeys != nullptr && !Agree(withDisplay.checksum, plain.checksum)) ||
        !Agree(lua54.checksum, plain.checksum)) {
      std::printf("  the checksums differ: the four programs do not compute the same\n");
      agree = false;
    }
  }
  if (!RunWorkloads(lua, &worst)) agree = false;
  // One line per workload for scripts: the worse of with and without the display.
  for (const auto& w : worst) std::printf("interpreter/Lua %s %.2f\n", w.first.c_str(), w.second);
  for (const auto& r : compiledRatios)
    std::printf("compiled/C++ WORKLOAD RATIO %s %.3f\n", r.first.c_str(), r.second);
  if (!agree) return 1;
  return 0;
}
