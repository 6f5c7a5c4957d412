/*
 * Runs a plug-in's Main against an in-memory scene and serves the requests it sends back while it
 * runs. Run creates the instances, takes them through the start-up selectors, evaluates the frames
 * in rounds and finishes them. Each call hands Main a record whose head, built by InfoFor, carries
 * HostProc and the instance's address; HostProc finds the instance by that address and passes the
 * request to Answer, which reads or changes the scene. Both directions share currentFrame, the
 * writes list and the projectInfoRequested flag, and these decide whether a frame needs another
 * round and what Run prints.
 */
#include "StandInHost.h"

#include <dlfcn.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "ControlData.h"
#include "HostSetChannelKeyRec.h"

namespace {

// HostProc is static and finds its host here. The constructor sets it, so the host built last is
// the one that answers.
StandInHost* gActive = nullptr;

// Handles are this base plus an object index, so object 0 does not look like a null pointer. They
// are numbers to convert back and must not be dereferenced.
constexpr uintptr_t kHandleBase = 0x100000;

uint32_t code(const char (&c)[5]) { return ExprFourCC(c); }

// Reads a Pascal string: the first byte is the length and the text follows without a terminator.
std::string pstr(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Writes a Pascal string. The length must fit one byte, so text beyond 255 bytes is cut; dst needs
// room for the length byte and the text, up to 256 bytes.
void setP(unsigned char* dst, const std::string& s) {
  size_t n = s.size() > 255 ? 255 : s.size();
  dst[0] = uint8_t(n);
  std::memcpy(dst + 1, s.data(), n);
}

// Gives a fixed 256-byte value with the bytes after the type's own size left at zero. Null data
// gives all zeros. RawSize(type) must not exceed 256 or the copy runs past the buffer.
RawValue rawFrom(const void* data, uint32_t type) {
  RawValue raw(256, 0);
  if (data != nullptr) std::memcpy(raw.data(), data, RawSize(type));
  return raw;
}

// An option is on when it is present with a text other than "0" or "off", so an empty value also
// counts as on.
bool optionFlag(const HostPlugin& p, const char* name) {
  auto it = p.options.find(name);
  return it != p.options.end() && it->second != "0" && it->second != "off";
}

// Base 0 lets strtol take the base from the prefix: "0x10" gives 16 and "010" gives 8. Text that
// is not a number gives 0; the fallback serves only an absent option.
int32_t optionNumber(const HostPlugin& p, const char* name, int32_t otherwise) {
  auto it = p.options.find(name);
  return it != p.options.end() ? int32_t(std::strtol(it->second.c_str(), nullptr, 0)) : otherwise;
}

}  // namespace

// The scene is copied, so what the plug-in writes changes this host's scene and not the caller's.
// A failed load of the resources is ignored, and the host is built without them.
StandInHost::StandInHost(const HostScene& s, const HostOptions& o) : scene(s), options(o) {
  gActive = this;
  std::string ignored;
  pluginResources.Load(options.home + "/Ravlex.rsc", &ignored);
}

StandInHost::~StandInHost() {
  // The cells come from calloc in the 'ALOC' answer, hence free. No 'FINI' is sent here; that is
  // done by Run or by a caller of Finish.
  for (auto& i : instances) std::free(i->cell);
  if (library_ != nullptr) dlclose(library_);
  // A host built later may have taken over the global, and it must stay active when this one goes.
  if (gActive == this) gActive = nullptr;
}

StandInHost* StandInHost::Active() { return gActive; }

bool StandInHost::LoadPlugin(const std::string& path, std::string* error) {
  // RTLD_NOW makes unresolved functions fail here with a message instead of in the middle of a
  // run. RTLD_LOCAL keeps the plug-in's symbols from resolving those of libraries loaded later.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    *error = "the plug-in " + path + " cannot be loaded: " + dlerror();
    return false;
  }
  main_ = reinterpret_cast<PluginMainProc>(dlsym(library_, "Main"));
  if (main_ == nullptr) {
    *error = "the plug-in " + path + " has no entry point Main";
    return false;
  }
  return true;
}

// Object 2 becomes 0x100002, and a negative index, such as the parent of a top-level object,
// becomes null. A handle depends only on the index, so it stays good when scene.objects grows and
// moves.
void* StandInHost::Handle(int32_t object) const {
  return object < 0 ? nullptr : reinterpret_cast<void*>(kHandleBase + uintptr_t(object));
}

// Reverses Handle and answers -1 for null or a value outside the present objects. The lower bound
// is tested first because the subtraction is unsigned and would wrap.
int32_t StandInHost::ObjectOf(void* handle) const {
  uintptr_t h = reinterpret_cast<uintptr_t>(handle);
  if (h < kHandleBase || h - kHandleBase >= scene.objects.size()) return -1;
  return int32_t(h - kHandleBase);
}

// Counts the requests HostProc accepted from a known instance, including those answered with an
// error. The text needs at least four characters; it is packed first character highest, so "VERS"
// becomes 0x56455253.
int32_t StandInHost::CountOf(const char* c) const {
  uint32_t wanted = (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
                    (uint32_t(uint8_t(c[2])) << 8) | uint8_t(c[3]);
  int32_t n = 0;
  for (uint32_t r : requests) n += r == wanted;
  return n;
}

void StandInHost::Log(uint32_t request, const std::string& detail) {
  requestLog.push_back(FourCCText(request) + " " + detail);
  if (options.trace) std::fprintf(stderr, "host: %s %s\n", FourCCText(request).c_str(), detail.c_str());
}

// Writes the saved data as a 'TEXT' block with the expression, an 'OPTS' block and one 'CHAN'
// block per source. The items carry no names here, so their order and widths are the format and
// must match what the plug-in reads. An empty result means the control data could not be
// allocated.
std::vector<unsigned char> StandInHost::ProjectData(int32_t object) const {
  const HostObject& o = scene.objects[size_t(object)];
  const HostPlugin& p = o.plugin;
  nifty_controldata* cd = nifty_newcontroldata();
  if (cd == nullptr) return {};
  nifty_newcontroldatablock(cd, code("TEXT"), 0);
  nifty_writecontroldata_CStr(cd, p.expression.data(), uint32_t(p.expression.size()));
  nifty_closecontroldatablock(cd);
  // The options block in the plug-in's order of items.
  nifty_newcontroldatablock(cd, code("OPTS"), 0);
  nifty_writecontroldata_ui16(cd, 0);
  nifty_writecontroldata_double(cd, 1.0 / scene.fps);
  nifty_writecontroldata_ui16(cd, uint16_t(scene.fps));
  unsigned char name[256] = {0};
  setP(name, o.name);
  nifty_writecontroldata_PStr255(cd, name);
  nifty_writecontroldata_ui32(cd, 0);
  // Packs the switches one per bit, with bit 1 set whatever the options say. Strict syntax and
  // compiling alone give 2 + 4 + 32 = 38.
  uint32_t bits = (optionFlag(p, "setKeyframes") ? 1u : 0) | 2u | (optionFlag(p, "strictSyntax") ? 4u : 0) |
                  (optionFlag(p, "renderInPixlor") ? 8u : 0) |
                  (optionFlag(p, "useVirtualChannels") ? 16u : 0) |
                  (optionFlag(p, "compileExpression") ? 32u : 0) |
                  (optionFlag(p, "updateAllFrames") ? 64u : 0);
  nifty_writecontroldata_ui32(cd, bits);
  for (int32_t v : {optionNumber(p, "updateMode", 1), optionNumber(p, "startFrame", 0),
                    optionNumber(p, "endFrame", 65535), optionNumber(p, "nthFrame", 1),
                    optionNumber(p, "expressionStatus", 2), 0, 0, 0, 0, 0, 0})
    nifty_writecontroldata_si32(cd, v);
  nifty_closecontroldatablock(cd);
  for (const HostPlugin::Source& s : p.sources) {
    nifty_newcontroldatablock(cd, code("CHAN"), 0);
    unsigned char variable[256] = {0}, objectName[256] = {0};
    setP(variable, s.variable);
    setP(objectName, s.object);
    nifty_writecontroldata_PStr255(cd, variable);
    nifty_writecontroldata_PStr63(cd, objectName);
    nifty_writecontroldata_si32(cd, s.channel);
    nifty_writecontroldata_ui32(cd, 0);
    nifty_writecontroldata_si32(cd, 0);
    nifty_writecontroldata_si32(cd, 0);
    nifty_closecontroldatablock(cd);
  }
  nifty_closeallcontroldatablocks(cd);
  // Only the first offset bytes were written. They are copied out before the control data is
  // freed.
  std::vector<unsigned char> bytes(cd->data, cd->data + cd->offset);
  nifty_freecontroldata(cd);
  return bytes;
}

StandInHost::Instance* StandInHost::AddInstance(int32_t object) {
  return AddInstance(object, ProjectData(object));
}

StandInHost::Instance* StandInHost::AddInstance(int32_t object,
                                                const std::vector<unsigned char>& controlData) {
  // Each instance is allocated on its own because its address goes to the plug-in as the host
  // reference. It must not move when the vector grows.
  instances.push_back(std::make_unique<Instance>());
  Instance* i = instances.back().get();
  i->host = this;
  i->object = object;
  i->controlData = controlData;
  return i;
}

// The head points straight into the instance's buffers, which an 'ALOC' request can replace. It is
// therefore built anew for a call and must not be kept from an earlier one.
PluginInfoRec StandInHost::InfoFor(Instance* i) {
  PluginInfoRec info{};
  info.theControlData = i->controlData.empty() ? nullptr : i->controlData.data();
  info.theControlDataSize = int32_t(i->controlData.size());
  info.thePluginData = i->cell;
  info.thePluginDataSize = i->cellSize;
  info.theHostProc = &StandInHost::HostProc;
  info.theHostReference = i;
  return info;
}

// Main can be entered again while an earlier call is still running. Only the outermost call starts
// the clock and clears overdue_, so nested calls share its time. Calls nested in 'INTF' stay
// untimed for the same reason.
int32_t StandInHost::CallMain(uint32_t selector, int32_t size, PluginInfoRec* record) {
  if (main_ == nullptr) return kPluginUnsupported;
  if (callDepth_++ == 0) {
    timing_ = options.timeLimit > 0 && selector != code("INTF");
    overdue_ = false;
    callStart_ = std::chrono::steady_clock::now();
  }
  int32_t r = main_(selector, size, record);
  if (--callDepth_ == 0) timing_ = false;
  return r;
}

// The limit is checked only when the keys are asked for, so a call that does not ask is not
// noticed. Once overdue, the answer stays 3 until the outermost call ends, and the frame is
// recorded once for that call.
int StandInHost::KeysDown() {
  if (!timing_) return 0;
  if (!overdue_) {
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - callStart_;
    if (spent.count() < options.timeLimit) return 0;
    overdue_ = true;
    timeLimitFrames.push_back(currentFrame + 1);
  }
  return 3;  // Shift and Escape
}

// With an instance, the head of the record is overwritten by InfoFor, so a caller need not fill
// it. The size is that of the whole record, which may be longer than the head passed by pointer.
int32_t StandInHost::Call(uint32_t selector, Instance* instance, PluginInfoRec* record, int32_t size) {
  if (main_ == nullptr) return kPluginUnsupported;
  if (instance != nullptr) *record = InfoFor(instance);
  return CallMain(selector, size, record);
}

int32_t StandInHost::Init(Instance* i) {
  PluginInfoRec rec{};
  return Call(code("INIT"), i, &rec, sizeof rec);
}

int32_t StandInHost::InitChannels(Instance* i) {
  PluginInitializeChannelRec rec{};
  int32_t r = Call(code("ICHN"), i, &rec.theInfo, sizeof rec);
  return r;
}

int32_t StandInHost::LoadChannels(Instance* i) {
  PluginLoadChannelRec rec{};
  rec.theInfo = InfoFor(i);
  rec.theStartFrame = 0;
  // Frames count from 0 here, so a scene of 100 frames ends at 99.
  rec.theEndFrame = scene.frames - 1;
  rec.theStartTime = scene.startTime;
  rec.theFrameTime = scene.fps;
  rec.theFrame = currentFrame;
  return CallMain(code("LCHN"), sizeof rec, &rec.theInfo);
}

// Frame is 1-based for the plug-in while currentFrame is 0-based. It is set before the call so
// that requests made during it, such as 'TINF' and 'TOBJ', see the same frame.
int32_t StandInHost::ProjectInfo(Instance* i, int32_t frame, int32_t round,
                                 const std::vector<TSActionRec>& actions) {
  PluginProjectInfoRec rec{};
  rec.theInfo = InfoFor(i);
  rec.theVersion = 1;
  rec.theFrameIndex = frame;
  rec.theFrameTimeDelta = 1.0 / scene.fps;
  // Frame 1 falls on the start time; at 25 frames a second frame 26 falls one second later.
  rec.theFrameTime = scene.startTime + (frame - 1) * rec.theFrameTimeDelta;
  rec.theSessionID = round;
  rec.theProjectInfoMode = options.projectInfoMode;
  // The plug-in gets a copy it can change without touching the caller's list. The copy has to live
  // until CallMain returns.
  std::vector<TSActionRec> copy = actions;
  rec.theActionNum = int32_t(copy.size());
  rec.theAction = copy.empty() ? nullptr : copy.data();
  rec.theUserList = userList;
  currentFrame = frame - 1;
  int32_t r = CallMain(code("PINF"), sizeof rec, &rec.theInfo);
  // The list the plug-in leaves is handed to the next instance and the next round; RunRounds
  // clears it at the start of a frame.
  userList = rec.theUserList;
  return r;
}

int32_t StandInHost::Finish(Instance* i) {
  PluginInfoRec rec{};
  return Call(code("FINI"), i, &rec, sizeof rec);
}

int32_t StandInHost::Interface(Instance* i) {
  PluginInfoRec rec{};
  return Call(code("INTF"), i, &rec, sizeof rec);
}

// A null instance sends an empty head, which suits errors from a plug-in that did not start. If
// Main fails to describe the code, the answer is an empty string.
std::string StandInHost::Describe(Instance* i, int32_t error) {
  PluginDescribeRec rec{};
  rec.theInfo = i != nullptr ? InfoFor(i) : PluginInfoRec{};
  rec.theResult = error;
  if (CallMain(code("DESC"), sizeof rec, &rec.theInfo) != 0) return "";
  return pstr(rec.theDescription);
}

// An instance counts as live when its cell exists and holds a non-null pointer; the others are
// passed over. The flag and the write count are taken afresh for each round, so a round that
// neither asks nor writes ends the frame.
void StandInHost::RunRounds(int32_t frame) {
  userList = nullptr;
  for (int32_t round = 0; round <= 10; ++round) {
    projectInfoRequested = false;
    size_t writesInRound = writes.size();
    for (auto& i : instances)
      if (i->cell != nullptr && *static_cast<void**>(i->cell) != nullptr) ProjectInfo(i.get(), frame, round);
    // Further rounds while a plug-in asks for one or the scene changed.
    if (!projectInfoRequested && writes.size() == writesInRound) break;
  }
}

// Answers 1 when the scene has no plug-in object or an instance refuses 'INIT'. Stopped
// evaluations, failed dialogs and an editor that does not open are printed but still end in 0.
int StandInHost::Run(int32_t first, int32_t last, std::ostream& out) {
  for (size_t o = 0; o < scene.objects.size(); ++o)
    if (scene.objects[o].isPlugin) AddInstance(int32_t(o));
  if (instances.empty()) {
    out << "The scene has no plugin object: there is nothing to evaluate.\n";
    return 1;
  }
  // The plug-in reads text channels and never writes them: an expression that assigns one
  // changes nothing, which the plug-in does not say.
  for (auto& i : instances)
    for (const HostPlugin::Source& s : scene.objects[size_t(i->object)].plugin.sources) {
      int32_t object = scene.Find(s.object);
      const HostChannel* c = object >= 0 ? scene.objects[size_t(object)].Channel(s.channel) : nullptr;
      if (c != nullptr && FourCCText(c->type) == "PSTR")
        out << "note: " << Printable(scene.objects[size_t(i->object)].name) << "'s source "
            << Printable(s.variable) << " is a text channel (PSTR): the plug-in reads it, and what the "
            << "expression assigns to it is not written to the scene\n";
    }
  // Each stage is finished for all instances before the next begins, so no channels are set up
  // until every instance has started. A refusal returns at once, without 'FINI' for those already
  // started.
  for (auto& i : instances) {
    int32_t r = Init(i.get());
    if (r != 0) {
      out << "The plug-in refused to start for " << Printable(scene.objects[size_t(i->object)].name) << ": "
          << Printable(Describe(nullptr, r)) << "\n";
      return 1;
    }
  }
  for (auto& i : instances) InitChannels(i.get());
  for (auto& i : instances) LoadChannels(i.get());
  if (options.openEditor) {
    int32_t r = Interface(instances.front().get());
    if (r != 0) out << "The plug-in's editor did not open: " << Printable(Describe(nullptr, r)) << "\n";
  }
  for (int32_t frame = first; frame <= last; ++frame) {
    // Marks where this frame's entries begin, since both lists keep growing over the whole run.
    size_t writesBefore = writes.size(), dialogsBefore = dialogs.size();
    RunRounds(frame);
    // Several rounds can write one channel, so only its last value is shown, at the place of its
    // first write. Writes x = 1, y = 2, x = 3 print as x = 3, y = 2.
    std::vector<std::pair<std::string, std::string>> shown;
    for (size_t w = writesBefore; w < writes.size(); ++w) {
      std::string name = Printable(writes[w].object) + "." + Printable(writes[w].channel);
      bool replaced = false;
      for (auto& s : shown)
        if (s.first == name) s.second = writes[w].value, replaced = true;
      if (!replaced) shown.emplace_back(name, writes[w].value);
    }
    out << "frame " << frame << ":";
    if (shown.empty()) out << " nothing written";
    for (size_t s = 0; s < shown.size(); ++s)
      out << (s == 0 ? " " : ", ") << shown[s].first << " = " << shown[s].second;
    out << "\n";
    for (int32_t overdue : timeLimitFrames)
      if (overdue == frame) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", options.timeLimit);
        out << "frame " << frame << ": the evaluation ran past the time limit of " << limit
            << " s; the host stopped it with Shift+Escape\n";
      }
    // A failed evaluation shows its dialog with the instance as the dialog's data.
    for (size_t d = dialogsBefore; d < dialogs.size(); ++d)
      for (auto& i : instances)
        if (i->cell != nullptr && *static_cast<void**>(i->cell) == dialogs[d].extraData)
          out << "frame " << frame << ": " << Printable(scene.objects[size_t(i->object)].name)
              << " stopped: " << Printable(Describe(i.get(), 1000)) << "\n";
  }
  for (auto& i : instances) Finish(i.get());
  return 0;
}

// The first bytes of a request record must hold the host reference from InfoFor. It is compared
// with the addresses of the host's instances before it is used, so a stale or foreign pointer is
// refused without being read through.
int32_t StandInHost::HostProc(uint32_t request, int32_t size, void* record) {
  if (gActive == nullptr || record == nullptr || size < int32_t(sizeof(void*))) return kPluginBadRecord;
  Instance* instance = *static_cast<Instance**>(record);
  bool known = false;
  for (auto& i : gActive->instances) known = known || i.get() == instance;
  if (!known) return kPluginBadRecord;
  gActive->requests.push_back(request);
  int32_t answer = gActive->Answer(instance, request, size, record);
  // The request has already been carried out when its answer is scrambled, so its changes to the
  // scene remain.
  return gActive->garbage != 0 ? gActive->Scramble(request, record, answer) : answer;
}

// Seeds on the first accepted request, which HostProc has just added to the list. The same seed
// and the same series of requests therefore give the same garbage.
int32_t StandInHost::Scramble(uint32_t request, void* record, int32_t answer) {
  if (requests.size() == 1) chance_.seed(garbage);
  auto any = [this](uint32_t n) { return uint32_t(chance_() % n); };
  const std::string r = FourCCText(request);
  if (r == "ALOC") return answer;  // it hands out the host's own memory
  // Static because the 'GCHF' answer points into it after this returns. Its bytes change with the
  // next scrambled request.
  static unsigned char noise[256];
  for (unsigned char& b : noise) b = uint8_t(chance_());
  const double odd[] = {0, -1, std::nan(""), 1e300, 1e-300, 0.001, 25, 7.5};
  if (r == "KOBJ" || r == "UOBJ") {
    auto* rec = static_cast<HostObjectInfoRec*>(record);
    if (any(3) == 0) {  // an object at every index
      // The handle is that of an existing object, so the plug-in can go on using it, but it has
      // nothing to do with the index asked for.
      rec->theObject = Handle(int32_t(any(uint32_t(scene.objects.size()))));
      rec->theObjectName[0] = uint8_t(1 + any(255));
      std::memcpy(rec->theObjectName + 1, noise, 255);
    }
    rec->theObjectType = uint32_t(chance_());
    if (size_t(offsetof(HostObjectInfoRec, theObjectFlag)) < sizeof *rec) rec->theObjectFlag = int32_t(chance_());
  } else if (r == "GCHI") {
    auto* rec = static_cast<HostGetChannelInfoRec*>(record);
    const uint32_t types[] = {0, code("LABL"), code("REAL"), code("CORD"), code("ARGB"), uint32_t(chance_())};
    rec->theChannelType = types[any(6)];
    rec->theChannelFlag = int32_t(chance_());
  } else if (r == "NCHI") {
    auto* rec = static_cast<HostGetChannelNameRec*>(record);
    std::memcpy(rec->theChannelName, noise, 256);
    rec->theChannelNameParent = int32_t(chance_());
  } else if (r == "GCHF") {
    auto* rec = static_cast<HostGetChannelFrameRec*>(record);
    rec->theData = any(3) == 0 ? nullptr : noise;
  } else if (r == "TINF") {
    auto* rec = static_cast<HostGetTimingInfoRec*>(record);
    rec->theTimingFPS = odd[any(8)];
    rec->theTimingStart = odd[any(8)];
    // Gives -5 to 34, so zero and negative lengths occur too.
    rec->theTimingTotal = int32_t(any(40)) - 5;
  } else if (r == "TOBJ") {
    auto* rec = static_cast<HostObjectTransformRec*>(record);
    for (double& d : rec->theTransform.matrixData) d = odd[any(8)];
  } else if (r == "ACHN") {
    static_cast<HostAddChannelRec*>(record)->theChannelReference = int32_t(chance_());
  } else if (r == "CREA") {
    static_cast<HostCreatorRec*>(record)->theCreator = any(2) ? code("HVAR") : uint32_t(chance_());
  } else if (r == "VERS") {
    static_cast<HostVersionRec*>(record)->versionRevision = int32_t(75 + any(100));
  }
  // One answer in four is replaced by a code from 0 to 8. As 0 is among them, a failed request can
  // also come back as a success.
  return any(4) == 0 ? int32_t(any(9)) : answer;
}

HostChannel* StandInHost::ChannelOf(void* owner, int32_t reference, int32_t* object) {
  *object = ObjectOf(owner);
  // A reference is the channel number times ten: 1010 means channel 101, and 1015 means none. The
  // object index is set even when no channel is found, and is -1 for an unknown owner.
  if (*object < 0 || reference % 10 != 0) return nullptr;
  return scene.objects[size_t(*object)].Channel(reference / 10);
}

namespace {

template <typename Rec>
bool fits(int32_t size) {
  // The size is compared as a signed number, so a negative one fails instead of turning into a
  // huge unsigned value.
  return size >= int32_t(sizeof(Rec));
}

}  // namespace

// Handlers that use the record check its size before they touch its fields. Short records and bad
// arguments mostly give kPluginBadRecord, and requests with no handler give kPluginUnsupported.
int32_t StandInHost::Answer(Instance* instance, uint32_t request, int32_t size, void* record) {
  const std::string r = FourCCText(request);
  if (r == "VERS") {
    if (!fits<HostVersionRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostVersionRec*>(record);
    rec->versionRelease = options.versionRelease;
    rec->versionRevision = options.versionRevision;
    std::snprintf(rec->versionText, sizeof rec->versionText, "%d.%02d", int(rec->versionRelease),
                  int(rec->versionRevision));
    return 0;
  }
  if (r == "CREA") {
    if (!fits<HostCreatorRec>(size)) return kPluginBadRecord;
    static_cast<HostCreatorRec*>(record)->theCreator = options.renderer ? code("HVAR") : code("HVMO");
    return 0;
  }
  if (r == "TINF") {
    if (!fits<HostGetTimingInfoRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostGetTimingInfoRec*>(record);
    rec->theTimingStart = scene.startTime;
    rec->theTimingFPS = scene.fps;
    rec->theTimingTotal = scene.frames;
    rec->theTimingCurrent = currentFrame;
    // 50 frames at 25 a second from time 0 end at 2 seconds, one frame after the start of the last
    // one.
    rec->theTimingEnd = scene.startTime + scene.frames / scene.fps;
    return 0;
  }
  if (r == "ALOC") {
    if (!fits<HostAllocateRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostAllocateRec*>(record);
    if (rec->theControlDataSize < 0 || rec->theControlDataSize > 64 * 1024 * 1024 ||
        rec->thePluginDataSize < 0 || rec->thePluginDataSize > 4096)
      return kPluginOutOfMemory;
    // Resizing can move the buffer, so pointers from an earlier head go stale. The new ones are
    // handed back in the record below.
    instance->controlData.resize(size_t(rec->theControlDataSize));
    // The cell is replaced only when its size changes. The old contents are carried over up to the
    // smaller size, and calloc leaves new bytes zero, so a fresh cell reads as holding no plug-in
    // data.
    if (rec->thePluginDataSize != instance->cellSize) {
      void* cell = std::calloc(1, size_t(rec->thePluginDataSize > 0 ? rec->thePluginDataSize : 1));
      if (cell == nullptr) return kPluginOutOfMemory;
      if (instance->cell != nullptr)
        std::memcpy(cell, instance->cell,
                    size_t(std::min(instance->cellSize, rec->thePluginDataSize)));
      std::free(instance->cell);
      instance->cell = cell;
      instance->cellSize = rec->thePluginDataSize;
    }
    rec->theControlData = instance->controlData.empty() ? nullptr : instance->controlData.data();
    rec->thePluginData = instance->cell;
    Log(request, std::to_string(rec->theControlDataSize) + " bytes");
    return 0;
  }
  if (r == "UOBJ" || r == "KOBJ") {
    if (r == "UOBJ" && !options.renderer) return kPluginUnsupported;
    // A record that ends before theObjectFlag is accepted too; the flag is filled in only when the
    // full record is there.
    if (size < int32_t(offsetof(HostObjectInfoRec, theObjectFlag))) return kPluginBadRecord;
    auto* rec = static_cast<HostObjectInfoRec*>(record);
    int32_t index = rec->theReferenceIndex;
    // Index 0 means the instance's own object, and index 1 is object 0 of the scene.
    int32_t object = index == 0 ? instance->object : index - 1;
    rec->theObject = nullptr;
    rec->theObjectName[0] = 0;
    // An index past the end is no error: the answer is 0 with a null object and an empty name, so
    // a caller stepping through the objects can stop there.
    if (object < 0 || size_t(object) >= scene.objects.size()) return 0;
    const HostObject& o = scene.objects[size_t(object)];
    rec->theObject = Handle(object);
    rec->theObjectType = o.type;
    setP(rec->theObjectName, o.name);
    rec->theObjectIndex = object + 1;
    rec->theObjectParent = Handle(o.parent);
    if (size >= int32_t(sizeof(HostObjectInfoRec))) rec->theObjectFlag = o.flags;
    return 0;
  }
  if (r == "GETG") {
    if (!fits<HostModelGetGroupRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostModelGetGroupRec*>(record);
    rec->theGroup = nullptr;
    // Index 0 gives the instance's own object and leaves theGroupName alone. Index 2 gives its
    // second direct child in scene order, and an index without a child is refused.
    if (rec->theGroupIndex == 0) {
      rec->theGroup = Handle(instance->object);
      return 0;
    }
    int32_t n = 0;
    for (size_t o = 0; o < scene.objects.size(); ++o)
      if (scene.objects[o].parent == instance->object && ++n == rec->theGroupIndex) {
        rec->theGroup = Handle(int32_t(o));
        setP(rec->theGroupName, scene.objects[o].name);
        return 0;
      }
    return kPluginBadRecord;
  }
  if (r == "GCHI") {
    if (!fits<HostGetChannelInfoRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostGetChannelInfoRec*>(record);
    int32_t object;
    HostChannel* c = ChannelOf(rec->theChannelOwner, rec->theChannelReference, &object);
    // A missing channel is reported as type 0 with a success code, so a caller can probe for it;
    // 'NCHI' and 'GCHF' refuse it instead.
    rec->theChannelType = c != nullptr ? c->type : 0;
    rec->theChannelFlag = c != nullptr ? c->flags : 0;
    return 0;
  }
  if (r == "NCHI") {
    if (!fits<HostGetChannelNameRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostGetChannelNameRec*>(record);
    int32_t object;
    HostChannel* c = ChannelOf(rec->theChannelOwner, rec->theChannelReference, &object);
    if (c == nullptr) return kPluginBadRecord;
    setP(rec->theChannelName, c->name);
    rec->theChannelNameParent = c->group * 10;
    return 0;
  }
  if (r == "GCHF") {
    if (!fits<HostGetChannelFrameRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostGetChannelFrameRec*>(record);
    int32_t object;
    HostChannel* c = ChannelOf(rec->theChannelOwner, rec->theChannelReference, &object);
    // The index counts from 1 here, while the stored frames count from 0. A data type of 0 accepts
    // whatever type the channel has.
    if (c == nullptr || rec->theFrameIndex < 1) return kPluginBadRecord;
    if (rec->theDataType != 0 && rec->theDataType != c->type) return kPluginBadRecord;
    // The value stays where it is until the scene changes; the plug-in copies it.
    static RawValue answered;
    // One static buffer serves every instance, so the pointer's contents hold only until the next
    // 'GCHF' request.
    answered = c->At(rec->theFrameIndex - 1);
    rec->theData = answered.data();
    return 0;
  }
  if (r == "ACHF" || r == "ACHK" || r == "SCHK") {
    void* owner;
    int32_t reference, frame;
    uint32_t type;
    const void* data;
    if (r == "ACHK") {
      if (!fits<HostAddChannelKeyRec>(size)) return kPluginBadRecord;
      auto* rec = static_cast<HostAddChannelKeyRec*>(record);
      owner = rec->theChannelOwner, reference = rec->theChannelReference, type = rec->theDataType;
      data = rec->theData;
      // A key time in seconds is rounded to the nearest frame: 0.5 s at 24 frames a second is
      // frame 12.
      frame = int32_t(std::lround(rec->theKeyTime * scene.fps));
    } else if (r == "ACHF") {
      if (!fits<HostAddChannelFrameRec>(size)) return kPluginBadRecord;
      auto* rec = static_cast<HostAddChannelFrameRec*>(record);
      owner = rec->theChannelOwner, reference = rec->theChannelReference, type = rec->theDataType;
      data = rec->theData;
      frame = rec->theFrameIndex;
    } else {
      if (!fits<HostSetChannelKeyRec>(size)) return kPluginBadRecord;
      auto* rec = static_cast<HostSetChannelKeyRec*>(record);
      owner = rec->theChannelOwner, reference = rec->theChannelReference, type = rec->theDataType;
      data = rec->theData;
      frame = currentFrame;
    }
    int32_t object;
    HostChannel* c = ChannelOf(owner, reference, &object);
    if (c == nullptr || data == nullptr || frame < 0 || type != c->type) return kPluginBadRecord;
    // Per-frame values are taken only by channels whose flag bit 0 is set; 'ACHK' and 'SCHK' do
    // not need it.
    if (r == "ACHF" && !(c->flags & 1)) return kPluginBadRecord;
    RawValue raw = rawFrom(data, type);
    // 'SCHK' replaces the channel's base value, while the other two store a value for one frame,
    // replacing one already there.
    if (r == "SCHK") c->base = raw;
    else c->frames[frame] = raw;
    // This entry also drives the evaluation: RunRounds sees the list grow and runs another round,
    // even if the value equals the old one.
    writes.push_back(HostWrite{frame, scene.objects[size_t(object)].name, c->name,
                               FormatRawValue(type, raw), request});
    Log(request, scene.objects[size_t(object)].name + "." + c->name + " = " + writes.back().value);
    return 0;
  }
  if (r == "ACHN") {
    if (!fits<HostAddChannelRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostAddChannelRec*>(record);
    HostObject& o = scene.objects[size_t(instance->object)];
    int32_t customs = 0;
    for (HostChannel& c : o.channels) {
      if (c.number >= 2000 && c.number < 2200) {
        // Adding an ID that already exists on the object gives the existing reference, so
        // repeating the request makes no second channel.
        if (c.uniqueID == rec->theChannelID) {
          rec->theChannelReference = c.number * 10;
          return 0;
        }
        ++customs;
      }
    }
    if (customs >= 200 || rec->theChannelType == 0) return kPluginBadRecord;
    HostChannel c;
    // Custom channels take numbers from 2000, at most 200 per object. With two present, the next
    // becomes 2002 and its reference 20020.
    c.number = 2000 + customs;
    c.type = rec->theChannelType;
    c.name = pstr(rec->theChannelName);
    c.uniqueID = rec->theChannelID;
    c.base = RawValue(256, 0);
    o.channels.push_back(c);
    rec->theChannelReference = c.number * 10;
    Log(request, c.name + " " + FourCCText(c.type) + " " + std::to_string(c.number));
    return 0;
  }
  if (r == "DCHN") {
    if (!fits<HostDeleteChannelRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostDeleteChannelRec*>(record);
    HostObject& o = scene.objects[size_t(instance->object)];
    for (size_t k = 0; k < o.channels.size(); ++k)
      if (o.channels[k].number * 10 == rec->theChannelReference) {
        Log(request, o.channels[k].name + " " + std::to_string(rec->theChannelID));
        o.channels.erase(o.channels.begin() + long(k));
        return 0;
      }
    return kPluginBadRecord;
  }
  if (r == "DCHF") {
    if (!fits<HostDelChannelFrameRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostDelChannelFrameRec*>(record);
    int32_t object;
    HostChannel* c = ChannelOf(rec->theChannelOwner, rec->theChannelReference, &object);
    if (c == nullptr) return kPluginBadRecord;
    // The index is used as the stored frame number without an offset, as in 'ACHF'. Erasing a
    // frame that has no value changes nothing and still succeeds.
    c->frames.erase(rec->theFrameIndex);
    Log(request, scene.objects[size_t(object)].name + "." + c->name + " " +
                     std::to_string(rec->theFrameIndex));
    return 0;
  }
  if (r == "TOBJ") {
    if (!fits<HostObjectTransformRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostObjectTransformRec*>(record);
    int32_t object = ObjectOf(rec->theTransformOwner);
    if (object < 0) return kPluginBadRecord;
    rec->theTransform = scene.WorldTransform(object, currentFrame);
    return 0;
  }
  if (r == "SYNC") {
    if (!fits<HostSynchronizeRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostSynchronizeRec*>(record);
    // Only type 1 moves the current frame, counted from 0; other types are just logged. The new
    // frame serves later 'TINF', 'TOBJ' and 'SCHK' requests until the next ProjectInfo sets it
    // again.
    if (rec->theTimingType == 1) {
      if (rec->theTimingFrame < 0) return kPluginBadRecord;
      currentFrame = rec->theTimingFrame;
    }
    Log(request, std::to_string(rec->theTimingType) + " " + std::to_string(currentFrame));
    return 0;
  }
  if (r == "PIRQ") {
    // RunRounds clears this before each round and reads it after, so one request asks for one more
    // round.
    projectInfoRequested = true;
    return 0;
  }
  if (r == "RSET") return 0;
  if (r == "ADDV") {
    if (!fits<HostModelAddVertexRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostModelAddVertexRec*>(record);
    // Vertices are numbered from 0 per instance and the number goes back in the record.
    rec->theIndex = instance->vertices++;
    char text[160];
    std::snprintf(text, sizeof text, "%g %g %g normal %g %g %g", rec->thePosition.x, rec->thePosition.y,
                  rec->thePosition.z, rec->theNormal.x, rec->theNormal.y, rec->theNormal.z);
    Log(request, text);
    return 0;
  }
  if (r == "ADDF") {
    if (!fits<HostModelAddFacetRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostModelAddFacetRec*>(record);
    if (rec->theNumVertices < 2 || rec->theNumVertices > 4) return kPluginBadRecord;
    ++instance->facets;
    std::string detail = std::to_string(rec->theNumVertices);
    for (int k = 0; k < rec->theNumVertices; ++k) detail += " " + std::to_string(rec->theVertices[k]);
    Log(request, detail);
    return 0;
  }
  if (r == "AOBJ") {
    if (!fits<HostObjectCreateRec>(size)) return kPluginBadRecord;
    auto* rec = static_cast<HostObjectCreateRec*>(record);
    int32_t parent = rec->theObjectParent != nullptr ? ObjectOf(rec->theObjectParent) : -1;
    // A null parent makes a top-level object, but a handle that matches no object is refused.
    if (rec->theObjectParent != nullptr && parent < 0) return kPluginBadRecord;
    HostObject o;
    o.type = rec->theObjectType;
    o.name = pstr(rec->theObjectName);
    o.parent = parent;
    // The channels every created object has.
    auto add = [&o](int32_t number, const char* type, const char* name) {
      HostChannel c;
      c.number = number;
      c.type = FourCCOf(type);
      c.name = name;
      c.base = RawValue(256, 0);
      o.channels.push_back(c);
    };
    add(101, "CORD", "position");
    add(110, "CORD", "reference");
    add(111, "REAL", "roll");
    add(112, "REAL", "rotation_x");
    add(113, "REAL", "rotation_y");
    add(114, "REAL", "rotation_z");
    if (o.type == code("BONE")) add(201, "REAL", "length");
    // The vector may move its objects here, so references to them taken earlier must not be used
    // afterwards. The new handle is made from the last index after the object is in place.
    scene.objects.push_back(o);
    rec->theObject = Handle(int32_t(scene.objects.size() - 1));
    char text[400];
    std::snprintf(text, sizeof text, "%s %s parent %d size %g %g %g offset %g %g %g",
                  FourCCText(o.type).c_str(), o.name.c_str(), int(parent), rec->theObjectWorldSize.x,
                  rec->theObjectWorldSize.y, rec->theObjectWorldSize.z, rec->theObjectParentOffset.x,
                  rec->theObjectParentOffset.y, rec->theObjectParentOffset.z);
    Log(request, text);
    return 0;
  }
  // Unknown requests are logged as well, so the log shows what the plug-in asked for in vain.
  Log(request, "(not known here)");
  return kPluginUnsupported;
}
