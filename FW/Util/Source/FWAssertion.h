#ifndef FWASSERTION_H
#define FWASSERTION_H

// Reports a failed check of the program to the user: "An assertion failed in <file> on
// line <line>.", then the message when it is not empty, with the buttons "Abort" and
// "Switch to Debugger". Abort ends the program (exit code 1) and never returns; Switch
// writes the message to the debugger's output, stops in the debugger when one is
// attached, and answers true so that the caller goes on after its check. The message is
// shown and written as it stands (a '%' stays a '%').
bool FWAssertionFailure(const char* message, const char* file, int line);

#endif
