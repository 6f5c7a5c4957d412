/*
 * Loads the X libraries at run time, so the tests need not link against them, and sends key
 * presses through the functions found there. Open must have answered true before Press is called,
 * because Press uses the stored pointers unchecked. Each press is followed by a sync, which waits
 * until the server has handled it.
 */
#ifndef XKEYBOARD_H
#define XKEYBOARD_H

#include <dlfcn.h>

#include <cstdlib>

// Keys pressed on the X display of the test command, through the X test extension, as a user
// would press them.
class Keyboard {
 public:
  // Shift and Escape are released before closing, since a key left down would stay down for later
  // users of the display. After a failed Open there is nothing to release.
  ~Keyboard() {
    if (display_ == nullptr) return;
    Press(kShift, false);
    Press(kEscape, false);
    close_(display_);
  }
  bool Open() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr || xtst == nullptr || std::getenv("DISPLAY") == nullptr) return false;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    code_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11, "XKeysymToKeycode"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
    fake_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst, "XTestFakeKeyEvent"));
    if (open == nullptr || close_ == nullptr || code_ == nullptr || sync_ == nullptr || fake_ == nullptr)
      return false;
    display_ = open(nullptr);
    return display_ != nullptr;
  }
  void Press(unsigned long keysym, bool down) {
    fake_(display_, code_(display_, keysym), down ? 1 : 0, 0);
    sync_(display_, 0);
  }
  static constexpr unsigned long kShift = 0xffe1, kEscape = 0xff1b;

 private:
  void* display_ = nullptr;
  int (*close_)(void*) = nullptr;
  unsigned char (*code_)(void*, unsigned long) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*fake_)(void*, unsigned, int, unsigned long) = nullptr;
};

#endif
