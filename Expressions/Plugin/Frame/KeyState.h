#ifndef KEYSTATE_H
#define KEYSTATE_H

class ExprInput;

// The X display the plug-in's host runs on, reached at run time (a host without a display, or
// without the X library, has no keys and no bell): the key state that stops an evaluation
// (Shift with Escape) and the beep.
ExprInput* GetKeyStateInput();
void RingDisplayBell();
// The requests sent to that display so far (0 without one): what the keys cost a host.
unsigned long DisplayRequestsSent();

// Tests count beeps instead of ringing; null rings again.
typedef void (*BeepHook)();
void SetBeepHook(BeepHook hook);

#endif
