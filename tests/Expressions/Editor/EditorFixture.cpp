/*
 * Runs tests against the editor from inside its own blocking call: the fixture installs a watcher,
 * makes the 'INTF' call on the host, and the test's script runs in that watcher before the call
 * returns. The free functions serve such scripts by sending events to controls, pressing keys,
 * answering a modal dialog and drawing a window into an image. The watchers are set through free
 * functions rather than on a window, so they outlive a test unless they are cleared, which
 * OpenEditor and TearDown do.
 */
#include "EditorFixture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <wx/wx.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstring>
#include <vector>

#include "Dialogs.h"
#include "EditorLink.h"
#include "Screenshot.h"

void EditorTest::SetUp() {
  FrameTest::SetUp();
  InstallEditor();
}

// The watchers go first, so that none can fire during the base teardown. The editor link goes
// last, mirroring SetUp, and is still in place while the base class works.
void EditorTest::TearDown() {
  SetEditorOpenedWatcher(nullptr);
  SetModalWatcher(nullptr);
  SetMessageWatcher(nullptr);
  FrameTest::TearDown();
  SetEditorLink(nullptr);
}

int32_t EditorTest::OpenEditor(StandInHost::Instance* instance, const std::function<void(MyFrame*)>& script) {
  SetEditorOpenedWatcher([script](MyFrame* frame) {
    Pump(50);
    // The script may close and destroy the frame. The weak reference turns null then, so it is
    // tested before the frame is touched again, and theData is fetched while the frame surely
    // exists.
    wxWeakRef<MyFrame> open(frame);
    PluginDataRec* theData = frame->theData;
    script(frame);
    // A script that left the window open: Cancel closes it.
    if (open && !wxPendingDelete.Member(frame) && !frame->closedByInstance && theData->DoInterface) {
      wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
      frame->OnCancel(cancel);
    }
  });
  // No test may hang the run: a window that never closes ends the program.
  alarm(120);
  PluginInfoRec rec{};
  // Returns once the window has closed; the script has run by then. The alarm covers just this
  // call.
  int32_t answer = host->Call(Code("INTF"), instance, &rec, sizeof rec);
  alarm(0);
  SetEditorOpenedWatcher(nullptr);
  return answer;
}

std::string StandardErrorOf(const std::function<void()>& action) {
  std::fflush(stderr);
  char path[] = "/tmp/ravlex-stderr-XXXXXX";
  int file = mkstemp(path);
  // Without a temporary file the action still runs, but its output is not captured and the result
  // is empty.
  if (file < 0) {
    action();
    return std::string();
  }
  // Switching descriptor 2 itself also catches libraries that write without this program's stderr
  // stream. The duplicate keeps the old target for the way back.
  int saved = dup(2);
  dup2(file, 2);
  action();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string said;
  // Both descriptors share one file offset, which now stands behind the last byte written, so
  // reading must start again at 0.
  lseek(file, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(file, buffer, sizeof buffer)) > 0) said.append(buffer, size_t(n));
  close(file);
  unlink(path);
  return said;
}

void Pump(int milliseconds) {
  wxStopWatch watch;
  while (watch.Time() < milliseconds) {
    // With true, a call made while another yield is running returns quietly instead of raising an
    // assertion.
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

namespace {

// The toolkit's own drawing of a window into an image (what a look at the screen would miss:
// the screen is painted only when the window's loop is idle). The drawing calls are found in
// the toolkit's libraries, loaded already.
struct Drawing {
  int (*width)(void*) = nullptr;
  int (*height)(void*) = nullptr;
  void* (*surface)(int, int, int) = nullptr;
  void* (*context)(void*) = nullptr;
  void (*draw)(void*, void*) = nullptr;
  void (*destroyContext)(void*) = nullptr;
  void (*flush)(void*) = nullptr;
  unsigned char* (*data)(void*) = nullptr;
  int (*stride)(void*) = nullptr;
  void (*destroySurface)(void*) = nullptr;
  template <typename F>
  static void Find(F& f, const char* name) {
    // A name that is not found leaves a null pointer, which Ok() reports before a call is made
    // through it.
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
  Drawing() {
    Find(width, "gtk_widget_get_allocated_width");
    Find(height, "gtk_widget_get_allocated_height");
    Find(surface, "cairo_image_surface_create");
    Find(context, "cairo_create");
    Find(draw, "gtk_widget_draw");
    Find(destroyContext, "cairo_destroy");
    Find(flush, "cairo_surface_flush");
    Find(data, "cairo_image_surface_get_data");
    Find(stride, "cairo_image_surface_get_stride");
    Find(destroySurface, "cairo_surface_destroy");
  }
  bool Ok() const {
    return width && height && surface && context && draw && destroyContext && flush && data && stride &&
           destroySurface;
  }
};

}  // namespace

void Shoot(wxWindow* window, const std::string& name) {
  static Drawing d;
  // A failed ASSERT leaves Shoot alone; the calling script goes on.
  ASSERT_TRUE(d.Ok()) << "the toolkit's drawing calls are missing";
  Pump(100);
  void* widget = window->GetHandle();
  int w = d.width(widget), h = d.height(widget);
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  void* surface = d.surface(1 /* 24-bit RGB */, w, h);
  void* cr = d.context(surface);
  d.draw(widget, cr);
  d.destroyContext(cr);
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read.
  d.flush(surface);
  const unsigned char* bytes = d.data(surface);
  int stride = d.stride(surface);
  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      // Rows are stride bytes apart, which may be more than 4 * w. With a stride of 1280, pixel x
      // = 3, y = 2 starts at byte 2 * 1280 + 12 = 2572. The top byte carries no colour and is
      // masked off.
      std::memcpy(&p, bytes + size_t(y) * stride + 4 * x, 4);
      pixels[size_t(y) * w + x] = p & 0xFFFFFF;
    }
  d.destroySurface(surface);
  EXPECT_TRUE(Screenshot::Save(name, w, h, pixels)) << name;
}

void Click(wxWindow* control) {
  wxEventType type = wxEVT_BUTTON;
  wxCommandEvent event;
  if (wxCheckBox* box = wxDynamicCast(control, wxCheckBox)) {
    type = wxEVT_CHECKBOX;
    event.SetInt(box->GetValue() ? 1 : 0);
  } else if (wxChoice* choice = wxDynamicCast(control, wxChoice)) {
    type = wxEVT_CHOICE;
    event.SetInt(choice->GetSelection());
  } else if (wxListBox* list = wxDynamicCast(control, wxListBox)) {
    type = wxEVT_LISTBOX;
    // GetSelection is not meant for lists with multiple selection, so for those the event's number
    // stays 0 and the handler has to ask the list.
    if (!list->HasMultipleSelection()) event.SetInt(list->GetSelection());
  }
  event.SetEventType(type);
  event.SetId(control->GetId());
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

void OnNextModal(const std::function<void(wxDialog*)>& watcher) {
  SetModalWatcher([watcher](wxDialog* dialog) {
    SetModalWatcher(nullptr);
    Pump(50);
    watcher(dialog);
    // Ends a dialog the watcher left open, since the code that showed it would otherwise wait on.
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
}

void PressKey(int key, int modifiers) {
  wxUIActionSimulator keys;
  // The key goes to whatever has the focus on the display, so tests focus a control first. The
  // pump then gives the event time to arrive.
  keys.Char(key, modifiers);
  Pump(150);
}
