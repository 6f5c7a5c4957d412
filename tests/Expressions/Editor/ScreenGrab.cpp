/*
 * Copies the X display's root window into a pixel vector through functions looked up at run time.
 * The function table is filled on the first call and kept; after that, a grab opens its own
 * connection, reads the window's size, fetches the image and closes the connection again. A
 * failure on the way gives false and leaves the caller's outputs untouched.
 */
#include "ScreenGrab.h"

#include <dlfcn.h>

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The calls, found in the X library the toolkit has loaded (the tests link no X library).
struct XCalls {
  Display* (*open)(const char*) = nullptr;
  int (*close)(Display*) = nullptr;
  Window (*root)(Display*) = nullptr;
  Status (*attributes)(Display*, Window, XWindowAttributes*) = nullptr;
  XImage* (*image)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  XCalls() {
    // The handle is not closed, because the pointers found through it must stay valid as long as
    // the table.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;
    open = reinterpret_cast<decltype(open)>(dlsym(x11, "XOpenDisplay"));
    close = reinterpret_cast<decltype(close)>(dlsym(x11, "XCloseDisplay"));
    root = reinterpret_cast<decltype(root)>(dlsym(x11, "XDefaultRootWindow"));
    attributes = reinterpret_cast<decltype(attributes)>(dlsym(x11, "XGetWindowAttributes"));
    image = reinterpret_cast<decltype(image)>(dlsym(x11, "XGetImage"));
  }
  bool Ok() const { return open && close && root && attributes && image; }
};

}  // namespace

bool GrabScreen(std::vector<uint32_t>* pixels, int* width, int* height) {
  static XCalls x;
  if (!x.Ok() || std::getenv("DISPLAY") == nullptr) return false;
  Display* display = x.open(nullptr);
  if (display == nullptr) return false;
  Window root = x.root(display);
  XWindowAttributes a{};
  bool ok = false;
  if (x.attributes(display, root, &a) != 0 && a.width > 0 && a.height > 0) {
    XImage* image = x.image(display, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
      *width = a.width;
      *height = a.height;
      pixels->assign(size_t(a.width) * size_t(a.height), 0);
      // A 24-bit display's pixels are the colours themselves.
      for (int row = 0; row < a.height; ++row)
        for (int column = 0; column < a.width; ++column)
          (*pixels)[size_t(row) * size_t(a.width) + size_t(column)] =
              uint32_t(XGetPixel(image, column, row)) & 0xFFFFFFu;
      // Like XGetPixel, this is a macro that calls through a pointer in the image, so it needs no
      // linked library.
      XDestroyImage(image);
      ok = true;
    }
  }
  // Reached after a failed grab too, so the connection does not leak.
  x.close(display);
  return ok;
}
