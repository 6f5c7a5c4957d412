#include "KeyState.h"

#include <dlfcn.h>

#include <cstdlib>

#include "ExprInput.h"
#include "PluginSupport.h"

namespace {

// The few X calls used, looked up once.
struct XLibrary {
  typedef void* (*OpenDisplay)(const char*);
  typedef int (*QueryKeymap)(void*, char[32]);
  typedef unsigned char (*KeysymToKeycode)(void*, unsigned long);
  typedef int (*Bell)(void*, int);
  typedef int (*Flush)(void*);
  typedef unsigned long (*NextRequest)(void*);
  OpenDisplay openDisplay = nullptr;
  QueryKeymap queryKeymap = nullptr;
  KeysymToKeycode keysymToKeycode = nullptr;
  Bell bell = nullptr;
  Flush flush = nullptr;
  NextRequest nextRequest = nullptr;
  void* display = nullptr;
  bool tried = false;

  void* Display() {
    if (tried) return display;
    tried = true;
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return nullptr;
    openDisplay = reinterpret_cast<OpenDisplay>(dlsym(lib, "XOpenDisplay"));
    queryKeymap = reinterpret_cast<QueryKeymap>(dlsym(lib, "XQueryKeymap"));
    keysymToKeycode = reinterpret_cast<KeysymToKeycode>(dlsym(lib, "XKeysymToKeycode"));
    bell = reinterpret_cast<Bell>(dlsym(lib, "XBell"));
    flush = reinterpret_cast<Flush>(dlsym(lib, "XFlush"));
    nextRequest = reinterpret_cast<NextRequest>(dlsym(lib, "XNextRequest"));
    if (openDisplay == nullptr || queryKeymap == nullptr || keysymToKeycode == nullptr ||
        bell == nullptr || flush == nullptr || nextRequest == nullptr)
      return nullptr;
    display = openDisplay(nullptr);
    return display;
  }

  bool KeyDown(unsigned long keysym) {
    void* d = Display();
    if (d == nullptr) return false;
    char keys[32];
    if (queryKeymap(d, keys) == 0) return false;
    unsigned code = keysymToKeycode(d, keysym);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
  }
};

XLibrary& X() {
  static XLibrary x;
  return x;
}

constexpr unsigned long kShiftL = 0xffe1, kShiftR = 0xffe2, kEscape = 0xff1b;

// Each look is three round trips to the display: a few milliseconds between looks keep an
// evaluation's speed and still stop it long before a user waits.
constexpr int32_t kMillisecondsBetweenLooks = 5;

// A host program without a keyboard of its own (one that runs without a display) may hold the
// keys itself: it exports HostKeysDown, which answers kHostShift and kHostEscape for the keys
// it holds down now. Looked up once: a program's exports do not change while it runs.
constexpr int kHostShift = 1, kHostEscape = 2;

int HostKeys() {
  typedef int (*HostKeysDown)();
  static HostKeysDown proc = [] {
    void* program = dlopen(nullptr, RTLD_NOW);
    return program != nullptr ? reinterpret_cast<HostKeysDown>(dlsym(program, "HostKeysDown")) : nullptr;
  }();
  return proc != nullptr ? proc() : 0;
}

class DisplayKeys : public ExprInput {
 public:
  bool ShiftPressed() override {
    return (HostKeys() & kHostShift) != 0 || X().KeyDown(kShiftL) || X().KeyDown(kShiftR);
  }
  bool EscapePressed() override { return (HostKeys() & kHostEscape) != 0 || X().KeyDown(kEscape); }
  int32_t MillisecondsBetweenQueries() const override { return kMillisecondsBetweenLooks; }
};

DisplayKeys gKeys;
BeepHook gBeepHook = nullptr;

}  // namespace

ExprInput* GetKeyStateInput() { return &gKeys; }

unsigned long DisplayRequestsSent() {
  void* d = X().Display();
  return d != nullptr ? X().nextRequest(d) - 1 : 0;
}

void RingDisplayBell() {
  void* d = X().Display();
  if (d == nullptr) return;
  X().bell(d, 0);
  X().flush(d);
}

void SetBeepHook(BeepHook hook) { gBeepHook = hook; }

void SysBeep(int32_t) {
  if (gBeepHook != nullptr) {
    gBeepHook();
    return;
  }
  RingDisplayBell();
}
