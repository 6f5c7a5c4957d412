#ifndef EDITORFIXTURE_H
#define EDITORFIXTURE_H

#include <functional>
#include <string>

#include <wx/window.h>

#include "FrameFixture.h"
#include "MyFrame.h"

class wxWindow;
class wxDialog;

// The editor opened through 'INTF' on the test's host, under the test command's X display.
// A script runs inside the editor's loop once the window is up; it closes the window (or the
// fixture does, with Cancel).
class EditorTest : public FrameTest {
 public:
  void SetUp() override;
  void TearDown() override;
  int32_t OpenEditor(StandInHost::Instance* instance, const std::function<void(MyFrame*)>& script);
};

// Lets the window's loop run for about that long.
void Pump(int milliseconds = 100);
// A picture of the window as the screen shows it, in build/screenshots/NAME.png.
void Shoot(wxWindow* window, const std::string& name);
// A click on a button, check box or choice (already set to its new state), as the user's.
void Click(wxWindow* control);
// The next modal dialog: the watcher runs inside its loop and must end it.
void OnNextModal(const std::function<void(wxDialog*)>& watcher);
template <typename T>
T* find(wxWindow* parent, int id) {
  return wxDynamicCast(parent->FindWindow(id), T);
}
// What the process writes to its standard error while the action runs (the toolkit's
// complaints and the plug-in's debugger output).
std::string StandardErrorOf(const std::function<void()>& action);
// Presses a key (with modifiers) on the display.
void PressKey(int key, int modifiers = 0);

#endif
