#ifndef WIN32_FWEVENTS_H
#define WIN32_FWEVENTS_H

#include "Win32_Windows.h"

#include <cstdint>
#include <vector>

class FWDrawContext;
class FWEvent;
class FWPoint;
class FWWindow;

// Message translation of the main loop: a Win32 message becomes an FWEvent, or goes on
// to its window procedure when the framework has no use for it.

// Hands queued open requests with a registered extension to the application.
void FWProcessOpenRequests();
// keepWaiting is cleared by the messages that end a wait (WM_QUIT, WM_USER).
void FWMessageToEvent(MSG& message, FWEvent& event, bool& keepWaiting);
void FWFindEventWindow(MSG& message, FWWindow*& window, FWPoint& point);
void FWKeyCharacter(FWEvent& event, HWND window, int32_t virtualKey);

bool FWIsKeyPressed(int32_t virtualKey);
LRESULT FWDispatchMessage(MSG& message);
bool FWIsIMEOpen(HWND window);
// The input context's result string: its bytes and one terminating byte.
void FWGetIMEResult(HWND window, std::vector<uint8_t>& bytes);

// A paint of the window: BeginPaint, a context on the paint's device context, prepared
// by the window; FWEndUpdate deletes the context and ends the paint.
FWDrawContext* FWBeginUpdate(FWWindow* window);
void FWEndUpdate(FWWindow* window, FWDrawContext* context);

// Virtual-key classes for key handlers.
bool FWIsOEMKey(int32_t virtualKey);
bool FWIsDigitKey(int32_t virtualKey);
bool FWIsFunctionKey(int32_t virtualKey);
bool FWIsModifierKey(int32_t virtualKey);

#endif
